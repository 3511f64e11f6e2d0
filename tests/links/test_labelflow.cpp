// Where the related-link labels stand, and the instance panel's heights.
#include <gtest/gtest.h>

#include "links/nearlinks.h"

using links::LabelPlace;

// In these cases labels start at 150 with 200 between (150 + 1000 + 200 = 1350); a label ending on
// the limit keeps the next beside it (150 + 4600 = 4750, next at 4950), and once labels wrap the
// first row drops from 100 to 500 with rows 435 apart.
TEST(LabelFlow, RowsPositionsAndPanel) {
  // Picture11 (the bar under the page) at 8000, 435 high.
  struct Case {
    const char* name;
    int panelWidth;
    std::vector<int> widths;
    bool shown;
    std::vector<LabelPlace> places;
    int rows, panelTop, panelHeight;
    bool caption;
  } cases[] = {
      {"one row covers the bar exactly", 6000, {1000, 1000, 1000}, true,
       {{150, 100}, {1350, 100}, {2550, 100}}, 1, 8000, 435, false},
      {"a label that would pass the panel's edge starts the next row", 6000, {2000, 2000, 2000, 500}, true,
       {{150, 500}, {2350, 500}, {150, 935}, {2350, 935}}, 2, 6695, 1270, true},
      {"a label that would end in the right margin starts the next row", 6000, {4000, 1600}, true,
       {{150, 500}, {150, 935}}, 2, 6695, 1270, true},
      {"a right edge on the limit keeps the next label on the row", 6000, {4600, 100}, true,
       {{150, 100}, {4950, 100}}, 1, 8000, 435, false},
      {"a wide first label sends the second to a new row", 6000, {5000, 100}, true,
       {{150, 500}, {150, 935}}, 2, 6695, 1270, true},
      {"three rows", 6000, {4700, 4700, 4700}, true,
       {{150, 500}, {150, 935}, {150, 1370}}, 3, 6290, 1705, true},
      {"rows found but every name empty", 6000, {}, true, {}, 0, 8000, 435, false},
      {"1500 wide leaves no room", 1500, {1000}, false, {}, 0, 8000, 435, false},
      {"1501 wide has a limit of 251", 1501, {1000, 1000}, true,
       {{150, 500}, {150, 935}}, 2, 6695, 1270, true},
  };
  // One row leaves the panel on the bar itself (8000, 435) with no caption; each wrapped row adds
  // 435 to the panel's height (1270, then 1705).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    links::LabelFlowInput in;
    in.panelWidth = c.panelWidth;
    in.barTop = 8000;
    in.barHeight = 435;
    in.widths = c.widths;
    const links::LabelFlow f = links::flowLabels(in);
    EXPECT_EQ(f.shown, c.shown);
    EXPECT_EQ(f.labels, c.places);
    EXPECT_EQ(f.rows, c.rows);
    EXPECT_EQ(f.panelTop, c.panelTop);
    EXPECT_EQ(f.panelHeight, c.panelHeight);
    EXPECT_EQ(f.captionShown, c.caption);
  }

  // The limit follows the first label's left.
  links::LabelFlowInput narrow;
  narrow.panelWidth = 1600;
  narrow.firstLeft = 600;
  narrow.widths = {100};
  EXPECT_EQ(links::flowLabels(narrow).rowLimit, -100);
  EXPECT_FALSE(links::flowLabels(narrow).shown);
}

// The panel is 375 plus 250 per entry and the list 250 per entry (3 → 1125 and 750, 0 → 375 and
// 0), both capped with the list 375 below the cap; 130 entries give 32875, past a signed 16-bit
// value, and ten million entries still give the cap.
TEST(InstancePanel, HeightsAreCappedNotWrapped) {
  struct Case {
    const char* name;
    qint64 entries;
    int maxHeight, panel, list;
  } cases[] = {
      {"three entries", 3, 10000, 1125, 750},
      {"no entries", 0, 10000, 375, 0},
      {"130 entries pass 16 bits", 130, 100000, 32875, 32500},
      {"capped at the pane", 200, 9000, 9000, 8625},
      {"a huge list", 10000000, 12000, 12000, 11625},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(links::instancePanelHeight(c.entries, c.maxHeight), c.panel);
    EXPECT_EQ(links::instanceListHeight(c.entries, c.maxHeight), c.list);
    // The list's last entry lies inside the panel (it was cut by 65).
    EXPECT_LE(links::kInstanceListTop + c.list, c.panel);
    // foldClickHeight turns the folded height into the full panel height and back; 401, which is
    // neither here, gives 400.
    EXPECT_EQ(links::foldClickHeight(links::kFoldedHeight, c.entries, c.maxHeight), c.panel);
    EXPECT_EQ(links::foldClickHeight(c.panel, c.entries, c.maxHeight), links::kFoldedHeight);
  }
  EXPECT_EQ(links::foldClickHeight(401, 3, 10000), 400);
}

// A record is no link of its own: its rows leave the related records, the
// others stay in their order.
TEST(RelatedLinks, TheRecordItselfIsLeftOut) {
  // rows is 4 for three titles, so it counts a row without a title; withoutRecord drops the
  // matching title, its code and one row (4 → 3), and an unknown or empty code keeps everything.
  const links::Related fromDb{{"实例：在线调查问卷", "SQL 注入", "表单验证"}, {"1", "2", "3"}, 4};
  struct Case {
    const char* name;
    QString code;
    QStringList titles;
    int rows;
  } cases[] = {
      {"the record among them", "2", {"实例：在线调查问卷", "表单验证"}, 3},
      {"the first one", "1", {"SQL 注入", "表单验证"}, 3},
      {"a record not among them", "9", {"实例：在线调查问卷", "SQL 注入", "表单验证"}, 4},
      {"no record shown", "", {"实例：在线调查问卷", "SQL 注入", "表单验证"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const links::Related r = links::withoutRecord(fromDb, c.code);
    EXPECT_EQ(r.titles, c.titles);
    EXPECT_EQ(r.codes.size(), r.titles.size());
    EXPECT_EQ(r.rows, c.rows);
  }
  // Only the record itself: nothing is related.
  EXPECT_FALSE(links::withoutRecord(links::Related{{"SQL 注入"}, {"2"}, 1}, "2").found());
}
