#include "platform/converter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/pagefilter.h"
#include "platform/privatecopy.h"
#include "platform/worker.h"
#include "store/guard.h"
#include "store/paths.h"
#include "store/programstores.h"
#include "store/textfile.h"

namespace platform {

namespace {

QByteArray head(const QString& file, qint64 n) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.read(n);
}

// A raster picture of the page's folder as a data address (the converter
// sees no other file); nothing for a file that is no raster picture.
std::optional<QString> pictureInside(const QString& file) {
  const std::optional<QByteArray> bytes = store::readDataBytes(file);
  if (!bytes) return std::nullopt;
  const QString type = rasterPictureType(bytes->left(16));
  if (type.isEmpty()) return std::nullopt;
  return QStringLiteral("data:image/") + type + QStringLiteral(";base64,") + QString::fromLatin1(bytes->toBase64());
}

// The page with its local pictures put inside it as data addresses and every
// reference that leaves its folder dropped, as UTF-8 with its charset said,
// so that the converter needs no other file and fetches nothing.
QByteArray pageWithPictures(const QString& page) {
  const std::optional<QByteArray> read = store::readDataBytes(page);
  if (!read) return {};
  const QByteArray& bytes = *read;
  const QByteArray start = bytes.left(2048).toLower();
  const QString html = start.contains("charset=utf-8") || start.contains("charset=\"utf-8\"")
                           ? QString::fromUtf8(bytes)
                           : QStringDecoder("GB18030").decode(bytes);
  // The page comes back in a plain form: its own charset declaration gone,
  // a tag never holds a ">" inside it.
  QString out = pageWithoutOutsideReferences(html, QFileInfo(page).absolutePath(), pictureInside);
  static const QRegularExpression headTag(QStringLiteral("<head(\\s[^>]*)?>"));
  const QRegularExpressionMatch h = headTag.match(out);
  const QString meta = QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
  if (h.hasMatch()) out.insert(h.capturedEnd(0), meta);
  else out.prepend(meta);
  return out.toUtf8();
}

// A conversion's own folder in the temporary folder, held while it lives
// and removed with what it holds when it goes; the folders of conversions
// whose process ended without removing them (killed) are removed first. A
// folder in use by a running conversion, of this process or another, is
// never taken (platform/privatecopy.h).
std::shared_ptr<QTemporaryDir> jobFolder() {
  return makeTemporaryFolder(QString::fromLatin1(DocumentConverter::kJobFolderPrefix));
}

bool inside(const QString& path, const QString& folder) {
  return path == folder || path.startsWith(folder + u'/');
}

// bwrap's arguments before the command: namespaces of its own (no network
// at all, its own processes, which end with bwrap), no capabilities, a clear
// environment; the system's program folders read-only, the job folder
// read-write, nothing else of the machine. The converter's own folder is
// bound read-only where it lies outside the system's (one of the user's).
QStringList confinement(const QString& job, const QString& program) {
  QStringList a = {QStringLiteral("--unshare-all"), QStringLiteral("--cap-drop"), QStringLiteral("ALL"),
                   QStringLiteral("--die-with-parent"), QStringLiteral("--new-session"), QStringLiteral("--clearenv")};
  a << QStringLiteral("--setenv") << QStringLiteral("HOME") << job << QStringLiteral("--setenv")
    << QStringLiteral("TMPDIR") << job + QStringLiteral("/tmp") << QStringLiteral("--setenv") << QStringLiteral("PATH")
    << QStringLiteral("/usr/local/bin:/usr/bin:/bin");
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& key : env.keys())
    if (key == QLatin1String("LANG") || key == QLatin1String("LANGUAGE") || key.startsWith(QLatin1String("LC_")))
      a << QStringLiteral("--setenv") << key << env.value(key);
  a << QStringLiteral("--proc") << QStringLiteral("/proc") << QStringLiteral("--dev") << QStringLiteral("/dev")
    << QStringLiteral("--tmpfs") << QStringLiteral("/tmp") << QStringLiteral("--ro-bind") << QStringLiteral("/usr")
    << QStringLiteral("/usr");
  for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
    const QString path = QString::fromLatin1(top);
    const QFileInfo fi(path);
    if (fi.isSymLink()) a << QStringLiteral("--symlink") << fi.symLinkTarget() << path;
    else if (fi.isDir()) a << QStringLiteral("--ro-bind") << path << path;
  }
  for (const char* shared : {"/opt", "/etc/libreoffice", "/etc/fonts", "/etc/ld.so.cache", "/var/cache/fontconfig"})
    a << QStringLiteral("--ro-bind-try") << QString::fromLatin1(shared) << QString::fromLatin1(shared);
  const QString folder = QFileInfo(QFileInfo(program).canonicalFilePath()).absolutePath();
  if (!folder.isEmpty() && folder != QLatin1String("/") && !inside(folder, QStringLiteral("/usr")) &&
      !inside(folder, QStringLiteral("/opt")))
    a << QStringLiteral("--ro-bind") << folder << folder;
  a << QStringLiteral("--bind") << job << job << QStringLiteral("--chdir") << job;
  return a;
}

// Why the converter cannot run confined here ("" when it can): bwrap tried
// with the conversion's own arguments on a command that does nothing (it
// answers at once; the limit is for a loaded machine).
QString confinementRefusal(const QString& bwrap, const QStringList& confined) {
  constexpr int timeoutMs = 60000;
  QProcess p;
  p.setProgram(bwrap);
  p.setArguments(confined + QStringList{QStringLiteral("--"), QStringLiteral("true")});
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start();
  if (!p.waitForStarted(10000)) return QStringLiteral("无法启动 bwrap：") + p.errorString();
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(5000);
    return QStringLiteral("bwrap 没有回应");
  }
  if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
  const QString said = QString::fromLocal8Bit(p.readAll()).trimmed().section(u'\n', 0, 0);
  return QStringLiteral("无法在隔离的环境（bwrap）中运行文档转换程序，文档没有转换：") +
         (said.isEmpty() ? QStringLiteral("bwrap 以 %1 结束").arg(p.exitCode()) : said);
}

}  // namespace

DocumentConverter::DocumentConverter(QString program, int timeoutMs)
    : program_(program.isEmpty() ? findProgram() : std::move(program)), timeoutMs_(timeoutMs) {}

QString DocumentConverter::confinementProgram() { return QStandardPaths::findExecutable(QStringLiteral("bwrap")); }

QString DocumentConverter::findProgram() {
  for (const char* name : {"soffice", "libreoffice"}) {
    const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!p.isEmpty()) return p;
  }
  return {};
}

QString DocumentConverter::decodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
  return QStringDecoder("GB18030").decode(bytes);
}

bool DocumentConverter::signatureMatches(const QString& file, QString* why) {
  const QString ext = QFileInfo(file).suffix().toLower();
  const QByteArray b = head(file, 512);
  auto fail = [&](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  if (b.isEmpty()) return fail(QStringLiteral("文件是空的或无法读取"));
  if (ext == QLatin1String("doc"))
    return b.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")) || b.startsWith("{\\rtf")
               ? true
               : fail(QStringLiteral("不是 Word 文档"));
  if (ext == QLatin1String("docx")) return b.startsWith("PK\x03\x04") ? true : fail(QStringLiteral("不是 Word 文档"));
  if (ext == QLatin1String("rtf")) return b.startsWith("{\\rtf") ? true : fail(QStringLiteral("不是 RTF 文档"));
  if (ext == QLatin1String("htm") || ext == QLatin1String("html"))
    return b.contains('<') && !b.contains('\0') ? true : fail(QStringLiteral("不是网页"));
  return fail(QStringLiteral("不能转换这种文件"));
}

DocumentConverter::Result DocumentConverter::convert(const QString& input, Target target, const QString& outDir,
                                                     const Stop& stop) const {
  Result r;
  if (!available()) {
    r.error = QStringLiteral("没有找到文档转换程序（请安装 libreoffice-writer-nogui）");
    return r;
  }
  if (!QFileInfo(input).exists()) {
    r.error = QStringLiteral("文件不存在");
    return r;
  }
  // None of the program's stores goes to the converter, whatever its name.
  if (const QString why = store::dataReadRefusal(input); !why.isEmpty()) {
    r.error = why;
    return r;
  }
  QString why;
  if (!signatureMatches(input, &why)) {
    r.error = why;
    return r;
  }
  const QString program = QFileInfo(program_).isAbsolute() ? program_ : QStandardPaths::findExecutable(program_);
  if (program.isEmpty() || !QFileInfo(program).isFile() || !QFileInfo(program).isExecutable()) {
    r.error = QStringLiteral("无法启动文档转换程序：找不到 ") + QDir::toNativeSeparators(program_);
    return r;
  }
  const QString bwrap = confinementProgram();
  if (bwrap.isEmpty()) {
    r.error = QStringLiteral("没有找到隔离运行文档转换程序所需的 bwrap（请安装 bubblewrap），文档没有转换");
    return r;
  }
  const QString inExt = QFileInfo(input).suffix().toLower();
  const bool page = inExt == QLatin1String("htm") || inExt == QLatin1String("html");
  if (target == Target::Doc && !page) {
    // A Word document to a Word document goes through a page of its own, so
    // that what it names outside (a linked picture, an included file) is
    // dropped as from any page: the document written links nothing outside.
    const std::shared_ptr<QTemporaryDir> between = jobFolder();
    if (!between) {
      r.error = QStringLiteral("无法建立临时文件夹：") + QDir::toNativeSeparators(QDir::tempPath());
      return r;
    }
    const Result html = convert(input, Target::Html, between->path(), stop);
    return html.ok ? convert(html.output, Target::Doc, outDir, stop) : html;
  }
  if (!QDir().mkpath(outDir)) {
    r.error = QStringLiteral("无法建立文件夹：") + QDir::toNativeSeparators(outDir);
    return r;
  }
  const std::shared_ptr<QTemporaryDir> work = jobFolder();
  if (!work) {
    r.error = QStringLiteral("无法建立临时文件夹：") + QDir::toNativeSeparators(QDir::tempPath());
    return r;
  }
  const QString base = QFileInfo(input).completeBaseName();
  const QString outTmp = work->filePath(QStringLiteral("out"));
  for (const QString& folder : {work->filePath(QStringLiteral("in")), work->filePath(QStringLiteral("tmp")), outTmp}) {
    if (!QDir().mkpath(folder)) {
      r.error = QStringLiteral("无法建立文件夹：") + QDir::toNativeSeparators(folder);
      return r;
    }
  }
  // The converter sees the job folder only: the input goes there.
  QString source = work->filePath(QStringLiteral("in/") + QFileInfo(input).fileName());
  QStringList args = {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                      QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault"),
                      QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work->filePath(QStringLiteral("profile"))).toString()};
  QString ext;
  if (page) {
    // A page: its pictures go inside it and every reference that leaves its
    // folder is dropped, so that the converter reads this one file and the
    // document links nothing outside; the HTML import filter is named (else
    // the page opens as a web document and saves as HTML).
    source = work->filePath(QStringLiteral("in/") + base + QStringLiteral(".html"));
    const QByteArray prepared = pageWithPictures(input);
    QString why;
    if (prepared.isEmpty() || !store::writeBytesAtomic(source, prepared, &why)) {
      r.error = QStringLiteral("无法准备网页") + (why.isEmpty() ? QString() : QStringLiteral("：") + why);
      return r;
    }
    args << QStringLiteral("--infilter=HTML (StarWriter)");
  } else if (QString why; !store::copyFileAtomic(input, source, &why)) {
    r.error = QStringLiteral("无法复制文件：") + QDir::toNativeSeparators(input) + QStringLiteral("（") + why + QStringLiteral("）");
    return r;
  }
  if (target == Target::Text) {
    ext = QStringLiteral("txt");
    args << QStringLiteral("--convert-to") << QStringLiteral("txt:Text (encoded):UTF8");
  } else if (target == Target::Html) {
    ext = QStringLiteral("html");
    args << QStringLiteral("--convert-to") << QStringLiteral("html:HTML (StarWriter)");
  } else {
    ext = QStringLiteral("doc");
    args << QStringLiteral("--convert-to") << QStringLiteral("doc:MS Word 97");
  }
  args << QStringLiteral("--outdir") << outTmp << source;

  const QStringList confined = confinement(work->path(), program);
  if (const QString why = confinementRefusal(bwrap, confined); !why.isEmpty()) {
    r.error = why;
    return r;
  }
  QProcess p;
  p.setProgram(bwrap);
  p.setArguments(confined + QStringList{QStringLiteral("--"), program} + args);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start();
  if (!p.waitForStarted(10000)) {
    r.error = QStringLiteral("无法启动文档转换程序：") + p.errorString();
    return r;
  }
  QElapsedTimer clock;
  clock.start();
  while (!p.waitForFinished(100)) {
    const bool stopped = stop && stop();
    if (!stopped && clock.elapsed() < timeoutMs_ && p.state() != QProcess::NotRunning) continue;
    if (p.state() == QProcess::NotRunning) break;
    p.kill();  // bwrap: the converter's processes end with it, and only they
    p.waitForFinished(5000);
    r.error = stopped ? QStringLiteral("文档转换已取消") : QStringLiteral("文档转换超时（%1 秒）").arg(timeoutMs_ / 1000);
    return r;
  }
  const QString produced = outTmp + u'/' + base + u'.' + ext;
  if (p.exitStatus() != QProcess::NormalExit || !QFileInfo(produced).isFile() || QFileInfo(produced).isSymLink()) {
    r.error = QStringLiteral("文档转换程序没有写出文件");
    return r;
  }
  const QString target_ = QDir(outDir).filePath(base + u'.' + ext);
  if (target == Target::Html) {
    // The pictures first, so that the page never names a missing one.
    for (const QFileInfo& f : QDir(outTmp).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
      if (f.filePath() == produced || f.isSymLink()) continue;
      const QString part = QDir(outDir).filePath(f.fileName());
      if (!store::copyFileAtomic(f.filePath(), part)) {
        r.error = QStringLiteral("无法写入：") + QDir::toNativeSeparators(part);
        return r;
      }
      r.parts << part;
    }
  }
  if (!store::copyFileAtomic(produced, target_)) {
    r.error = QStringLiteral("无法写入：") + QDir::toNativeSeparators(target_);
    return r;
  }
  r.ok = true;
  r.output = target_;
  return r;
}

DocumentConverter::Result DocumentConverter::readText(const QString& input, QString* text, const Stop& stop,
                                                      qsizetype maxChars) const {
  Result r;
  // A text beyond maxChars is refused; a file of more than four bytes a
  // character (the most either encoding takes) is refused unread.
  const auto tooLong = [maxChars](const QString& file, qsizetype chars, Result& out) {
    if (maxChars <= 0) return false;
    if (chars < 0 && QFileInfo(file).size() <= qint64(maxChars) * 4) return false;
    if (chars >= 0 && chars <= maxChars) return false;
    out.ok = false;
    out.error = QStringLiteral("文字超过 %1 个字符，太长，没有读入").arg(maxChars);
    return true;
  };
  const QString ext = QFileInfo(input).suffix().toLower();
  if (ext == QLatin1String("txt") || ext == QLatin1String("ini")) {
    // Only a regular file (a FIFO would block the reader), and none of the
    // program's stores, judged once it is open.
    if (const QString why = store::readRefusal(input); !why.isEmpty()) {
      r.error = why;
      return r;
    }
    if (tooLong(input, -1, r)) return r;
    QFile f(input);
    if (!f.open(QIODevice::ReadOnly)) {
      r.error = f.errorString();
      return r;
    }
    if (const QString why = store::storeRefusal(input, f.handle()); !why.isEmpty()) {
      r.error = why;
      return r;
    }
    QString read = decodeText(f.readAll());
    if (tooLong(input, read.size(), r)) return r;
    *text = std::move(read);
    r.ok = true;
    return r;
  }
  const std::shared_ptr<QTemporaryDir> out = jobFolder();
  if (!out) {
    r.error = QStringLiteral("无法建立临时文件夹：") + QDir::toNativeSeparators(QDir::tempPath());
    return r;
  }
  r = convert(input, Target::Text, out->path(), stop);
  if (!r.ok) return r;
  const QString output = r.output;
  r.output.clear();
  if (tooLong(output, -1, r)) return r;
  QFile f(output);
  if (!f.open(QIODevice::ReadOnly)) {
    r.ok = false;
    r.error = f.errorString();
    return r;
  }
  QString read = decodeText(f.readAll());
  if (tooLong(output, read.size(), r)) return r;
  *text = std::move(read);
  return r;
}

void DocumentConverter::readTextOn(Worker& worker, const QString& program, const QString& input, TextRead done,
                                   qsizetype maxChars) {
  worker.submit(
      [done, program, input, maxChars](Worker::Ticket& t) {
        QString text;
        const Result r = DocumentConverter(program).readText(input, &text, [&t] { return t.stale(); }, maxChars);
        t.post([done, r, text] { done(r.ok, text, r.error); });
      },
      [done](const Worker::Failure& f) { done(false, {}, f.reason); });
}

}  // namespace platform
