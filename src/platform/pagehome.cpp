#include "platform/pagehome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sysfolder.h"
#include "store/globals.h"
#include "store/guard.h"
#include "store/paths.h"
#include "store/programstores.h"

namespace platform {

namespace {

bool within(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  if (folder == QLatin1String("/")) return true;
  return path == folder || path.startsWith(folder + u'/');
}

// The path with its links resolved, or its clean absolute form when nothing
// is there.
QString realPath(const QString& path) {
  const QFileInfo fi(path);
  const QString c = fi.canonicalFilePath();
  return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

// The path of path below folder ("" when it does not lie below it).
QString below(const QString& path, const QString& folder) {
  if (path == folder || !within(path, folder)) return {};
  return path.mid(folder == QLatin1String("/") ? 1 : folder.size() + 1);
}

// The personal folder's name, below the program folder.
QString personalFolderName() { return QFileInfo(store::personalDbRel).path(); }

// The program's stores, by what they are. A name or place is compared
// without regard to letter case (the program finds its files so).
enum class By {
  Suffix,      // the end of the file's name
  Name,        // the file's whole name
  DataFile,    // a file of a data folder (<program folder>/cadrum/<text>)
  DataFolder,  // every file below a folder of a data folder
};
struct Store {
  By by;
  const char* text;
};
constexpr Store kStores[] = {
    // The content database (with the notes), the program database, the
    // keyword-link databases and the personal database.
    {By::Suffix, ".mdb"},
    // Every settings file: lumtrace.ini (the databases' passwords), the
    // keyword list coolsys.ini, the update settings, the usage-guide marker,
    // the search options, the ticker and update-notice texts.
    {By::Suffix, ".ini"},
    // A database's side files hold its rows too.
    {By::Suffix, "-journal"},
    {By::Suffix, "-wal"},
    {By::Suffix, "-shm"},
    // The first-run marker of the system folder.
    {By::Name, "tvc#allins.itv"},
    // The settings folder: the user file (the start-up password), the
    // system, start-up, message and picture-folder settings, the web link
    // list.
    {By::DataFolder, "5211098735"},
    {By::DataFile, "5678909090/109089090991.htm"},  // the favourites
    {By::DataFile, "6809854763/slinkmore.htm"},     // the search history
    {By::DataFile, "1997258251/779809876576.htm"},  // the note-button flag
    {By::DataFile, "5011087635/158758323177.htm"},  // the skin file
    {By::DataFile, "5173982377/801108901036.htm"},  // the message list
};

// Whether a file's head is that of a database, its rollback journal or its
// write-ahead log.
bool isStoreHead(const QByteArray& head) {
  static const QByteArray database("SQLite format 3\0", 16);
  static const QByteArray journal("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
  return head.startsWith(database) || head.startsWith(journal) || head.startsWith("\x37\x7f\x06\x82") ||
         head.startsWith("\x37\x7f\x06\x83");
}

// The head of the file open as fd, read where it begins (the descriptor's
// place stays).
bool storeHead(int fd) {
  char head[16];
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  return n > 0 && isStoreHead(QByteArray(head, int(n)));
}

// Whether the file at real (its links resolved) is a store by its name or
// its place.
bool storeByName(const QString& real) {
  const QString name = QFileInfo(real).fileName();
  QStringList inData;  // its place below each data folder, lower case
  for (const QString& g : store::guardedFolders()) {
    const QString rel = below(real, realPath(g)).toLower();
    const QString data = store::datafoldname.toLower() + u'/';
    if (rel.startsWith(data)) inData << rel.mid(data.size());
  }
  for (const Store& s : kStores) {
    const QString text = QString::fromUtf8(s.text).toLower();
    switch (s.by) {
      case By::Suffix:
        if (name.endsWith(text, Qt::CaseInsensitive)) return true;
        break;
      case By::Name:
        if (name.compare(text, Qt::CaseInsensitive) == 0) return true;
        break;
      case By::DataFile:
        if (inData.contains(text)) return true;
        break;
      case By::DataFolder:
        for (const QString& rel : inData)
          if (rel.startsWith(text + u'/')) return true;
        break;
    }
  }
  return false;
}

// The folder rel below base, its links resolved, when it is a folder that
// no link leads to: none lies on the way from base to it, nor is it one
// (base itself may be reached through links: the program folder and the
// cache are where the user put them). "" otherwise: a page is never given a
// folder through a link.
QString ownFolder(const QString& base, const QString& rel) {
  const QString realBase = QFileInfo(base).canonicalFilePath();
  if (realBase.isEmpty() || rel.isEmpty()) return {};
  const QString want = (realBase == QLatin1String("/") ? QString() : realBase) + u'/' + rel;
  const QFileInfo fi(base + u'/' + rel);
  if (!fi.isDir() || fi.canonicalFilePath() != want) return {};
  return want;
}

// Where the file open as fd (opened as path, st its status) lies now, its
// links resolved; "" when unknown. The system says where the descriptor
// leads; without /proc, path resolved now must still lead to that same file.
QString placeOf(int fd, const QString& path, const struct stat& st) {
  const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
  QByteArray target(PATH_MAX, Qt::Uninitialized);
  const ssize_t n = ::readlink(link.constData(), target.data(), size_t(target.size()));
  if (n > 0 && n < target.size() && target[0] == '/') return QDir::cleanPath(QFile::decodeName(target.left(int(n))));
  const QString real = QFileInfo(path).canonicalFilePath();
  struct stat now {};
  if (real.isEmpty() || ::stat(QFile::encodeName(real).constData(), &now) != 0 || now.st_dev != st.st_dev ||
      now.st_ino != st.st_ino)
    return {};
  return real;
}

}  // namespace

QString PageHome::key() const {
  return QString::number(int(place)) + u'\n' + folder + u'\n' + file;
}

PageHome PageHome::ofLocalPage(const QString& path) {
  const QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // The deepest of the guarded folders and the cache that holds the page.
  QString base;
  Place place = Place::Outside;
  for (const QString& g : store::guardedFolders())
    if (!below(abs, g).isEmpty() && g.size() > base.size()) {
      base = g;
      place = Place::Data;
    }
  const QString cache = QDir::cleanPath(cacheFolderPath());
  if (!below(abs, cache).isEmpty() && cache.size() > base.size()) {
    base = cache;
    place = Place::Cache;
  }
  if (place == Place::Outside) return {Place::Outside, {}, realPath(abs)};
  const QString rel = below(abs, base);
  const QString personal = personalFolderName();
  if (place == Place::Data && (rel == personal || rel.startsWith(personal + u'/'))) {
    // Its companion folder only where it is that folder itself, reached
    // through no link: a link (to "/", to "..", to another resource's
    // folder) leaves the page itself alone.
    const QString relFolder = QFileInfo(rel).path();
    const QString companion = store::companionName(QFileInfo(rel).fileName());
    return {Place::Personal, ownFolder(base, relFolder == QLatin1String(".") ? companion : relFolder + u'/' + companion),
            realPath(abs)};
  }
  const qsizetype slash = rel.indexOf(u'/');
  // A file directly in the folder has itself alone.
  if (slash < 0) return {place, {}, realPath(abs)};
  const QString folder = ownFolder(base, rel.left(slash));
  // A folder reached through a link gives the page nothing but itself.
  if (folder.isEmpty()) return {place, {}, realPath(abs)};
  return {place, folder, {}};
}

int PageHome::openServed(const QString& path, bool* refused) const {
  const auto refuse = [refused](int fd) {
    if (fd >= 0) ::close(fd);
    if (refused) *refused = true;
    return -1;
  };
  if (refused) *refused = false;
  // Only a regular file is ever opened: a FIFO would block the read, a
  // device may act on being opened, a folder would be listed.
  const QFileInfo fi(path);
  if (!fi.exists()) return -1;
  if (!fi.isFile() || !store::readRefusal(path).isEmpty()) return refuse(-1);
  // Not blocking, should a FIFO be swapped in after the look above.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  // From here on the file opened is judged, wherever its path leads now.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return refuse(fd);
  const QString real = placeOf(fd, path, st);
  if (real.isEmpty() || !((!file.isEmpty() && real == file) || within(real, folder))) return refuse(fd);
  if (storeByName(real) || storeHead(fd) || !store::storeRefusal(path, fd).isEmpty()) return refuse(fd);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool PageHome::mayServe(const QString& path) const {
  const int fd = openServed(path);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

QString companionFolderOf(const QString& path) {
  const QFileInfo fi(path);
  return fi.path() + u'/' + store::companionName(fi.fileName());
}

}  // namespace platform
