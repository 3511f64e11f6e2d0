// The sub-section switch: what it resets, what it sets per tab, and how it
// ends when a section has no rows or the content database is missing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include "display/service.h"
#include "navigation/service.h"
#include "navfixture.h"
#include "search/panel.h"
#include "search/indexcheck.h"
#include "search/smart.h"
#include "support/failuretext.h"
#include "support/wait.h"

namespace {

QString page(navtest::Host& h, const char* rel) { return h.g.roots.dataFile(QString::fromLatin1(rel)); }

}  // namespace

TEST(Switch, StartupTabOpensTheExamplesLibrary) {
  navtest::Host h(navtest::fillSections);
  h.pick("2", 1);
  EXPECT_EQ(h.st().label5, "实例资源库");
  EXPECT_EQ(h.st().tableref, "main.slzx");
  EXPECT_EQ(h.st().activesection, 1);
  EXPECT_EQ(navigation::nodeKey(h.tree->currentItem()), "a10264501");
  EXPECT_TRUE(h.tree->topLevelItem(0)->isExpanded());
  EXPECT_TRUE(h.navigated().empty());  // no label pointed at yet
  EXPECT_EQ(h.enables(), (std::vector<bool>{false, true}));
}

TEST(Switch, PrologueResetsTheContentArea) {
  navtest::Host h(navtest::fillSections);
  h.st().activesection = 4;
  h.st().scrolloff = 1;
  h.c<QCheckBox>("Check6")->setChecked(true);
  for (const char* t : {"Timer2", "Timer5", "Timer6"}) h.shell->timer(t)->start(1000);
  for (const char* w : {"datalist2", "Frame22", "Frame24", "Picture18", "Picture19", "Command51", "dataList6", "Frame20",
                        "Frame13", "List5", "Frame99", "Command25", "Image24", "Picture7", "Picture14", "Picture12",
                        "Label9"})
    h.c(w)->show();
  h.layout().togglePanes();  // the page over both panes
  h.c("Picture16", 5)->show();
  h.c("Picture16", 3)->hide();
  h.c("Picture16", 4)->setEnabled(false);
  h.c("Frame5")->setEnabled(false);
  h.c<QPushButton>("Command91")->setText("停止执行");
  h.st().highlight1 = "kw";
  h.st().menuopen = "1";
  h.st().listfilled = 0;

  h.pick("0", 2);

  EXPECT_EQ(h.activesectionAtReset, std::vector<int>{4});  // the reset runs first
  EXPECT_EQ(h.st().activesection, 2);
  for (const char* t : {"Timer2", "Timer5", "Timer6"}) EXPECT_FALSE(h.shell->timer(t)->isActive()) << t;
  for (const char* w : {"datalist2", "Frame22", "Frame24", "Picture18", "Picture19", "Command51", "dataList6", "Frame20",
                        "Frame13", "List5", "Frame99", "Command25", "Image24", "Picture7", "Picture14", "Picture12",
                        "Label9"})
    EXPECT_TRUE(h.c(w)->isHidden()) << w;
  EXPECT_TRUE(h.c("Picture16", 5)->isHidden());
  EXPECT_FALSE(h.c("Picture16", 3)->isHidden());
  EXPECT_TRUE(h.c("Picture16", 4)->isEnabled());
  EXPECT_TRUE(h.c("Frame5")->isEnabled());
  EXPECT_EQ(h.c<QPushButton>("Command91")->text(), "自动执行");
  EXPECT_EQ(h.st().scrolloff, 0);
  EXPECT_EQ(h.st().autorunon, "no");
  EXPECT_EQ(h.shell->timer("Timer3")->property("Tag").toString(), "yes");
  EXPECT_EQ(h.c("Command25")->property("Tag").toString(), "sell");
  EXPECT_EQ(h.st().panelmode, "000");
  EXPECT_EQ(h.st().highlight1, "");
  EXPECT_EQ(h.st().menuopen, "0");
  EXPECT_EQ(h.st().listfilled, 1);
  // The two panes are back.
  EXPECT_GT(h.layout().r("Picture1").left, 500);
  EXPECT_FALSE(h.c("Picture2")->isHidden());

  h.c<QCheckBox>("Check6")->setChecked(false);
  h.st().scrolloff = 1;
  h.pick("0", 2);
  EXPECT_EQ(h.st().scrolloff, 1);
}

TEST(Switch, ButtonsQueriesAndGroupByTab) {
  navtest::Host h(navtest::fillSections);
  auto enabled = [&](const char* name) { return h.c(name)->isEnabled(); };
  struct Step {
    const char* tab;
    int index;
    bool command8, command91, command9;
    const char* plugingroup;
    const char* sectioncode;
    bool startform;  // the panes are refitted after the refill
  } steps[] = {
      {"2", 7, true, false, true, "", "", false},          // the video library turns automatic running off
      {"2", 0, true, false, true, "", "", false},          // … and the next library leaves it off
      {"2", 3, true, false, true, "", "", true},
      {"3", 2, true, false, true, "80111202", "80111202", true},
      {"0", 0, false, true, true, "80111202", "10261107", false},  // plugingroup stays
      {"1", 8, false, true, true, "80111202", "10263139", false},
      {"3", 0, true, false, true, "80111200", "80111200", false},
      {"2", 6, true, false, true, "80111200", "", true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(QStringLiteral("tab %1 index %2").arg(s.tab).arg(s.index).toStdString());
    h.layout().r("usekz").height = 1;
    h.pick(s.tab, s.index);
    EXPECT_EQ(h.layout().r("usekz").height != 1, s.startform);
    EXPECT_EQ(enabled("Command8"), s.command8);
    EXPECT_EQ(enabled("Command91"), s.command91);
    EXPECT_EQ(enabled("Command9"), s.command9);
    EXPECT_TRUE(enabled("Command4"));
    EXPECT_TRUE(enabled("Command3"));
    EXPECT_TRUE(h.c("Label2", 7)->isEnabled());
    EXPECT_EQ(h.st().plugingroup, s.plugingroup);
    EXPECT_EQ(h.st().sectioncode, s.sectioncode);
    // The code is a bound parameter, never part of the query text.
    EXPECT_FALSE(h.st().treesql.contains(QLatin1String("'")));
  }
}

TEST(Switch, PlaceholderPages) {
  navtest::Host h(navtest::fillSections);
  struct Step {
    const char* image3tag;
    const char* tab;
    int index;
    const char* page;  // nullptr: nothing shown
  } steps[] = {
      {"", "0", 3, nullptr},
      {"2", "0", 3, "5999282828/555.jpg"},
      {"", "1", 0, nullptr},
      {"1", "1", 0, "5999282828/555.jpg"},
      {"", "2", 2, nullptr},
      {"0", "2", 0, "5999282828/555.jpg"},
      {"0", "2", 1, "5999282828/555.htm"},
      {"0", "2", 3, "5999282828/555.htm"},
      {"0", "2", 8, "5999282828/555.jpg"},
      {"", "3", 0, "5999282828/001.jpg"},   // always
      {"", "3", 5, "5999282828/001.jpg"},
      {"", "3", 1, nullptr},
      {"4", "3", 1, "5999282828/555.jpg"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(QStringLiteral("tab %1 index %2 tag '%3'").arg(s.tab).arg(s.index).arg(s.image3tag).toStdString());
    h.navigated().clear();
    h.c("Image3")->setProperty("Tag", QString::fromLatin1(s.image3tag));
    h.pick(s.tab, s.index);
    if (s.page) EXPECT_EQ(h.navigated(), QStringList{page(h, s.page)});
    else EXPECT_TRUE(h.navigated().empty());
  }
}

TEST(Switch, IndexWithoutSectionOrTabWithoutBlock) {
  navtest::Host h(navtest::fillSections);
  h.pick("0", 1);
  const QString caption = h.st().label5, ref = h.st().tableref, sql = h.st().treesql;
  const size_t nodes = navtest::allItems(*h.tree).size();
  for (auto [tab, index] : {std::pair{"0", 8}, std::pair{"0", -1}, std::pair{"3", 7}, std::pair{"1", 9}}) {
    SCOPED_TRACE(QStringLiteral("tab %1 index %2").arg(tab).arg(index).toStdString());
    h.enables().clear();
    h.pick(tab, index);
    EXPECT_EQ(h.st().activesection, index);
    EXPECT_EQ(h.st().label5, caption);
    EXPECT_EQ(h.st().tableref, ref);
    EXPECT_EQ(h.st().treesql, sql);
    EXPECT_EQ(navtest::allItems(*h.tree).size(), nodes);
    EXPECT_EQ(h.enables(), (std::vector<bool>{false, true}));
  }
  // A start-up tab value: only the prologue runs, and the window is never disabled.
  h.enables().clear();
  h.c("Command8")->setEnabled(true);
  h.pick("7", 0);
  EXPECT_EQ(h.st().activesection, 0);
  EXPECT_EQ(h.st().label5, caption);
  EXPECT_TRUE(h.c("Command8")->isEnabled());
  EXPECT_EQ(h.enables(), std::vector<bool>{true});
}

TEST(Switch, MissingContentDatabaseEmptiesTheTreeAndSaysSoOnce) {
  navtest::Host h(navtest::fillSections);
  h.pick("2", 1);
  ASSERT_GT(h.tree->topLevelItemCount(), 0);
  // The start-up index build reads the file too: it ends before the file goes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !h.shell->panels().search->indexCheck().checkingIndex(); }, testsupport::waitBudgetMs()));
  h.g.sharedconn.reset();
  ASSERT_TRUE(QFile::remove(h.g.contentDbPath()));
  for (auto [tab, index] : {std::pair{"2", 0}, std::pair{"0", 5}, std::pair{"3", 0}}) {
    SCOPED_TRACE(QStringLiteral("tab %1 index %2").arg(tab).arg(index).toStdString());
    testsupport::MessageRecorder rec;
    h.enables().clear();
    h.pick(tab, index);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_TRUE(rec.messages[0].text.contains("tvcd.mdb"));
    EXPECT_EQ(h.tree->topLevelItemCount(), 0);
    EXPECT_EQ(h.tree->currentItem(), nullptr);
    EXPECT_FALSE(h.tree->isHidden());
    EXPECT_FALSE(h.st().label5.isEmpty());
    EXPECT_EQ(h.st().label5, navigation::findSection(tab, index)->caption);
    EXPECT_EQ(h.enables().back(), true);
  }
}

TEST(Switch, MissingTableEmptiesTheTreeAndSaysSoOnce) {
  navtest::Host h(navtest::fillSections);
  h.g.sharedconn->exec("drop table jqzx");
  h.pick("2", 0);
  ASSERT_GT(h.tree->topLevelItemCount(), 0);
  testsupport::MessageRecorder rec;
  h.pick("2", 5);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_TRUE(testsupport::saysFailure(rec.messages[0].text, "读取目录树", h.g.contentDbPath()));
  EXPECT_EQ(h.tree->topLevelItemCount(), 0);
  EXPECT_EQ(h.st().label5, "技巧资源库");
}

TEST(Switch, ResultListTopInTheNavigationPane) {
  navtest::Host h(navtest::fillSections);
  // The list lies in Frame5, in Picture2, in usekz; Combo2 on the window.
  h.layout().r("datalist2").top = 4500;
  h.pick("0", 0);
  EXPECT_EQ(h.layout().r("datalist2").top, 4500);  // only the programming school moves it
  h.pick("1", 0);
  const QWidget* pane = h.c("Frame5");
  const int paneTop = platform::twips(pane->mapTo(h.shell.get(), QPoint(0, 0)).y());
  const shell::TwipRect combo = h.layout().r("Combo2");
  // Under the keyword box, and never above the tree's place in the pane
  // (the box stands above the pane: the list's first row was cut off).
  EXPECT_EQ(h.layout().r("datalist2").top,
            std::max(combo.top + combo.height + 20 - paneTop, h.layout().r("TreeView1").top));
  EXPECT_GT(h.layout().r("datalist2").top, 0);
  EXPECT_EQ(h.c("dataList6")->y(), h.c("datalist2")->y());
}

TEST(Switch, NavigationPaneLayout) {
  navtest::Host h(navtest::fillSections);
  h.layout().r("Image11") = shell::TwipRect{75, 600, 4200, 300};
  h.layout().r("Picture2").height = 7500;
  h.pick("2", 0);
  const shell::TwipRect tree = h.layout().r("TreeView1");
  EXPECT_EQ(tree.top, 900);
  EXPECT_EQ(tree.height, 7500 - 850);
  EXPECT_EQ(h.tree->geometry(), platform::twipsRect(tree.left, tree.top, tree.width, tree.height));
  EXPECT_EQ(h.layout().r("Command4").top, 900 + 7500 - 850 + 10);
  EXPECT_EQ(h.layout().r("dataList6").height, 7500 - 850 - 300);
}

TEST(Switch, ASwitchAskedForDuringASwitchIsIgnored) {
  navtest::Host h(navtest::fillSections);
  int nested = 0;
  h.shell->onEnableWindow = [&](bool on) {
    if (!on) {
      ++nested;
      h.shell->service<navigation::Sections>()->switchSection(3);  // e.g. a pending click run by the event pass
    }
  };
  h.pick("2", 1);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(h.st().label5, "实例资源库");
  EXPECT_EQ(h.st().activesection, 1);
  h.pick("2", 0);
  EXPECT_EQ(h.st().label5, "技术资源库");
}

// The buttons under the tree, as the user meets them: "高级" hides them, a
// section switch brings them back; "目录切换" turns the pane between the tree
// and the result list and stops automatic reading.
TEST(Switch, TheButtonsUnderTheTreeComeBackAndTheTreeSwitchTurnsThePane) {
  navtest::Host h(navtest::fillSections);
  h.shell->show(QStringLiteral("usekz"));
  h.shell->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.shell.get(), testsupport::waitBudgetMs()));
  // The panes as the window's size lays them out.
  h.layout().windowRules();
  h.shell->applyLayout();
  h.pick("2", 1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    h.click("Command9");
    EXPECT_TRUE(h.c("Command4")->isHidden());
    EXPECT_TRUE(h.c("Command91")->isHidden());
    h.click("Label1", 0);
    EXPECT_EQ(h.st().activesection, 0);
    // Automatic reading starts from its button again.
    h.click("Command91");
    EXPECT_TRUE(h.shell->timer("Timer2")->isActive());
    EXPECT_EQ(h.c<QPushButton>("Command91")->text(), "停止运行");
    // The tree switch: the result list in the tree's place, reading stopped.
    h.click("Command4");
    EXPECT_TRUE(h.tree->isHidden());
    EXPECT_FALSE(h.c("datalist2")->isHidden());
    EXPECT_FALSE(h.shell->timer("Timer2")->isActive());
    EXPECT_EQ(h.c<QPushButton>("Command91")->text(), "自动执行");
    // And back to the tree.
    h.click("Command4");
    EXPECT_FALSE(h.tree->isHidden());
    EXPECT_TRUE(h.c("datalist2")->isHidden());
  }
  // "查询设置" puts the title list in the tree's place: one click on the
  // switch brings the tree back, and the next one the list.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    h.click("Label1", 0);
    h.click("Command8");
    ASSERT_TRUE(h.tree->isHidden());
    h.click("Command4");
    EXPECT_FALSE(h.tree->isHidden());
    EXPECT_TRUE(h.c("datalist2")->isHidden());
    h.click("Command4");
    EXPECT_TRUE(h.tree->isHidden());
    EXPECT_FALSE(h.c("datalist2")->isHidden());
  }
}

// The switch announces its three steps once each, in order, with the tab and
// section; each panel reacts through its own connection, once per switch,
// and a batch run the switch ends says so once. Used twice in a row: a
// listener connected twice, or a step announced out of order, shows here.
TEST(Switch, AnnouncesItsStepsOncePerSwitchInOrder) {
  navtest::Host h(navtest::fillSections);
  auto* nav = h.shell->service<navigation::Sections>();
  auto* batch = h.shell->service<search::Batch>();
  QStringList heard;
  std::vector<bool> runs;
  QObject listener;
  QObject::connect(nav, &navigation::Sections::sectionSwitched, &listener,
                   [&](int tab, int section) { heard << QStringLiteral("switched %1 %2").arg(tab).arg(section); });
  QObject::connect(nav, &navigation::Sections::sectionTreeBegun, &listener,
                   [&](int tab) { heard << QStringLiteral("begun %1").arg(tab); });
  QObject::connect(nav, &navigation::Sections::sectionTreePlaced, &listener,
                   [&](int tab, int height) { heard << QStringLiteral("placed %1 %2").arg(tab).arg(height > 0); });
  QObject::connect(batch, &search::Batch::batchRunChanged, &listener,
                   [&](bool running) { runs.push_back(running); });
  struct Case {
    const char* name;
    QString tab;
    int section;
    bool runBefore;
    QStringList expected;
    std::vector<bool> runs;
  };
  const Case cases[] = {
      {"a plain switch", "2", 1, false, {"switched 2 1", "begun 2", "placed 2 1"}, {}},
      {"the same switch again", "2", 1, false, {"switched 2 1", "begun 2", "placed 2 1"}, {}},
      {"a running batch run ends with it", "0", 2, true, {"switched 0 2", "begun 0", "placed 0 1"}, {true, false}},
      {"a start-up tab has no tree", "8", 0, false, {"switched -1 0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    runs.clear();
    if (c.runBefore) h.shell->panels().search->smart().setautospeed(QStringLiteral("快速"));
    h.pick(c.tab, c.section);
    EXPECT_EQ(heard, c.expected);
    EXPECT_EQ(runs, c.runs);
    EXPECT_FALSE(batch->running());
  }
  // The display panel's and the frame's own reactions ran with the switch:
  // the page shown, the keywords may be marked.
  EXPECT_FALSE(h.c("WebBrowser1")->isHidden());
  EXPECT_EQ(h.shell->timer("Timer3")->property("Tag").toString(), "yes");
}

// A press on the tree and a click on "添加插件" are navigation's to see: it
// announces each one once, however often the user makes it (the related
// links and the plug-in manager listen; neither is composed here, so the
// window stays free for the next click).
TEST(Switch, AnnouncesEachPressOnTheTreeAndEachClickOnThePluginButtonOnce) {
  navtest::Host h(navtest::fillSections, mainwindow::PanelKind::Navigation | mainwindow::PanelKind::Display);
  auto* nav = h.shell->service<navigation::Sections>();
  int presses = 0, asks = 0;
  QObject listener;
  QObject::connect(nav, &navigation::Sections::treePressed, &listener, [&] { ++presses; });
  QObject::connect(nav, &navigation::Sections::pluginManagerAsked, &listener, [&] { ++asks; });
  h.shell->show(QStringLiteral("usekz"));
  h.shell->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.shell.get(), testsupport::waitBudgetMs()));
  h.layout().windowRules();
  h.shell->applyLayout();
  // The plug-in tab, from its picture: its tree and the button under it.
  h.click("Image9", 3);
  ASSERT_EQ(h.st().activetab, "3");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testsupport::click(h.tree);
    EXPECT_EQ(presses, round + 1);
    EXPECT_EQ(asks, round);
    h.click("Commandcj1");
    EXPECT_EQ(presses, round + 1);
    EXPECT_EQ(asks, round + 1);
  }
}
