// The keyword-link databases: the table a keyword picks, the keyword and
// title look-ups, what the two panel builders find, and a bad file.
#include <gtest/gtest.h>

#include <QFile>

#include "links/nearlinks.h"
#include "linksfixture.h"

using links::LinkDb;

namespace {

// Keeps the codes in returned order, so each case checks the order of the rows too.
QStringList codesOf(const std::vector<links::LinkRow>& rows) {
  QStringList c;
  for (const auto& r : rows) c << r.xxbh;
  return c;
}

}  // namespace

// The table is the first character, when it is an ASCII letter, lower-cased with "tv" added;
// digits, CJK, a leading space, '$', '_', the full-width Ｐ and the empty string go to othertv,
// making 26 letter tables plus othertv.
TEST(LinkTable, FirstCharacterPicksTheTable) {
  struct Case {
    const char* keyword;
    const char* table;
  } cases[] = {
      {"PHP", "ptv"},      {"php", "ptv"},     {"apache", "atv"},  {"Zend", "ztv"},   {"MySQL", "mtv"},
      {"8进制", "othertv"}, {"数组", "othertv"}, {" php", "othertv"}, {"", "othertv"}, {"$_GET", "othertv"},
      {"_GET", "othertv"}, {"Ｐhp", "othertv"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(links::linkTable(QString::fromUtf8(c.keyword)), QString::fromLatin1(c.table)) << c.keyword;
  EXPECT_EQ(links::linkTables().size(), 27);
  EXPECT_EQ(links::linkTables().front(), "atv");
  EXPECT_EQ(links::linkTables().back(), "othertv");
}

// Keywords match the whole stored value with letter case ignored: "ph" and "php " miss, '_' and
// '%' match only themselves so "pxp", "1%" and "%" find nothing, and quotes pass through; matching
// rows come back in stored order.
TEST(LinkLookup, WholeValueLetterCaseIgnoredNoWildcards) {
  linkstest::LinksRoot r;
  r.addLinks(LinkDb::Technology, {
                                     {"php", "PHP 核心技术", "10264101", "甲"},
                                     {"phpinfo", "实例：显示服务器信息 phpinfo", "1026450100010001", "甲"},
                                     {"PHP", "运行机制", "102641010001", "乙"},
                                     {"p_p", "下划线", "10264102", ""},
                                     {"$_GET", "超全局变量", "10264103", ""},
                                     {"$xGET", "不该找到的记录", "10264104", ""},
                                     {"say \"hi\"", "双引号", "10264105", ""},
                                     {"O'Reilly", "单引号", "10264106", ""},
                                     {"100%", "百分号", "10264107", ""},
                                     {"100x", "不该找到的百分号", "10264108", ""},
                                     {"Mysql", "数据库", "10265101", ""},
                                 });
  auto db = r.open(LinkDb::Technology);
  struct Case {
    const char* keyword;
    QStringList codes;
  } cases[] = {
      {"php", {"10264101", "102641010001"}},
      {"PHP", {"10264101", "102641010001"}},
      {"pHp", {"10264101", "102641010001"}},
      {"ph", {}},
      {"php ", {}},
      {"p_p", {"10264102"}},
      {"pxp", {}},
      {"$_GET", {"10264103"}},
      {"$_get", {"10264103"}},
      {"say \"hi\"", {"10264105"}},
      {"O'Reilly", {"10264106"}},
      {"o'reilly", {"10264106"}},
      {"100%", {"10264107"}},
      {"1%", {}},
      {"MYSQL", {"10265101"}},
      {"%", {}},
      {"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(codesOf(links::keywordRows(*db, QString::fromUtf8(c.keyword))), c.codes) << c.keyword;

  const auto rows = links::keywordRows(*db, "PHP");
  ASSERT_EQ(rows.size(), 2u);
  // The row keeps its stored keyword "PHP" and its own name and setx, not values taken from the
  // search.
  EXPECT_EQ(rows[1].link, "PHP");
  EXPECT_EQ(rows[1].name, QStringLiteral("运行机制"));
  EXPECT_EQ(rows[1].setx, QStringLiteral("乙"));

  // The title look-up searches the table of the keyword, not of the title.
  struct TitleCase {
    const char* keyword;
    const char* title;
    std::optional<QString> code;
  } titles[] = {
      {"php", "运行机制", "102641010001"},
      {"PHP", "php 核心技术", "10264101"},
      {"p", "运行机制", "102641010001"},
      {"数组", "运行机制", std::nullopt},
      {"$_GET", "超全局变量", "10264103"},
      {"php", "运行%", std::nullopt},
      {"php", "运行_制", std::nullopt},
  };
  // "p" reaches ptv and finds the title, "数组" goes to othertv where it is absent, the title
  // compare ignores case, and '%' and '_' in a title match only themselves.
  for (const TitleCase& c : titles)
    EXPECT_EQ(links::titleCode(*db, QString::fromUtf8(c.keyword), QString::fromUtf8(c.title)), c.code)
        << c.keyword << " / " << c.title;
}

TEST(LinkLookup, FirstStoredRowOfATitleGivesTheCode) {
  linkstest::LinksRoot r;
  r.addLinks(LinkDb::Instance, {{"数组", "排序", "10264501"}, {"数组", "排序", "10264502"}, {"函数", "排序", "10264503"}});
  auto db = r.open(LinkDb::Instance);
  // Two rows share keyword and title and the first stored wins; an empty keyword selects othertv,
  // the table of these CJK keywords, so relatedCode finds the same code.
  EXPECT_EQ(links::titleCode(*db, "数组", "排序"), "10264501");
  EXPECT_EQ(links::relatedCode(r.globals(), LinkDb::Instance, "", "排序"), "10264501");
}

TEST(NearLinks, BuildersLookUpWhatTheyShow) {
  linkstest::LinksRoot r;
  r.addLinks(LinkDb::Technology, {{"php", "PHP 核心技术", "10264101"},
                                  {"PHP", "", "10264102"},
                                  {"php", "运行机制", "102641010001"},
                                  {"", "没有关键字", "10264103"}});
  r.addLinks(LinkDb::Instance, {{"phpinfo", "实例：显示服务器信息 phpinfo", "1026450100010001"}});
  store::Globals& g = r.globals();

  // Empty names count as rows (the instance panel's height) but show nothing.
  links::NearLinks n = links::golinknear(g, "PHP", "phpinfo");
  ASSERT_TRUE(n.technology && n.instance);
  EXPECT_EQ(n.technology->titles, QStringList({QStringLiteral("PHP 核心技术"), QStringLiteral("运行机制")}));
  // The third ptv row has an empty name, so rows is 3 while titles holds two; the row with no
  // keyword lies in othertv and is not among them.
  EXPECT_EQ(n.technology->rows, 3);
  EXPECT_EQ(n.instance->titles, QStringList{QStringLiteral("实例：显示服务器信息 phpinfo")});
  EXPECT_EQ(n.instance->rows, 1);

  // Empty keywords are not looked up; a keyword without rows finds nothing.
  n = links::golinknear(g, "", "");
  EXPECT_FALSE(n.technology);
  EXPECT_FALSE(n.instance);
  // "php" is only the start of the instance row's keyword "phpinfo", so whole-value matching finds
  // nothing there.
  n = links::golinknear(g, "mysql", "php");
  ASSERT_TRUE(n.technology && n.instance);
  EXPECT_FALSE(n.technology->found());
  EXPECT_FALSE(n.instance->found());

  // gosearnear looks the empty keyword up too, in othertv.
  EXPECT_EQ(links::gosearnear(g, "").titles, QStringList{QStringLiteral("没有关键字")});
  // gosearnear counts the empty-name ptv row in rows as golinknear does.
  EXPECT_EQ(links::gosearnear(g, "PHP").rows, 3);

  EXPECT_EQ(links::relatedCode(g, LinkDb::Technology, "php", QStringLiteral("运行机制")), "102641010001");
  // That title's row has no keyword and lies in othertv, so a look-up through ptv finds no code.
  EXPECT_EQ(links::relatedCode(g, LinkDb::Technology, "php", QStringLiteral("没有关键字")), std::nullopt);
}

TEST(NearLinks, BadLinkDatabaseIsNamedInTheError) {
  linkstest::LinksRoot r;
  store::Globals& g = r.globals();
  // Only the links password changes while the content password stays right, so the error must
  // point at the technology link file with a fixed reason and the fixed name checked below.
  const QString tech = links::linkDbPath(g.roots, LinkDb::Technology);

  // Another password than the file's.
  testsupport::writeFile(r.root.path("lumtrace.ini"),
                         QStringLiteral("[passwords]\ncontent=%1\nlinks=not-the-links-password\n")
                             .arg(testsupport::kContentPassword)
                             .toUtf8());
  // Replacing the config is what makes the next open use the wrong password.
  g.config = store::Config::fromFile(r.root.path("lumtrace.ini"));
  try {
    links::golinknear(g, "php", "");
    ADD_FAILURE() << "a wrong password opened the link database";
  } catch (const store::Error& e) {
    EXPECT_EQ(e.file, tech);
    EXPECT_EQ(e.reason, QStringLiteral("数据库密码错误"));
    EXPECT_TRUE(e.message().contains("97208978563.mdb"));
  }

  // A missing file.
  ASSERT_TRUE(QFile::remove(links::linkDbPath(g.roots, LinkDb::Instance)));
  try {
    // With the instance file removed, relatedCode must throw too, and its message must carry the
    // fixed name checked below.
    links::relatedCode(g, LinkDb::Instance, "php", "x");
    ADD_FAILURE() << "a missing link database opened";
  } catch (const store::Error& e) {
    EXPECT_TRUE(e.message().contains("936532879876.mdb"));
  }
}
