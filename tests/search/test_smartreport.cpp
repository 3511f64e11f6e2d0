// The smart query's result groups across calls (keys the tree holds already
// are skipped, the new ones added to the caller's list) and the report page
// holding every line once, in order, in closed blocks.
#include <gtest/gtest.h>

#include "search/smartquery.h"
#include "searchfixture.h"

namespace {

// Flattens the groups into one list, each group's key followed by its records' keys in order, so
// one comparison checks both grouping and order.
QStringList keys(const std::vector<search::SmartGroup>& groups) {
  QStringList out;
  for (const search::SmartGroup& g : groups) {
    out << g.key;
    for (const search::SmartNode& n : g.records) out << n.key;
  }
  return out;
}

}  // namespace

TEST(SmartGroups, KeysTakenBeforeAreSkippedAndNewOnesAdded) {
  testsupport::DataRoot root;
  searchtest::addRows(root.builder(), {
                                          {"jszx", "j2", "数组 二", "1", "正文"},
                                          {"jszx", "j1", "数组 一", "1", "讲数组"},
                                          {"jszx", "j3", "三", "1", "数组"},
                                          {"slzx", "s1", "数组", "1", std::nullopt},
                                      });
  std::unique_ptr<store::Database> db = searchtest::openContent(root);
  search::Executor ex(*db);
  const search::Centre& jszx = search::smartCentres()[0];
  // With "nj1" already taken, the title group keeps only nj2, while j1's content hit still gives
  // mj1, because title and content keys differ by their first letter.
  QStringList taken = {"nj1"};
  const std::vector<search::SmartGroup> groups = search::setzncx(ex, jszx, "数组", taken);
  EXPECT_EQ(keys(groups), (QStringList{jszx.titleKey, "nj2", jszx.contentKey, "mj1", "mj3"}));
  // The list grows in place: each new record key is appended before the key of its group, and the
  // group keys are added too.
  EXPECT_EQ(taken, (QStringList{"nj1", "nj2", jszx.titleKey, "mj1", "mj3", jszx.contentKey}));
  // Called again with that list, nothing is new.
  EXPECT_TRUE(search::setzncx(ex, jszx, "数组", taken).empty());
  // Over the centres at once, each key once.
  EXPECT_EQ(keys(search::smartQueryAll(ex, {0, 1}, "数组")),
            (QStringList{jszx.titleKey, "nj1", "nj2", jszx.contentKey, "mj1", "mj3", search::smartCentres()[1].titleKey,
                         "ns1"}));
}

TEST(SmartReport, EveryLineOnceInOrderInClosedBlocks) {
  // The template wraps the marker in a paragraph so that reportHtml has something to replace.
  const QString tpl = QStringLiteral("<html><head><title>t</title></head><body><p>%1</p></body></html>")
                          .arg(search::kReportMarker);
  struct Case {
    const char* label;
    int lines;
    int emptyAt;  // -1: none
    int shown;
  };
  const Case cases[] = {
      {"one line", 1, -1, 1},
      {"a block exactly", 100, -1, 100},
      {"a block and one line", 101, -1, 101},
      {"the most a report shows", search::kReportLines + 5, -1, search::kReportLines},
      {"an empty line ends the report at a block's start", 250, 200, 200},
      {"an empty line ends the report inside a block", 250, 150, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    search::Report r;
    r.keyword = "a<b";
    // The line at emptyAt is a null string; the others hold "<" and ">" so that escaping can be
    // checked.
    for (int i = 0; i < c.lines; ++i) r.lines << (i == c.emptyAt ? QString() : QStringLiteral("行 <%1>").arg(i));
    const QString html = search::reportHtml(tpl, r);
    EXPECT_TRUE(html.contains("关于a&lt;b,共找到"));
    qsizetype at = 0;
    for (int i = 0; i < c.lines; ++i) {
      const QString line = QStringLiteral("行 &lt;%1&gt;<").arg(i);
      if (i < c.shown) {
        const qsizetype next = html.indexOf(line, at);
        // Each line must start strictly after the previous match, which proves the order; the
        // first cannot be at 0 because the page starts with markup.
        ASSERT_GT(next, at) << i;
        at = next;
      } else {
        EXPECT_FALSE(html.contains(line)) << i;
      }
    }
    // Each block opened after the last one closed, and closed.
    int depth = 0, blocks = 0;
    // Scans every position for opening and closing div tags; a depth that stays at 0 or 1 means no
    // block nests inside another.
    for (qsizetype i = 0; i < html.size(); ++i) {
      const QStringView rest = QStringView(html).mid(i);
      if (rest.startsWith(u"<div ")) ++depth, ++blocks;
      else if (rest.startsWith(u"</div>")) --depth;
      ASSERT_GE(depth, 0);
      ASSERT_LE(depth, 1);
    }
    EXPECT_EQ(depth, 0);
    // Blocks hold 100 lines each, rounded up: 101 shown lines give (101 + 99) / 100 = 2 blocks.
    EXPECT_EQ(blocks, (c.shown + 99) / 100);
    EXPECT_TRUE(html.endsWith("<span style='background:'></span></p></p></body></html>"));
  }
}
