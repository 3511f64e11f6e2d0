/*
 * Builds and records the search history: historyLine and historyCount format each row as
 * fixed-byte-width text, readHistory turns the rows of a filtered query into entries carrying that
 * line along with the whole keyword, count and date, and recordSearch adds one search to a
 * keyword's row or creates that row.
 */
#include "search/history.h"

#include "search/catalogue.h"
#include "store/textfile.h"

namespace search {

namespace {

// Widths here are counted in bytes of store::encodeText, not in characters.
constexpr int kCountColumn = 22;  // the byte where the count starts
constexpr int kCutChars = 21;
constexpr int kCutBytes = 18;

int bytes(const QString& s) { return int(store::encodeText(s).size()); }

}  // namespace

QString historyDbPath(const store::Roots& roots) { return roots.dbFile(QStringLiteral("6809854763/slinkmore.htm")); }

QString historyHeader() {
  return QStringLiteral("查询记录") + QStringLiteral("              次数 ") + QStringLiteral("最后查询时间");
}

// A count of 0, a negative one or a NULL read as 0 shows as "0001"; 5 becomes "0005"; 12345 stays
// whole.
QString historyCount(qint64 readhow) { return QString::number(readhow > 0 ? readhow : 1).rightJustified(4, u'0'); }

QString historyLine(const QString& keyword, qint64 readhow, const QString& datehow, bool byCount) {
  const QString count = historyCount(readhow);
  const int n = bytes(keyword);
  // Padding is made of spaces, so a 4-byte keyword gets 18 spaces and its count starts at byte 22.
  if (n < kCountColumn) return keyword + QString(kCountColumn - n, u' ') + count + QStringLiteral("   ") + datehow;
  // A long keyword is cut to 21 characters and then shortened one character at a time until it
  // fits in 18 bytes.
  QString cut = keyword.left(kCutChars);
  while (bytes(cut) > kCutBytes) cut.chop(1);
  return cut + QStringLiteral("   ") + count + (byCount ? QStringLiteral("   ") : QStringLiteral("    ")) + datehow;
}

std::vector<HistoryEntry> readHistory(store::Database& db, const QString& tableRef, const QString& filter,
                                      bool byCount) {
  std::vector<HistoryEntry> out;
  store::Statement st = db.prepare(historySql(tableRef, byCount));
  // The filter is escaped so that its % and _ match literally.
  st.bind(1, u'%' + store::likeEscape(filter) + u'%');
  while (st.next()) {
    const QString keyword = st.text(0);
    const qint64 readhow = st.value(2).toLongLong();
    out.push_back({keyword, historyLine(keyword, readhow, st.text(1), byCount), historyCount(readhow), st.text(1)});
  }
  return out;
}

void recordSearch(store::Database& db, const QString& tableRef, const QString& keyword, const QDateTime& when) {
  const QString date = when.toString(QStringLiteral("yyyy-MM-dd"));
  const QString time = when.toString(QStringLiteral("HH:mm:ss"));
  store::Database::Transaction tx(db);
  db.run(QStringLiteral("update %1 set readhow = coalesce(readhow, 0) + 1, datehow = ?, timehow = ? where name = ?")
             .arg(tableRef),
         date, time, keyword);
  // When no row was updated, the keyword is new and is inserted with a count of 1; the transaction
  // makes the update and the insert one change.
  if (db.changes() == 0)
    db.run(QStringLiteral("insert into %1 (name, datehow, timehow, readhow) values (?, ?, ?, 1)").arg(tableRef),
           keyword, date, time);
  tx.commit();
}

QString keywordListPath(const store::Roots& roots) { return roots.dataFile(QStringLiteral("coolsys.ini")); }

bool writeKeywordList(const QString& path, const QStringList& entries, QString* error) {
  QString text;
  // Each entry is preceded by a line break, so the text begins with one.
  for (const QString& e : entries)
    if (!e.isEmpty()) text += u'\n' + e;
  return store::writeFileAtomic(path, text + u'\n', error);
}

}  // namespace search
