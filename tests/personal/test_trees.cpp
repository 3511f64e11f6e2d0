/*
 * Checks the tree fillers that turn categories and resources into a store::Tree node list. Covered
 * are levelRule's picture and listing choice per filler and code length, the shape and query count
 * of fill, and its handling of duplicate keys, missing parents and nameless categories. shape
 * flattens a tree to one string per node so a whole tree is compared in one expectation. fillStore
 * supplies the shared data for the fill test.
 */
#include <gtest/gtest.h>

#include "personal/trees.h"
#include "personalfixture.h"

using namespace personal;
using personaltest::Cat;
using personaltest::Res;

namespace {

// "key:picture" of every node, with its parent's key: "Akey<Aparent".
std::vector<std::string> shape(const store::Tree& t) {
  // Each node becomes key, colon and image number, plus '<' and the parent's key when parent is
  // non-negative. For example, "A010001:2<A01" is node 010001 with picture 2 under A01.
  std::vector<std::string> out;
  for (const store::Node& n : t.nodes)
    out.push_back((n.key + u':' + QString::number(n.image) +
                   (n.parent >= 0 ? u'<' + t.nodes[size_t(n.parent)].key : QString()))
                      .toStdString());
  return out;
}

// Categories sit at code lengths 2, 6, 10 and 14. Resources extend a category code by a serial, at
// several depths. One resource has a null big category, one belongs to 工具, and 011001 hangs
// directly under a level-1 code.
void fillStore(personaltest::Store& s) {
  s.add({Cat{"01", "资料"}, Cat{"010001", "文档"}, Cat{"0100010001", "基础"}, Cat{"01000100010001", "变量"},
         Cat{"010002", "工具"}, Cat{"02", "笔记"}});
  s.add({Res{"01000100011001", "直属", "文档"}, Res{"010001000100011001", "深处", "文档"},
         Res{"0100011001", "二级直属", "文档"}, Res{"0100021001", "别的大类", "工具"}, Res{"0100011002", "无大类", nullptr},
         Res{"011001", "一级直属", "文档"}});
}

}  // namespace

TEST(PersonalTrees, PictureAndListingByFillerAndCodeLength) {
  using L = Listing;
  struct Case {
    Filler f;
    int length;
    int picture;  // 0: no node
    Listing listing;
  } cases[] = {
      {Filler::Detailed, 2, 1, L::None},       {Filler::Detailed, 6, 2, L::Direct},     {Filler::Detailed, 18, 4, L::Direct},
      {Filler::Detailed, 26, 5, L::Direct},    {Filler::Detailed, 30, 6, L::None},      {Filler::Detailed, 34, 0, L::None},
      {Filler::DetailedOne, 2, 0, L::None},    {Filler::DetailedOne, 6, 2, L::Direct},  {Filler::DetailedOne, 18, 5, L::Direct},
      {Filler::DetailedOne, 34, 5, L::None},   {Filler::TwoLevel, 2, 1, L::None},       {Filler::TwoLevel, 6, 2, L::Subtree},
      {Filler::TwoLevel, 10, 0, L::None},      {Filler::TwoLevelOne, 6, 1, L::SubtreeByBig}, {Filler::TwoLevelOne, 2, 0, L::None},
      {Filler::Editor, 26, 5, L::None},        {Filler::Editor, 30, 0, L::None},        {Filler::Picker, 6, 1, L::None},
      {Filler::Picker, 34, 6, L::None},        {Filler::Picker, 38, 0, L::None},        {Filler::Detailed, 7, 0, L::None},
  };
  // A null rule means no node for that length, written as picture 0; listing is compared only when
  // a rule exists. Detailed, for example, gives picture 2 with Direct listing at length 6, picture
  // 6 at 30, nothing at 34, and nothing at the off-step length 7.
  for (const Case& c : cases) {
    const auto rule = levelRule(c.f, c.length);
    EXPECT_EQ(rule ? rule->picture : 0, c.picture) << int(c.f) << " length " << c.length;
    if (rule) {
      EXPECT_EQ(rule->listing, c.listing) << int(c.f) << " length " << c.length;
    }
  }
}

TEST(PersonalTrees, FillsInTwoQueries) {
  personaltest::Store s;
  fillStore(s);
  // Node keys are "A" plus the code. TwoLevel hangs every resource of any depth directly under
  // 010001 with picture 6, in string order of code, including 0100011002 with no big category.
  // 011001 does not appear.
  const FillResult two = fill(*s.db, Filler::TwoLevel);
  EXPECT_EQ(shape(two.tree), (std::vector<std::string>{"A01:1", "A010001:2<A01", "A010001000100011001:6<A010001",
                                                       "A01000100011001:6<A010001", "A0100011001:6<A010001",
                                                       "A0100011002:6<A010001", "A010002:2<A01",
                                                       "A0100021001:6<A010002", "A02:1"}))
      << "documents of every level under their big category; the one without a big category too";
  // TwoLevel may use at most two queries, while Detailed must use exactly two.
  EXPECT_LE(two.queries, 2);
  const FillResult detailed = fill(*s.db, Filler::Detailed);
  EXPECT_EQ(shape(detailed.tree),
            (std::vector<std::string>{"A01:1", "A010001:2<A01", "A0100011001:6<A010001", "A0100010001:3<A010001",
                                      "A01000100011001:6<A0100010001", "A01000100010001:4<A0100010001",
                                      "A010001000100011001:6<A01000100010001", "A010002:2<A01",
                                      "A0100021001:6<A010002", "A02:1"}))
      << "documents before sub-categories; none without a big category; none under level 1";
  EXPECT_EQ(detailed.queries, 2);
  EXPECT_TRUE(detailed.tree.nodes[0].expanded);
  // TwoLevelOne roots at the chosen 010001 with picture 1 and keeps only resources whose big
  // category is 文档, so 0100011002 drops out here.
  const FillResult one = fill(*s.db, Filler::TwoLevelOne, QStringLiteral("文档"), QStringLiteral("010001"));
  EXPECT_EQ(shape(one.tree), (std::vector<std::string>{"A010001:1", "A010001000100011001:6<A010001", "A01000100011001:6<A010001",
                                                       "A0100011001:6<A010001"}));
  const FillResult level1 = fill(*s.db, Filler::DetailedOne, QStringLiteral("资料"), QStringLiteral("01"));
  // DetailedOne at level 1 gives nine nodes, with 010001 first, as a root, at picture 2.
  EXPECT_EQ(shape(level1.tree).size(), 9u) << "a level-1 choice lists its documents by code, whatever their big category";
  EXPECT_EQ(shape(level1.tree).front(), "A010001:2");
}

TEST(PersonalTrees, DuplicatesMissingParentsAndNamelessCategories) {
  personaltest::Store s;
  // 0100011001 is both a sub-category and a document code; 01000200010001's
  // parent 0100020001 is missing; 03's name is NULL.
  s.add({Cat{"01", "资料"}, Cat{"010001", "文档"}, Cat{"0100011001", "撞号的分类"}, Cat{"010002", "工具"},
         Cat{"01000200010001", "孤儿"}, Cat{"03", nullptr}, Cat{"030001", "无名之下"}});
  s.add({Res{"0100011001", "文档里的资源", "文档"}, Res{"0100011002", "在后面", "文档"}});
  // Resources go in before sub-categories, so resource 0100011001 takes the key first, keeping
  // picture 6, and the category with that code is the one counted in duplicates. The orphan lands
  // under 010002 with picture 4, and 030001 becomes a root because its nameless parent 03 is
  // absent.
  const FillResult d = fill(*s.db, Filler::Detailed);
  EXPECT_EQ(shape(d.tree), (std::vector<std::string>{"A01:1", "A010001:2<A01", "A0100011001:6<A010001",
                                                     "A0100011002:6<A010001", "A010002:2<A01",
                                                     "A01000200010001:4<A010002", "A030001:2"}))
      << "a key already in the tree is passed over and the fill goes on; an orphan goes under its nearest ancestor; "
         "a category without a name is not in the detailed tree";
  EXPECT_EQ(d.tree.duplicates, 1);
  const FillResult two = fill(*s.db, Filler::TwoLevel);
  ASSERT_GE(two.tree.indexOf(QStringLiteral("A03")), 0) << "a category without a name still shows in the two-level tree";
  EXPECT_EQ(two.tree.nodes[size_t(two.tree.indexOf(QStringLiteral("A030001")))].parent, two.tree.indexOf(QStringLiteral("A03")));
  // The picker: rooted at the big category.
  const FillResult picker = fill(*s.db, Filler::Picker, QStringLiteral("%"), QStringLiteral("010002"));
  EXPECT_EQ(shape(picker.tree), (std::vector<std::string>{"A010002:1", "A01000200010001:3<A010002"}));
  EXPECT_FALSE(picker.tree.nodes[0].expanded) << "the picker's caller expands";
}
