// The smart query without widgets: its groups per centre box, the lines
// gathered around each hit, the report page and the saved reports.
#include <gtest/gtest.h>

#include "search/executor.h"
#include "search/smartquery.h"
#include "search/index.h"
#include "searchfixture.h"

namespace {

using searchtest::Row;

std::vector<Row> centreRows() {
  return {
      // In title and text of all four centre tables.
      {"jszx", "1026410102", "数组 函数", "1", "讲数组"},
      {"jszx", "1026410101", "PHP 数组", "1", "无关"},
      {"jszx", "1026410103", "变量", "1", "数组的变量"},
      {"slzx", "1026450101", "数组实例", "1", "数组"},
      {"xmzx", "1026560101", "数组项目", "1", "数组"},
      {"spzx", "1026710101", "数组视频", "1", "数组"},
      // Tables of boxes 3 and 4, and a table no box queries.
      {"fazx", "1026650101", "数组方案", "1", "数组"},
      {"jqzx", "1026610101", "数组技巧", "1", "数组"},
      {"mkzx", "1026510101", "数组模块", "1", "数组"},
      // Rows without a title or a code are skipped; the rows after them stay.
      {"slzx", "1026450102", std::nullopt, "1", "数组"},
      {"slzx", "1026450103", "", "1", "数组"},
      {"slzx", "", "无编号 数组", "1", "数组"},
      {"slzx", "1026450104", "数组 最后", "1", "x"},
      // The same code twice gives one node.
      {"xmzx", "1026560101", "数组项目", "1", "x"},
      // LIKE's own characters are literal.
      {"jszx", "1026410104", "100% 完成", "1", "a_b"},
      {"jszx", "1026410105", "100 完成", "1", "axb"},
  };
}

struct Core {
  testsupport::DataRoot root;
  std::unique_ptr<store::Database> db;
  Core() {
    searchtest::addRows(root.builder(), centreRows());
    db = searchtest::openContent(root);
    search::registerTokenizer(*db);
    search::buildIndex(*db);
  }
  QStringList groups(const QList<int>& boxes, const QString& keyword) {
    search::Executor ex(*db);
    QStringList out;
    for (const search::SmartGroup& g : search::smartQueryAll(ex, boxes, keyword)) {
      out << g.key + " " + g.text;
      for (const search::SmartNode& n : g.records) out << "  " + n.key + " " + n.text;
    }
    return out;
  }
};

}  // namespace

TEST(SmartQuery, GroupsByCentreBox) {
  Core c;
  struct Case {
    const char* name;
    QList<int> boxes;
    QString keyword;
    QStringList groups;
  };
  const std::vector<Case> cases = {
      {"four boxes: title before content, centre by centre, codes in order",
       {0, 1, 2, 5},
       "数组",
       {"a2621 技术中心标题中包含 数组 条数：2", "  n1026410101 PHP 数组", "  n1026410102 数组 函数",
        "a2622 技术中心内容中包含 数组 条数：2", "  m1026410102 数组 函数", "  m1026410103 变量",
        "a2623 实例中心标题中包含 数组 条数：2", "  n1026450101 数组实例", "  n1026450104 数组 最后",
        "a2624 实例中心内容中包含 数组 条数：1", "  m1026450101 数组实例",
        "a2625 项目中心标题中包含 数组 条数：1", "  n1026560101 数组项目",
        "a2626 项目中心内容中包含 数组 条数：1", "  m1026560101 数组项目",
        "a2631 视频中心标题中包含 数组 条数：1", "  n1026710101 数组视频",
        "a2632 视频中心内容中包含 数组 条数：1", "  m1026710101 数组视频"}},
      {"boxes 3 and 4 query nothing", {3, 4}, "数组", {}},
      {"box 5 is the video table", {5}, "数组",
       {"a2631 视频中心标题中包含 数组 条数：1", "  n1026710101 数组视频",
        "a2632 视频中心内容中包含 数组 条数：1", "  m1026710101 数组视频"}},
      {"a group without rows is left out", {0}, "函数", {"a2621 技术中心标题中包含 函数 条数：1", "  n1026410102 数组 函数"}},
      {"percent is literal", {0}, "0%", {"a2621 技术中心标题中包含 0% 条数：1", "  n1026410104 100% 完成"}},
      {"underscore is literal", {0}, "a_b", {"a2622 技术中心内容中包含 a_b 条数：1", "  m1026410104 100% 完成"}},
      {"nothing found", {0, 1, 2, 5}, "不存在的词", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(c.groups(k.boxes, k.keyword), k.groups);
  }
}

TEST(SmartQuery, StopsWhenStale) {
  Core c;
  search::Executor ex(*c.db);
  int tables = 0;
  const auto groups = search::smartQueryAll(ex, {0, 1, 2, 5}, "数组", [&] { return tables >= 1; }, [&] { ++tables; });
  EXPECT_TRUE(groups.empty());
  EXPECT_EQ(tables, 1);
}

TEST(SmartQuery, HitLinesTakeTheTextAroundEachHit) {
  const QString pad(300, u'x');
  struct Case {
    const char* name;
    QString page;
    int lines;
  };
  const std::vector<Case> cases = {
      {"no hit", pad, 0},
      {"one hit", pad + "数组" + pad, 1},
      {"two hits 50 apart make one line", pad + "数组" + QString(50, u'y') + "数组" + pad, 1},
      {"hits over 100 apart make a line each", pad + "数组" + QString(101, u'y') + "数组" + QString(150, u'y') + "数组", 3},
      {"letter case is ignored", "Array and ARRAY" + pad + "array", 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    search::Report r{QString::fromUtf8(k.name).contains("case") ? "array" : "数组", 0, {}};
    EXPECT_EQ(search::addHits(r, k.page), k.lines);
    EXPECT_EQ(r.lines.size(), k.lines);
  }
  // The line: 100 characters either side, inside its marks.
  search::Report r{"数组", 0, {}};
  search::addHits(r, QString(150, u'a') + "数组" + QString(150, u'b'));
  EXPECT_EQ(r.lines[0], "######     " + QString(100, u'a') + "数组" + QString(100, u'b') + "     ########");
  // Near the start of the page the text begins at the page's start.
  r = {"数组", 0, {}};
  search::addHits(r, "前数组后");
  EXPECT_EQ(r.lines[0], "######     前数组后     ########");
  EXPECT_EQ(r.hitcount, 1);
  // No more than the report's lines.
  r = {"k", 0, QStringList(search::kReportLines - 1, "line")};
  search::addHits(r, "k" + pad + "k" + pad + "k");
  EXPECT_EQ(r.lines.size(), search::kReportLines);
}

TEST(SmartQuery, ReportPage) {
  const QString templ = "<html><head><title>t</title></head><body><p>Taverin科技</p><p>Taverin科技</p></body></html>";
  search::Report r{"<b>", 3, {}};
  for (int i = 1; i <= 12; ++i) r.lines << QString("line %1 <b>&").arg(i);
  const QString html = search::reportHtml(templ, r, "file:///data/5617890123/");
  EXPECT_TRUE(html.contains("<head><base href=\"file:///data/5617890123/\"><title>"));
  EXPECT_TRUE(html.contains("<span style='background:RED'>关于&lt;b&gt;,共找到 3处解释和应用</span></p>"));
  EXPECT_EQ(html.count("<span style='background:'>line "), 12);
  EXPECT_TRUE(html.contains("line 12 &lt;b&gt;&amp;</span></p></div><span style='background:'></span></p></p>"));
  EXPECT_FALSE(html.contains("<b>&"));
  // Only the first marker is replaced.
  EXPECT_EQ(html.count("Taverin科技"), 1);
  // A template without the marker gets no report.
  EXPECT_EQ(search::reportHtml("<html><body>x</body></html>", r), "<html><body>x</body></html>");
}

TEST(SmartQuery, SavedReports) {
  search::ReportSlots slots;
  for (int i = 1; i <= 6; ++i) EXPECT_TRUE(slots.save({QString("k%1").arg(i), i, {QString("line %1").arg(i)}}));
  // The sixth drops the oldest: keywords 2 to 6, item 0 is keyword 2.
  EXPECT_EQ(slots.keywords(), (QStringList{"k2", "k3", "k4", "k5", "k6"}));
  EXPECT_EQ(slots.saved(0)->lines, QStringList{"line 2"});
  EXPECT_EQ(slots.saved(0)->hitcount, 2);
  // The same keyword is kept once.
  EXPECT_FALSE(slots.save({"k4", 9, {}}));
  EXPECT_EQ(slots.size(), 5);
  EXPECT_EQ(slots.find(" k4 "), 2);
  EXPECT_EQ(slots.find("k1"), -1);
  EXPECT_EQ(slots.saved(5), nullptr);
  // A kept report holds its first 3000 lines; before any run the current
  // report is empty with a count of 0.
  EXPECT_EQ(slots.current().hitcount, 0);
  slots.setCurrent({"long", 8000, QStringList(search::kReportLines, "l")});
  EXPECT_EQ(slots.current().lines.size(), search::kSlotLines);
}
