#include "platform/pagehome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// The heads of a database, its rollback journal and its write-ahead log.
bool storeHead(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(16);
  static const QByteArray database("SQLite format 3\0", 16);
  static const QByteArray journal("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
  return head.startsWith(database) || head.startsWith(journal) || head.startsWith("\x37\x7f\x06\x82") ||
         head.startsWith("\x37\x7f\x06\x83");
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
  if (place == Place::Data && (rel == personal || rel.startsWith(personal + u'/')))
    return {Place::Personal, realPath(companionFolderOf(abs)), realPath(abs)};
  const qsizetype slash = rel.indexOf(u'/');
  // A file directly in the folder has itself alone.
  if (slash < 0) return {place, {}, realPath(abs)};
  return {place, realPath(base + u'/' + rel.left(slash)), {}};
}

bool PageHome::mayServe(const QString& path) const {
  const QFileInfo fi(path);
  // Only a regular file: a FIFO would block the read, a folder would be
  // listed.
  if (!fi.isFile() || !store::readRefusal(path).isEmpty()) return false;
  const QString real = fi.canonicalFilePath();
  if (real.isEmpty() || !((!file.isEmpty() && real == file) || within(real, folder))) return false;
  return !isProgramStore(real) && store::storeRefusal(real).isEmpty();
}

QString companionFolderOf(const QString& path) {
  const QFileInfo fi(path);
  return fi.path() + u'/' + store::companionName(fi.fileName());
}

bool isProgramStore(const QString& path) {
  const QString real = realPath(path);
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
  return storeHead(real);
}

}  // namespace platform
