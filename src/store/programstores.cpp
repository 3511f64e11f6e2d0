/*
 * Recognises the program's own store files by device and inode rather than by name. Registered
 * paths and folders are kept in two sets under one mutex. Each time storeOf is called it rebuilds
 * the candidate list from those sets, from the fixed store places under every guarded folder and
 * from each settings folder's files, then stats every candidate, with its side-file suffixes,
 * against the identity. storeRefusal takes that identity from a path or from an open descriptor.
 */
#include "store/programstores.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <sys/stat.h>

#include "store/globals.h"
#include "store/guard.h"
#include "store/paths.h"

namespace store {

namespace {

// Function-local statics make the lock and the sets exist on first use, whatever the order of
// static initialisation.
QMutex& registryLock() {
  static QMutex m;
  return m;
}

QSet<QString>& registry() {
  static QSet<QString> paths;
  return paths;
}

QSet<QString>& folderRegistry() {
  static QSet<QString> folders;
  return folders;
}

// The stores of a program folder, by their places below it. The settings
// folder counts with every file in it.
constexpr const char* kStoreFiles[] = {
    "lumtrace.ini",
    "cadrum/9800990069/tvcd.mdb",           // the content database
    "cadrum/7573241925/tvcd.mdb",           // the program database
    "nerolt/9800990069/tvcd.mdb",           // the link window's gate
    "cadrum/2167167235/97208978563.mdb",    // the keyword-link databases
    "cadrum/2687091153/936532879876.mdb",
    "个人资源管理/per.mdb",                 // the personal database
    "cadrum/5678909090/109089090991.htm",   // the favourites
    "cadrum/6809854763/slinkmore.htm",      // the search history
    "cadrum/1997258251/779809876576.htm",   // the note-button flag
    "cadrum/5011087635/158758323177.htm",   // the skin file
    "cadrum/5173982377/801108901036.htm",   // the message list
    "cadrum/5508974623/801108901036.ini",   // the start-up message list
    "cadrum/5508974623/sysupset.ini",       // the update settings
    "cadrum/coolsys.ini",                   // the keywords searched
    "getview.ini",                          // the guide's seen mark
};
constexpr const char* kSettingsFolder = "cadrum/5211098735";
// Each suffix is appended to every store path, so journal, WAL and shared-memory files count too;
// "" checks the file itself.
constexpr const char* kSideSuffixes[] = {"", "-journal", "-wal", "-shm"};

struct Identity {
  dev_t dev;
  ino_t ino;
};

// A path that cannot be stat-ed matches nothing.
bool same(const QString& path, const Identity& id) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == id.dev && st.st_ino == id.ino;
}

// The store that the file id is, or "".
QString storeOf(const Identity& id) {
  QStringList stores;
  QStringList folders;
  {
    // The sets are copied under the lock and scanned after it is released, so no listing or stat
    // call holds the lock.
    QMutexLocker lock(&registryLock());
    stores = registry().values();
    folders = folderRegistry().values();
  }
  // Registered folders are listed again on every call, so files made in them after registration
  // still count.
  for (const QString& folder : folders)
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
      stores << folder + u'/' + name;
  for (const QString& folder : guardedFolders()) {
    for (const char* rel : kStoreFiles) stores << joinPath(folder, QString::fromUtf8(rel));
    const QString settings = joinPath(folder, QString::fromUtf8(kSettingsFolder));
    for (const QString& name : QDir(settings).entryList(QDir::Files | QDir::Hidden | QDir::System))
      stores << settings + u'/' + name;
  }
  // The first candidate whose stat matches is returned, suffix included; a hard link or a symlink
  // under another name matches because only device and inode are compared.
  for (const QString& s : stores)
    for (const char* suffix : kSideSuffixes)
      if (same(s + QLatin1String(suffix), id)) return s + QLatin1String(suffix);
  return {};
}

QString refusal(const QString& path, const Identity& id) {
  const QString store = storeOf(id);
  if (store.isEmpty()) return {};
  QString reason = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QStringLiteral(" 是本程序自己的数据文件");
  // The matching store is named as well when it is not the given path, as when a link led to it.
  if (QDir::cleanPath(QFileInfo(path).absoluteFilePath()) != QDir::cleanPath(store))
    reason += QStringLiteral(" ") + QDir::toNativeSeparators(store);
  return damagedMessage + QStringLiteral("（") + reason + QStringLiteral("，不能读取或复制）");
}

}  // namespace

void registerStore(const QString& path) {
  if (path.isEmpty()) return;
  const QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QMutexLocker lock(&registryLock());
  registry().insert(abs);
}

void registerStoreFolder(const QString& folder) {
  if (folder.isEmpty()) return;
  const QString abs = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  QMutexLocker lock(&registryLock());
  folderRegistry().insert(abs);
}

QString storeRefusal(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return refusal(path, {st.st_dev, st.st_ino});
}

QString storeRefusal(const QString& path, int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return {};
  return refusal(path, {st.st_dev, st.st_ino});
}

QString dataReadRefusal(const QString& path) {
  // The guard's refusal comes first; only a path it lets through is checked against the stores.
  if (QString why = readRefusal(path); !why.isEmpty()) return why;
  return storeRefusal(path);
}

}  // namespace store
