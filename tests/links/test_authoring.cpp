// The authoring tools' database work: listing keywords and the rows of one
// keyword, and adding a link row with or without the keyword column.
#include <gtest/gtest.h>

#include "links/authoring.h"
#include "linksfixture.h"

using links::LinkDb;
using Outcome = links::LinkAddResult::Outcome;

namespace {

// Both content records are committed at construction, before any link row or keyword is written;
// 10264101 is the record the add cases check, and 10111601 is the video record.
struct AuthorRoot : linkstest::LinksRoot {
  AuthorRoot() {
    addRecord("jszx", "10264101", QStringLiteral("PHP 核心技术"));
    addRecord("tspzx", "10111601", QStringLiteral("视频教程"));
  }
  // Rows of a link database: link, name, xxbh, setx.
  QStringList linkRows(LinkDb which) {
    // Each link table is read in the order links::linkTables() gives, its rows by rowid (the order
    // they were inserted), so the expected lists can be compared exactly. A row reads as
    // "table:link|name|xxbh|setx", and a database with no rows gives an empty list.
    auto db = open(which);
    QStringList rows;
    for (const QString& t : links::linkTables()) {
      store::Statement st = db->prepare(QStringLiteral("select link, name, xxbh, setx from %1 order by rowid").arg(t));
      while (st.next()) rows << t + ":" + QStringList{st.text(0), st.text(1), st.text(2), st.text(3)}.join('|');
    }
    return rows;
  }
  // Back to no link rows and no keywords.
  void clear() {
    // Each database is emptied in its own transaction, and jbmc and jbnr are nulled on both
    // content tables. Every case therefore starts with no link rows and no keywords, whatever the
    // case before it wrote.
    for (auto which : {LinkDb::Technology, LinkDb::Instance}) {
      auto db = open(which);
      store::Database::Transaction t(*db);
      for (const QString& table : links::linkTables()) db->exec("delete from " + table);
      t.commit();
    }
    for (const char* table : {"jszx", "tspzx"})
      globals().sharedconn->exec(QStringLiteral("update %1 set jbmc = null, jbnr = null").arg(table));
  }
  // The column and table names are spliced into the SQL and only the code is bound. A null column
  // or a missing row both read back as "".
  QString column(const QString& table, const QString& col, const QString& code) {
    return globals().sharedconn->scalar(QStringLiteral("select %1 from %2 where xxbh = ?").arg(col, table), code).toString();
  }
};

}  // namespace

TEST(Authoring, RowsOfOneKeywordAndTheWarning) {
  AuthorRoot r;
  std::vector<linkstest::LinkRowIn> ten, eleven;
  for (int i = 1; i <= 11; ++i) {
    // Odd i gives "php" and even i gives "PHP", so the eleven rows hold one keyword in two letter
    // cases: six lower and five upper. The ten mysql rows reuse the names 记录1 to 记录10.
    const linkstest::LinkRowIn row{i % 2 ? "php" : "PHP", QStringLiteral("记录%1").arg(i), "10264101", ""};
    if (i <= 10) ten.push_back({"mysql", row.name, row.xxbh, ""});
    eleven.push_back(row);
  }
  r.addLinks(LinkDb::Technology, eleven);
  r.addLinks(LinkDb::Technology, ten);
  // The second instance row has an empty name, which the mode-2 lookup below must leave out.
  r.addLinks(LinkDb::Instance, {{"数组", "排序", "10264501", ""}, {"数组", "", "10264502", ""}});
  store::Globals& g = r.globals();

  // Eleven rows warn and still list all eleven; ten do not warn.
  auto e = links::findlinkdec(g, 1, " PHP ", "", "");
  // A padded keyword in a different case still finds all eleven mixed-case rows. With the first
  // box empty, the second box's MySQL picks the ten mysql rows, not the php ones.
  ASSERT_TRUE(e && e->names);
  EXPECT_TRUE(e->enough);
  EXPECT_EQ(e->names->size(), 11);
  EXPECT_EQ(e->names->front(), QStringLiteral("记录1"));
  e = links::findlinkdec(g, 1, "", "MySQL", "php");
  ASSERT_TRUE(e && e->names);
  EXPECT_FALSE(e->enough);
  EXPECT_EQ(e->names->size(), 10);
  // The instance box in mode 2; empty names are left out.
  e = links::findlinkdec(g, 2, "", "php", QStringLiteral("数组"));
  ASSERT_TRUE(e && e->names);
  EXPECT_EQ(*e->names, QStringList{QStringLiteral("排序")});
  // No rows: the name list keeps what it held.
  e = links::findlinkdec(g, 1, "zend", "", "");
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->names);
  EXPECT_FALSE(links::findlinkdec(g, 3, "php", "", ""));

  // A keyword picked from the keyword list is taken as it is.
  EXPECT_EQ(links::viewlist7is(g, 1, "PHP")->size(), 11);
  // A leading blank keeps " php" from matching anything, so the result is an empty list rather
  // than none. "PHP" still matched rows stored as php.
  EXPECT_EQ(links::viewlist7is(g, 1, " php"), QStringList());
  EXPECT_FALSE(links::viewlist7is(g, 3, "php"));

  // Every keyword once per table whatever its letter case, table after table.
  EXPECT_EQ(links::viewmaindec(g, 1, {"ptv", "mtv", "ptv"}), QStringList({"PHP", "mysql", "PHP"}));
  EXPECT_EQ(links::viewmaindec(g, 2, {"othertv", "atv"}), QStringList{QStringLiteral("数组")});
  EXPECT_EQ(links::viewmaindec(g, 1, {}), QStringList());
  EXPECT_FALSE(links::viewmaindec(g, 0, {"ptv"}));
  // A table name carrying SQL raises store::Error instead of being run.
  EXPECT_THROW(links::viewmaindec(g, 1, {"ptv; drop table ptv"}), store::Error);
}

TEST(Authoring, AddWithAndWithoutTheCheckBox) {
  const links::LinkAdd base{"10264101", QStringLiteral(" PHP 核心技术 "), " PHP ", QStringLiteral(" 运行机制 "), false,
                            QStringLiteral("jszx")};
  // Each case copies base and applies one change, so a case differs from base only in what it
  // names.
  auto with = [&](auto change) {
    links::LinkAdd in = base;
    change(in);
    return in;
  };
  struct Case {
    const char* name;
    const char* howdec;
    links::LinkAdd in;
    Outcome outcome;
    QStringList techRows, instRows;
    QString jbmc, jbnr;  // of record 10264101
  } cases[] = {
      {"without the check box: the link row only", "1", base, Outcome::Added,
       {"ptv:PHP|PHP 核心技术|10264101|运行机制"}, {}, "", ""},
      {"1.0 is the technology database", "1.0", base, Outcome::Added,
       {"ptv:PHP|PHP 核心技术|10264101|运行机制"}, {}, "", ""},
      {"2 is the instance database", "2", base, Outcome::Added, {},
       {"ptv:PHP|PHP 核心技术|10264101|运行机制"}, "", ""},
      {"with the check box: jbmc too", "1", with([](auto& in) { in.writeKeyword = true; }), Outcome::Added,
       {"ptv:PHP|PHP 核心技术|10264101|运行机制"}, {}, "PHP", ""},
      {"with the check box in mode 2: jbnr", "2", with([](auto& in) { in.writeKeyword = true; }), Outcome::Added,
       {}, {"ptv:PHP|PHP 核心技术|10264101|运行机制"}, "", "PHP"},
      {"a keyword of another table", "1", with([](auto& in) { in.keywordBox = QStringLiteral("数组"); }),
       Outcome::Added, {"othertv:数组|PHP 核心技术|10264101|运行机制"}, {}, "", ""},
      {"a code that names no record, without the check box", "1",
       with([](auto& in) { in.text16 = "10264199"; }), Outcome::Added,
       {"ptv:PHP|PHP 核心技术|10264199|运行机制"}, {}, "", ""},
      {"a code that names no record, with the check box", "1",
       with([](auto& in) { in.text16 = "10264199"; in.writeKeyword = true; }), Outcome::NoRecord, {}, {}, "", ""},
      {"no centre open", "1",
       with([](auto& in) { in.centreTable = QString(); in.writeKeyword = true; }), Outcome::NoRecord,
       {}, {}, "", ""},
      {"a table name that is no record table", "1",
       with([](auto& in) { in.centreTable = QStringLiteral("jszx set jbmc = 1 --"); in.writeKeyword = true; }),
       Outcome::NoRecord, {}, {}, "", ""},
      {"a title in Text16", "1", with([](auto& in) { in.text16 = QStringLiteral("运行机制"); }), Outcome::NoRecord,
       {}, {}, "", ""},
      {"Text16 of blanks", "1", with([](auto& in) { in.text16 = "   "; }), Outcome::NoRecord, {}, {}, "", ""},
      {"an empty keyword box", "1", with([](auto& in) { in.keywordBox = ""; }), Outcome::EmptyInput, {}, {}, "", ""},
      {"an empty name box", "1", with([](auto& in) { in.nameBox = ""; }), Outcome::EmptyInput, {}, {}, "", ""},
      {"an empty Text16", "1", with([](auto& in) { in.text16 = ""; }), Outcome::EmptyInput, {}, {}, "", ""},
      {"an empty Text17", "1", with([](auto& in) { in.text17 = ""; }), Outcome::EmptyInput, {}, {}, "", ""},
  };
  // One root serves every case; clear() before each add keeps one case's rows and keywords out of
  // the next one's checks.
  AuthorRoot r;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r.clear();
    const links::LinkAddResult a = links::addmainlinkdec(r.globals(), c.howdec, c.in);
    EXPECT_EQ(a.outcome, c.outcome);
    // The message is empty only for Added; otherwise it is the constant for that outcome.
    EXPECT_EQ(a.message, c.outcome == Outcome::Added       ? QString()
                         : c.outcome == Outcome::EmptyInput ? links::kLinkEmptyInput
                                                            : links::kLinkNoRecord);
    EXPECT_EQ(r.linkRows(LinkDb::Technology), c.techRows);
    EXPECT_EQ(r.linkRows(LinkDb::Instance), c.instRows);
    EXPECT_EQ(r.column("jszx", "jbmc", "10264101"), c.jbmc);
    EXPECT_EQ(r.column("jszx", "jbnr", "10264101"), c.jbnr);
  }

  // The video centre writes into tspzx.
  r.clear();
  // With the check box on and tspzx as the centre, the keyword lands in tspzx's jbmc rather than
  // jszx's.
  links::LinkAdd video = with([](auto& in) {
    in.text16 = "10111601";
    in.centreTable = QStringLiteral("tspzx");
    in.writeKeyword = true;
  });
  EXPECT_EQ(links::addmainlinkdec(r.globals(), "1", video).outcome, Outcome::Added);
  EXPECT_EQ(r.column("tspzx", "jbmc", "10111601"), "PHP");
}

TEST(Authoring, KeywordAndLinkRowAreWrittenTogether) {
  AuthorRoot r;
  // The link table cannot take the row: the keyword column stays as it was.
  r.open(LinkDb::Technology)->exec("create trigger refused before insert on ptv begin select raise(abort, 'refused'); end");
  links::LinkAdd in{"10264101", QStringLiteral("名称"), "php", QStringLiteral("标题"), true, QStringLiteral("jszx")};
  try {
    links::addmainlinkdec(r.globals(), "1", in);
    ADD_FAILURE() << "a refused row was taken for written";
  } catch (const store::Error& e) {
    // The error must name the link database file that refused the row.
    EXPECT_TRUE(e.message().contains("97208978563.mdb")) << e.message().toStdString();
  }
  // The keyword column is unchanged, which shows the keyword and the link row are committed or
  // dropped together.
  EXPECT_EQ(r.column("jszx", "jbmc", "10264101"), "");
  EXPECT_TRUE(r.linkRows(LinkDb::Technology).isEmpty());
}
