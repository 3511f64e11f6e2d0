// The advanced query view on the main window's shell: "高级" and the
// multi-keyword panel driven by clicks, the window lock and the wait bar
// while the search runs on its worker, the cancel, and the title list.
#include <gtest/gtest.h>

#include <functional>

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QTest>

#include "search/service.h"
#include "search/advanced.h"
#include "search/panel.h"
#include "search/keywordsearch.h"
#include "shellhost.h"

namespace {

using searchtest::Row;

std::vector<Row> someRows() {
  return {
      {"jszx", "1026410101", "PHP 核心技术", "1", "讲数组和字符串"},
      {"jszx", "1026410102", "php 数组函数", "1", "数组"},
      {"jszx", "1026410103", "", "1", "数组 空标题"},
      {"jszx", "1026410106", " PHP 前有空格", "1", "空格"},
      {"slzx", "1026450101", "PHP 实例", "1", "实例"},
      {"study", "1026110101", "PHP 训练", "1", "训练"},
  };
}

struct Host : searchtest::ShellHost {
  Host() : ShellHost(someRows(), [](shell::MainState& st) { st.searchmode = "S"; }) {}
  search::Advanced& adv() { return panel->advanced(); }
  void keywords(const QString& a, const QString& b = {}, const QString& d = {}) {
    shell->ctl<QLineEdit>("Text1")->setText(a);
    shell->ctl<QLineEdit>("Text3")->setText(b);
    shell->ctl<QLineEdit>("Text4")->setText(d);
  }
  bool idle() {
    return QTest::qWaitFor([this] { return !adv().searching(); }, testsupport::waitBudgetMs());
  }
  QStringList lines() {
    QStringList out;
    for (int i = 0; i < panel->results().rowCount(); ++i) out << panel->results().line(i);
    return out;
  }
  bool locked() { return !c("usekz")->isEnabled(); }
};

}  // namespace

TEST(Advanced, OpeningTheViewTwiceGivesTheSameLayout) {
  Host h;
  // The keyword box's suggestions, open, close with the view.
  h.shell->show("List5");
  h.click("Command9");
  EXPECT_FALSE(h.shell->isVisible("List5"));
  shell::Layout& l = h.shell->layout();
  const shell::TwipRect f15 = l.r("Frame15"), f9 = l.r("Frame9");
  EXPECT_EQ(h.shell->state().label5, "高级查询");
  EXPECT_EQ(h.shell->state().tableref, "search11");
  EXPECT_EQ(h.shell->tag("Frame21"), "zn");
  EXPECT_TRUE(h.shell->isVisible("Frame15"));
  EXPECT_TRUE(h.shell->isVisible("Frame9"));
  EXPECT_FALSE(h.shell->isVisible("TreeView1"));
  EXPECT_EQ(f9.top, f15.top + f15.height + 100);
  h.click("Command9");
  EXPECT_EQ(l.r("Frame15"), f15);
  EXPECT_EQ(l.r("Frame9"), f9);
}

TEST(Advanced, SearchLocksTheWindowAndShowsAFreshListAtTheEnd) {
  Host h;
  h.click("Command9");
  h.keywords("PHP");
  h.click("Command20");
  // While the worker runs: the bar is up and the window is locked.
  EXPECT_TRUE(h.shell->isVisible("Frame21"));
  EXPECT_TRUE(h.locked());
  ASSERT_TRUE(h.idle());
  EXPECT_FALSE(h.locked());
  EXPECT_FALSE(h.shell->isVisible("Frame21"));
  // Six centres only, by name (binary: the blank first, capitals before small letters).
  EXPECT_EQ(h.lines(), (QStringList{" PHP 前有空格", "PHP 实例", "PHP 核心技术", "php 数组函数"}));
  EXPECT_TRUE(h.shell->isVisible("datalist2"));
  EXPECT_TRUE(h.c("Command21")->isEnabled());
  EXPECT_FALSE(h.shell->state().searchsql.contains("pwd"));
  EXPECT_EQ(h.shell->tag("Command25"), "yes");
  // The next search starts a fresh list.
  h.click("Command25");
  h.keywords("PHP", "实例");
  h.click("Command20");
  ASSERT_TRUE(h.idle());
  EXPECT_EQ(h.lines(), QStringList{"PHP 实例"});
  EXPECT_EQ(h.panel->results().code(0), "1026450101");
}

// The pages of the hits are marked with the words searched: the keyword
// box's word of an earlier search is no mark of a multi-keyword search, and
// a multi-keyword search's words are none of the next keyword search's.
TEST(Advanced, TheHitsAreMarkedWithTheWordsSearched) {
  Host h;
  shell::MainState& st = h.shell->state();
  const auto marks = [&] { return QStringList{st.highlight1, st.highlight2, st.highlight3}; };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    h.shell->ctl<QComboBox>("Combo2")->setEditText("实例");
    h.click("Command3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.panel->keywords().searching(); }, testsupport::waitBudgetMs()));
    EXPECT_EQ(marks(), (QStringList{"实例", "", ""}));
    h.click("Command9");
    h.keywords("PHP", "数组");
    h.click("Command20");
    ASSERT_TRUE(h.idle());
    EXPECT_TRUE(h.lines().contains("php 数组函数"));
    EXPECT_EQ(marks(), (QStringList{"PHP", "数组", ""}));
    h.click("Command25");
  }
}

// Search, back to the query view, a new keyword, 查询 again, as the user
// clicks them: each round answers its own keyword, and neither "查询" nor
// "返回查询界面" moves.
TEST(Advanced, EverySearchOfARunAnswersItsOwnKeyword) {
  Host h;
  h.click("Command9");
  struct Round {
    const char* keyword;
    QStringList lines;
  };
  const Round rounds[] = {{"PHP", {" PHP 前有空格", "PHP 实例", "PHP 核心技术", "php 数组函数"}},
                          {"实例", {"PHP 实例"}},
                          {"数组函数", {"php 数组函数"}}};
  shell::TwipRect back, list;
  for (int i = 0; i < 10; ++i) {
    const Round& r = rounds[i % 3];
    SCOPED_TRACE(r.keyword);
    h.keywords(r.keyword);
    h.click("Command20");
    ASSERT_TRUE(h.idle());
    EXPECT_EQ(h.lines(), r.lines);
    EXPECT_TRUE(h.shell->isVisible("datalist2"));
    if (i == 0) {
      back = h.shell->layout().r("Command25");
      list = h.shell->layout().r("datalist2");
    }
    EXPECT_EQ(h.shell->layout().r("Command25"), back);
    EXPECT_EQ(h.shell->layout().r("datalist2"), list);
    h.click("Command25");
    // "查看结果" shows the answer again; "查询" stays reachable beside it.
    h.click("Command21");
    EXPECT_EQ(h.lines(), r.lines);
    EXPECT_EQ(h.shell->layout().r("Command25"), back);
    EXPECT_EQ(h.shell->layout().r("datalist2"), list);
    h.click("Command25");
  }
  // Re-entering "高级" keeps "查询" reachable.
  h.click("Command9");
  h.keywords("实例");
  h.click("Command20");
  ASSERT_TRUE(h.idle());
  EXPECT_EQ(h.lines(), QStringList{"PHP 实例"});
}

// The mode the search row shows now, not the start-up setting, chooses
// title or full-text search.
TEST(Advanced, TheVisibleModeChoosesFullText) {
  Host h;  // started with title search in the settings
  h.click("Command9");
  h.keywords("字符串");  // only in the text of "PHP 核心技术"
  struct Mode {
    const char* name;
    int option;
    QStringList lines;
  };
  const Mode modes[] = {{"全文查询", 1, {"PHP 核心技术"}}, {"标题查询", 0, {}}, {"全文查询", 1, {"PHP 核心技术"}}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    h.click("Option4", m.option);
    if (&m != modes) h.click("Command25");
    testsupport::MessageRecorder rec;
    h.click("Command20");
    ASSERT_TRUE(h.idle());
    EXPECT_EQ(h.lines(), m.lines);
    EXPECT_EQ(rec.messages.size(), m.lines.isEmpty() ? 1u : 0u);
  }
}

TEST(Advanced, RefusedCharactersEmptyTheBox) {
  Host h;
  testsupport::MessageRecorder rec;
  h.shell->ctl<QLineEdit>("Text3")->setText("a'b");
  EXPECT_EQ(h.shell->text("Text3"), "");
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, search::kRefusedText);
}

TEST(Advanced, ACancelStopsTheSearchAndFreesTheWindow) {
  Host h;
  h.click("Command9");
  h.keywords("PHP");
  h.click("Command20");
  ASSERT_TRUE(h.locked());
  h.click("Picture4");
  EXPECT_FALSE(h.locked());
  EXPECT_FALSE(h.shell->isVisible("Frame21"));
  EXPECT_FALSE(h.adv().searching());
  EXPECT_EQ(h.shell->tag("Command25"), "no");
  EXPECT_FALSE(h.shell->service<search::Batch>()->offScreen());
  EXPECT_TRUE(h.shell->isVisible("Frame15"));
  // Whatever the interrupted search would post is dropped.
  QTest::qWait(300);
  EXPECT_TRUE(h.lines().isEmpty());
  EXPECT_FALSE(h.shell->isVisible("datalist2"));
  // The cancel check then stops, and a new search runs again.
  EXPECT_EQ(h.adv().setsearchisno(), "no");
  h.click("Command20");
  ASSERT_TRUE(h.idle());
  EXPECT_EQ(h.lines().size(), 4);
}

TEST(Advanced, ACancelOutsideTheViewOpensItAndKeepsTheFlag) {
  Host h;
  h.shell->setTag("Frame21", "NO");
  h.shell->setTag("Command25", "sell");
  h.adv().showBar();
  h.adv().formenable("ok");
  h.adv().Picture4_Click();
  EXPECT_EQ(h.shell->tag("Frame21"), "zn");
  EXPECT_EQ(h.shell->state().label5, "高级查询");
  EXPECT_EQ(h.shell->tag("Command25"), "sell");
  EXPECT_FALSE(h.locked());
  EXPECT_FALSE(h.shell->isVisible("Frame21"));
}

TEST(Advanced, LockFlagsAndBarGrowth) {
  Host h;
  struct Lock {
    const char* text;
    bool locks;
  };
  for (const Lock& k : {Lock{"ok", true}, Lock{"OK", false}, Lock{"no", false}, Lock{"", false}}) {
    SCOPED_TRACE(k.text);
    h.adv().formenable("ok");
    h.adv().formenable(k.text);
    EXPECT_EQ(h.locked(), k.locks);
    EXPECT_EQ(!h.c("Picture3")->isEnabled(), k.locks);
  }
  struct Flag {
    const char* flag;
    const char* result;
  };
  for (const Flag& f : {Flag{"yes", "ok"}, Flag{"", "ok"}, Flag{"no", "no"}, Flag{"sell", "no"}}) {
    SCOPED_TRACE(f.flag);
    h.shell->setTag("Command25", f.flag);
    EXPECT_EQ(h.adv().setsearchisno(), f.result);
    EXPECT_EQ(h.shell->tag("Command25"), f.flag);  // the check never resets it
  }
  h.adv().showBar();
  EXPECT_EQ(h.shell->layout().r("Picture4").width, 100);
  h.shell->layout().setWidth("Picture4", 19900);
  h.adv().grow(500);
  EXPECT_EQ(h.shell->layout().r("Picture4").width, 20400);
  h.adv().grow(500);
  EXPECT_EQ(h.shell->layout().r("Picture4").width, 20400);
}

TEST(Advanced, TheTitleListIsBuiltOncePerSection) {
  Host h;
  shell::MainState& st = h.shell->state();
  st.label5 = "技术中心";
  st.tableref2 = "jszx";
  st.listfilled = 1;
  h.adv().Command8_Click();
  // Stored order; an empty title keeps its line.
  EXPECT_EQ(h.lines(), (QStringList{"PHP 核心技术", "php 数组函数", "", " PHP 前有空格"}));
  EXPECT_EQ(h.panel->results().code(2), "1026410103");
  EXPECT_EQ(st.listfilled, 2);
  EXPECT_TRUE(h.shell->isVisible("datalist2"));
  st.tableref2 = "slzx";
  h.adv().Command8_Click();
  EXPECT_EQ(h.lines().size(), 4);
  st.listfilled = 1;
  h.adv().Command8_Click();
  EXPECT_EQ(h.lines(), QStringList{"PHP 实例"});
  // "我的代码": the personal code table by name, at every click.
  {
    auto per = store::Database::open(h.root.path("个人资源管理/per.mdb"), testsupport::kContentPassword);
    per->run("insert into percode (name, xxbh) values (?, ?)", "乙代码", "8001");
    per->run("insert into percode (name, xxbh) values (?, ?)", "甲代码", "8002");
    per->exec("insert into percode (name, xxbh) values (null, '8003')");  // no title: no line
  }
  st.label5 = "我的代码";
  for (int round = 0; round < 2; ++round) {
    h.adv().Command8_Click();
    SCOPED_TRACE(round);
    EXPECT_EQ(h.lines(), (QStringList{"乙代码", "甲代码"}));  // 乙 U+4E59 before 甲 U+7532
    EXPECT_EQ(h.panel->results().code(1), "8002");
  }
}

TEST(Advanced, TheTitleListButtonIsReachable) {
  Host h;
  shell::MainState& st = h.shell->state();
  st.label5 = "实例中心";
  st.tableref2 = "slzx";
  st.listfilled = 1;
  ASSERT_TRUE(h.shell->isVisible("Command8"));
  h.c("Command8")->setEnabled(true);
  // "查询设置" lies inside a window of the design width, its whole button.
  const QRect inWindow(h.c("Command8")->mapTo(h.shell.get(), QPoint(0, 0)), h.c("Command8")->size());
  EXPECT_TRUE(h.shell->rect().contains(inWindow));
  h.click("Command8");
  EXPECT_EQ(h.lines(), QStringList{"PHP 实例"});
  EXPECT_TRUE(h.shell->isVisible("datalist2"));
  EXPECT_FALSE(h.shell->isVisible("TreeView1"));
}

// A search that finds nothing, after one that found something, leaves the
// list empty (and says "没有检索到数据!!" where a search says it): the hits
// of the search before never stand as its answer. Each case runs twice.
TEST(Advanced, ANoHitSearchAfterAHitSearchShowsAnEmptyList) {
  Host h;
  testsupport::MessageRecorder rec;
  shell::MainState& st = h.shell->state();
  const QString noHits = QStringLiteral("没有检索到数据!!");
  auto keywordSearch = [&](const QString& keyword, bool fullText) {
    h.c<QComboBox>("Combo2")->setEditText(keyword);
    h.c<QComboBox>("Combo3")->setEditText(QStringLiteral("所有内容"));
    testsupport::click(h.c("Option4", fullText ? 1 : 0), QPoint(6, 8));
    h.click("Command3");
    ASSERT_TRUE(testsupport::waitFor([&] { return !h.panel->keywords().searching(); }));
  };
  auto multiSearch = [&](const QString& keyword) {
    h.click("Command9");
    h.keywords(keyword);
    h.click("Command20");
    ASSERT_TRUE(h.idle());
  };
  struct Case {
    const char* name;
    std::function<void()> hits, none;
    QString said;  // after the search without hits
  };
  const std::vector<Case> cases = {
      {"keyword search, titles", [&] { keywordSearch("PHP", false); }, [&] { keywordSearch("没有的词", false); },
       noHits},
      {"keyword search, full text", [&] { keywordSearch("数组", true); }, [&] { keywordSearch("没有的词", true); },
       noHits},
      {"multi-keyword search", [&] { multiSearch("PHP"); }, [&] { multiSearch("没有的词"); }, noHits},
      // The personal code table is empty: its title list has no line.
      {"the title list of 我的代码", [&] { keywordSearch("PHP", false); },
       [&] {
         st.label5 = QStringLiteral("我的代码");
         h.c("Command8")->setEnabled(true);
         h.click("Command8");
       },
       QString()},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(round));
      c.hits();
      ASSERT_FALSE(h.lines().isEmpty());
      rec.messages.clear();
      c.none();
      EXPECT_TRUE(h.lines().isEmpty()) << h.lines().join('|').toStdString();
      EXPECT_EQ(h.c<QListView>("datalist2")->model()->rowCount(), 0);
      EXPECT_TRUE(h.shell->isVisible("datalist2"));
      if (c.said.isEmpty()) {
        EXPECT_TRUE(rec.messages.empty());
      } else {
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].text, c.said);
      }
      st.label5 = QStringLiteral("技术中心");
    }
  }
}

// A search whose table cannot be read says so, naming the file, and leaves
// the window usable; each twice in a row.
TEST(Advanced, EachSearchThatFailsNamesTheFile) {
  Host h;
  testsupport::MessageRecorder rec;
  shell::MainState& st = h.shell->state();
  searchtest::openContent(h.root)->exec("drop table jszx");
  struct Case {
    const char* name;
    std::function<void()> run;
    QString begins;
  };
  const std::vector<Case> cases = {
      {"the multi-keyword search",
       [&] {
         h.click("Command9");
         h.keywords("PHP");
         h.click("Command20");
         ASSERT_TRUE(h.idle());
       },
       QStringLiteral("无法查询：")},
      {"the title list of a section",
       [&] {
         st.label5 = QStringLiteral("技术中心");
         st.tableref2 = QStringLiteral("jszx");
         st.listfilled = 1;
         h.c("Command8")->setEnabled(true);
         h.click("Command8");
       },
       QStringLiteral("无法读取标题列表：")},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(round));
      rec.messages.clear();
      c.run();
      ASSERT_EQ(rec.messages.size(), 1u);
      const QString said = rec.messages[0].text;
      EXPECT_TRUE(said.startsWith(c.begins)) << said.toStdString();
      EXPECT_TRUE(said.contains(QLatin1String("tvcd.mdb"))) << said.toStdString();
      EXPECT_FALSE(h.locked());
    }
  }
}

// The search history and the advanced query's panels take the navigation
// frame in turn, whichever comes first: 查询记录 then 高级 closes the
// history; 查询记录 over the query panels or over a multi-keyword search's
// list and 返回查询界面 makes them give way until it closes again. Each
// shown panel stands clear of the others and takes a click at its place.
// Twice in a row.
TEST(Advanced, TheSearchHistoryAndTheQueryPanelsTakeTheFrameInTurn) {
  Host h;
  h.shell->ctl<QComboBox>("Combo2")->setEditText("PHP");
  h.click("Command3");
  ASSERT_TRUE(testsupport::waitFor([&] { return !h.panel->keywords().searching(); }));
  // The shown controls of the navigation frame stacked over name's that
  // overlap it (the children are in stacking order, the top one last).
  const auto covering = [&](const char* name) {
    QWidget* w = h.c(name);
    const QObjectList siblings = w->parentWidget()->children();
    QStringList out;
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i)
      if (auto* other = qobject_cast<QWidget*>(siblings[i]);
          other && other->isVisible() && other->geometry().intersects(w->geometry()))
        out << other->objectName();
    return out;
  };
  const auto historyShownClear = [&] {
    EXPECT_TRUE(h.c("Frame99")->isVisible());
    EXPECT_TRUE(h.c("dataList6")->isVisible());
    EXPECT_EQ(covering("Frame99"), QStringList());
    EXPECT_EQ(covering("dataList6"), QStringList());
    h.click("Option99", 0);  // 次数, at its place
    EXPECT_TRUE(h.c<QRadioButton>("Option99", 0)->isChecked());
    h.click("Option99", 1);
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round + 1);
    h.click("Command99");
    historyShownClear();
    h.click("Command9");
    EXPECT_FALSE(h.c("Frame99")->isVisible()) << "高级 closes the history";
    EXPECT_FALSE(h.c("dataList6")->isVisible());
    for (const char* panel : {"Frame15", "Frame9"}) {
      EXPECT_TRUE(h.c(panel)->isVisible()) << panel;
      EXPECT_EQ(covering(panel), QStringList()) << panel;
    }
    // Over the query panels: they give way, and come back.
    h.click("Command99");
    historyShownClear();
    h.click("Command99");
    EXPECT_TRUE(h.c("Frame15")->isVisible());
    EXPECT_TRUE(h.c("Frame9")->isVisible());
    // Over a multi-keyword search's list and 返回查询界面.
    h.keywords("PHP");
    h.click("Command20");
    ASSERT_TRUE(h.idle());
    ASSERT_TRUE(h.c("datalist2")->isVisible());
    ASSERT_TRUE(h.c("Command25")->isVisible());
    h.click("Command99");
    historyShownClear();
    h.click("Command99");
    EXPECT_TRUE(h.c("datalist2")->isVisible());
    EXPECT_TRUE(h.c("Command25")->isVisible());
    EXPECT_EQ(covering("Command25"), QStringList());
    h.click("Command25");
    EXPECT_TRUE(h.c("Frame15")->isVisible());
  }
}
