// The search history: its lines in byte columns, both orders, one row per
// keyword counted up, and the keyword-list file.
#include <gtest/gtest.h>

#include "search/history.h"
#include "store/textfile.h"
#include "support/fixture.h"

namespace {

// Each blank is one byte of padding, so "php" plus blanks(19) reaches byte 22, where the count
// column starts.
QString blanks(int n) { return QString(n, u' '); }

// Fixture over a fresh data root. The other databases are written before the history database is
// opened from the program-folder roots with the content password.
struct History {
  testsupport::DataRoot root;
  std::unique_ptr<store::Database> db;
  History() {
    root.builder().writeOtherDatabases();
    db = store::Database::open(search::historyDbPath(store::Roots::forProgramFolder(root.root())),
                               testsupport::kContentPassword);
  }
  // The time is parsed as ISO text. Recording a keyword again updates its one row rather than
  // adding a row.
  void record(const QString& keyword, const char* when) {
    search::recordSearch(*db, "howsearch", keyword, QDateTime::fromString(QString::fromLatin1(when), Qt::ISODate));
  }
  // Keeps only each entry's keyword, in the order readHistory gives. byCount chooses count order
  // over date order.
  QStringList keywords(const QString& filter, bool byCount) {
    QStringList out;
    for (const search::HistoryEntry& e : search::readHistory(*db, "howsearch", filter, byCount)) out << e.keyword;
    return out;
  }
};

}  // namespace

TEST(KeywordHistory, LinesInByteColumns) {
  const QString date = QStringLiteral("2024-05-01");
  struct Case {
    const char* why;
    QString keyword;
    qint64 readhow;
    bool byCount;
    QString line;
  } cases[] = {
      {"the count starts at byte 22", "php", 5, true, "php" + blanks(19) + "0005   " + date},
      {"a Chinese character is two bytes", "数组 sql", 12, false, "数组 sql" + blanks(14) + "0012   " + date},
      {"21 bytes get one blank", QString(21, u'x'), 1, true, QString(21, u'x') + " 0001   " + date},
      {"22 bytes (eleven Chinese characters) take the cut form", QString(11, u'数'), 3, true,
       QString(9, u'数') + "   0003   " + date},
      {"25 letters show their first 18", QString(25, u'k'), 3, true, QString(18, u'k') + "   0003   " + date},
      {"12 Chinese characters show 9; the date order puts four blanks before the date", QString(12, u'组'), 3, false,
       QString(9, u'组') + "   0003    " + date},
      {"a count of 0 shows 1", "a", 0, true, "a" + blanks(21) + "0001   " + date},
      {"a negative count shows 1", "a", -4, true, "a" + blanks(21) + "0001   " + date},
      {"five digits show all", "a", 12345, true, "a" + blanks(21) + "12345   " + date},
  };
  // Eleven Chinese characters are 22 bytes, one too many for the 21-byte keyword column. The line
  // is therefore cut to nine characters (18 bytes) and three blanks, as for 25 letters cut to 18.
  for (const Case& c : cases) EXPECT_EQ(search::historyLine(c.keyword, c.readhow, date, c.byCount), c.line) << c.why;
  EXPECT_EQ(search::historyHeader(), QStringLiteral("查询记录              次数 最后查询时间"));
  const QString header = search::historyHeader();
  // "查询记录" is four two-byte characters, 8 bytes, and the 14 blanks after it bring the count
  // heading to byte 22.
  EXPECT_EQ(store::encodeText(header.left(header.indexOf(u'次'))).size(), 22);  // the count heading at byte 22
}

TEST(KeywordHistory, OneRowPerKeywordInBothOrders) {
  History h;
  h.record("数组", "2024-03-01T10:00:00");
  h.record("php", "2024-04-02T09:00:00");
  h.record("数组", "2024-03-05T08:00:00");
  h.record("sql group", "2024-04-02T11:30:00");
  h.record("数组", "2024-03-06T08:00:00");
  h.record("sql group", "2024-04-01T12:00:00");
  // Six searches of three keywords leave three rows. "数组" was searched three times, so its count
  // is 3 and its date and time are those of its last search.
  EXPECT_EQ(h.db->scalar("select count(*) from howsearch").toInt(), 3);
  EXPECT_EQ(h.db->scalar("select readhow from howsearch where name = '数组'").toInt(), 3);
  EXPECT_EQ(h.db->scalar("select datehow || ' ' || timehow from howsearch where name = '数组'").toString(),
            "2024-03-06 08:00:00");
  // In count order "数组" (3) comes before "sql group" (2) and "php" (1).
  EXPECT_EQ(h.keywords("", true), (QStringList{"数组", "sql group", "php"}));
  // Newest first: by date, then time (the last search of "sql group" was on the first).
  EXPECT_EQ(h.keywords("", false), (QStringList{"php", "sql group", "数组"}));
  EXPECT_EQ(h.keywords("组", false), (QStringList{"数组"}));
  // The filter matches inside the keyword and ignores A-Z case.
  EXPECT_EQ(h.keywords("QL G", true), (QStringList{"sql group"}));
  // The filter is a literal.
  EXPECT_EQ(h.keywords("%", true), QStringList());
  EXPECT_EQ(h.keywords("_", true), QStringList());
  // The line is cut, the keyword is kept whole.
  h.record(QString(12, u'组'), "2024-05-01T00:00:00");
  const auto rows = search::readHistory(*h.db, "howsearch", QString(12, u'组'), true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].keyword, QString(12, u'组'));
  EXPECT_TRUE(rows[0].line.startsWith(QString(9, u'组') + "   "));
}

TEST(KeywordHistory, KeywordListFile) {
  testsupport::DataRoot root(false);
  const QString path = root.path("cadrum/coolsys.ini");
  struct Case {
    QStringList entries;
    QByteArray file;
  } cases[] = {
      {{}, "\r\n"},
      {{"A", "", "B"}, "\r\nA\r\nB\r\n"},
  };
  // Starting from old contents shows that the list replaces the file rather than appending to it.
  testsupport::writeFile(path, "old contents\r\n");
  for (const Case& c : cases) {
    // Both cases write the same path in turn. An empty list gives a lone CRLF, and empty entries
    // are dropped.
    ASSERT_TRUE(search::writeKeywordList(path, c.entries));
    EXPECT_EQ(testsupport::readFile(path), c.file);
  }
}
