// The tree widget: filling, pictures, and the automatic descent helpers.
#include <gtest/gtest.h>

#include <QImage>
#include <QTreeWidget>

#include "navfixture.h"
#include "navigation/treeview.h"
#include "support/wait.h"

using namespace navigation;

namespace {

// Two roots: 10264101 with chapters 0001 (pages 0001, 0002) and 0002,
// and 10264102 with one chapter.
Tree sample() {
  return buildSectionTree({{"10264101", "R1"},
                           {"102641010001", "C1"},
                           {"1026410100010001", "P1"},
                           {"1026410100010002", "P2"},
                           {"102641010002", "C2"},
                           {"10264102", "R2"},
                           {"102641020001", "C3"}},
                          10);
}

QTreeWidgetItem* byKey(QTreeWidget& t, const QString& key) {
  for (QTreeWidgetItem* i : navtest::allItems(t))
    if (nodeKey(i) == key) return i;
  return nullptr;
}

}  // namespace

TEST(TreeView, FillPutsKeysTextsPicturesAndState) {
  QTreeWidget tw;
  tw.addTopLevelItem(new QTreeWidgetItem(QStringList{"old"}));
  Tree t = sample();
  applyFinish(t, {Expand::Node1, true});
  fillTree(tw, t);
  EXPECT_TRUE(tw.updatesEnabled());
  const auto items = navtest::allItems(tw);
  ASSERT_EQ(items.size(), t.nodes.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(nodeKey(items[i]), t.nodes[i].key);
    EXPECT_EQ(items[i]->text(0), t.nodes[i].text);
    EXPECT_FALSE(items[i]->icon(0).isNull());
  }
  EXPECT_EQ(tw.topLevelItemCount(), 2);
  EXPECT_EQ(byKey(tw, "a1026410100010002")->parent(), byKey(tw, "a102641010001"));
  EXPECT_EQ(navtest::expandedNodes(tw), (std::set<int>{1}));
  EXPECT_EQ(navtest::selectedNode(tw), 1);
  // The view reads the same through its model, and a key set later is the key.
  const QModelIndex top = tw.model()->index(0, 0);
  EXPECT_EQ(top.data(kKeyRole).toString(), t.nodes[0].key);
  EXPECT_FALSE(top.data(Qt::DecorationRole).value<QIcon>().isNull());
  items[0]->setData(0, kKeyRole, QStringLiteral("a99"));
  EXPECT_EQ(nodeKey(items[0]), QStringLiteral("a99"));
  EXPECT_EQ(top.data(kKeyRole).toString(), QStringLiteral("a99"));

  // A refill replaces everything, including the selection.
  fillTree(tw, buildSectionTree({{"10264109", "only"}}, 1));
  EXPECT_EQ(navtest::allItems(tw).size(), 1u);
  EXPECT_EQ(navtest::selectedNode(tw), 0);
  fillTree(tw, Tree{});
  EXPECT_EQ(tw.topLevelItemCount(), 0);
}

TEST(TreeView, PicturesAreDistinct) {
  std::vector<QImage> seen;
  for (int i = 1; i <= kTreeImageCount; ++i) {
    const QImage img = treeImage(i).pixmap(16, 16).toImage();
    ASSERT_FALSE(img.isNull()) << i;
    for (size_t k = 0; k < seen.size(); ++k) EXPECT_NE(img, seen[k]) << "pictures " << k + 1 << " and " << i;
    seen.push_back(img);
  }
  EXPECT_TRUE(treeImage(0).isNull());
  EXPECT_TRUE(treeImage(15).isNull());
}

TEST(TreeView, AutoParentMovesPastAnAncestor) {
  struct Case {
    const char* from;
    double selecttime;
    const char* answer;
    const char* selected;
  } cases[] = {
      {"a1026410100010001", 0, "no", "a102641010002"},   // parent's next sibling
      {"a1026410100010001", 1, "no", "a10264102"},       // the next section root
      {"a102641010002", 0, "no", "a10264102"},
      {"a102641020001", 0, "yes", "a102641020001"},      // the parent is the last root
      {"a1026410100010001", 2, "yes", "a1026410100010001"},  // no such ancestor
      {"a1026410100010001", 8, "yes", "a1026410100010001"},
      {"a1026410100010001", 2.5, "yes", "a1026410100010001"},
      {"a1026410100010001", -1, "yes", "a1026410100010001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.selecttime));
    QTreeWidget tw;
    fillTree(tw, sample());
    tw.setCurrentItem(byKey(tw, c.from));
    EXPECT_EQ(autoParenttreeview(tw, c.selecttime), c.answer);
    EXPECT_EQ(nodeKey(tw.currentItem()), c.selected);
  }
  QTreeWidget none;
  fillTree(none, sample());
  EXPECT_EQ(autoParenttreeview(none, 0), "yes");
}

TEST(TreeView, AutoPartDescendsToTheFirstPage) {
  Tree t;
  // A course branch: l-root > l-chapter > l-lesson > m-page > m-part.
  t.nodes = {{"l10261107", "root", 6, -1},
             {"l102611070001", "chapter", 7, 0},
             {"l1026110700010001", "lesson", 8, 1},
             {"m10261107000100010001", "page", 9, 2},
             {"m102611070001000100010001", "part", 10, 3},
             // A group branch: a-root > a-group > a-item.
             {"a22013111", "groups", 10, -1},
             {"a220131110001", "group", 11, 5},
             {"a2201311100010001", "item", 12, 6}};
  {
    QTreeWidget tw;
    fillTree(tw, t);
    tw.setCurrentItem(byKey(tw, "l10261107"));
    QStringList clicked;
    autoparttreeview(tw, [&](QTreeWidgetItem* i) { clicked << nodeKey(i); });
    EXPECT_EQ(nodeKey(tw.currentItem()), "m10261107000100010001");
    EXPECT_EQ(clicked, QStringList{"m102611070001000100010001"});
  }
  {
    QTreeWidget tw;
    fillTree(tw, t);
    tw.setCurrentItem(byKey(tw, "a22013111"));
    int clicks = 0;
    autoparttreeview(tw, [&](QTreeWidgetItem*) { ++clicks; });
    EXPECT_EQ(nodeKey(tw.currentItem()), "a220131110001");  // stops before a group
    EXPECT_EQ(clicks, 0);
  }
  {
    QTreeWidget tw;
    fillTree(tw, t);
    tw.setCurrentItem(byKey(tw, "m102611070001000100010001"));  // a leaf
    autoparttreeview(tw, {});
    EXPECT_EQ(nodeKey(tw.currentItem()), "m102611070001000100010001");
  }
}

TEST(TreeView, APreparedTreeIsMadeInSlicesAndTakenInOneInsertion) {
  QTreeWidget tw;
  tw.addTopLevelItem(new QTreeWidgetItem(QStringList{"old"}));
  // Two groups with their records; a node naming a later node as parent,
  // and a child of that left-out node, are left out.
  SlicedTree prepared({{"a1", "G1", 1, -1},
                       {"n11", "R1", 2, 0},
                       {"n12", "R2", 2, 0},
                       {"x", "bad", 2, 4},
                       {"y", "under bad", 2, 3},
                       {"a2", "G2", 1, -1},
                       {"m21", "R3", 2, 5}});
  EXPECT_EQ(prepared.nodes(), 7);
  EXPECT_FALSE(prepared.make(3));
  EXPECT_FALSE(prepared.make(3));
  EXPECT_TRUE(prepared.make(3));
  // Nothing reached the view before the insertion.
  EXPECT_EQ(tw.topLevelItemCount(), 1);
  prepared.attach(tw);
  QStringList keys;
  for (QTreeWidgetItem* i : navtest::allItems(tw)) keys << nodeKey(i);
  EXPECT_EQ(keys, (QStringList{"a1", "n11", "n12", "a2", "m21"}));
  EXPECT_EQ(byKey(tw, "m21")->parent(), byKey(tw, "a2"));
  EXPECT_EQ(byKey(tw, "n12")->text(0), "R2");
  EXPECT_FALSE(byKey(tw, "n12")->icon(0).isNull());
  EXPECT_TRUE(navtest::expandedNodes(tw).empty());
  EXPECT_EQ(navtest::selectedNode(tw), 1);
}

TEST(TreeView, TheNodesInOrderThroughTheSections) {
  navtest::Host h;
  navigation::Sections& s = *h.shell->service<navigation::Sections>();
  std::unique_ptr<PreparedTree> prepared =
      s.prepareTree({{"a1", "G1", 1, -1}, {"n11", "R1", 2, 0}, {"a2", "G2", 1, -1}, {"n21", "R2", 2, 2}});
  while (!prepared->make(1)) {
  }
  s.putTree(*prepared);
  EXPECT_EQ(s.treeNodeCount(), 4);
  EXPECT_EQ(s.currentTreeNode(), 1);
  // Node 4 is the record under the second group, collapsed or not.
  EXPECT_EQ(s.treeNode(4).key, "n21");
  EXPECT_EQ(s.treeNode(4).text, "R2");
  EXPECT_TRUE(s.treeNode(5).key.isEmpty());
  EXPECT_TRUE(s.treeNode(0).key.isEmpty());
  s.selectTreeNode(4, true);
  EXPECT_EQ(s.currentTreeNode(), 4);
  EXPECT_EQ(nodeKey(h.tree->currentItem()), "n21");
  s.selectTreeNode(9, true);
  EXPECT_EQ(s.currentTreeNode(), 4);
  s.clearTree();
  EXPECT_EQ(s.treeNodeCount(), 0);
  EXPECT_EQ(s.currentTreeNode(), 0);
}

// A double-click at a node's place announces the current node's key, once
// per double-click; twice in a row on each node.
TEST(TreeView, ADoubleClickAnnouncesTheCurrentNode) {
  navtest::Host h;
  navigation::Sections& s = *h.shell->service<navigation::Sections>();
  s.treeFromNodes({{"a1", "G1", 1, -1}, {"n11", "R1", 2, 0}, {"n12", "R2", 2, 0}}, true, -1);
  h.shell->show(QStringLiteral("usekz"));
  h.shell->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.shell.get(), testsupport::waitBudgetMs()));
  h.layout().windowRules();
  h.shell->applyLayout();
  QStringList announced;
  QObject::connect(&s, &navigation::Sections::nodeDoubleClicked, h.tree,
                   [&announced](const QString& key) { announced << key; });
  struct Case {
    const char* name;
    int node;
    QString key;
  } cases[] = {{"a group", 1, "a1"}, {"a record under it", 3, "n12"}};
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(round));
      announced.clear();
      s.selectTreeNode(c.node, true);
      const QPoint at = h.tree->visualItemRect(h.tree->currentItem()).center();
      ASSERT_EQ(testsupport::coverAt(h.tree->viewport(), at), nullptr);
      QTest::mouseDClick(h.tree->viewport(), Qt::LeftButton, {}, at);
      EXPECT_EQ(announced, QStringList{c.key});
    }
  }
}

TEST(TreeView, NextselectionStepsPastAnAncestorAndEndsAfterTheLast) {
  QTreeWidget tree;
  const auto add = [](QTreeWidgetItem* parent, const QString& key) {
    auto* item = new QTreeWidgetItem(parent);
    item->setData(0, Qt::UserRole, key);
    return item;
  };
  auto* root1 = new QTreeWidgetItem(&tree);
  root1->setData(0, Qt::UserRole, "a10264501");
  auto* root2 = new QTreeWidgetItem(&tree);
  root2->setData(0, Qt::UserRole, "a10264502");
  auto* group1 = add(root1, "a102645010001");
  auto* group2 = add(root1, "a102645010002");
  auto* leaf11 = add(group1, "a1026450100010001");
  auto* leaf21 = add(group2, "a1026450100020001");
  auto* leaf3 = add(root2, "a102645020001");
  struct Case {
    const char* name;
    QTreeWidgetItem* selected;
    double strsel;
    bool opened;
    const char* code;
    double strselAfter;
  } cases[] = {
      {"the parent's next sibling", leaf11, 0, true, "102645010002", 0},
      {"the parent is the last: on to the grandparent's next sibling", leaf21, 0, true, "10264502", 1},
      {"below 0 the steps start at 0", leaf11, -3, true, "102645010002", 0},
      {"no ancestor has a next sibling: ends after the last depth", leaf3, 0, false, "", 8},
      {"a depth past the deepest", leaf11, 9, false, "", 9},
      {"no selection", nullptr, 0, false, "", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree.setCurrentItem(c.selected);
    double strsel = c.strsel;
    QStringList opened;
    EXPECT_EQ(nextselection(tree, strsel, [&](const QString& code) { opened << code; }), c.opened);
    EXPECT_EQ(opened, c.opened ? QStringList{c.code} : QStringList());
    EXPECT_EQ(strsel, c.strselAfter);
    if (!c.opened) {
      EXPECT_EQ(tree.currentItem(), c.selected);
    }
  }
}

namespace {

// An item of the caller's own that says when it is deleted.
struct WatchedItem : QTreeWidgetItem {
  explicit WatchedItem(bool& gone) : QTreeWidgetItem(QStringList{"watched"}), gone_(gone) {}
  ~WatchedItem() override { gone_ = true; }
  bool& gone_;
};

// A section tree of `roots` roots with `per` chapters each.
Tree wideTree(int roots, int per, const QString& title) {
  std::vector<Row> rows;
  for (int r = 0; r < roots; ++r) {
    const QString root = QStringLiteral("1026%1").arg(4100 + r);
    rows.push_back({root, title + QString::number(r)});
    for (int c = 1; c <= per; ++c) rows.push_back({root + QStringLiteral("%1").arg(c, 4, 10, QChar(u'0')), title});
  }
  return buildSectionTree(rows, 1);
}

}  // namespace

TEST(TreeView, RefillsInARowEachShowOnlyTheirOwnNodes) {
  // The items a fill replaces are let go in the background; fills in a
  // row, through both ways of filling, each leave exactly their nodes.
  auto tw = std::make_unique<QTreeWidget>();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const QString title = QStringLiteral("round %1 ").arg(round);
    Tree t = wideTree(20 + round, 50, title);
    applyFinish(t, {Expand::Node1, true});
    if (round % 2 == 0) {
      fillTree(*tw, t);
    } else {
      std::vector<TreeNode> nodes;
      for (const Node& n : t.nodes) nodes.push_back({n.key, n.text, n.image, n.parent});
      SlicedTree prepared(std::move(nodes));
      while (!prepared.make(100)) {
      }
      prepared.attach(*tw);
    }
    const auto items = navtest::allItems(*tw);
    ASSERT_EQ(items.size(), t.nodes.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(nodeKey(items[i]), t.nodes[i].key);
      EXPECT_EQ(items[i]->text(0), t.nodes[i].text);
    }
    EXPECT_EQ(navtest::selectedNode(*tw), 1);
  }
  // The tree goes at once after a fill: what it let go is not waited for by
  // anyone but the tree itself.
  tw.reset();
}

TEST(TreeView, ReplacedItemsHoldingValuesOfTheirOwnGoAtTheFill) {
  // Items that are not plain nodes (the caller's own, or a node given a
  // picture of its own) are deleted on the window's thread, before the fill
  // returns; a node's text set later is its text.
  struct Case {
    const char* name;
    bool asChild;  // the caller's item under a node, else at the top
  } cases[] = {{"the caller's item at the top", false}, {"the caller's item under a node", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTreeWidget tw;
    fillTree(tw, sample());
    QTreeWidgetItem* node = tw.topLevelItem(0);
    node->setIcon(0, treeImage(3));
    node->setText(0, QStringLiteral("renamed"));
    EXPECT_EQ(node->text(0), QStringLiteral("renamed"));
    EXPECT_EQ(node->data(0, Qt::EditRole).toString(), QStringLiteral("renamed"));
    bool gone = false;
    auto* watched = new WatchedItem(gone);
    if (c.asChild) node->addChild(watched);
    else tw.addTopLevelItem(watched);
    fillTree(tw, sample());
    EXPECT_TRUE(gone);
    EXPECT_EQ(tw.topLevelItem(0)->text(0), QStringLiteral("R1"));
    EXPECT_EQ(navtest::allItems(tw).size(), sample().nodes.size());
  }
}
