#include "databuilder/pagestore.h"

#include <QDir>

#include "databuilder/databuilder.h"
#include "store/database.h"

namespace databuilder {

using namespace store::locator;

namespace {

// The folder of part i (0 to 3) of a table: its type code, "7", the four
// digits of its prefix after "10", "000" and the part's number. None
// of them is a numbered folder of the data folder or a page folder.
QString partFolder(const TableLocator& t, int i) {
  return t.typeCode + QStringLiteral("7") + t.prefix.mid(2, 4) + QStringLiteral("000") + QString::number(i + 1);
}

// A filler list line: its check and zeros, so that every line of a list file
// is well formed even where no record points.
QString fillerLine(int n) { return QStringLiteral("%1").arg(n % 1000, 3, 10, QLatin1Char('0')) + QString(36, QLatin1Char('0')); }

void put(QStringList& lines, int n, const QString& line) {
  while (lines.size() < n) lines << fillerLine(int(lines.size()) + 1);
  lines[n - 1] = line;
}

}  // namespace

PageStore::PageStore(DataRootBuilder& builder) : b_(builder) {}

void PageStore::clearOnce() {
  if (cleared_) return;
  cleared_ = true;
  // Pages, parts and lists of an earlier build would be left over.
  QStringList folders = {listFolder};
  for (const TableLocator& t : pageTables()) {
    for (int i = 0; i < 4; ++i) folders << partFolder(t, i);
    folders << t.pageFolder;
  }
  folders.removeDuplicates();
  for (const QString& f : folders) QDir(b_.dataPath(f)).removeRecursively();
}

QString twelveDigits(const QString& key, QSet<QString>& used) {
  // FNV-1a over the key; a clash takes the next salt.
  for (int salt = 0;; ++salt) {
    quint64 h = 1469598103934665603ull;
    for (const char c : (key + QLatin1Char('#') + QString::number(salt)).toUtf8()) {
      h ^= quint8(c);
      h *= 1099511628211ull;
    }
    const QString name = QStringLiteral("%1").arg(h % 1000000000000ull, 12, 10, QLatin1Char('0'));
    if (!used.contains(name)) {
      used.insert(name);
      return name;
    }
  }
}

QMap<QString, QString> PageStore::locate(const TableLocator& t, const QString& code, const PageNames& names) {
  Lists& l = lists_[t.table];
  const int serial = ++l.serial;
  const LineNumbers lines{serial, serial * 2};  // the second list has a filler line between two records
  const auto m = encodePage(t, names, lines, uint(qHash(code)));
  if (!m) throw store::Error(b_.dataPath(listFolder), QStringLiteral("记录 %1 的页面名称不合定位规则").arg(code));
  put(l.first, lines.first, m->line1);
  put(l.second, lines.second, m->line2);
  names_[code] = names;
  return {{QStringLiteral("eee"), m->columns.eee},
          {QStringLiteral("fff"), m->columns.fff},
          {QStringLiteral("ggg"), m->columns.ggg},
          {QStringLiteral("hhh"), m->columns.hhh}};
}

QMap<QString, QString> PageStore::storePage(const TableLocator& t, const QString& code, const QStringList& lines) {
  clearOnce();
  PageNames names;
  std::array<QStringList, 4> parts;
  for (qsizetype k = 0; k < lines.size(); ++k) parts[size_t(k % 4)] << lines[k];
  for (int i = 0; i < 4; ++i) {
    const QString folder = partFolder(t, i);
    names.parts[size_t(i)] = {folder, twelveDigits(code + QStringLiteral("/part") + QString::number(i + 1), usedNames_[folder])};
    b_.writeDataFile(names.parts[size_t(i)].rel(), parts[size_t(i)]);
  }
  names.page = {t.pageFolder, reservePageName(t, code)};
  return locate(t, code, names);
}

QString PageStore::reservePageName(const TableLocator& t, const QString& code) {
  clearOnce();  // before anything (a ".files" folder) goes into the page folder
  const auto it = reserved_.find(code);
  if (it != reserved_.end()) return it->second;
  const QString name = twelveDigits(code + QStringLiteral("/page"), usedNames_[t.pageFolder]);
  reserved_[code] = name;
  return name;
}

QMap<QString, QString> PageStore::sharePage(const TableLocator& t, const QString& code, const QString& ownerCode) {
  PageNames names = names_.at(ownerCode);
  names.page = {t.pageFolder, reservePageName(t, code)};
  return locate(t, code, names);
}

void PageStore::finish() {
  for (auto& [table, l] : lists_) {
    const TableLocator* t = forTable(table);
    b_.writeDataFile(listFolder + QLatin1Char('/') + t->listFile1, l.first);
    b_.writeDataFile(listFolder + QLatin1Char('/') + t->listFile2, l.second);
  }
}

}  // namespace databuilder
