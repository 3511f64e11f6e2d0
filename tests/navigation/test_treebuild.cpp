// Rows to nodes: levels, pictures, parents, skipped rows, and the finishes.
#include <gtest/gtest.h>

#include "navigation/treebuild.h"

using namespace navigation;

namespace {

// One expected node: key, text, picture, key of the parent ("" for a root).
struct Want {
  // The key carries the builder's letter prefix before the code, so "a10264101" stands for row
  // code 10264101.
  QString key, text;
  int image;
  QString parent;
};

// Compares nodes in build order, so the builder's output order is checked as well as its content;
// the parent is compared by key so that an index shift shows up as a readable key.
void expectNodes(const Tree& t, const std::vector<Want>& want) {
  ASSERT_EQ(t.nodes.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].key.toStdString());
    const Node& n = t.nodes[i];
    EXPECT_EQ(n.key, want[i].key);
    EXPECT_EQ(n.text, want[i].text);
    EXPECT_EQ(n.image, want[i].image);
    EXPECT_EQ(n.parent < 0 ? QString() : t.nodes[n.parent].key, want[i].parent);
  }
}

// A branch of seven levels below 10264101.
std::vector<Row> sevenLevels() {
  // Each level appends "0001": codes of 8, 12, 16 and so on up to 32 characters, one row per
  // level, each the parent of the next.
  std::vector<Row> rows;
  QString code = "10264101";
  for (int level = 1; level <= 7; ++level) {
    rows.push_back({code, QStringLiteral("L%1").arg(level)});
    code += "0001";
  }
  return rows;
}

}  // namespace

// The same seven-level branch is built with each tab's picture base, checking the mapping from
// level to picture.
TEST(SectionTree, LevelsAndPicturesByTab) {
  struct Case {
    const char* activetab;
    std::vector<int> images;
  } cases[] = {
      {"2", {10, 11, 12, 13, 13, 13, 14}},
      {"0", {1, 2, 3, 4, 4, 4, 5}},
      {"3", {1, 2, 3, 4, 4, 4, 5}},
      {"7", {1, 2, 3, 4, 4, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.activetab);
    const Tree t = buildSectionTree(sevenLevels(), imageBase(c.activetab));
    ASSERT_EQ(t.nodes.size(), 7u);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(t.nodes[i].image, c.images[i]) << "level " << i + 1;
      // Node i hangs under node i-1, and the first node's parent is -1, a root.
      EXPECT_EQ(t.nodes[i].parent, i - 1);
      EXPECT_TRUE(t.nodes[i].key.startsWith("a1026410"));
      EXPECT_FALSE(t.nodes[i].expanded);
    }
    // Building alone selects nothing; selection is left to applyFinish.
    EXPECT_EQ(t.selected, -1);
  }
}

// nolevel counts rows whose code length fits no level, and rows counts every input row, skipped or
// not.
TEST(SectionTree, RowsAttachToTheirPrefixParent) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<Want> want;
    int nolevel;
  } cases[] = {
      {"codes of no level give no node, and the next row still finds its prefix",
       {{"10264101", "R"}, {"1026410100", "ten"}, {"102641010001", "C"}, {"1026410100010001000100010001000100", "34"}},
       {{"a10264101", "R", 1, ""}, {"a102641010001", "C", 2, "a10264101"}},
       2},
      {"a chapter after a deep row goes under its own root, not under the last root",
       {{"10264101", "R1"},
        {"10264102", "R2"},
        {"1026410200010001", "deep"},
        {"102641010002", "C of R1"}},
       {{"a10264101", "R1", 1, ""},
        {"a10264102", "R2", 1, ""},
        {"a1026410200010001", "deep", 3, "a10264102"},
        {"a102641010002", "C of R1", 2, "a10264101"}},
       0},
      {"a missing chapter hangs the page under the nearest ancestor",
       {{"10264101", "R"}, {"102641010001", "C1"}, {"1026410100020001", "page of missing C2"}},
       {{"a10264101", "R", 1, ""},
        {"a102641010001", "C1", 2, "a10264101"},
        {"a1026410100020001", "page of missing C2", 3, "a10264101"}},
       0},
      {"a row out of code order still finds its nearest prefix",
       {{"10264101", "R"}, {"102641010001", "C1"}, {"102641010002", "C2"}, {"1026410100010001", "late page"}},
       {{"a10264101", "R", 1, ""},
        {"a102641010001", "C1", 2, "a10264101"},
        {"a102641010002", "C2", 2, "a10264101"},
        {"a1026410100010001", "late page", 3, "a102641010001"}},
       0},
      {"a row with no ancestor at all is a root, never under an unrelated node",
       {{"10264101", "R"}, {"102641010001", "C"}, {"1026410900010001", "filtered hit"}, {"102641090002", "other"}},
       {{"a10264101", "R", 1, ""},
        {"a102641010001", "C", 2, "a10264101"},
        {"a1026410900010001", "filtered hit", 3, ""},
        {"a102641090002", "other", 2, ""}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Picture base 1 gives levels 1, 2 and 3 pictures 1, 2 and 3, as in the expectations below.
    const Tree t = buildSectionTree(c.rows, 1);
    expectNodes(t, c.want);
    EXPECT_EQ(t.nolevel, c.nolevel);
    EXPECT_EQ(t.rows, int(c.rows.size()));
  }
}

// Codes and titles are trimmed; a row whose code or title is empty, blank or NULL is skipped and
// counted in skipped, and a repeated code is dropped and counted in duplicates.
TEST(SectionTree, EmptyCellsAndDuplicatesAreSkipped) {
  const std::vector<Row> rows = {
      {" 10264101 ", "  Root  "},      // trimmed
      {"102641010001", "Chapter"},
      {"102641010002", QString()},     // NULL title
      {"1026410100020001", "Orphan"},  // its parent was skipped
      {QString(), "No code"},
      {"   ", "Blank code"},
      {"102641010001", "Same code"},     // duplicate
      {"1026410100010001", "Page"},      // child of the first row with that code
      {"102641010003", "   "},           // blank title
      {"102641010004", "Last"},
  };
  // skipped is 4 (NULL title, no code, blank code, blank title); duplicates is 1 ("Same code").
  // "Orphan" lost its parent 102641010002 and falls back to the root.
  const Tree t = buildSectionTree(rows, 1);
  expectNodes(t, {{"a10264101", "Root", 1, ""},
                  {"a102641010001", "Chapter", 2, "a10264101"},
                  {"a1026410100020001", "Orphan", 3, "a10264101"},
                  {"a1026410100010001", "Page", 3, "a102641010001"},
                  {"a102641010004", "Last", 2, "a10264101"}});
  EXPECT_EQ(t.skipped, 4);
  EXPECT_EQ(t.duplicates, 1);

  // In code order, as the queries deliver them.
  const Tree ordered = buildSectionTree({{"10264101", "R"},
                                         {"102641010001", "C"},
                                         {"102641010001", "C again"},
                                         {"102641010001", QString()},
                                         {"1026410100010001", "P"},
                                         {"10264101", "R again"}},
                                        1);
  expectNodes(ordered, {{"a10264101", "R", 1, ""},
                        {"a102641010001", "C", 2, "a10264101"},
                        {"a1026410100010001", "P", 3, "a102641010001"}});
  // "C again" and "R again" are the two duplicates, while the NULL-title repeat of 102641010001
  // counts as skipped, not as a duplicate: emptiness is judged before the code is looked up.
  EXPECT_EQ(ordered.duplicates, 2);
  EXPECT_EQ(ordered.skipped, 1);
}

// Guards against a size limit or slowdown with large tables: 3 roots times 7001 rows gives 21003
// nodes.
TEST(SectionTree, BuildsMoreThanTwentyThousandRows) {
  std::vector<Row> rows;
  for (int r = 1; r <= 3; ++r) {
    const QString root = QStringLiteral("102645%1").arg(r, 2, 10, QChar('0'));
    rows.push_back({root, "root"});
    for (int i = 1; i <= 7000; ++i) rows.push_back({root + QStringLiteral("%1").arg(i, 4, 10, QChar('0')), "c"});
  }
  ASSERT_GT(rows.size(), 20000u);
  const Tree t = buildSectionTree(rows, 10);
  EXPECT_EQ(t.nodes.size(), rows.size());
  // Roots sit at 0, 7001 and 14002, so the last child's parent is the third root, 2 times 7001.
  EXPECT_EQ(t.nodes.back().parent, 2 * 7001);
}

// Course trees start at picture 6. Codes up to 16 characters take letter "l", and the 20- and
// 24-character levels take "m".
TEST(CourseTree, KindLettersAndPictures) {
  const std::vector<Row> rows = {
      {"10261107", "root"},
      {"102611070001", "chapter"},
      {"1026110700010001", "lesson"},
      {"10261107000100010001", "page"},
      {"102611070001000100010001", "part"},
      {"1026110700010001000100010001", "too deep"},
      {"1089012500020001", "excluded prefix"},
      {"1089012500030001", "other prefix"},
      {"2201311100010001", "not 10"},
  };
  // The 28-character row is the only one of no level, so nolevel is 1. Rows not under 10261107
  // become 16-character roots with picture 8; their letter differs between the two 10890125 rows,
  // and the row not starting with "10" gets "m".
  const Tree t = buildCourseTree(rows);
  expectNodes(t, {{"l10261107", "root", 6, ""},
                  {"l102611070001", "chapter", 7, "l10261107"},
                  {"l1026110700010001", "lesson", 8, "l102611070001"},
                  {"m10261107000100010001", "page", 9, "l1026110700010001"},
                  {"m102611070001000100010001", "part", 10, "m10261107000100010001"},
                  {"m1089012500020001", "excluded prefix", 8, ""},
                  {"l1089012500030001", "other prefix", 8, ""},
                  {"m2201311100010001", "not 10", 8, ""}});
  EXPECT_EQ(t.nolevel, 1);
  EXPECT_EQ(t.selected, -1);
}

TEST(CourseTree, OpensTheRootAndSecondLevelWhoseFirstChildHasChildren) {
  // 1 root; 2 ch1 (first child has children); 3 lesson (first child a leaf);
  // 4 page; 5 ch2 (first child a leaf); 6 leaf; 7 ch3 without children;
  // 8 ch4 titled like the root, so that its lesson 9 opens as well; 12 a
  // root whose only child is a leaf.
  const std::vector<Row> rows = {
      {"10261107", "Root"},
      {"102611070001", "ch1"},
      {"1026110700010001", "lesson"},
      {"10261107000100010001", "page"},
      {"102611070002", "ch2"},
      {"1026110700020001", "leaf"},
      {"102611070003", "ch3"},
      {"102611070004", "Root"},
      {"1026110700040001", "l4"},
      {"10261107000400010001", "p4"},
      {"102611070004000100010001", "q4"},
      {"10261108", "Lone root"},
      {"102611080001", "its leaf"},
  };
  // Expected open nodes: 1 the root, 2 ch1 whose first child has children, 8 the chapter titled
  // like the root, and 9 its lesson. Lone root 12 stays closed because its only child is a leaf.
  Tree t = buildCourseTree(rows);
  // Collects one-based node numbers so that they match the numbering in the comment above.
  std::vector<int> open;
  for (int i = 0; i < int(t.nodes.size()); ++i)
    if (t.nodes[i].expanded) open.push_back(i + 1);
  EXPECT_EQ(open, (std::vector<int>{1, 2, 8, 9}));
}

// Two-character categories are roots with picture 10 and key prefix "A". Six-character categories
// hang under their two-character one with picture 11, or become roots when it is missing. Deeper
// or untitled categories give no node.
TEST(PersonalTree, CategoriesAndTheirResources) {
  const std::vector<Category> cats = {
      {"01", "文档"},
      {"010001", "笔记"},
      {"0100010001", "deeper category"},  // no node
      {"02", "图片"},
      {"030001", "no root"},              // its 2-character category is missing
      {"04", ""},                         // no title
  };
  const std::vector<Row> resources = {
      {"0100010001", "note a"}, {"01000100010002", "deep note"}, {"0300010001", "orphan res"}, {"0200010001", "x"}};
  // Stands in for the per-category resource query: every resource whose code starts with the
  // category code passed in.
  auto resourcesOf = [&](const QString& numall) {
    std::vector<Row> out;
    for (const Row& r : resources)
      if (r.xxbh.startsWith(numall)) out.push_back(r);
    return out;
  };
  // Resources appear only under six-character categories, as "k" nodes with picture 12. Resource
  // "x" matches category "02" but gets no node, so "02" stays a childless root.
  const Tree t = buildPersonalTree(cats, resourcesOf);
  expectNodes(t, {{"A01", "文档", 10, ""},
                  {"A010001", "笔记", 11, "A01"},
                  {"k0100010001", "note a", 12, "A010001"},
                  {"k01000100010002", "deep note", 12, "A010001"},
                  {"A02", "图片", 10, ""},
                  {"A030001", "no root", 11, ""},
                  {"k0300010001", "orphan res", 12, "A030001"}});
  // Every node with children is open and every leaf closed, so A02 stays closed.
  for (int i = 0; i < int(t.nodes.size()); ++i) EXPECT_EQ(t.nodes[i].expanded, t.hasChildren(i)) << i;
}

// Five nodes: a root with children 2 and 4, each with one leaf. Node 2 starts expanded to show
// what Keep preserves.
TEST(Finish, ExpansionAndSelection) {
  // 1 root(2, 4); 2 a(3); 3 leaf; 4 b(5); 5 leaf
  Tree base;
  base.nodes = {{"a1", "r", 1, -1}, {"a2", "a", 2, 0}, {"a3", "x", 3, 1}, {"a4", "b", 2, 0}, {"a5", "y", 3, 3}};
  base.nodes[1].expanded = true;  // as a builder might leave it
  struct Case {
    const char* name;
    Finish f;
    std::vector<bool> expanded;
    int selected;
  } cases[] = {
      {"keep", {Expand::Keep, false}, {false, true, false, false, false}, -1},
      {"keep, select", {Expand::Keep, true}, {false, true, false, false, false}, 0},
      {"all", {Expand::All, false}, {true, true, false, true, false}, -1},
      {"first three", {Expand::First3, true}, {true, true, false, false, false}, 0},
      {"node 1", {Expand::Node1, true}, {true, true, false, false, false}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t = base;
    applyFinish(t, c.f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.nodes[i].expanded, c.expanded[i]) << "node " << i + 1;
    EXPECT_EQ(t.selected, c.selected);
  }
  // An empty tree with a selecting finish leaves selected at -1 and does not index into the empty
  // node list.
  Tree empty;
  applyFinish(empty, {Expand::First3, true});
  EXPECT_EQ(empty.selected, -1);
  Tree one;
  one.nodes = {{"a1", "r", 1, -1}};
  // A single node is selected but stays closed, because First3 does not open a node without
  // children.
  applyFinish(one, {Expand::First3, true});
  EXPECT_EQ(one.selected, 0);
  EXPECT_FALSE(one.nodes[0].expanded);
}
