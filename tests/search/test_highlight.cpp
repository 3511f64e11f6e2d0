// Marking the search keywords in real pages: the count and its caption, the
// page's own text kept, quick against gradual marking, the mode buttons, and
// the tick that waits for the page being loaded.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "display/panel.h"
#include "frame/mainframe.h"
#include "platform/pageview.h"
#include "search/advanced.h"
#include "search/highlight.h"
#include "search/panel.h"
#include "search/keywordsearch.h"
#include "search/indexcheck.h"
#include "search/index.h"
#include "searchfixture.h"
#include "shellhost.h"
#include "support/click.h"
#include "support/fakeshell.h"
#include "support/wait.h"

namespace {

struct Host {
  testsupport::DataRoot root;
  store::Globals g;
  std::unique_ptr<testsupport::FakeShell> shell;
  search::Highlight* hl = nullptr;
  platform::PageView* page = nullptr;
  QTemporaryDir pages;
  int written = 0;

  Host() {
    root.builder().writeOtherDatabases();
    search::buildIndex(*searchtest::openContent(root));
    g = root.globals();
    shell = std::make_unique<testsupport::FakeShell>(g, mainwindow::PanelKind::Search | mainwindow::PanelKind::Display);
    hl = &shell->panels().search->highlight();
    page = shell->ctl<platform::PageView>("WebBrowser1");
    shell->show();
    shell->show("WebBrowser1");
    shell->layout().setWidth("WebBrowser1", 6000);
    shell->layout().setHeight("WebBrowser1", 3000);
    shell->applyLayout();
    testsupport::require(QTest::qWaitForWindowExposed(shell.get(), testsupport::waitBudgetMs()), "the window shown");
    testsupport::require(QTest::qWaitFor([this] { return !shell->panels().search->indexCheck().checkingIndex(); }, testsupport::waitBudgetMs()), "the index checked");
  }
  shell::MainState& st() { return shell->state(); }
  QTimer* timer() { return shell->timer("Timer3"); }
  QAbstractButton* mode(int i) { return shell->ctl<QAbstractButton>("check1", i); }
  // The page toolbar's marking modes are the display panel's.
  display::Panel& modes() { return *shell->panels().display; }
  QString label7() { return shell->text("Label7"); }
  QString write(const QString& body) {
    const QString path = pages.path() + QStringLiteral("/%1.htm").arg(++written);
    testsupport::writeFile(path, (QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>") + body +
                                  QStringLiteral("</body></html>"))
                                     .toUtf8());
    return path;
  }
  // Navigates; whether the page loaded.
  [[nodiscard]] bool load(const QString& body) { return testsupport::loadPage(*page, write(body)); }
  // The page's answer (the test ends when none comes).
  QVariant eval(const QString& script) { return *testsupport::evaluate(*page, script); }
  QString bodyText() { return eval("document.body.innerText").toString(); }
  int spans(const QString& colour) {
    return eval(QStringLiteral("Array.from(document.querySelectorAll('span')).filter(function(s){"
                               "return s.style.background.toLowerCase() == '%1';}).length")
                    .arg(colour))
        .toInt();
  }
  // A tick with the go-ahead; whether the marking ran to its end.
  [[nodiscard]] bool tick() {
    shell->setTag("Timer3", "yes");
    hl->Timer3_Timer();
    return testsupport::waitFor([this] { return !hl->marking(); });
  }
};

TEST(Highlight, MarksTheSlotsInTheLoadedPageAndCountsTheHits) {
  struct Case {
    const char* name;
    const char* body;
    const char* slot1;
    const char* slot2;
    int red, blue;
    const char* caption;  // "" : Label7 keeps "old"
  } cases[] = {
      {"letter case ignored", "<p>PHP php</p><p>Php <i>pHp</i> ph p</p>", "php", "", 4, 0, "   共找到 4 个php"},
      {"a page showing tags keeps its text", "<p>&lt;b&gt;粗体&lt;/b&gt; 和 &lt;b&gt;</p>", "<b>", "", 2, 0,
       "   共找到 2 个<b>"},
      {"a keyword the page lacks", "<p>数组函数</p>", "字符串", "", 0, 0, "   共找到 0 个字符串"},
      {"two slots, one count", "<p>数组 排序 数组 函数</p>", "数组", "函数", 2, 1, "   共找到 3 个数组或函数"},
      {"the blue pass without hits", "<p>数组 排序</p>", "数组", "函数", 1, 0, "   共找到 1 个数组"},
      {"scripts are left alone", "<p>echo</p><script>var echo = 1;</script>", "echo", "", 1, 0, "   共找到 1 个echo"},
      {"all slots empty", "<p>数组</p>", "", "", 0, 0, ""},
  };
  Host h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(h.load(QString::fromUtf8(c.body)));
    const QString before = h.bodyText();
    h.st().highlight1 = QString::fromUtf8(c.slot1);
    h.st().highlight2 = QString::fromUtf8(c.slot2);
    h.shell->setText("Label7", "old");
    h.shell->hide("Frame13");
    h.timer()->start();
    ASSERT_TRUE(h.tick());
    EXPECT_EQ(h.spans("red"), c.red);
    EXPECT_EQ(h.spans("blue"), c.blue);
    EXPECT_EQ(h.hl->hits(), c.red + c.blue);
    EXPECT_EQ(h.label7(), *c.caption ? QString::fromUtf8(c.caption) : QStringLiteral("old"));
    // The count is shown when the red pass wrote it.
    EXPECT_EQ(h.shell->isVisible("Frame13"), *c.caption != 0);
    // The page reads as before: the marks hold the page's own text.
    EXPECT_EQ(h.bodyText(), before);
    EXPECT_EQ(h.eval("document.getElementsByTagName('b').length").toInt(), 0);
    EXPECT_TRUE(h.shell->isVisible("WebBrowser1"));
    EXPECT_FALSE(h.timer()->isActive());
  }
}

TEST(Highlight, QuickMarkingHidesThePageAndReturnsToTheTopGradualDoesNeither) {
  Host h;
  const QString filler = QStringLiteral("<p>填充行</p>").repeated(400);
  h.st().highlight1 = QStringLiteral("目标");
  for (bool quick : {true, false}) {
    SCOPED_TRACE(quick ? "quick" : "gradual");
    h.mode(0)->setChecked(quick);
    h.mode(1)->setChecked(!quick);
    ASSERT_TRUE(h.load(filler + QStringLiteral("<p>目标在页尾 目标</p>")));
    h.eval("window.scrollTo(0, 1000000); window.scrollY");
    ASSERT_GT(h.eval("window.scrollY").toInt(), 1000);
    h.shell->setTag("Timer3", "yes");
    h.hl->Timer3_Timer();
    // While the marks go in.
    ASSERT_TRUE(h.hl->marking());
    EXPECT_EQ(h.shell->isVisible("WebBrowser1"), !quick);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.hl->marking(); }, testsupport::waitBudgetMs()));
    EXPECT_TRUE(h.shell->isVisible("WebBrowser1"));
    EXPECT_EQ(h.hl->hits(), 2);
    const int y = h.eval("window.scrollY").toInt();
    if (quick) EXPECT_EQ(y, 0);
    else EXPECT_GT(y, 1000);
  }
}

TEST(Highlight, WithoutGoAheadOrModeTheTickLeavesThePageAndKeepsTicking) {
  Host h;
  ASSERT_TRUE(h.load(QStringLiteral("<p>数组</p>")));
  h.st().highlight1 = QStringLiteral("数组");
  struct Case {
    const char* name;
    const char* tag;
    bool quick, gradual;
  } cases[] = {{"empty tag", "", true, false}, {"tag no", "no", true, false}, {"no mode on", "yes", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.mode(0)->setChecked(c.quick);
    h.mode(1)->setChecked(c.gradual);
    h.shell->setTag("Timer3", c.tag);
    h.timer()->stop();
    h.hl->Timer3_Timer();
    EXPECT_FALSE(h.hl->marking());
    EXPECT_TRUE(h.timer()->isActive());
    EXPECT_EQ(h.spans("red"), 0);
  }
  h.timer()->stop();
}

TEST(Highlight, TheModeAreasAndButtonsKeepExactlyOneModeOn) {
  Host h;
  QCoreApplication::processEvents();
  EXPECT_EQ(h.shell->text("Label25", 0), QStringLiteral("快速描红"));
  EXPECT_EQ(h.shell->text("Label25", 1), QStringLiteral("逐渐描红"));
  EXPECT_TRUE(h.shell->control("TreeView1")->toolTip().contains(QStringLiteral("“快速描红”或“逐渐描红”")));
  ASSERT_TRUE(h.mode(0)->isChecked());
  ASSERT_FALSE(h.mode(1)->isChecked());
  // The area of the mode that is on switches to the other one.
  h.modes().Label25_Click(0);
  EXPECT_FALSE(h.mode(0)->isChecked());
  EXPECT_TRUE(h.mode(1)->isChecked());
  h.modes().Label25_Click(0);
  EXPECT_TRUE(h.mode(0)->isChecked());
  EXPECT_FALSE(h.mode(1)->isChecked());
  h.modes().Label25_Click(1);
  EXPECT_FALSE(h.mode(0)->isChecked());
  EXPECT_TRUE(h.mode(1)->isChecked());
  // A button turned off turns the other one on; turned on, the other off.
  h.mode(1)->setChecked(false);
  h.modes().check1_Click(1);
  EXPECT_TRUE(h.mode(0)->isChecked());
  h.mode(1)->setChecked(true);
  h.modes().check1_Click(1);
  EXPECT_FALSE(h.mode(0)->isChecked());
}

TEST(Highlight, The300MsStartWhenThePageHasLoadedAndTheNewPageIsMarked) {
  Host h;
  ASSERT_TRUE(h.load(QStringLiteral("<p>旧页 关键 关键 关键 关键 关键</p>")));
  h.st().highlight1 = QStringLiteral("关键");
  // As the record opener does: the next page asked for, then the timer.
  QSignalSpy loaded(h.page, &platform::PageView::loadFinished);
  // The time since the page loaded, from the load's own report (after the
  // highlighter's): on a busy machine the test may look long after.
  QElapsedTimer sinceLoad;
  QObject::connect(h.page, &platform::PageView::loadFinished, [&](bool) { sinceLoad.start(); });
  h.page->navigate(h.write(QStringLiteral("<p>新页 关键 关键</p>") + QStringLiteral("<p>填充</p>").repeated(2000)));
  h.timer()->start();
  h.shell->setTag("Timer3", "yes");
  // A tick before the page has loaded marks nothing and waits.
  h.hl->Timer3_Timer();
  EXPECT_FALSE(h.hl->marking());
  EXPECT_TRUE(h.hl->waitingForLoad());
  EXPECT_FALSE(h.timer()->isActive());
  ASSERT_TRUE(loaded.wait(testsupport::waitBudgetMs()));
  ASSERT_TRUE(h.timer()->isActive() || sinceLoad.elapsed() >= 300);
  if (h.timer()->isActive()) {
    EXPECT_GT(h.timer()->remainingTime() + sinceLoad.elapsed(), 200);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !h.timer()->isActive() && !h.hl->marking(); }, testsupport::waitBudgetMs()));
  EXPECT_EQ(h.hl->hits(), 2);
  EXPECT_EQ(h.label7(), QStringLiteral("   共找到 2 个关键"));

  // The timer started with the page: its 300 ms start again at load-finished.
  QSignalSpy again(h.page, &platform::PageView::loadFinished);
  h.page->navigate(h.write(QStringLiteral("<p>第三页 关键</p>")));
  h.timer()->start();
  ASSERT_TRUE(again.wait(testsupport::waitBudgetMs()));
  if (h.timer()->isActive()) {
    EXPECT_GT(h.timer()->remainingTime() + sinceLoad.elapsed(), 200);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !h.timer()->isActive() && !h.hl->marking(); }, testsupport::waitBudgetMs()));
  EXPECT_EQ(h.hl->hits(), 1);
}

TEST(Highlight, SetbedMarksTheBoxTextWithThePagesOwnLettersAndCountsNothing) {
  Host h;
  ASSERT_TRUE(h.load(QStringLiteral("<p>PHP 与 php</p>")));
  const QString before = h.bodyText();
  h.shell->setText("Label7", "old");
  h.shell->ctl<QComboBox>("Combo2")->setEditText("php");
  h.hl->setbed();
  EXPECT_FALSE(h.shell->isVisible("WebBrowser1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.shell->isVisible("WebBrowser1"); }, testsupport::waitBudgetMs()));
  EXPECT_EQ(h.spans("red"), 2);
  EXPECT_EQ(h.bodyText(), before);
  EXPECT_EQ(h.label7(), "old");
}

// The search panels on the main window's shell, laid out as the window's
// size lays them out, over records titled "数组 nn", with a page holding
// that word to mark.
struct CountHost : searchtest::ShellHost {
  QTemporaryDir dir;
  explicit CountHost(int records) : ShellHost(rowsOf(records)) {
    shell->mainLayout().windowRules();
    shell->applyLayout();
  }
  static std::vector<searchtest::Row> rowsOf(int n) {
    std::vector<searchtest::Row> rows;
    for (int i = 0; i < n; ++i)
      rows.push_back({"jszx", QStringLiteral("10264101%1").arg(i, 2, 10, QChar(u'0')),
                      QStringLiteral("数组 %1").arg(i, 2, 10, QChar(u'0')), "1", "正文"});
    return rows;
  }
  // A click on 搜索 for the word, to the search's end.
  bool searched() {
    shell->ctl<QComboBox>("Combo2")->setEditText("数组");
    click("Command3");
    return QTest::qWaitFor([&] { return !panel->keywords().searching(); }, testsupport::waitBudgetMs());
  }
  // The page in WebBrowser1, loaded.
  bool pageLoaded() {
    auto* page = shell->ctl<platform::PageView>("WebBrowser1");
    shell->show("WebBrowser1");
    const QString file = dir.path() + "/p.htm";
    testsupport::writeFile(file, "<html><head><meta charset=\"utf-8\"></head><body><p>数组</p></body></html>");
    return testsupport::loadPage(*page, file);
  }
  // A marking run for the word, to its end.
  bool marked() {
    shell->state().highlight1 = "数组";
    shell->setTag("Timer3", "yes");
    panel->highlight().Timer3_Timer();
    return QTest::qWaitFor([&] { return !panel->highlight().marking(); }, testsupport::waitBudgetMs());
  }
};

// A result list taller than the pane, a record opened from it and marked:
// the hit-count line stands under the list's visible foot, the rows stay
// clickable, and a click on the line changes nothing.
TEST(Highlight, TheCountLineCoversNoRowAndItsClickChangesNothing) {
  CountHost h(60);
  struct Opened : display::Records {
    QStringList codes;
    void gototree(const QString& code) override { codes << code; }
  } opened;
  h.shell->services().provide<display::Records>(&opened);
  ASSERT_TRUE(h.searched());
  ASSERT_EQ(h.panel->results().rowCount(), 60);
  // The list reaching past the pane's foot, the way back at its foot.
  shell::Layout& l = h.shell->layout();
  l.setTop("Command25", frame::mainFrame(*h.shell).navigationPaneHeight() - 500);
  h.shell->show("Command25");
  l.setHeight("datalist2", frame::mainFrame(*h.shell).navigationPaneHeight() + 3000);
  h.shell->applyLayout();
  ASSERT_TRUE(h.pageLoaded());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(h.marked());
    ASSERT_TRUE(h.shell->isVisible("Frame13"));
    QWidget* line = h.c("Frame13");
    QWidget* list = h.c("datalist2");
    QWidget* pane = h.c("Picture2");
    const QRect lineRect(line->mapTo(h.shell.get(), QPoint(0, 0)), line->size());
    const QRect listRect(list->mapTo(h.shell.get(), QPoint(0, 0)), list->size());
    const QRect paneRect(pane->mapTo(h.shell.get(), QPoint(0, 0)), pane->size());
    EXPECT_FALSE(lineRect.intersects(listRect));
    for (const char* below : {"Command25", "HScroll1"}) {
      if (!h.shell->isVisible(below)) continue;
      QWidget* b = h.c(below);
      EXPECT_FALSE(lineRect.intersects(QRect(b->mapTo(h.shell.get(), QPoint(0, 0)), b->size()))) << below;
    }
    EXPECT_TRUE(paneRect.contains(lineRect));
    // The last row the list shows opens its record.
    auto* view = h.shell->ctl<QListView>("datalist2");
    int last = 0;
    while (last + 1 < 60 && view->visualRect(h.panel->results().index(last + 1)).bottom() < view->viewport()->height()) ++last;
    const QRect row = view->visualRect(h.panel->results().index(last));
    h.shell->state().listsql = "list";
    testsupport::click(view->viewport(), row.center());
    ASSERT_FALSE(opened.codes.isEmpty());
    EXPECT_EQ(opened.codes.last(), h.panel->results().code(last));
    // The line's click leaves the section, the table and the list alone.
    const QString label5 = h.shell->state().label5, tableref = h.shell->state().tableref;
    h.click("Label7");
    EXPECT_EQ(h.shell->state().label5, label5);
    EXPECT_EQ(h.shell->state().tableref, tableref);
    EXPECT_TRUE(h.shell->isVisible("datalist2"));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
  }
  h.shell->services().withdraw<display::Records>(&opened);
}

}  // namespace

namespace {

// The first widget found over any point of control (every third pixel),
// nullptr when none covers it.
QWidget* coverAnywhere(QWidget* control) {
  for (int y = 1; y < control->height() - 1; y += 3)
    for (int x = 1; x < control->width() - 1; x += 3)
      if (QWidget* over = testsupport::coverAt(control, QPoint(x, y))) return over;
  return nullptr;
}

}  // namespace

// The search history opened while the hit-count line shows: its filter box
// and sort options are whole and take clicks (the line was painted over the
// sort options), and the line is back when the history closes.
TEST(Highlight, TheHistorysSortRowIsNotCoveredByTheCountLine) {
  CountHost h(8);
  ASSERT_TRUE(h.searched());
  ASSERT_TRUE(h.pageLoaded());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(h.marked());
    ASSERT_TRUE(h.shell->isVisible("Frame13"));
    h.click("Command99");
    ASSERT_TRUE(h.shell->isVisible("Frame99"));
    for (const auto& [name, index] : {std::pair{"Combo99", -1}, {"Option99", 0}, {"Option99", 1}}) {
      QWidget* c = h.c(name, index);
      EXPECT_EQ(testsupport::describe(coverAnywhere(c)), "(nothing)") << testsupport::describe(c);
    }
    testsupport::click(h.c("Option99", 0), QPoint(6, 8));
    EXPECT_TRUE(h.shell->ctl<QAbstractButton>("Option99", 0)->isChecked());
    testsupport::click(h.c("Option99", 1), QPoint(6, 8));
    EXPECT_TRUE(h.shell->ctl<QAbstractButton>("Option99", 1)->isChecked());
    // Closed: the list and its count as they were.
    h.click("Command99");
    EXPECT_FALSE(h.shell->isVisible("Frame99"));
    EXPECT_TRUE(h.shell->isVisible("datalist2"));
    EXPECT_TRUE(h.shell->isVisible("Frame13"));
  }
}

// A new search hides the count line of the record opened before (it went on
// showing "共找到 … 个" for a list it no longer counts), keeps its caption,
// and the next record opened from the new list shows it again. The keyword
// search, then the multi-keyword search, each twice.
TEST(Highlight, ANewSearchHidesTheCountLineUntilARecordIsOpened) {
  CountHost h(8);
  struct Opened : display::Records {
    QStringList codes;
    void gototree(const QString& code) override { codes << code; }
  } opened;
  h.shell->services().provide<display::Records>(&opened);
  h.shell->state().listsql = "list";
  ASSERT_TRUE(h.pageLoaded());
  // A record opened from the list's first row, and its page marked.
  const auto openFirst = [&] {
    auto* view = h.shell->ctl<QListView>("datalist2");
    ASSERT_TRUE(view->isVisible());
    ASSERT_GT(h.panel->results().rowCount(), 0);
    const int before = int(opened.codes.size());
    testsupport::click(view->viewport(), view->visualRect(h.panel->results().index(0)).center());
    ASSERT_EQ(opened.codes.size(), before + 1);
    ASSERT_TRUE(h.marked());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
  };
  struct Road {
    const char* name;
    std::function<bool()> search;
  } roads[] = {
      {"the keyword search", [&] { return h.searched(); }},
      {"the multi-keyword search", [&] {
         h.click("Command9");
         h.shell->setText("Text1", "数组");
         h.click("Command20");
         return QTest::qWaitFor([&] { return !h.panel->advanced().searching(); }, testsupport::waitBudgetMs());
       }},
  };
  for (const Road& r : roads) {
    ASSERT_TRUE(r.search());
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(r.name) + " #" + std::to_string(round));
      openFirst();
      ASSERT_TRUE(h.shell->isVisible("Frame13"));
      const QString caption = h.shell->text("Label7");
      ASSERT_TRUE(caption.contains(QStringLiteral("共找到")));
      ASSERT_TRUE(r.search());
      EXPECT_FALSE(h.shell->isVisible("Frame13"));
      EXPECT_EQ(h.shell->text("Label7"), caption);
    }
    openFirst();
    EXPECT_TRUE(h.shell->isVisible("Frame13"));
  }
  h.shell->services().withdraw<display::Records>(&opened);
}
