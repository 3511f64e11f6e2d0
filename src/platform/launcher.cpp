/*
 * Sorts the files that records point to into ways of opening them, opens folders through xdg-open
 * without waiting, and starts programs only from inside the data root. Each started QProcess is
 * kept under its file name, so killprocessbyname and isRunning only ever see the launcher's own
 * children. forgetEnded drops finished children before a start is registered, before ending by
 * name and before a check, so children_ holds only processes that may still run.
 */
#include "platform/launcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "store/guard.h"

namespace platform {

namespace {

// An empty suffix matches no entry, so a file without a dot goes on to the later checks.
bool oneOf(const QString& suffix, std::initializer_list<const char*> list) {
  for (const char* s : list)
    if (suffix.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
  return false;
}

constexpr int kEndWaitMs = 1000;

}  // namespace

// The order decides mixed cases: a folder named "a.html" goes to the desktop handler, and an
// executable "a.png" opens as a Page, not as a Program.
Opening routeOpening(const FileFacts& f) {
  if (!f.exists) return Opening::Missing;
  if (f.isDir) return Opening::DesktopDefault;
  if (oneOf(f.suffix, {"htm", "html", "hta", "jpg", "jpeg", "png", "gif", "bmp"})) return Opening::Page;
  if (oneOf(f.suffix, {"mkv", "ogv", "mpg", "mov", "mp4", "avi", "webm", "wmv"})) return Opening::Video;
  if (f.executable) return Opening::Program;
  return Opening::DesktopDefault;
}

FileFacts factsOf(const QString& path) {
  const QFileInfo fi(path);
  return {fi.exists(), fi.isDir(), fi.isFile() && fi.isExecutable(), fi.suffix()};
}

bool openWithDesktop(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void openFolder(const QString& path, QObject* context, std::function<void(const QString& why)> failed) {
  const QString shown = QDir::toNativeSeparators(path);
  // Both early failures are reported synchronously, before openFolder returns.
  if (!QFileInfo(path).isDir()) return failed(fileMissingMessage + '\n' + shown);
  const QString noProgram = noFolderProgramMessage + '\n' + shown;
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return failed(noProgram);
  // Not parented: an opener still running when the program ends is left
  // running, as the folder's window would be.
  auto* p = new QProcess;
  p->setProgram(opener);
  p->setArguments({QFileInfo(path).absoluteFilePath()});
  p->setStandardInputFile(QProcess::nullDevice());
  p->setProcessChannelMode(QProcess::ForwardedChannels);
  const QPointer<QObject> ctx = context;
  // Whichever way the opener ends, p is freed here; a failure after context has gone is not told
  // but still frees p.
  const auto answer = [p, ctx, failed, noProgram](bool ok) {
    p->deleteLater();
    if (!ok && ctx) failed(noProgram);
  };
  QObject::connect(p, &QProcess::finished, p, [answer](int code, QProcess::ExitStatus status) {
    answer(status == QProcess::NormalExit && code == 0);
  });
  // Only FailedToStart is taken here: after that error finished never comes, while a crash is
  // still followed by finished with CrashExit.
  QObject::connect(p, &QProcess::errorOccurred, p, [answer](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) answer(false);
  });
  p->start();
}

Launcher::Launcher(QString root) : root_(QDir::cleanPath(std::move(root))) {}

Launcher::~Launcher() {
  // Deleting a QProcess ends its program; a running one is let go instead.
  for (Child& c : children_)
    if (c.process->state() != QProcess::NotRunning) (void)c.process.release();
}

bool Launcher::insideRoot(const QString& path) const {
  if (root_.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  // The '/' keeps a sibling such as "/data2" out of root "/data", and it also keeps out the root
  // itself.
  if (!QDir::cleanPath(path).startsWith(root_ + '/')) return false;
  // A link inside the root that leads out of it does not count.
  const QString realRoot = QFileInfo(root_).canonicalFilePath();
  // A path that does not exist has an empty canonical path and so fails here.
  return !realRoot.isEmpty() && QFileInfo(path).canonicalFilePath().startsWith(realRoot + '/');
}

bool Launcher::leadsOut(const QString& path) const {
  const QFileInfo fi(path);
  // isSymLink lets in a dangling link, which exists() reports as missing.
  return !root_.isEmpty() && QDir::isAbsolutePath(path) && QDir::cleanPath(path).startsWith(root_ + '/') &&
         (fi.exists() || fi.isSymLink()) && !insideRoot(path);
}

Launcher::Started Launcher::start(const QString& path, const QStringList& args) {
  Started s;
  const QFileInfo fi(path);
  if (!insideRoot(path) || !fi.isFile()) {
    s.message = (leadsOut(path) ? store::damagedMessage : fileMissingMessage) + '\n' + QDir::toNativeSeparators(path);
    return s;
  }
  if (!fi.isExecutable()) {
    s.message = cannotRunMessage + '\n' + QDir::toNativeSeparators(path);
    return s;
  }
  auto p = std::make_unique<QProcess>();
  p->setProgram(fi.absoluteFilePath());
  p->setArguments(args);
  p->setWorkingDirectory(fi.absolutePath());
  p->setProcessChannelMode(QProcess::ForwardedChannels);
  p->start();
  // Blocks the caller, up to Qt's default of 30 seconds, until the program starts or fails.
  if (!p->waitForStarted()) {
    // There, but the system does not run it (another system's program, a
    // text without an interpreter line).
    s.message = cannotRunMessage + '\n' + QDir::toNativeSeparators(path) + '\n' + p->errorString();
    return s;
  }
  forgetEnded();
  s.ok = true;
  s.pid = p->processId();
  children_.push_back({fi.fileName(), std::move(p)});
  return s;
}

int Launcher::killprocessbyname(const QString& fileName) {
  if (fileName.isEmpty()) return 0;
  int ended = 0;
  for (Child& c : children_) {
    if (c.fileName.compare(fileName, Qt::CaseInsensitive) != 0) continue;
    QProcess& p = *c.process;
    // waitForFinished(0) notices a child that has already ended, so it is not counted as ended
    // here.
    if (p.state() == QProcess::NotRunning || p.waitForFinished(0)) continue;
    p.terminate();
    // With each wait of kEndWaitMs, a child that ignores both signals holds the caller for about 2
    // s.
    if (!p.waitForFinished(kEndWaitMs)) {
      p.kill();
      p.waitForFinished(kEndWaitMs);
    }
    if (p.state() == QProcess::NotRunning) ++ended;
  }
  forgetEnded();
  return ended;
}

bool Launcher::isRunning(const QString& fileName) {
  forgetEnded();
  for (const Child& c : children_)
    if (c.fileName.compare(fileName, Qt::CaseInsensitive) == 0) return true;
  return false;
}

void Launcher::forgetEnded() {
  std::erase_if(children_, [](Child& c) {
    // A child whose end has not been taken in yet is caught by waitForFinished(0) and dropped too.
    return c.process->state() == QProcess::NotRunning || c.process->waitForFinished(0);
  });
}

}  // namespace platform
