// The multi-keyword search over the six centre tables: how the boxes become
// keywords and joins, a table of searches on hand-made rows, and the index
// giving exactly the rows of the plain scan for keywords of every kind.
#include <gtest/gtest.h>

#include "search/catalogue.h"
#include "search/executor.h"
#include "searchfixture.h"

namespace {

using search::Join;
using searchtest::Row;

// Each row gives a table, a code, a title and page text as the cases below match them: j3 has no
// title and is found only in full-text mode, s2 and s3 differ only where an underscore would be a
// wildcard, and j4 and j5 do the same for a percent sign.
std::vector<Row> rows() {
  return {
      {"jszx", "j1", "sql group", "1", "正文"},
      {"jszx", "j2", "sql", "1", "group by"},
      {"jszx", "j3", std::nullopt, "1", "sql group"},
      {"jszx", "j4", "100%", "1", std::nullopt},
      {"jszx", "j5", "1000", "1", std::nullopt},
      {"slzx", "s1", "group", "1", std::nullopt},
      {"slzx", "s2", "a_b", "1", std::nullopt},
      {"slzx", "s3", "axb", "1", std::nullopt},
      {"spzx", "v1", "sql video", std::nullopt, std::nullopt},
      {"jmzx", "m1", "SQL 界面", "1", std::nullopt},
      // Tables outside the six centres are never searched.
      {"study", "t1", "sql group", "1", "sql group"},
      {"mkzx", "k1", "sql group", "1", "sql group"},
  };
}

// One row of the condition table; codes lists the expected hits in the exact order the executor
// must return them.
struct Case {
  const char* label;
  QStringList boxes;
  std::vector<Join> choices;  // between boxes 1-2 and 2-3
  bool fullText;
  QStringList codes;          // by name, then code
};

const Join A = Join::And, O = Join::Or;

// Keywords are joined left to right: in the three-keyword case, sql and video or group reads as
// (sql and video) or group, giving v1 from the first part and j1 and s1 from group, listed by name
// as s1 (group), j1 (sql group), v1 (sql video).
const std::vector<Case>& cases() {
  static const std::vector<Case> c = {
      {"one keyword, titles, every centre", {"sql", "", ""}, {A, A}, false, {"m1", "j2", "j1", "v1"}},
      {"two keywords and", {"sql", "group", ""}, {A, A}, false, {"j1"}},
      {"two keywords and, full text", {"sql", "group", ""}, {A, A}, true, {"j3", "j2", "j1"}},
      {"two keywords or (binary order: capitals first)", {"sql", "group", ""}, {O, A}, false, {"m1", "s1", "j2", "j1", "v1"}},
      {"three keywords, left to right", {"sql", "video", "group"}, {A, O}, false, {"s1", "j1", "v1"}},
      {"three keywords, all and", {"sql", "video", "group"}, {A, A}, false, {}},
      {"an empty middle box takes the later choice", {"sql", "", "group"}, {O, A}, false, {"j1"}},
      {"an empty box never widens an or", {"sql", "", ""}, {O, O}, false, {"m1", "j2", "j1", "v1"}},
      {"an empty first box", {"", "group", ""}, {O, A}, false, {"s1", "j1"}},
      {"no keyword runs nothing", {"", "", ""}, {O, O}, true, {}},
      {"underscore is literal", {"a_b", "", ""}, {A, A}, false, {"s2"}},
      {"percent is literal", {"100%", "", ""}, {A, A}, false, {"j4"}},
      {"a quote is literal", {"o'", "", ""}, {A, A}, false, {}},
  };
  return c;
}

// Keeps the hits' order, so the comparisons check ordering as well as membership.
QStringList codes(const search::Hits& hits) {
  QStringList out;
  for (const search::Hit& h : hits) out << h.code;
  return out;
}

// Builds the index before making the executor, so the Index path has something to read; ex is
// declared after db and so is destroyed first.
struct Root {
  testsupport::DataRoot root;
  std::unique_ptr<store::Database> db;
  std::unique_ptr<search::Executor> ex;
  explicit Root(const std::function<void(databuilder::DataRootBuilder&)>& fill) {
    fill(root.builder());
    db = searchtest::openContent(root);
    search::buildIndex(*db);
    ex = std::make_unique<search::Executor>(*db);
  }
};

}  // namespace

// The empty first box is dropped together with the Or after it, leaving only the And chosen
// between boxes 2 and 3; when every box is empty no keyword remains.
TEST(MultiKeyword, BoxesBecomeKeywordsAndJoins) {
  const search::MultiQuery q = search::multiQuery({"", "b", "c"}, {Join::Or, Join::And}, true);
  EXPECT_EQ(q.keywords, (QStringList{"b", "c"}));
  EXPECT_EQ(q.joins, std::vector<Join>{Join::And});
  EXPECT_TRUE(q.fullText);
  EXPECT_TRUE(search::multiQuery({"", "", ""}, {Join::Or, Join::Or}, false).keywords.isEmpty());
  // The stored text is the SQL alone, over the six centres in order.
  const QString sql = search::multiScanSql(search::multiQuery({"a", "", ""}, {}, false), [](const QString& t) { return t; });
  EXPECT_FALSE(sql.contains("pwd"));
  EXPECT_LT(sql.indexOf("from jszx"), sql.indexOf("from slzx"));
  EXPECT_LT(sql.indexOf("from jmzx"), sql.indexOf("from spzx"));
  // The closing sort by name and then code is what gives the order each Case.codes expects.
  EXPECT_TRUE(sql.endsWith(" order by name, xxbh"));
}

// Every case must give the same codes in the same order on the plain scan and on the index.
TEST(MultiKeyword, ConditionTableBothPaths) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addRows(b, rows()); });
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.label);
    const search::MultiQuery q = search::multiQuery(c.boxes, c.choices, c.fullText);
    EXPECT_EQ(codes(r.ex->runMulti(q, search::Path::Scan)), c.codes);
    EXPECT_EQ(codes(r.ex->runMulti(q, search::Path::Index)), c.codes);
  }
}

TEST(MultiKeyword, IndexGivesTheRowsOfTheScan) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addGenerated(b, 3000, 5); });
  const QStringList kw = searchtest::keywords(31, 40);
  int narrowed = 0, hits = 0;
  for (int i = 0; i < kw.size(); ++i) {
    // Mixes keywords by index arithmetic; with forty keywords, i = 1 gives kw[1], kw[10] and
    // kw[6], and every third i leaves the third box empty.
    const QStringList boxes = {kw[i], kw[(i * 7 + 3) % kw.size()], i % 3 ? kw[(i * 5 + 1) % kw.size()] : QString()};
    for (bool full : {false, true})
      for (Join j1 : {Join::And, Join::Or})
        for (Join j2 : {Join::And, Join::Or}) {
          const search::MultiQuery q = search::multiQuery(boxes, {j1, j2}, full);
          SCOPED_TRACE((boxes.join(" | ") + (full ? " full" : " title")).toStdString());
          const search::Hits scan = r.ex->runMulti(q, search::Path::Scan);
          ASSERT_EQ(r.ex->runMulti(q, search::Path::Index), scan);
          // Counts queries whose index SQL uses the match term; together with the count of
          // non-empty results, this keeps the equality check from passing only because the index
          // was never used or nothing was found.
          if (r.ex->multiSql(q, search::Path::Index).contains(" match ?1")) ++narrowed;
          if (!scan.empty()) ++hits;
        }
  }
  EXPECT_GT(narrowed, 50);
  EXPECT_GT(hits, 100);
}

// Keywords the index knows (two characters and more) narrow every centre
// table to its candidates, in both modes: a table whose page text the
// index lacks is read whole at every search.
TEST(MultiKeyword, EveryCentreReadsItsCandidates) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addGenerated(b, 300, 5); });
  for (bool full : {false, true})
    for (Join j : {Join::And, Join::Or}) {
      SCOPED_TRACE(std::string(full ? "full text, " : "titles, ") + (j == Join::And ? "and" : "or"));
      const QString sql =
          r.ex->multiSql(search::multiQuery({"数组", "mysql", QString()}, {j, Join::And}, full), search::Path::Index);
      // Every centre table must be joined to the index candidates under each mode and each join.
      for (const QString& t : search::centreTables())
        EXPECT_TRUE(sql.contains(QStringLiteral("cross join %1 on").arg(t))) << t.toStdString();
    }
}
