// Each of the 33 sub-sections against a small data root: caption, table,
// the tree's nodes, and how the section finishes the tree.
#include <gtest/gtest.h>

#include "navfixture.h"

namespace {

// One expected outcome per sub-section, looked up by its tab string and index within that tab.
struct Case {
  const char* tab;
  int index;
  const char* caption;
  const char* table;
  // Key of the first node in tree order. Its leading letter differs by tab: "l" for tabs 0 and 1,
  // "a" for tabs 2 and 3.
  const char* firstKey;  // node 1
  // Picture number handed to navigation::treeImage; the first node's icon must render the same as
  // that picture.
  int firstImage;
  int nodes;
  // One-based node numbers that must be expanded after the section finishes its tree; any other
  // expanded node fails the set comparison.
  std::set<int> expanded;
  int selected;  // node number, 0 for none
};

// Named expansion outcomes shared by many rows: kCourseKeep for course sections whose builder
// opens nodes 1 and 2, kAll and kFirst3 for the wider finishes, kNode1 for the plug-in tab, kNone
// for libraries left closed.
const std::set<int> kCourseKeep{1, 2}, kAll{1, 2, 3, 5}, kFirst3{1, 2, 3}, kNone{}, kNode1{1};

// Listed tab by tab in index order, so that a section added to or dropped from
// navigation::sections() makes the size check in the test below fail before any row is compared.
const Case kCases[] = {
    {"0", 0, "从零开始", "study", "l10261107", 6, 6, kCourseKeep, 1},
    {"0", 1, "进阶提高", "study", "l10261112", 6, 6, kCourseKeep, 1},
    {"0", 2, "中级开发", "study", "l10261117", 6, 6, kCourseKeep, 1},
    {"0", 3, "数据库入门", "study", "l10261122", 6, 6, kAll, 0},
    {"0", 4, "强化训练", "study", "l10261125", 6, 6, kFirst3, 1},
    {"0", 5, "实战进阶", "study", "l10261127", 6, 6, kAll, 1},
    {"0", 6, "项目实训", "study", "l10261132", 6, 6, kAll, 1},
    {"0", 7, "网战发布", "study", "l10261139", 6, 6, kFirst3, 1},
    {"1", 0, "PHP 编程课堂", "cjxt", "l10263112", 6, 6, kAll, 1},
    {"1", 1, "PHP 函数课堂", "cjxt", "l10263115", 6, 6, kAll, 1},
    {"1", 2, "WEB基础课堂", "cjxt", "l10263118", 6, 6, kFirst3, 0},
    {"1", 3, "MQL 课堂", "cjxt", "l10263121", 6, 6, kFirst3, 0},
    {"1", 4, "SQL 课堂", "cjxt", "l10263124", 6, 6, kAll, 1},
    {"1", 5, "PHP 范例课堂", "cjxt", "l10263127", 6, 6, kAll, 1},
    {"1", 6, "PHP 模块课堂", "cjxt", "l10263130", 6, 6, kAll, 1},
    {"1", 7, "PHP 项目课堂", "cjxt", "l10263133", 6, 6, kAll, 1},
    {"1", 8, "PHP 框架课堂", "cjxt", "l10263139", 6, 6, kFirst3, 0},
    {"2", 0, "技术资源库", "jszx", "a10264101", 10, 4, kNone, 1},
    {"2", 1, "实例资源库", "slzx", "a10264501", 10, 4, kNode1, 1},
    {"2", 2, "模块资源库", "mkzx", "a10265101", 10, 4, kNone, 0},
    {"2", 3, "项目资源库", "xmzx", "a10265601", 10, 4, kNone, 0},
    {"2", 4, "函数资源库", "fazx", "a10266501", 10, 4, kNone, 0},
    {"2", 5, "技巧资源库", "jqzx", "a10266101", 10, 4, kNone, 0},
    {"2", 6, "界面资源库", "jmzx", "a22013101", 10, 4, kNone, 1},
    {"2", 7, "视频资源库", "spzx", "a10267101", 10, 4, kNone, 0},
    {"2", 8, "源码资源库", "ymzx", "a10268101", 10, 4, kNone, 0},
    {"3", 0, "学习类插件", "manth", "a80111200", 1, 3, kNode1, 1},
    {"3", 1, "工具类插件", "manth", "a80111201", 1, 3, kNode1, 1},
    {"3", 2, "管理类插件", "manth", "a80111202", 1, 3, kNode1, 0},
    {"3", 3, "测试类插件", "manth", "a80111203", 1, 3, kNode1, 0},
    {"3", 4, "娱乐类插件", "manth", "a80111204", 1, 3, kNode1, 0},
    {"3", 5, "游戏类插件", "manth", "a80111205", 1, 3, kNode1, 0},
    {"3", 6, "面试类插件", "manth", "a80111206", 1, 3, kNode1, 1},
};

}  // namespace

// Walks every section once on one host, so each pick also has to undo whatever the previous
// section left in the tree and state.
TEST(Sections, EachSectionBuildsAndFinishesItsTree) {
  navtest::Host h(navtest::fillSections);
  ASSERT_EQ(std::size(kCases), navigation::sections().size());
  for (const Case& c : kCases) {
    // Names the tab and index in any failure, since all 33 sections share one loop.
    SCOPED_TRACE(QStringLiteral("tab %1 index %2").arg(c.tab).arg(c.index).toStdString());
    h.pick(c.tab, c.index);
    EXPECT_EQ(h.st().label5, QString::fromUtf8(c.caption));
    EXPECT_EQ(h.c<QLabel>("Label5")->text(), QString::fromUtf8(c.caption));
    // The table reference carries the "main." schema prefix, and both references must agree;
    // otherwise the tree query and the list query would read different tables.
    EXPECT_EQ(h.st().tableref, "main." + QString::fromLatin1(c.table));
    EXPECT_EQ(h.st().tableref2, h.st().tableref);
    EXPECT_TRUE(h.st().treesql.contains(h.st().tableref));
    EXPECT_FALSE(h.st().listsql.isEmpty());
    const auto items = navtest::allItems(*h.tree);
    ASSERT_EQ(int(items.size()), c.nodes);
    EXPECT_EQ(navigation::nodeKey(items[0]), c.firstKey);
    // QIcon has no equality, so both icons are rendered at 16 by 16 and the images compared.
    const QImage want = navigation::treeImage(c.firstImage).pixmap(16, 16).toImage();
    EXPECT_EQ(items[0]->icon(0).pixmap(16, 16).toImage(), want);
    EXPECT_EQ(navtest::expandedNodes(*h.tree), c.expanded);
    EXPECT_EQ(navtest::selectedNode(*h.tree), c.selected);
    // After a switch the tree holds the pane: the result list and its scroll bar stay hidden.
    EXPECT_FALSE(h.tree->isHidden());
    EXPECT_TRUE(h.c("datalist2")->isHidden());
    EXPECT_TRUE(h.c("HScroll1")->isHidden());
  }
}

// Sections whose stage has no root row or whose table is empty must still switch cleanly, leaving
// a visible tree that may be empty and no message box.
TEST(Sections, ASectionWithoutItsRootOrRowsShowsAnEmptyTree) {
  // Only stage 10261112 of study, and group 80111201 without its root row.
  navtest::Host h([](databuilder::DataRootBuilder& b) {
    // A chapter of stage 10261107 with no row for the stage itself; section 0/0 is never picked
    // here, and 0/1 still shows only its own stage, one node.
    b.addRecord("study", "102611070001", "chapter of a stage without root");
    b.addRecord("study", "10261112", "stage");
    // A 12-character plug-in code whose 8-character group row is absent; the build keeps it as a
    // root instead of dropping it.
    b.addRecord("manth", "801112010001", "plug-in without group row");
  });
  struct Step {
    const char* tab;
    int index;
    int nodes;
    const char* caption;
  } steps[] = {
      {"0", 1, 1, "进阶提高"},
      {"0", 5, 0, "实战进阶"},      // no root row: empty section, no selection error
      {"0", 1, 1, "进阶提高"},
      {"0", 7, 0, "网战发布"},
      {"2", 4, 0, "函数资源库"},    // empty table
      {"3", 1, 1, "工具类插件"},    // the plug-in row is a root of its own
  };
  // Created after the host, so it records only messages raised by the picks below; the final check
  // expects none.
  testsupport::MessageRecorder messages;
  for (const Step& s : steps) {
    SCOPED_TRACE(QStringLiteral("tab %1 index %2").arg(s.tab).arg(s.index).toStdString());
    // Picking 0/1 again after an empty section checks that the empty tree does not stick.
    h.pick(s.tab, s.index);
    EXPECT_EQ(int(navtest::allItems(*h.tree).size()), s.nodes);
    EXPECT_EQ(h.st().label5, QString::fromUtf8(s.caption));
    EXPECT_FALSE(h.tree->isHidden());
  }
  // The last step left tab 3, index 1 showing: its single node is the orphan plug-in row, keyed
  // with the "a" prefix and its full code.
  EXPECT_EQ(navigation::nodeKey(h.tree->topLevelItem(0)), "a801112010001");
  EXPECT_TRUE(messages.messages.empty());
}
