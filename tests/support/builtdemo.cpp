/*
 * Builds the demo data root into a cache folder named by a hash of this executable and the demo
 * sources, so later runs and other test processes reuse it. A folder counts as built once its
 * summary file reads back with every field. demoIn first checks that without a lock, then under a
 * lock file checks again, clears old folders, builds into a temporary folder and renames it into
 * place. builtDemo keeps one result per demo folder for the life of the process.
 */
#include "support/builtdemo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <map>
#include <optional>

#include "databuilder/databuilder.h"
#include "store/database.h"
#include "store/textfile.h"
#include "support/fixture.h"

namespace testsupport {

namespace {

// The summary's fields by name, to keep them beside the root.
using Field = int databuilder::DemoSummary::*;
// Sorted by name: summaryText writes in this order, and readSummary takes the number of entries as
// the number of lines a whole summary has.
const std::map<QString, Field>& summaryFields() {
  using S = databuilder::DemoSummary;
  static const std::map<QString, Field> fields = {
      {"records", &S::records},           {"recordPages", &S::recordPages},       {"storedPages", &S::storedPages},
      {"pagesWithCode", &S::pagesWithCode}, {"pictures", &S::pictures},           {"showPages", &S::showPages},
      {"videos", &S::videos},             {"sourceFolders", &S::sourceFolders},   {"sourceLinks", &S::sourceLinks},
      {"videoLinks", &S::videoLinks},     {"clearedLinks", &S::clearedLinks},     {"updateFiles", &S::updateFiles},
      {"settingsFiles", &S::settingsFiles}, {"technologyLinks", &S::technologyLinks}, {"instanceLinks", &S::instanceLinks},
      {"keywordRecords", &S::keywordRecords}, {"favourites", &S::favourites},     {"notes", &S::notes},
  };
  return fields;
}

const QString kSummaryFile = QStringLiteral("summary.txt");

QByteArray summaryText(const databuilder::DemoSummary& s) {
  QByteArray out;
  for (const auto& [name, field] : summaryFields()) out += name.toUtf8() + '=' + QByteArray::number(s.*field) + '\n';
  return out;
}

// Lines without '=', such as the empty one after the last newline, are skipped. An unknown name or
// a value that is not an integer rejects the file, and so does any count of read lines other than
// the number of fields.
std::optional<databuilder::DemoSummary> readSummary(const QString& folder) {
  databuilder::DemoSummary s;
  std::size_t seen = 0;
  for (const QByteArray& line : readFile(folder + "/" + kSummaryFile).split('\n')) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    const auto f = summaryFields().find(QString::fromUtf8(line.left(eq)));
    bool ok = false;
    const int value = line.mid(eq + 1).toInt(&ok);
    if (f == summaryFields().end() || !ok) return std::nullopt;
    s.*(f->second) = value;
    ++seen;
  }
  if (seen != summaryFields().size()) return std::nullopt;
  return s;
}

// What the built root depends on: this executable (the builder is linked
// into it) and every file of the demo sources.
QString keyOf(const QString& demoDir) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  const auto add = [&](const QFileInfo& fi, const QString& name) {
    // Name, size and modification time in milliseconds, separated by NUL, so a change in any of
    // them changes the key.
    h.addData(name.toUtf8() + '\0' + QByteArray::number(fi.size()) + '\0' +
              QByteArray::number(fi.lastModified().toMSecsSinceEpoch()) + '\n');
  };
  add(QFileInfo(QCoreApplication::applicationFilePath()), QCoreApplication::applicationFilePath());
  const QDir base(demoDir);
  QStringList files;
  QDirIterator it(demoDir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  // Sorted so the key does not depend on the order in which the iterator finds the files.
  files.sort();
  for (const QString& f : files) add(QFileInfo(f), base.relativeFilePath(f));
  // The first 16 hex digits of the SHA-1 become part of the folder name.
  return QString::fromLatin1(h.result().toHex().left(16));
}

// Builds the demo into folder (prog/, xdg/, cache/ and the summary).
void build(const QString& folder, const QString& demoDir) {
  // XDG data and cache homes point into the folder while the builder runs.
  const EnvFor xdg("XDG_DATA_HOME", folder + "/xdg");
  const EnvFor cache("XDG_CACHE_HOME", folder + "/cache");
  QDir().mkpath(folder + "/xdg");
  QDir().mkpath(folder + "/cache");
  {
    databuilder::DataRootBuilder b(folder + "/prog", databuilder::Passwords{kContentPassword, kLinksPassword});
    writeSkeletonRoot(b);
    const databuilder::DemoSummary summary = databuilder::writeDemo(b, demoDir);
    b.finish();
    QString reason;
    // The summary is written last, after finish, so a folder with a readable summary has been
    // through the whole build.
    if (!store::writeBytesAtomic(folder + "/" + kSummaryFile, summaryText(summary), &reason))
      throw store::Error(folder + "/" + kSummaryFile, reason);
  }
}

}  // namespace

BuiltDemo demoIn(const QString& cacheDir, const QString& demoDir) {
  const QString stem = QCoreApplication::applicationName() + "-demo-";
  const QString folder = cacheDir + "/" + stem + keyOf(demoDir);
  if (!QDir().mkpath(cacheDir)) throw store::Error(cacheDir, QStringLiteral("cannot make the folder"));

  // A renamed folder is whole: read it without the lock.
  std::optional<databuilder::DemoSummary> summary = readSummary(folder);
  if (!summary) {
    QLockFile lock(cacheDir + "/" + stem + "lock");
    // Held for as long as the build takes; taken over only from a process
    // that died holding it.
    lock.setStaleLockTime(0);
    if (!lock.lock()) throw store::Error(lock.fileName(), QStringLiteral("cannot take the lock"));
    // Another process may have finished the build while this one waited for the lock.
    summary = readSummary(folder);
    if (!summary) {
      // Roots of earlier builds of this executable go, and what a process
      // that died while building left.
      for (const QString& old : QDir(cacheDir).entryList({stem + "*"}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(cacheDir + "/" + old).removeRecursively();
      // The sweep above also clears a folder with the current key whose summary failed to read.
      // The build happens beside its final place under the same stem, so a leftover from a process
      // that died is caught by that sweep.
      QTemporaryDir making(cacheDir + "/" + stem + "making-XXXXXX");
      if (!making.isValid()) throw store::Error(making.path(), making.errorString());
      build(making.path(), demoDir);
      if (!QDir().rename(making.path(), folder)) throw store::Error(folder, QStringLiteral("cannot rename the built folder into place"));
      // The path has moved, so the temporary folder must not try to remove it.
      making.setAutoRemove(false);
      summary = readSummary(folder);
      if (!summary) throw store::Error(folder + "/" + kSummaryFile, QStringLiteral("cannot read the summary back"));
    }
  }
  return BuiltDemo{folder, *summary};
}

const BuiltDemo& builtDemo(const QString& demoDir) {
  // Map entries keep their address, so the returned references stay valid as more demo folders are
  // added.
  static std::map<QString, BuiltDemo> built;
  const auto found = built.find(demoDir);
  if (found != built.end()) return found->second;
  return built.emplace(demoDir, demoIn(QStringLiteral(LUMTRACE_TEST_CACHE_DIR), demoDir)).first->second;
}

}  // namespace testsupport
