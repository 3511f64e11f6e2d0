// The smart query on the main window's shell: the panels driven by clicks,
// the result groups, the batch run that reads each record's page
// off-screen, the cancel on the wait bar, the report page and the saved
// reports.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "display/service.h"
#include "search/service.h"
#include "navigation/panel.h"
#include "navigation/service.h"
#include "platform/pageview.h"
#include "search/advanced.h"
#include "search/batchoptions.h"
#include "search/panel.h"
#include "search/keywordsearch.h"
#include "search/smart.h"
#include "shellhost.h"
#include "support/fixture.h"
#include "support/heldfolder.h"

namespace {

using searchtest::Row;

const QString kGap50(50, u'。');
const QString kGap150(150, u'。');

std::vector<Row> someRows() {
  return {
      {"jszx", "1026410101", "数组 一", "1", "无关"},
      {"jszx", "1026410102", "数组 二", "1", "无关"},
      {"jszx", "1026410103", "数组 三", "1", "无关"},
      {"slzx", "1026450101", "循环", "1", "数组"},
      {"fazx", "1026650101", "数组方案", "1", "数组"},
  };
}

// Opens a record by sending a page of our own to the off-screen browser,
// as the record opener does during a batch run.
struct PageRecords : display::Records {
  shell::Form* shell = nullptr;
  QMap<QString, QString> pages;  // code -> file
  QStringList opened;
  QStringList withheld;  // codes whose page is sent but never arrives
  void gototree(const QString& code) override {
    opened << code;
    if (!pages.contains(code)) return;
    // As the opener does for a batch run: the page goes off-screen and the
    // run hears which.
    if (!withheld.contains(code)) shell->ctl<platform::PageView>("WebBrowser2")->navigate(pages.value(code));
    shell->service<search::Batch>()->pageSent(pages.value(code));
  }
};

struct Host : searchtest::ShellHost {
  PageRecords records;

  // kinds: the panels composed (those of the maintenance shortcut and the
  // toolbar under the page come with links and resources).
  explicit Host(mainwindow::PanelKinds kinds = kPanels)
      : ShellHost(someRows(), [](shell::MainState& st) { st.browsermode = "11"; }, kinds) {
    testsupport::writeFile(root.path("cadrum/5617890123/453673655535.htm"),
                           "<html><head><title>报表</title></head><body><h1>报表</h1><p>Taverin科技</p></body></html>");
    page("1026410101", "开头" + kGap150 + "数组" + kGap50 + "数组" + kGap150 + "结尾");
    page("1026410102", "数组" + kGap150 + "数组" + kGap150);
    page("1026410103", "没有关键字");
    page("1026450101", "循环里的数组");
    records.shell = shell.get();
    shell->services().provide<display::Records>(&records);
    // The report and its template are shown by the pane's owner.
    shell->showPages = true;
    shell->timer("Timer5")->setInterval(20);
    // The pane the pages live in, as the window's start-up shows it.
    shell->show("usekz");
  }
  void page(const QString& code, const QString& body) {
    const QString path = root.path("pages/" + code + ".htm");
    testsupport::writeFile(path, ("<html><head><meta charset=utf-8></head><body><p>" + body + "</p></body></html>").toUtf8());
    records.pages.insert(code, path);
  }
  search::Smart& smart() { return panel->smart(); }
  void boxes(const QList<int>& on) {
    for (int i = 0; i <= 10; ++i) shell->ctl<QCheckBox>("Check4", i)->setChecked(on.contains(i));
  }
  // "高级", "数据智能查询", the keyword, "数据智能检索".
  void query(const QString& keyword) {
    click("Command9");
    click("Command27");
    shell->ctl<QComboBox>("Combo5")->setEditText(keyword);
    click("Command30");
  }
  bool queried() {
    return testsupport::waitFor([this] { return !smart().querying(); });
  }
  bool extracted() {
    return testsupport::waitFor([this] { return !smart().extracting() && smart().reportShown(); });
  }
  // A query afresh, its records not yet opened, and its tree made.
  bool queryAgain(const QString& keyword) {
    records.opened.clear();
    query(keyword);
    return queried();
  }
  // The run waits for the page of the record `code`.
  bool waitingOn(const QString& code) {
    return testsupport::waitFor([&] { return smart().waitingForPage() && records.opened.endsWith(code); });
  }
  // "自动批量数据检索" over the keywords in the keyword box, its panel shown,
  // then its way back ("返回").
  bool retrieved(const QString& keywords) {
    {
      auto* box = shell->ctl<QComboBox>("Combo2");
      const QSignalBlocker quiet(box);
      box->setEditText(keywords);
    }
    click("Command14");
    if (!testsupport::waitFor([this] { return !panel->batchOptions().retrieving(); })) return false;
    if (!shell->isVisible("Frame18")) return false;
    click("Command25");
    return true;
  }
  // The run's page timeout, fired by the tests rather than waited for.
  QTimer* pageTimeout() { return smart().findChild<QTimer*>("pageTimeout"); }
  QStringList tree() {
    QStringList out;
    auto* t = shell->ctl<QTreeWidget>("TreeView1");
    for (QTreeWidgetItemIterator it(t); *it; ++it) out << (*it)->data(0, Qt::UserRole).toString();
    return out;
  }
};

}  // namespace

TEST(Smart, TheStartPanelTakesThePlaceOfTheKeywordPanel) {
  Host h;
  h.click("Command9");
  h.click("Command27");
  EXPECT_TRUE(h.shell->isVisible("Frame19"));
  EXPECT_FALSE(h.shell->isVisible("Frame15"));
  for (const char* name : {"Command27", "Command14", "Command15"}) EXPECT_FALSE(h.shell->isVisible(name)) << name;
  EXPECT_TRUE(h.shell->isVisible("Frame9"));
  h.click("Command31");
  EXPECT_FALSE(h.shell->isVisible("Frame19"));
  EXPECT_TRUE(h.shell->isVisible("Frame15"));
  EXPECT_TRUE(h.shell->isVisible("Command27"));
  // The last box unchecked checks box 0 again.
  h.boxes({2});
  h.click("Check4", 2);
  EXPECT_EQ(h.smart().checkedBoxes(), QList<int>{0});
}

// The maintenance buttons ("修改文件夹" Command16, the export tool's
// Command17) stay the maintenance shortcut's: the back buttons of the query
// centre show neither, and in maintenance mode "修改文件夹" covers nothing of
// the search row.
TEST(Smart, TheBackButtonsLeaveTheMaintenanceButtonsAlone) {
  Host h(Host::kPanels | mainwindow::PanelKind::Links);
  auto maintenanceShown = [&] { return h.shell->isVisible("Command16") || h.shell->isVisible("Command17"); };
  for (int round = 0; round < 2; ++round) {
    h.click("Command9");
    h.click("Command27");
    h.click("Command31");
    EXPECT_FALSE(maintenanceShown());
  }
  QTest::keyClick(h.shell.get(), Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(h.shell->isVisible("Command16"));
  for (const char* name : {"Label13", "Combo3", "Label12", "Combo2", "Command3", "Command9", "Picture13"})
    EXPECT_EQ(testsupport::coverAt(h.c(name)), nullptr) << name;
  EXPECT_EQ(testsupport::coverAt(h.c("Command16")), nullptr);
  EXPECT_TRUE(h.shell->rect().contains(QRect(h.c("Command16")->mapTo(h.shell.get(), QPoint(0, 0)), h.c("Command16")->size())));
  h.click("Command27");
  h.click("Command31");
  EXPECT_TRUE(h.shell->isVisible("Command16"));
}

TEST(Smart, KeywordsThatRunNothing) {
  Host h;
  testsupport::MessageRecorder rec;
  h.query("x");
  EXPECT_EQ(rec.messages.at(0).text, "输入的查询内容应大于两个字节！！！");
  EXPECT_FALSE(h.smart().querying());
  EXPECT_FALSE(h.shell->service<search::Batch>()->offScreen());
  // Boxes 3 and 4 alone query no table: the bar goes, the browser mode
  // comes back and the user is told.
  h.boxes({3, 4});
  h.shell->setText("Text7", "数组");
  h.click("Command34");
  ASSERT_TRUE(h.queried());
  EXPECT_TRUE(h.tree().isEmpty());
  EXPECT_FALSE(h.shell->isVisible("Frame21"));
  EXPECT_FALSE(h.shell->service<search::Batch>()->offScreen());
  EXPECT_EQ(rec.messages.at(1).text, "没有检索到数据!!");
  // A refused character empties the box.
  h.shell->setText("Text7", "a[b");
  EXPECT_EQ(h.shell->text("Text7"), "");
  EXPECT_EQ(rec.messages.at(2).text, search::kRefusedText);
}

TEST(Smart, TheRunReadsEveryNodeAndBuildsTheReport) {
  Host h;
  h.boxes({0});
  h.query("数组");
  ASSERT_TRUE(h.queried());
  EXPECT_EQ(h.tree(), (QStringList{"a2621", "n1026410101", "n1026410102", "n1026410103"}));
  EXPECT_TRUE(h.shell->service<search::Batch>()->offScreen());
  EXPECT_EQ(h.shell->state().highlight1, "数组");
  ASSERT_TRUE(h.extracted());
  // Nodes 1 to 4, each once; hits 50 apart share a line, 150 apart do not.
  EXPECT_EQ(h.records.opened, (QStringList{"1026410101", "1026410102", "1026410103"}));
  const QStringList& lines = h.smart().report().lines;
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[0], "应用类别:技术中心标题中包含 数组 条数：3");
  EXPECT_EQ(lines[1], "---------数组 一------------");
  EXPECT_TRUE(lines[2].startsWith("######     ") && lines[2].count("数组") == 2) << lines[2].toStdString();
  EXPECT_EQ(lines[3], "---------数组 二------------");
  EXPECT_TRUE(lines[4].startsWith("######     数组"));
  EXPECT_TRUE(lines[5].startsWith("######     "));
  EXPECT_EQ(lines[6], "---------数组 三------------");
  EXPECT_EQ(h.smart().report().hitcount, 3);
  // The run's end: the report is the current query, the window is back.
  EXPECT_EQ(h.smart().slots().current().lines, lines);
  EXPECT_FALSE(h.shell->service<search::Batch>()->offScreen());
  EXPECT_FALSE(h.shell->isVisible("Frame21"));
  EXPECT_FALSE(h.shell->timer("Timer5")->isActive());
  EXPECT_EQ(h.shell->ctl<platform::PageView>("WebBrowser1")->location(), h.smart().reportPath());
  EXPECT_TRUE(h.shell->isVisible("WebBrowser1"));
  EXPECT_TRUE(h.shell->isVisible("Frame20"));
}

// The run goes on as soon as a page's text is read: with no tick of
// Timer5 during the run, it still reaches the end with the same report.
TEST(Smart, TheRunStepsAsSoonAsEachPageIsRead) {
  Host h;
  h.shell->timer("Timer5")->setInterval(3600 * 1000);
  h.boxes({0});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(h.queryAgain("数组"));
    ASSERT_TRUE(h.extracted());
    EXPECT_EQ(h.records.opened, (QStringList{"1026410101", "1026410102", "1026410103"}));
    EXPECT_EQ(h.smart().report().lines.size(), 7);
    EXPECT_EQ(h.smart().report().hitcount, 3);
    EXPECT_FALSE(h.shell->timer("Timer5")->isActive());
  }
}

// A page that never arrives: when the run's page timeout ends the wait, the
// record keeps its title line alone and the run goes on with the next node.
// The timeout is fired here rather than waited for.
TEST(Smart, APageThatNeverArrivesLeavesItsTitleLineAlone) {
  Host h;
  h.shell->timer("Timer5")->setInterval(3600 * 1000);
  h.records.withheld = {"1026410102"};
  QTimer* timeout = h.pageTimeout();
  ASSERT_NE(timeout, nullptr);
  EXPECT_EQ(timeout->interval(), 8000);
  h.boxes({0});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(h.queryAgain("数组"));
    ASSERT_TRUE(h.waitingOn("1026410102"));
    // Still waiting a moment later: nothing but the timeout ends this wait.
    QTest::qWait(200);
    EXPECT_TRUE(h.smart().waitingForPage());
    ASSERT_TRUE(timeout->isActive());
    QMetaObject::invokeMethod(timeout, "timeout");
    ASSERT_TRUE(h.extracted());
    EXPECT_EQ(h.records.opened, (QStringList{"1026410101", "1026410102", "1026410103"}));
    const QStringList& lines = h.smart().report().lines;
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], "---------数组 二------------");
    EXPECT_EQ(lines[4], "---------数组 三------------");
    EXPECT_EQ(h.smart().report().hitcount, 1);
    EXPECT_FALSE(timeout->isActive());
    EXPECT_FALSE(h.shell->timer("Timer5")->isActive());
  }
}

// The page of a record whose wait has ended arrives late, while the run
// waits for the next record's: it is no answer for that record.
TEST(Smart, ALatePageIsNotTheNextRecords) {
  Host h;
  h.shell->timer("Timer5")->setInterval(3600 * 1000);
  h.records.withheld = {"1026410101", "1026410102"};
  QTimer* timeout = h.pageTimeout();
  ASSERT_NE(timeout, nullptr);
  auto* off = h.shell->ctl<platform::PageView>("WebBrowser2");
  h.boxes({0});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(h.queryAgain("数组"));
    ASSERT_TRUE(h.waitingOn("1026410101"));
    QMetaObject::invokeMethod(timeout, "timeout");
    ASSERT_TRUE(h.waitingOn("1026410102"));
    const QString late = h.records.pages.value("1026410101");
    QSignalSpy loaded(off, &platform::PageView::loadFinished);
    off->navigate(late);
    ASSERT_TRUE(testsupport::waitFor([&] { return !loaded.isEmpty() && !off->loading(); }));
    QTest::qWait(300);
    EXPECT_TRUE(h.smart().waitingForPage());
    EXPECT_EQ(h.records.opened, (QStringList{"1026410101", "1026410102"}));
    QMetaObject::invokeMethod(timeout, "timeout");
    ASSERT_TRUE(h.extracted());
    EXPECT_EQ(h.smart().report().lines,
              (QStringList{"应用类别:技术中心标题中包含 数组 条数：3", "---------数组 一------------",
                           "---------数组 二------------", "---------数组 三------------"}));
    EXPECT_EQ(h.smart().report().hitcount, 0);
  }
}

// A record node the user clicks while the run waits for a page: the walk
// goes on with the node after the one chosen, once the wait is over.
TEST(Smart, ANodeChosenDuringTheRunMovesTheWalkOn) {
  Host h;
  testsupport::MessageRecorder rec;
  h.shell->timer("Timer5")->setInterval(3600 * 1000);
  h.records.withheld = {"1026410101"};
  QTimer* timeout = h.pageTimeout();
  ASSERT_NE(timeout, nullptr);
  auto* tree = h.shell->ctl<QTreeWidget>("TreeView1");
  auto node = [&](int i) {
    QTreeWidgetItemIterator it(tree);
    while (--i > 0) ++it;
    return *it;
  };
  const QString group = "应用类别:技术中心标题中包含 数组 条数：3";
  const QString one = "---------数组 一------------", two = "---------数组 二------------",
                three = "---------数组 三------------";
  struct Case {
    const char* name;
    int chosen;  // the node clicked while node 2's page is awaited
    QStringList opened;
    QStringList headings;  // the report's lines that are no hit lines
    int hits;
  };
  h.boxes({0});
  for (const Case& c : {Case{"a later record: the one after it is next", 3, {"1026410101", "1026410103"},
                             {group, one, three}, 0},
                        Case{"the record being read: nothing skipped", 2,
                             {"1026410101", "1026410102", "1026410103"}, {group, one, two, three}, 2},
                        Case{"the last record: the run ends", 4, {"1026410101"}, {group, one}, 0}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(h.queryAgain("数组"));
    ASSERT_TRUE(h.waitingOn("1026410101"));
    testsupport::click(tree->viewport(), tree->visualItemRect(node(c.chosen)).center());
    EXPECT_EQ(tree->currentItem(), node(c.chosen));
    EXPECT_TRUE(h.smart().waitingForPage());
    QMetaObject::invokeMethod(timeout, "timeout");
    ASSERT_TRUE(h.extracted());
    EXPECT_EQ(h.records.opened, c.opened);
    QStringList headings;
    for (const QString& line : h.smart().report().lines)
      if (!line.startsWith("######")) headings << line;
    EXPECT_EQ(headings, c.headings);
    EXPECT_EQ(h.smart().report().hitcount, c.hits);
    EXPECT_EQ(h.smart().slots().current().lines, h.smart().report().lines);
    EXPECT_FALSE(h.shell->timer("Timer5")->isActive());
  }
  EXPECT_TRUE(rec.messages.empty());
}

TEST(Smart, ACancelStopsTheRunWithoutAReport) {
  Host h;
  h.boxes({0});
  h.query("数组");
  ASSERT_TRUE(h.queried());
  ASSERT_TRUE(testsupport::waitFor([&] { return h.records.opened.size() >= 1; }));
  h.click("Picture4");
  EXPECT_FALSE(h.smart().extracting());
  EXPECT_FALSE(h.shell->timer("Timer5")->isActive());
  EXPECT_FALSE(h.shell->service<search::Batch>()->offScreen());
  EXPECT_FALSE(h.shell->isVisible("Frame21"));
  const int lines = int(h.smart().report().lines.size());
  QTest::qWait(500);
  // Nothing more is gathered, and no report became the current one.
  EXPECT_EQ(h.smart().report().lines.size(), lines);
  EXPECT_TRUE(h.smart().slots().current().lines.isEmpty());
  EXPECT_EQ(h.records.opened.size(), 1);
  // A part of a report cannot be saved.
  EXPECT_FALSE(h.c("Command33")->isEnabled());
  h.smart().Command33_Click();
  EXPECT_EQ(h.shell->ctl<QListWidget>("List2")->count(), 0);
  // The next query starts afresh.
  h.query("数组");
  ASSERT_TRUE(h.queried());
  ASSERT_TRUE(h.extracted());
  EXPECT_EQ(h.smart().report().lines.size(), 7);
}

TEST(Smart, ACancelDuringTheTableQueriesBuildsNoTree) {
  Host h;
  h.query("数组");
  h.click("Picture4");
  EXPECT_FALSE(h.smart().querying());
  QTest::qWait(300);
  EXPECT_TRUE(h.tree().isEmpty());
  EXPECT_FALSE(h.smart().extracting());
  EXPECT_TRUE(h.records.opened.isEmpty());
}

TEST(Smart, SavedReportsComeBackWithoutAQuery) {
  Host h;
  testsupport::MessageRecorder rec;
  h.boxes({0, 1});
  h.query("数组");
  ASSERT_TRUE(h.queried());
  // While the run gathers, its report cannot be saved.
  EXPECT_TRUE(h.smart().extracting());
  EXPECT_FALSE(h.c("Command33")->isEnabled());
  ASSERT_TRUE(h.extracted());
  EXPECT_TRUE(h.c("Command33")->isEnabled());
  const search::Report first = h.smart().report();
  const QStringList firstTree = h.tree();
  h.click("Command33");
  h.click("Command33");  // the same keyword is saved once
  auto* list = h.shell->ctl<QListWidget>("List2");
  EXPECT_EQ(list->count(), 1);
  EXPECT_FALSE(h.shell->isVisible("Text8"));

  h.shell->setText("Text7", "循环");
  h.click("Command34");
  ASSERT_TRUE(h.queried());
  ASSERT_TRUE(h.extracted());
  EXPECT_EQ(h.smart().report().keyword, "循环");

  // The list's item clicked: the question alone (no box with its index);
  // Yes shows its report, and the tree its query's results. Twice.
  const QStringList secondTree = h.tree();
  ASSERT_NE(secondTree, firstTree);
  const auto clickItem = [&] { testsupport::click(list->viewport(), list->visualItemRect(list->item(0)).center()); };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    rec.messages.clear();
    rec.answers = {platform::Answer::Yes};
    clickItem();
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "查看该记录内容吗?");
    EXPECT_EQ(h.smart().report().lines, first.lines);
    EXPECT_EQ(h.tree(), firstTree);
    ASSERT_TRUE(h.extracted());
    // No shows the current query instead, with its tree.
    rec.answers = {platform::Answer::No};
    clickItem();
    EXPECT_EQ(h.smart().report().keyword, "循环");
    EXPECT_EQ(h.tree(), secondTree);
    ASSERT_TRUE(h.extracted());
  }

  // The saved keyword again: no query, the saved report at once.
  const int opened = int(h.records.opened.size());
  h.shell->setText("Text7", "数组");
  h.click("Command34");
  EXPECT_FALSE(h.smart().querying());
  EXPECT_EQ(h.smart().report().lines, first.lines);
  EXPECT_EQ(h.smart().slots().current().keyword, "数组");
  EXPECT_FALSE(h.shell->service<search::Batch>()->offScreen());
  EXPECT_FALSE(h.shell->isVisible("Frame21"));
  EXPECT_EQ(h.records.opened.size(), opened);
  // "当前查询" answered No leaves the page empty and the option off.
  rec.answers = {platform::Answer::No};
  h.smart().Option6_Click();
  EXPECT_FALSE(h.shell->isVisible("WebBrowser1"));
  // Answered Yes after the reuse: the saved report the reuse took, through
  // the list's own steps (the question, Yes again).
  rec.messages.clear();
  rec.answers = {platform::Answer::Yes, platform::Answer::Yes};
  h.smart().Option6_Click();
  ASSERT_EQ(rec.messages.size(), 2u);
  EXPECT_EQ(rec.messages[1].text, "查看该记录内容吗?");
  EXPECT_EQ(h.tree(), firstTree);
  EXPECT_EQ(h.smart().report().lines, first.lines);
  EXPECT_EQ(h.smart().report().keyword, "数组");
  ASSERT_TRUE(h.extracted());
}


TEST(Smart, SpeedWordsAndAutomaticBrowsing) {
  Host h;
  QTimer* t5 = h.shell->timer("Timer5");
  struct Speed {
    const char* word;
    int interval;
  };
  t5->setInterval(2000);
  for (const Speed& k : {Speed{"快速", 500}, Speed{"较快", 1000}, Speed{"中速", 2000}, Speed{"较慢", 4000},
                         Speed{"慢速", 6000}, Speed{"非常慢", 15000}, Speed{"很快", 15000}}) {
    SCOPED_TRACE(k.word);
    h.smart().setautospeed(k.word);
    EXPECT_EQ(t5->interval(), k.interval);
    EXPECT_TRUE(t5->isActive());
  }
  t5->stop();
  t5->setInterval(20);

  // The browsing walk over a tree of four nodes (a group and three records).
  h.boxes({0});
  h.query("数组");
  ASSERT_TRUE(h.queried());
  ASSERT_TRUE(h.extracted());
  h.shell->state().browsermode = "00";
  auto* tree = h.shell->ctl<QTreeWidget>("TreeView1");
  auto node = [&](int i) {
    QTreeWidgetItemIterator it(tree);
    while (--i > 0) ++it;
    return *it;
  };
  struct Walk {
    const char* name;
    int selected;
    int step;
    int next;
    const char* opened;  // "" for none
  };
  for (const Walk& w : {Walk{"on, forward", 2, 1, 3, "1026410102"}, Walk{"on, backward", 2, -1, 1, "2621"},
                        Walk{"at the end, back to node 2", 3, 1, 2, ""},
                        Walk{"at the start, to the node before the last", 1, 1, 2, ""}}) {
    SCOPED_TRACE(w.name);
    h.records.opened.clear();
    tree->setCurrentItem(node(w.selected));
    h.shell->state().browsestep = w.step;
    h.smart().Timer5_Timer();
    EXPECT_EQ(tree->currentItem(), node(w.next));
    EXPECT_EQ(h.records.opened.join(","), w.opened);
  }
}

TEST(Smart, ExtractionStartsOverTheSmartQueryTreeOnly) {
  Host h;
  testsupport::MessageRecorder rec;
  h.click("Command9");
  EXPECT_FALSE(h.smart().Command15_Click());
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "请先用“数据智能查询”查询一个关键字，再自动提取关键数据。");
  h.boxes({0});
  h.query("数组");
  ASSERT_TRUE(h.queried());
  ASSERT_TRUE(h.extracted());
  // Back to the query centre, then the extraction over the same tree.
  h.click("Command32");
  EXPECT_TRUE(h.shell->isVisible("Command15"));
  h.records.opened.clear();
  h.click("Command15");
  EXPECT_TRUE(h.smart().extracting());
  EXPECT_TRUE(h.shell->service<search::Batch>()->offScreen());
  ASSERT_TRUE(h.extracted());
  EXPECT_EQ(h.records.opened.size(), 3);
  EXPECT_EQ(h.smart().report().lines.size(), 7);
  EXPECT_EQ(rec.messages.size(), 1u);
  const QStringList queried = h.tree();

  // A batch retrieval takes the tree; back in the query centre the
  // extraction runs over the smart query's own results again. Twice.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    h.click("Command32");  // back to the query centre
    ASSERT_TRUE(h.retrieved("数组 循环"));
    h.records.opened.clear();
    h.click("Command15");
    EXPECT_TRUE(h.smart().extracting());
    ASSERT_TRUE(h.extracted());
    EXPECT_EQ(h.records.opened.size(), 3);
    EXPECT_EQ(h.tree(), queried);
    EXPECT_EQ(rec.messages.size(), 1u);
  }
}

// The result tree starts under the continue panel on every road to it:
// after the smart query, and after "自动提取关键数据" from the query centre,
// also once the batch retrieval has laid the tree under its own shorter
// panel or a sub-section switch has put it back under the section caption.
// Its first row lies below the panel and takes a click. Twice.
TEST(Smart, TheResultTreeStartsBelowTheContinuePanel) {
  Host h;
  h.boxes({0});
  auto* tree = h.shell->ctl<QTreeWidget>("TreeView1");
  QWidget* panel = h.c("Frame20");
  const auto extractAgain = [&] {
    h.click("Command15");
    ASSERT_TRUE(h.extracted());
  };
  const auto retrieveFirst = [&] {
    ASSERT_TRUE(h.retrieved("数组 循环"));
    extractAgain();
  };
  struct Road {
    const char* name;
    std::function<void()> take;
  } roads[] = {
      {"the smart query", [&] {
         h.query("数组");
         ASSERT_TRUE(h.queried());
         ASSERT_TRUE(h.extracted());
       }},
      {"the extraction from the query centre", extractAgain},
      {"the extraction after a batch retrieval", retrieveFirst},
      {"the extraction after a sub-section switch", [&] {
         h.click("Image9", h.shell->state().activetab == "2" ? 1 : 2);
         h.click("Command9");
         extractAgain();
       }},
  };
  h.shell->panels().navigation->setlabelall();
  for (int round = 0; round < 2; ++round) {
    for (const Road& r : roads) {
      SCOPED_TRACE(std::string(r.name) + " #" + std::to_string(round));
      r.take();
      ASSERT_TRUE(tree->isVisible());
      ASSERT_TRUE(panel->isVisible());
      QTreeWidgetItem* first = tree->topLevelItem(0);
      ASSERT_TRUE(first);
      const QRect row = tree->visualItemRect(first);
      const int rowTop = tree->viewport()->mapTo(h.shell.get(), row.topLeft()).y();
      const int panelBottom = panel->mapTo(h.shell.get(), QPoint(0, panel->height())).y();
      EXPECT_GE(rowTop, panelBottom);
      testsupport::click(tree->viewport(), row.center());
      EXPECT_EQ(tree->currentItem(), first);
      h.click("Command32");  // back to the query centre
    }
  }
}

// A report is no record's page: the code view's toggle of the record shown
// before goes with it (a click on it hid the report and showed an empty
// pane). "继续查询" after a step back, then after a step forward, to a
// record with code.
TEST(Smart, AReportTakesTheCodeViewAway) {
  Host h(Host::kPanels | mainwindow::PanelKind::Resources);
  testsupport::MessageRecorder rec;
  {
    auto content = searchtest::openContent(h.root);
    content->run("insert into slzx (xxbh, name) values (?, ?)", "10264501", "实例");
    content->run("insert into slzx (xxbh, name) values (?, ?)", "102645010001", "代码一");
    content->run("insert into slzx (xxbh, name) values (?, ?)", "102645010002", "代码二");
  }
  for (const char* code : {"102645010001", "102645010002"})
    testsupport::writeFile(h.root.path(QStringLiteral("cadrum/7078991652/%1.htm").arg(code)),
                           "<html><body>\r\n<p class=a1>echo 1;</p>\r\n</body></html>\r\n");
  const auto toggleShown = [&] { return h.shell->isVisible("Picture16", 0) && h.c("Picture16", 0)->isEnabled(); };
  // The resource library's tab, its examples library: both records clicked
  // in its tree, each shows its toggle.
  h.shell->panels().navigation->setlabelall();
  h.click("Image9", 2);
  auto* tree = h.shell->ctl<QTreeWidget>("TreeView1");
  ASSERT_TRUE(testsupport::waitFor([&] { return tree->topLevelItemCount() > 0; }));
  tree->expandItem(tree->topLevelItem(0));
  for (const QString code : {"102645010001", "102645010002"}) {
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString().endsWith(code)) item = *it;
    ASSERT_TRUE(item) << code.toStdString();
    testsupport::click(tree->viewport(), tree->visualItemRect(item).center());
    ASSERT_TRUE(toggleShown()) << code.toStdString();
  }
  h.boxes({0});
  h.query("数组");
  ASSERT_TRUE(h.queried());
  ASSERT_TRUE(h.extracted());
  EXPECT_FALSE(toggleShown());
  for (const int step : {0, 1}) {  // the page toolbar's "后退", then "前进"
    SCOPED_TRACE(step);
    h.click("Label2", step);
    ASSERT_TRUE(toggleShown());
    ASSERT_TRUE(h.shell->isVisible("Frame20"));
    h.click("Command34");  // "继续查询"
    ASSERT_TRUE(h.queried());
    ASSERT_TRUE(h.extracted());
    EXPECT_FALSE(toggleShown());
    EXPECT_EQ(h.shell->state().codefound, 0);
    EXPECT_TRUE(h.shell->isVisible("WebBrowser1"));
    EXPECT_EQ(h.shell->ctl<platform::PageView>("WebBrowser1")->location(), h.smart().reportPath());
  }
  EXPECT_TRUE(rec.messages.empty());
}

TEST(Smart, ASectionSwitchEndsTheRun) {
  Host h;
  h.shell->state().activetab = "2";
  h.boxes({0});
  h.query("数组");
  ASSERT_TRUE(h.queried());
  ASSERT_TRUE(testsupport::waitFor([&] { return h.records.opened.size() >= 1; }));
  h.shell->service<navigation::Sections>()->switchSection(1);
  EXPECT_FALSE(h.shell->service<search::Batch>()->offScreen());
  EXPECT_FALSE(h.shell->timer("Timer5")->isActive());
  // The extraction can start again over a new smart-query tree.
  h.query("数组");
  ASSERT_TRUE(h.queried());
  ASSERT_TRUE(h.extracted());
  EXPECT_EQ(h.smart().report().lines.size(), 7);
}

TEST(Smart, AMissingReportTemplateIsNamed) {
  Host h;
  testsupport::MessageRecorder rec;
  QFile::remove(h.root.path("cadrum/5617890123/453673655535.htm"));
  h.boxes({0});
  h.query("数组");
  ASSERT_TRUE(h.queried());
  ASSERT_TRUE(testsupport::waitFor([&] { return !rec.messages.empty(); }));
  EXPECT_TRUE(rec.messages[0].text.startsWith("无法读取报表模板："));
  EXPECT_TRUE(rec.messages[0].text.contains("453673655535.htm"));
  // The run goes on and its lines are kept for a later report.
  ASSERT_TRUE(testsupport::waitFor([&] { return !h.smart().extracting(); }));
  EXPECT_EQ(h.smart().slots().current().lines.size(), 7);
  // Said once: the report built again at the run's end says nothing more.
  EXPECT_FALSE(testsupport::waitFor([&] { return rec.messages.size() > 1; }, 2000));
  EXPECT_EQ(rec.messages.size(), 1u);
  EXPECT_FALSE(!h.c("usekz")->isEnabled());
  EXPECT_FALSE(h.shell->service<search::Batch>()->offScreen());
}

// A smart query whose table cannot be read says so, naming the file; the
// continue panel stays usable and a second query says it again.
TEST(Smart, AQueryThatFailsNamesTheFile) {
  Host h;
  testsupport::MessageRecorder rec;
  searchtest::openContent(h.root)->exec("drop table jszx");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    rec.messages.clear();
    h.query("数组");
    ASSERT_TRUE(h.queried());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("无法查询："))) << rec.messages[0].text.toStdString();
    EXPECT_TRUE(rec.messages[0].text.contains(QLatin1String("tvcd.mdb")));
    EXPECT_TRUE(h.c("Frame20")->isEnabled());
    EXPECT_FALSE(h.smart().extracting());
    h.click("Command32");  // back to the query centre
  }
}

// A double click on the wait bar stops a run wholly, as its click does.
TEST(Smart, TheWaitBarsDoubleClickStopsTheRun) {
  Host h;
  h.boxes({0});
  h.shell->timer("Timer5")->setInterval(3600 * 1000);
  h.query("数组");
  ASSERT_TRUE(h.queried());
  ASSERT_TRUE(testsupport::waitFor([&] { return h.records.opened.size() >= 1; }));
  // A double click as the user makes it: its first click is the cancel,
  // which hides the bar, so its second press finds no bar to stop again.
  QWidget* bar = h.c("Picture4");
  testsupport::click(bar);
  if (!bar->isHidden()) QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->rect().center());
  EXPECT_FALSE(h.smart().extracting());
  EXPECT_FALSE(h.shell->timer("Timer5")->isActive());
  EXPECT_FALSE(h.shell->isVisible("Frame21"));
  EXPECT_FALSE(h.shell->service<search::Batch>()->offScreen());
  // The next query runs whole.
  h.shell->timer("Timer5")->setInterval(20);
  h.query("数组");
  ASSERT_TRUE(h.queried());
  ASSERT_TRUE(h.extracted());
  EXPECT_EQ(h.smart().report().lines.size(), 7);
}

// The run says when it starts and when it ends, once each, however it
// ends; run again in the same window it says so again (a listener that
// heard a second start, or no end, would leave its controls wrong).
TEST(Smart, TheRunAnnouncesItsStartAndEndOnceHoweverItEnds) {
  struct Case {
    const char* name;
    std::function<void(Host&)> end;  // nothing: the run ends by itself
  };
  const Case cases[] = {
      {"read to its end", nullptr},
      {"the wait bar's cancel", [](Host& h) { h.click("Picture4"); }},
      {"a section switch", [](Host& h) { h.shell->service<navigation::Sections>()->switchSection(1); }},
  };
  Host h;
  h.shell->state().activetab = "2";
  auto* batch = h.shell->service<search::Batch>();
  QSignalSpy said(batch, &search::Batch::batchRunChanged);
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
      said.clear();
      h.boxes({0});
      h.query("数组");
      ASSERT_TRUE(h.queried());
      if (c.end) {
        ASSERT_TRUE(testsupport::waitFor([&] { return h.records.opened.size() >= 1; }));
        c.end(h);
      } else {
        ASSERT_TRUE(h.extracted());
      }
      EXPECT_FALSE(batch->running());
      ASSERT_EQ(said.size(), 2);
      EXPECT_TRUE(said[0][0].toBool());
      EXPECT_FALSE(said[1][0].toBool());
      h.records.opened.clear();
    }
  }
}

// "查询记录" over the continue panel (a report on screen): the history's
// lines stand below the panel, whole, and its first keyword line takes a
// click at its place (its sort row stood at the foot over an empty list,
// the lines under the panel). Twice, each over a new query.
TEST(Smart, TheSearchHistoryStandsBelowTheContinuePanel) {
  Host h;
  // Two keywords searched from the search row: the history holds them.
  for (const char* keyword : {"循环", "数组"}) {
    h.shell->ctl<QComboBox>("Combo2")->setEditText(QString::fromUtf8(keyword));
    h.click("Command3");
    ASSERT_TRUE(testsupport::waitFor([&] { return !h.panel->keywords().searching(); }));
  }
  h.boxes({0});
  auto* history = h.c<QListWidget>("dataList6");
  QWidget* panel = h.c("Frame20");
  QWidget* list = h.c("datalist2");
  const int listTop = list->y();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    h.query("数组");
    ASSERT_TRUE(h.queried());
    ASSERT_TRUE(h.extracted());
    ASSERT_TRUE(panel->isVisible());
    h.click("Command99");
    ASSERT_TRUE(history->isVisible());
    ASSERT_EQ(history->count(), 3);
    const int panelBottom = panel->mapTo(h.shell.get(), QPoint(0, panel->height())).y();
    for (int i = 0; i < history->count(); ++i) {
      const QRect line = history->visualItemRect(history->item(i));
      EXPECT_TRUE(history->viewport()->rect().contains(line)) << "line " << i << " is cut off";
      EXPECT_GE(history->viewport()->mapTo(h.shell.get(), line.topLeft()).y(), panelBottom) << "line " << i;
    }
    testsupport::click(history->viewport(), history->visualItemRect(history->item(1)).center());
    EXPECT_EQ(history->currentRow(), 1);
    h.click("Command99");  // closed again
    EXPECT_FALSE(history->isVisible());
    h.click("Command32");  // back to the query centre
    // The list and the history stand where they stood before the panel.
    EXPECT_EQ(list->y(), listTop);
    EXPECT_EQ(history->y(), listTop);
  }
}

// The report's page lies in a folder of its own in the temporary folder,
// made at the first report and gone with the window. What a program killed
// meanwhile left there goes when the next window makes its folder; one that
// another running program holds stays. Two windows in a row, each with a
// killed program's leftover and two reports (the second in the first's
// folder).
TEST(Smart, TheReportsFolderGoesWithTheWindowAndAKilledProgramsWithTheNextReport) {
  QTemporaryDir tmp;
  const testsupport::EnvFor tmpdir("TMPDIR", tmp.path());
  const QString prefix = QString::fromLatin1(search::Smart::kReportFolderPrefix);
  const QString held = prefix + "h3ld00";
  QDir().mkpath(tmp.filePath(held));
  testsupport::FolderHolder other(tmp.filePath(held));
  ASSERT_TRUE(other.holding());
  const auto folders = [&] {
    QStringList out = QDir(tmp.path()).entryList({prefix + '*'}, QDir::Dirs | QDir::NoDotAndDotDot);
    out.sort();
    return out;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round + 1);
    const QString left = prefix + QStringLiteral("k1ll3%1").arg(round);
    testsupport::writeFile(tmp.filePath(left + "/report.htm"), "<p>old</p>");
    QString own;
    {
      Host h;
      EXPECT_TRUE(h.smart().reportPath().isEmpty()) << "no folder before the first report";
      for (int shown = 0; shown < 2; ++shown) {
        SCOPED_TRACE(shown + 1);
        h.boxes({0});
        h.query("数组");
        ASSERT_TRUE(h.queried());
        ASSERT_TRUE(h.extracted());
        const QString report = h.smart().reportPath();
        EXPECT_EQ(h.shell->ctl<platform::PageView>("WebBrowser1")->location(), report);
        own = QFileInfo(report).dir().dirName();
        EXPECT_EQ(QFileInfo(report).absolutePath(), tmp.filePath(own));
        QStringList expected = {held, own};
        expected.sort();
        EXPECT_EQ(folders(), expected) << "the killed program's went, the held one stays";
      }
    }
    EXPECT_EQ(folders(), QStringList{held}) << "the report's folder went with the window";
  }
}
