// The builders on a real content database: tree_change on a caller's query,
// the personal-code tree through the personal database, and loadjszx.
#include <gtest/gtest.h>

#include <QFile>

#include "navfixture.h"

using navigation::BuildResult;

// With the query's filter on 期 only the chapter row 10264101 (its code eight characters long) and
// 1026410100010001 come back, so r.rows is 2 and the hit's parent 102641010001 is absent from the
// result.
TEST(Builders, TreeChangeReadsTheCallersQuery) {
  navtest::Host h([](databuilder::DataRootBuilder& b) {
    b.addRecord("jszx", "10264101", "核心");
    b.addRecord("jszx", "102641010001", "运行机制");
    b.addRecord("jszx", "1026410100010001", "生命周期");
    b.addRecord("jszx", "102641010002", "变量");
    b.addRecord("jszx", "1026410100020001", "作用域");
  });
  h.st().activetab = "0";
  h.st().label5 = " 检索 ";
  // The tree is hidden first so that the check below shows tree_change makes it visible again once
  // rows arrive.
  h.tree->hide();
  // A filtered search: the hits lack their chapter rows.
  store::Statement q =
      h.g.sharedconn->prepare("select distinct * from jszx where name like ? or length(xxbh) = 8 order by xxbh");
  q.bind(1, QStringLiteral("%期%"));
  // The options ask for every node expanded; the expected outcome is the root selected and
  // expanded as node 1.
  const BuildResult r = navigation::tree_change(*h.shell, q, {navigation::Expand::All, true});
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.rows, 2);
  // tree_change leaves the caller's statement closed after reading it.
  EXPECT_FALSE(q.isOpen());
  EXPECT_FALSE(h.tree->isHidden());
  const auto items = navtest::allItems(*h.tree);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]->parent(), items[0]);  // under the root, its nearest ancestor
  EXPECT_EQ(navtest::selectedNode(*h.tree), 1);
  EXPECT_EQ(navtest::expandedNodes(*h.tree), std::set<int>{1});

  // No row: the tree is emptied and its visibility kept.
  h.tree->hide();
  // "where 0" matches nothing, which takes the path for an empty result.
  store::Statement none = h.g.sharedconn->prepare("select name, xxbh from jszx where 0");
  EXPECT_EQ(navigation::tree_change(*h.shell, none).rows, 0);
  EXPECT_EQ(h.tree->topLevelItemCount(), 0);
  EXPECT_TRUE(h.tree->isHidden());
}

// The personal tree is built from pertype (type nodes) and percode (code rows), both read from the
// personal database.
TEST(Builders, PersonalCodeTreeThroughTheAttachedPersonalDatabase) {
  navtest::Host h;
  h.root.builder().writeOtherDatabases();
  {
    auto per = store::Database::open(h.root.path("个人资源管理/per.mdb"), testsupport::kContentPassword);
    for (auto [numall, type] : {std::pair{"01", "文档"}, std::pair{"010001", "笔记"}, std::pair{"02", "图片"},
                                std::pair{"020001", "截图"}})
      per->run("insert into pertype (numall, type) values (?, ?)", QString(numall), QString::fromUtf8(type));
    // 0100010001 is inserted twice, as 第一篇 and as 同码, so the build reports exactly one duplicate.
    for (auto [code, name] : {std::pair{"0100010001", "第一篇"}, std::pair{"0100010002", "第二篇"},
                              std::pair{"0200010001", "界面"}, std::pair{"0100010001", "同码"}})
      per->run("insert into percode (xxbh, name) values (?, ?)", QString(code), QString::fromUtf8(name));
  }
  h.st().label5 = "我的代码";
  // While label5 is 我的代码 this statement is not used for the tree, yet it must still come back
  // closed.
  store::Statement ignored = h.g.sharedconn->prepare("select name, xxbh from jszx");
  const BuildResult r = navigation::tree_change(*h.shell, ignored);
  EXPECT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_FALSE(ignored.isOpen());
  EXPECT_EQ(r.duplicates, 1);
  QStringList keys;
  for (QTreeWidgetItem* i : navtest::allItems(*h.tree)) {
    keys << navigation::nodeKey(i);
    if (i->childCount()) {
      EXPECT_TRUE(i->isExpanded()) << navigation::nodeKey(i).toStdString();
    }
  }
  // A marks type nodes and k marks code rows; each code row sits under the type whose code is its
  // first six characters, e.g. 0100010001 under 010001.
  EXPECT_EQ(keys, (QStringList{"A01", "A010001", "k0100010001", "k0100010002", "A02", "A020001", "k0200010001"}));
  // The part of personalTableRef before the dot names the attached database that holds pertype.
  EXPECT_TRUE(h.g.sharedconn->hasTable("pertype", navigation::personalTableRef(h.g, "pertype").section('.', 0, 0)));

  // Without the personal database the tree is empty and the reason is given
  // (a program started without it: the connection has nothing attached).
  h.g.sharedconn.reset();
  h.g.openSharedConn();
  QFile::remove(h.root.path("个人资源管理/per.mdb"));
  store::Statement again = h.g.sharedconn->prepare("select name, xxbh from jszx");
  const BuildResult missing = navigation::tree_change(*h.shell, again);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(h.tree->topLevelItemCount(), 0);
}

TEST(Builders, LoadJszxBuildsTheFirstTree) {
  navtest::Host h([](databuilder::DataRootBuilder& b) {
    b.addRecord("jszx", "10264101", "核心");
    b.addRecord("jszx", "102641010001", "运行机制");
    b.addRecord("jszx", "10264102", "扩展");
  });
  // Section 7 plus a set Command91 rectangle let the check below see loadjszx move that button.
  h.st().activetab = "7";
  h.layout().r("Command91") = shell::TwipRect{150, 7500, 1200, 360};
  h.c("datalist2")->show();
  navigation::loadjszx(*h.shell);
  EXPECT_EQ(h.st().label5, "技术中心");
  EXPECT_EQ(h.st().tableref, "main.jszx");
  EXPECT_EQ(h.st().treesql, "select  name,xxbh  from main.jszx order by xxbh");
  EXPECT_EQ(navigation::nodeKey(h.tree->currentItem()), "a10264101");
  EXPECT_EQ(navtest::allItems(*h.tree).size(), 3u);
  EXPECT_TRUE(h.c("datalist2")->isHidden());
  // The buttons under the tree: Command4 below it, Command91 beside it, Commandcj1 over Command91.
  const int below = platform::px(platform::twips(h.tree->y() + h.tree->height()) + 10);
  EXPECT_EQ(h.c("Command4")->y(), below);
  EXPECT_EQ(h.c("Command91")->y(), below);
  EXPECT_EQ(h.c("Commandcj1")->geometry(), h.c("Command91")->geometry());
}

// The stale "old" item must be cleared, and an empty table leaves datalist2 shown and raises no
// message.
TEST(Builders, LoadJszxWithAnEmptyTable) {
  navtest::Host h;
  h.tree->addTopLevelItem(new QTreeWidgetItem(QStringList{"old"}));
  h.c("datalist2")->show();
  testsupport::MessageRecorder rec;
  navigation::loadjszx(*h.shell);
  EXPECT_EQ(h.tree->topLevelItemCount(), 0);
  EXPECT_EQ(h.tree->currentItem(), nullptr);
  EXPECT_FALSE(h.c("datalist2")->isHidden());
  EXPECT_TRUE(rec.messages.empty());
}
