// The search panel on the main window's shell, driven with real input where
// the user's hands matter: the search row, the result list and the record
// opener, the type-ahead, the search history, the options file, and typing
// while a long search runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMutex>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTreeWidget>
#include <utility>

#include "navigation/service.h"
#include "search/batchoptions.h"
#include "search/catalogue.h"
#include "search/history.h"
#include "search/historyview.h"
#include "search/panel.h"
#include "search/optionbuttons.h"
#include "search/keywordsearch.h"
#include "search/indexcheck.h"
#include "searchfixture.h"
#include "store/config.h"
#include "store/failure.h"
#include "support/click.h"
#include "support/fakeshell.h"
#include "support/invariants.h"
#include "support/richtext.h"
#include "support/wait.h"

namespace {

using searchtest::Row;

// The opener as the display subsystem will offer it, recording its calls.
struct RecordingRecords : display::Records {
  QStringList opened;
  void gototree(const QString& code) override { opened << code; }
};

std::vector<Row> someRows() {
  return {
      {"jszx", "1026410101", "PHP 核心技术", "1", "讲数组和字符串"},
      {"jszx", "1026410102", "php 数组函数", "1", "数组"},
      {"jszx", "1026410103", "", "1", "数组 空标题"},
      {"jszx", "1026410104", "数组排序", "1", "排序"},
      {"jszx", "1026410105", "sql group 用法", "1", "分组查询"},
      {"jszx", "1026410106", " PHP 前有空格", "1", "空格"},
      {"slzx", "1026450101", "PHP 实例", "1", "实例"},
      {"tspzx", "1011160101", "PHP 视频", std::nullopt, std::nullopt},
      {"jmzx", "2201310101", "登录界面", "1", std::nullopt},
  };
}

struct Host : testsupport::FormDriver {
  testsupport::DataRoot root;
  store::Globals g;
  std::unique_ptr<testsupport::FakeShell> shell;
  search::Panel* panel = nullptr;

  explicit Host(const std::function<void(databuilder::DataRootBuilder&)>& fill = {}, bool index = true,
                const std::function<void(testsupport::DataRoot&)>& before = {}) {
    root.builder().writeOtherDatabases();
    searchtest::addRows(root.builder(), someRows());
    if (fill) fill(root.builder());
    if (index) search::buildIndex(*searchtest::openContent(root));
    g = root.globals();
    if (before) before(root);
    // The search panels and the page they open records into.
    shell = std::make_unique<testsupport::FakeShell>(g, mainwindow::PanelKind::Search | mainwindow::PanelKind::Display);
    form = shell.get();
    panel = shell->panels().search;
    st().activetab = "2";
    // Every section leaves its list query here.
    st().listsql = "select name,xxbh from jszx";
    // The tab panes, as the window's start-up shows them.
    shell->show(QStringLiteral("usekz"));
    shell->show();
    testsupport::require(QTest::qWaitForWindowExposed(shell.get(), testsupport::waitBudgetMs()), "the window shown");
    testsupport::require(QTest::qWaitFor([this] { return !panel->indexCheck().checkingIndex(); }, testsupport::waitBudgetMs()), "the index checked");
  }
  shell::MainState& st() { return shell->state(); }
  QComboBox* box() { return c<QComboBox>("Combo2"); }
  void scope(const char* text) { c<QComboBox>("Combo3")->setEditText(QString::fromUtf8(text)); }
  void mode(bool fullText) { testsupport::click(c("Option4", fullText ? 1 : 0), QPoint(6, 8)); }
  bool idle() {
    return QTest::qWaitFor([this] { return !panel->keywords().searching() && !panel->keywords().suggesting(); }, testsupport::waitBudgetMs());
  }
  // Keyword, scope and mode into the search row, then a click on "搜索".
  void search(const QString& keyword, const char* where, bool fullText) {
    box()->setEditText(keyword);
    scope(where);
    mode(fullText);
    click("Command3");
    ASSERT_TRUE(idle());
  }
  QStringList lines() {
    QStringList out;
    for (int i = 0; i < panel->results().rowCount(); ++i) out << panel->results().line(i);
    return out;
  }
  QListView* list() { return c<QListView>("datalist2"); }
  void clickLine(int row) {
    testsupport::click(list()->viewport(), list()->visualRect(panel->results().index(row)).center());
  }
  qint64 searches(const QString& keyword) {
    auto db = store::Database::open(search::historyDbPath(g.roots), testsupport::kContentPassword);
    return db->scalar("select readhow from howsearch where name = ?", keyword).toLongLong();
  }
  QStringList suggestions() {
    QStringList out;
    auto* l5 = c<QListWidget>("List5");
    for (int i = 0; i < l5->count(); ++i) out << l5->item(i)->text();
    return out;
  }
};

}  // namespace

TEST(SearchPanel, SearchRowListsHitsInPlaceOfTheTree) {
  Host h;
  testsupport::MessageRecorder rec;
  EXPECT_EQ(h.c<QComboBox>("Combo3")->currentText(), QStringLiteral("所有内容"));
  EXPECT_EQ(h.c<QComboBox>("Combo3")->count(), 13);

  h.search(QStringLiteral("数组"), "技术资源库", false);
  // Title mode: the titles that hold the keyword, in stored order.
  EXPECT_EQ(h.lines(), (QStringList{"php 数组函数", "数组排序"}));
  EXPECT_EQ(h.searches(QStringLiteral("数组")), 1);
  EXPECT_TRUE(h.c("TreeView1")->isHidden());
  EXPECT_FALSE(h.list()->isHidden());
  EXPECT_TRUE(h.c("Command3")->isEnabled());
  EXPECT_EQ(h.st().highlight1, QStringLiteral("数组"));
  EXPECT_TRUE(h.st().searchsql.contains(QLatin1String("from jszx where (name like ?1")));

  // Full text, started with Enter in the keyword box: titles and texts, each
  // record once, by title; the row without a title takes no line and no slot.
  h.mode(true);
  h.box()->setFocus();
  QTest::keyClick(h.box(), Qt::Key_Return);
  ASSERT_TRUE(h.idle());
  EXPECT_EQ(h.lines(), (QStringList{"PHP 核心技术", "php 数组函数", "数组排序"}));
  EXPECT_EQ(h.panel->results().resultcount(), 4);
  EXPECT_EQ(h.panel->results().code(0), "1026410101");
  EXPECT_EQ(h.panel->results().code(2), "1026410104");
  EXPECT_EQ(h.searches(QStringLiteral("数组")), 2);
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_INVARIANTS(h.st(), h.g.sharedconn.get());
}

// The first row of the result list and the header of the search history
// stand whole under the query bar, in every tab's sections (they were half
// under it), search after search.
TEST(SearchPanel, TheFirstRowAndTheHistoryHeaderStandClearOfTheQueryBar) {
  Host h;
  testsupport::MessageRecorder rec;
  h.shell->mainLayout().windowRules();
  h.shell->applyLayout();
  // Both ends of the row's left edge take the pointer at their place.
  const auto whole = [&](QAbstractItemView* v, const QRect& row) {
    QWidget* vp = v->viewport();
    for (const QPoint p : {row.topLeft() + QPoint(4, 1), row.bottomLeft() + QPoint(4, -1)}) {
      if (!vp->visibleRegion().contains(p)) return testsupport::describe(v) + " is cut off at its row";
      if (QWidget* cover = testsupport::coverAt(vp, p)) return testsupport::describe(cover) + " covers the row";
    }
    return std::string();
  };
  for (const char* tab : {"0", "1", "2", "3"}) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string("tab ") + tab + " round " + std::to_string(round));
      h.st().activetab = tab;
      h.shell->service<navigation::Sections>()->switchSection(0);
      h.search(QStringLiteral("数组"), "所有内容", true);
      ASSERT_FALSE(h.list()->isHidden());
      ASSERT_GT(h.panel->results().rowCount(), 0);
      EXPECT_EQ(whole(h.list(), h.list()->visualRect(h.panel->results().index(0))), "");
      h.click("Command99");
      auto* history = h.c<QListWidget>("dataList6");
      ASSERT_FALSE(history->isHidden());
      ASSERT_GT(history->count(), 0);
      EXPECT_EQ(whole(history, history->visualItemRect(history->item(0))), "");
      h.click("Command99");
    }
  }
}

TEST(SearchPanel, NoHitsAnUnknownScopeAndAFailingQuery) {
  Host h;
  testsupport::MessageRecorder rec;
  h.search(QStringLiteral("不存在的词"), "所有内容", true);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, QStringLiteral("没有检索到数据!!"));
  EXPECT_TRUE(h.lines().isEmpty());
  EXPECT_FALSE(h.list()->isHidden());
  EXPECT_TRUE(h.c("TreeView1")->isHidden());

  // A scope that is no entry runs nothing, not the query before it.
  h.search(QStringLiteral("数组"), "技术资源库", true);
  const QString before = h.st().searchsql;
  h.search(QStringLiteral("数组"), "技术资源", true);
  EXPECT_EQ(rec.messages.back().text, QStringLiteral("没有检索到数据!!"));
  EXPECT_TRUE(h.lines().isEmpty());
  EXPECT_EQ(h.st().searchsql, before);

  // A query that fails says why and where, and leaves an empty list.
  searchtest::openContent(h.root)->exec("drop table jszx");
  rec.messages.clear();
  h.search(QStringLiteral("数组"), "技术资源库", true);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("无法完成查询："))) << rec.messages[0].text.toStdString();
  EXPECT_TRUE(rec.messages[0].text.contains(QLatin1String("tvcd.mdb")));
  EXPECT_TRUE(rec.messages[0].text.contains(QLatin1String("jszx")));
  EXPECT_TRUE(h.lines().isEmpty());
  EXPECT_FALSE(h.list()->isHidden());
}

TEST(SearchPanel, AHitOpensThroughTheRecordOpener) {
  Host h;
  h.search(QStringLiteral("数组"), "技术资源库", true);
  ASSERT_EQ(h.lines().size(), 3);
  RecordingRecords records;
  h.shell->services().provide<display::Records>(&records);
  h.shell->setTag("Timer3", QString());
  h.clickLine(2);
  EXPECT_EQ(records.opened, QStringList{"1026410104"});
  EXPECT_EQ(h.st().nodekey, "1026410104");
  EXPECT_EQ(h.st().recordtitle, QStringLiteral("数组排序"));
  EXPECT_EQ(h.shell->tag("Timer3"), "yes");
  EXPECT_FALSE(h.c("WebBrowser1")->isHidden());
  // A double-click opens its line once.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseDClick(h.list()->viewport(), Qt::LeftButton, {}, h.list()->visualRect(h.panel->results().index(1)).center());
  QTest::qWait(20);
  EXPECT_EQ(records.opened, (QStringList{"1026410104", "1026410102"}));
  // Clicked again later, it opens again.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  h.clickLine(1);
  EXPECT_EQ(records.opened.size(), 3);
  // Without the list query of a section nothing opens.
  h.st().listsql.clear();
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  h.clickLine(0);
  EXPECT_EQ(records.opened.size(), 3);
  h.shell->services().withdraw<display::Records>(&records);
  EXPECT_INVARIANTS(h.st(), h.g.sharedconn.get());
}

TEST(SearchPanel, HScroll1SlidesTheListSideways) {
  Host h;
  auto* bar = h.c<QScrollBar>("HScroll1");
  bar->setMaximum(1000);
  const int barWidth = h.shell->layout().r("HScroll1").width;
  bar->setValue(1000);
  EXPECT_EQ(h.shell->layout().r("datalist2").width, barWidth + 1030);
  EXPECT_EQ(h.shell->layout().r("datalist2").left, -1000);
  bar->setValue(0);
  EXPECT_EQ(h.shell->layout().r("datalist2").width, barWidth + 30);
  EXPECT_EQ(h.shell->layout().r("datalist2").left, 0);
}

TEST(SearchPanel, TypeAheadSuggestsTitlesThatBeginWithTheText) {
  Host h([](databuilder::DataRootBuilder& b) {
    auto per = store::Database::open(b.root() + "/个人资源管理/per.mdb", testsupport::kContentPassword);
    per->exec("insert into percode (name, xxbh, mark) values ('我的排序', 'k1', '冒泡 php')");
  });
  testsupport::MessageRecorder rec;
  auto* edit = h.box()->lineEdit();
  auto* list5 = h.c<QListWidget>("List5");
  // Typed: the titles of six tables that begin with the text, any case.
  QTest::keyClicks(edit, "ph");
  ASSERT_TRUE(h.idle());
  EXPECT_FALSE(list5->isHidden());
  EXPECT_EQ(h.suggestions(), (QStringList{"PHP 实例", "PHP 核心技术", "PHP 视频", "php 数组函数"}));
  EXPECT_EQ(h.st().linkson, 1);  // no section with a list of its own
  EXPECT_TRUE(h.list()->isHidden());
  // The text is not trimmed.
  edit->clear();
  ASSERT_TRUE(h.idle());
  EXPECT_TRUE(list5->isHidden());
  QTest::keyClicks(edit, " P");
  ASSERT_TRUE(h.idle());
  EXPECT_EQ(h.suggestions(), QStringList{" PHP 前有空格"});
  // Nothing begins so: no suggestions.
  QTest::keyClicks(edit, "Q");
  ASSERT_TRUE(h.idle());
  EXPECT_TRUE(list5->isHidden());
  // A refused character: the message, and the box ends empty.
  edit->clear();
  QTest::keyClicks(edit, "it'");
  ASSERT_TRUE(h.idle());
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, search::kRefusedText);
  EXPECT_EQ(h.box()->currentText(), QString());
  EXPECT_TRUE(list5->isHidden());

  // A double-click on a suggestion searches for it.
  QTest::keyClicks(edit, "PHP ");
  edit->insert(QStringLiteral("实"));  // as an input method puts it in
  ASSERT_TRUE(h.idle());
  h.scope("所有内容");
  h.mode(false);
  QTest::mouseDClick(list5->viewport(), Qt::LeftButton, {}, list5->visualItemRect(list5->item(0)).center());
  ASSERT_TRUE(h.idle());
  EXPECT_TRUE(list5->isHidden());
  EXPECT_EQ(h.box()->currentText(), QStringLiteral("PHP 实例"));
  EXPECT_EQ(h.lines(), QStringList{"PHP 实例"});
  // Enter on a suggestion does the same.
  edit->clear();
  QTest::keyClicks(edit, "sql");
  ASSERT_TRUE(h.idle());
  list5->setFocus();
  QTest::keyClick(list5, Qt::Key_Return);
  ASSERT_TRUE(h.idle());
  EXPECT_TRUE(list5->isHidden());
  EXPECT_EQ(h.lines(), QStringList{"sql group 用法"});
}

TEST(SearchPanel, TypeAheadListsOfTheSearchAndPersonalCodeSections) {
  Host h([](databuilder::DataRootBuilder& b) {
    auto per = store::Database::open(b.root() + "/个人资源管理/per.mdb", testsupport::kContentPassword);
    per->exec("insert into percode (name, xxbh, mark) values ('我的排序', 'k1', '冒泡 php'), ('php 笔记', 'k2', null)");
  });
  auto type = [&](const QString& text) {
    h.box()->setEditText(text);
    ASSERT_TRUE(h.idle());
  };
  h.st().linkson = 0;
  h.st().label5 = QStringLiteral(" 检索 ");
  type(QStringLiteral("php"));
  EXPECT_FALSE(h.list()->isHidden());
  EXPECT_EQ(h.lines(), (QStringList{"PHP 实例", "PHP 核心技术", "PHP 视频", "php 数组函数"}));
  EXPECT_EQ(h.st().linkson, 0);
  // A text that matches nothing leaves the lines and their codes.
  type(QStringLiteral("php 不存在"));
  EXPECT_EQ(h.lines().size(), 4);
  EXPECT_EQ(h.panel->results().code(3), "1026410102");
  // An empty box lists every title of the six tables.
  type(QString());
  EXPECT_EQ(h.lines().size(), 9);  // jszx 6 (one with an empty title), slzx, tspzx, jmzx
  h.st().label5 = QStringLiteral("我的代码");
  type(QStringLiteral("php"));
  EXPECT_EQ(h.lines(), (QStringList{"php 笔记", "我的排序"}));
  EXPECT_EQ(h.panel->results().code(1), "k1");
}

// The type-ahead of the personal code reads it with the content password:
// when the settings have lost it, each keystroke says so, naming the
// settings file, and looks nothing up (it listed nothing and said nothing).
TEST(SearchPanel, TypeAheadWithoutThePasswordSaysWhy) {
  Host h([](databuilder::DataRootBuilder& b) {
    auto per = store::Database::open(b.root() + "/个人资源管理/per.mdb", testsupport::kContentPassword);
    per->exec("insert into percode (name, xxbh, mark) values ('php 笔记', 'k2', null)");
  });
  testsupport::MessageRecorder m;
  h.shell->service<navigation::Sections>()->setLabel5(QStringLiteral("我的代码"));
  QLineEdit* edit = h.box()->lineEdit();
  QTest::keyClicks(edit, "php");
  ASSERT_TRUE(h.idle());
  ASSERT_EQ(h.lines(), QStringList{"php 笔记"});
  ASSERT_TRUE(m.messages.empty());
  const QString ini = h.root.path("nopassword.ini");
  testsupport::writeFile(ini, "[passwords]\nlinks=x\n");
  h.g.config = store::Config::fromFile(ini);
  const QString said = store::failureMessage(QStringLiteral("查询"), ini, QStringLiteral("设置文件缺少密码项 passwords/content"));
  for (size_t round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    QTest::keyClick(edit, Qt::Key_Backspace);
    ASSERT_TRUE(h.idle());
    ASSERT_EQ(m.messages.size(), round);
    EXPECT_EQ(m.messages.back().text, said);
    EXPECT_TRUE(h.c("List5")->isHidden());
    EXPECT_EQ(h.lines(), QStringList{"php 笔记"});
  }
}

TEST(SearchPanel, TypingStaysAnsweredWhileAOneCharacterSearchRuns) {
  // Enough page text that a search of one character, which scans every
  // page, runs long after a keystroke has its suggestions.
  Host h([](databuilder::DataRootBuilder& b) {
    const QString text = QString(2000, u'甲') + QStringLiteral("数组");
    for (int i = 0; i < 15000; ++i)
      b.addRecord("slzx", QStringLiteral("10264502%1").arg(i, 6, 10, QChar('0')), QStringLiteral("长页 %1").arg(i),
                  {{"eee", "1"}, {"mark", text}});
  });
  testsupport::MessageRecorder rec;
  h.box()->setEditText(QStringLiteral("乙"));
  h.scope("所有内容");
  h.mode(true);
  h.click("Command3");
  // The click returned while the search goes on on its worker.
  EXPECT_TRUE(h.panel->keywords().searching());
  h.box()->lineEdit()->clear();
  QTest::keyClicks(h.box()->lineEdit(), "PHP");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !h.panel->keywords().suggesting(); }, testsupport::waitBudgetMs()));
  EXPECT_FALSE(h.c("List5")->isHidden());
  EXPECT_TRUE(h.panel->keywords().searching());
  ASSERT_TRUE(h.idle());
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, QStringLiteral("没有检索到数据!!"));
}

namespace {

// The first batches' plans logged under "lumtrace.search.plan" (on the
// search's worker) while it stands.
struct PlanLog {
  static inline QMutex mutex;
  static inline QStringList lines;
  static inline QtMessageHandler before = nullptr;
  PlanLog() {
    lines.clear();
    before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& c, const QString& m) {
      if (QByteArray(c.category) != "lumtrace.search.plan") {
        if (before) before(type, c, m);
        return;
      }
      const QMutexLocker lock(&mutex);
      lines << m;
    });
    QLoggingCategory::setFilterRules(QStringLiteral("lumtrace.search.plan.debug=true"));
  }
  ~PlanLog() {
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(before);
  }
  PlanLog(const PlanLog&) = delete;
  PlanLog& operator=(const PlanLog&) = delete;
  static QStringList taken() {
    const QMutexLocker lock(&mutex);
    return std::exchange(lines, {});
  }
};

}  // namespace

// One character in full text gives the search index no terms for page
// text: its road reads as the scan reads, so the first batch is that road's
// alone, not raced against the scan's same work, and the plan log says so;
// two characters race as before. The hits are the same either way. Each
// search started with the button, twice in a row.
TEST(SearchPanel, AOneCharacterFullTextSearchIsNotRaced) {
  Host h;
  testsupport::MessageRecorder rec;
  const PlanLog log;
  struct Case {
    const char* keyword;
    bool unraced;
    QStringList lines;
  } cases[] = {
      {"组", true, {"PHP 核心技术", "php 数组函数", "sql group 用法", "数组排序"}},
      {"数组", false, {"PHP 核心技术", "php 数组函数", "数组排序"}},
  };
  for (int time = 0; time < 2; ++time)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.keyword) + ", time " + std::to_string(time + 1));
      h.search(QString::fromUtf8(c.keyword), "所有内容", true);
      EXPECT_EQ(h.lines(), c.lines);
      QStringList plans;
      ASSERT_TRUE(testsupport::waitFor([&] { return !(plans += PlanLog::taken()).isEmpty(); })) << "no plan logged";
      ASSERT_EQ(plans.size(), 1) << plans.join(u'\n').toStdString();
      EXPECT_EQ(plans[0].startsWith(QStringLiteral("first batch by the index's road (the keyword gives the index's "
                                                   "road no terms of its own")),
                c.unraced)
          << plans[0].toStdString();
      EXPECT_EQ(plans[0].contains(QStringLiteral("time in turns")), !c.unraced) << plans[0].toStdString();
    }
  EXPECT_TRUE(rec.messages.empty());
}

TEST(SearchPanel, SearchHistoryPanel) {
  Host h;
  h.search(QStringLiteral("数组"), "所有内容", true);
  h.search(QStringLiteral("sql group"), "所有内容", false);
  h.search(QStringLiteral("数组"), "所有内容", false);
  auto* history = h.c<QListWidget>("dataList6");
  h.click("Command99");
  EXPECT_FALSE(h.c("Frame99")->isHidden());
  EXPECT_FALSE(history->isHidden());
  EXPECT_TRUE(h.list()->isHidden());
  ASSERT_EQ(history->count(), 3);
  EXPECT_EQ(history->item(0)->text(), search::historyHeader());
  // By count.
  testsupport::click(h.c("Option99", 0), QPoint(6, 8));
  EXPECT_TRUE(history->item(1)->text().startsWith(QStringLiteral("数组") + QString(18, u' ') + "0002   "));
  EXPECT_TRUE(history->item(2)->text().startsWith(QStringLiteral("sql group") + QString(13, u' ') + "0001   "));
  // The filter.
  QTest::keyClicks(h.c<QComboBox>("Combo99")->lineEdit(), "sql");
  ASSERT_EQ(history->count(), 2);
  // The header does nothing; a keyword line searches again with the whole keyword.
  QTest::mouseDClick(history->viewport(), Qt::LeftButton, {}, history->visualItemRect(history->item(0)).center());
  EXPECT_FALSE(history->isHidden());
  QTest::mouseDClick(history->viewport(), Qt::LeftButton, {}, history->visualItemRect(history->item(1)).center());
  ASSERT_TRUE(h.idle());
  EXPECT_EQ(h.box()->currentText(), QStringLiteral("sql group"));
  EXPECT_EQ(h.lines(), QStringList{"sql group 用法"});
  EXPECT_EQ(h.searches(QStringLiteral("sql group")), 2);
  EXPECT_TRUE(history->isHidden());
  EXPECT_TRUE(h.c("Frame99")->isHidden());
  EXPECT_EQ(h.shell->tag("Command25"), "yes");
  EXPECT_EQ(h.st().listfilled, 2);
  // Opened and closed again from the search row: the tree comes back.
  h.shell->setVisible(QStringLiteral("datalist2"), false);
  h.shell->setVisible(QStringLiteral("TreeView1"), true);
  h.click("Command99");
  EXPECT_TRUE(h.c("TreeView1")->isHidden());
  h.click("Command99");
  EXPECT_FALSE(h.c("TreeView1")->isHidden());
  EXPECT_TRUE(history->isHidden());
  EXPECT_INVARIANTS(h.st(), h.g.sharedconn.get());
}

// Titles and keywords are data: where the search shows them in a tooltip or
// a caption, markup shows as its letters (a title's picture tag drew a
// picture of the user's in the result list's tooltip) and an "&" stays.
TEST(SearchPanel, MarkupInTitlesAndKeywordsShowsAsText) {
  const QString title = QStringLiteral("<b>粗体</b><img src=file:///home/user/Pictures/a.png> & 数组");
  const QString keyword = QStringLiteral("<b>粗体</b>");
  const QString choice = QStringLiteral("A&<i>B</i>");
  Host h([&](databuilder::DataRootBuilder& b) { searchtest::addRows(b, {{"jszx", "1026410199", title, "1", "正文"}}); });
  auto* history = h.c<QListWidget>("dataList6");
  const auto button = [&] { return h.c<QRadioButton>("Option5", 0); };
  const struct {
    const char* name;
    QString source;
    std::function<QString()> shown;
  } cases[] = {
      {"a result line's tooltip", title,
       [&] {
         h.search(keyword, "所有内容", false);
         EXPECT_EQ(h.lines(), QStringList{title});
         return testsupport::shownText(h.list()->model()->data(h.panel->results().index(0), Qt::ToolTipRole).toString());
       }},
      {"a history line's tooltip", keyword,
       [&] {
         h.click("Command99");
         EXPECT_EQ(history->count(), 2);
         const QString tip = history->count() > 1 ? history->item(1)->toolTip() : QString();
         h.click("Command99");
         return testsupport::shownText(tip);
       }},
      {"a keyword choice's tooltip", choice,
       [&] {
         h.panel->batchOptions().showRetrieval({{choice, {{QStringLiteral("标题"), QStringLiteral("102641010001")}}}});
         return testsupport::shownText(button()->toolTip());
       }},
      {"a keyword choice's caption", choice,
       [&] {
         EXPECT_TRUE(QKeySequence::mnemonic(button()->text()).isEmpty());
         return QString(button()->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
       }},
      {"the tree of a keyword choice", choice,
       [&] {
         testsupport::click(button(), QPoint(6, 8));
         auto* tree = h.c<QTreeWidget>("TreeView1");
         EXPECT_EQ(h.st().highlight1, choice);
         return tree->topLevelItemCount() ? tree->topLevelItem(0)->text(0) : QString();
       }},
  };
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(round));
      EXPECT_EQ(c.shown(), c.source);
    }
}

TEST(SearchPanel, AMissingHistoryFileIsNamed) {
  Host h({}, true, [](testsupport::DataRoot& r) { QFile::remove(r.path("cadrum/6809854763/slinkmore.htm")); });
  testsupport::MessageRecorder rec;
  h.search(QStringLiteral("数组"), "技术资源库", false);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("无法写入查询记录：")));
  EXPECT_TRUE(rec.messages[0].text.contains(QLatin1String("slinkmore.htm")));
  EXPECT_EQ(h.lines().size(), 2);  // the search itself went on
  // Said once, not at every search.
  h.search(QStringLiteral("排序"), "技术资源库", false);
  ASSERT_EQ(rec.messages.size(), 1u);
  h.click("Command99");
  QTest::keyClicks(h.c<QComboBox>("Combo99")->lineEdit(), "ab");
  ASSERT_EQ(rec.messages.size(), 2u);  // once for the panel, not for each keystroke
  EXPECT_TRUE(rec.messages[1].text.contains(QLatin1String("slinkmore.htm")));
}

// A section switch that could not open the content database again leaves
// no shared connection: the search still lists its hits (its worker opens
// its own), and the history says why it is neither written nor read, at
// the user's clicks, each time its panel opens; nothing leaves a handler.
TEST(SearchPanel, AContentDatabaseNotOpenAgainIsSaidAtTheHistorysClicks) {
  Host h;
  h.g.sharedconn.reset();
  testsupport::MessageRecorder rec;
  h.search(QStringLiteral("数组"), "技术资源库", false);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("无法写入查询记录：")));
  EXPECT_TRUE(rec.messages[0].text.contains(QStringLiteral("内容数据库没有打开")));
  EXPECT_EQ(h.lines().size(), 2);
  const QString content = QFileInfo(h.g.contentDbPath()).fileName();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    h.click("Command99");
    ASSERT_EQ(rec.messages.size(), size_t(1 + round));
    EXPECT_TRUE(rec.messages.back().text.startsWith(QStringLiteral("无法读取查询记录：")));
    EXPECT_TRUE(rec.messages.back().text.contains(content));
    EXPECT_FALSE(h.c("dataList6")->isHidden());
    h.click("Command99");
  }
}

// A keyword that no query can take is refused at once, searched for
// neither way and kept in no history.
TEST(SearchPanel, AKeywordWithANulOrTooLongIsRefusedAtOnce) {
  Host h;
  testsupport::MessageRecorder rec;
  for (const QString& kw : {QStringLiteral("数组") + QChar(0) + QStringLiteral("排序"), QString(20000, QChar(u'数'))}) {
    rec.messages.clear();
    h.search(kw, "所有内容", true);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, search::keywordRefusal(kw));
    EXPECT_EQ(h.searches(kw), 0);
    EXPECT_TRUE(h.lines().isEmpty());
  }
}

TEST(SearchPanel, OptionsFileAtStartAndOnModeChanges) {
  QString path;
  Host h({}, true, [&](testsupport::DataRoot& r) {
    path = r.sysFolder() + "/rcontrolmt.ini";
    testsupport::writeFile(path, "1\r\n1\r\n1\r\n");
  });
  EXPECT_EQ(h.panel->options().searchscope(), "a");
  EXPECT_TRUE(h.c<QRadioButton>("Option9")->isChecked());
  // Before the window's load step ends the handlers do nothing.
  h.mode(false);
  EXPECT_EQ(testsupport::readFile(path), "1\r\n1\r\n1\r\n");
  h.st().optionguard = 1;
  h.mode(true);
  EXPECT_EQ(testsupport::readFile(path), "1\r\n1\r\n1\r\n");
  h.mode(false);
  EXPECT_EQ(testsupport::readFile(path), "1\r\n1\r\n0\r\n");
  // Without a file the first change stores every choice.
  QFile::remove(path);
  h.mode(true);
  EXPECT_EQ(testsupport::readFile(path), "1\r\n1\r\n1\r\n");
  // A file that cannot be written is named.
  testsupport::MessageRecorder rec;
  QFile::remove(path);
  QDir().mkpath(path);
  h.mode(false);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_TRUE(rec.messages[0].text.contains(QLatin1String("rcontrolmt.ini")));
}

TEST(SearchPanel, StartupBuildsAMissingIndexAndUnloadWritesTheKeywordList) {
  Host h({}, false);
  auto db = searchtest::openContent(h.root);
  EXPECT_TRUE(search::checkIndex(*db).current);
  h.panel->keywords().saveKeywordList();
  EXPECT_EQ(testsupport::readFile(h.root.path("cadrum/coolsys.ini")), "\r\n");
}

// The history list's columns stand at the same places on every line, for
// emoji and long keywords too (they shifted with the keywords' widths): the
// keyword cut to its column with the whole one as the tooltip.
TEST(SearchPanel, HistoryColumnsStandStillForAnyKeyword) {
  Host h;
  testsupport::MessageRecorder rec;  // most keywords find nothing
  const QString longKeyword = QString(30, u'长') + QStringLiteral("关键字");
  const QStringList keywords = {QStringLiteral("PHP"), QStringLiteral("😀表情 🎉"), longKeyword,
                                QStringLiteral("WWWWWWWWWWWWWWWW"), QStringLiteral("数组")};
  for (const QString& k : keywords) h.search(k, "所有内容", true);
  auto* history = h.c<QListWidget>("dataList6");
  h.click("Command99");
  ASSERT_EQ(history->count(), int(keywords.size()) + 1);
  const QFontMetrics fm = history->fontMetrics();
  int countLeft = -1, dateLeft = -1;
  QStringList shownKeywords;
  for (int i = 0; i < history->count(); ++i) {
    QListWidgetItem* item = history->item(i);
    const QRect line = history->visualItemRect(item);
    const search::HistoryColumns c = search::historyColumns(line, fm);
    const search::HistoryCells cells = search::historyCells(item);
    // Every column lies in the line, side by side, each at its place.
    EXPECT_TRUE(line.contains(c.keyword) && line.contains(c.count) && line.contains(c.date)) << i;
    EXPECT_LT(c.keyword.right(), c.count.left());
    EXPECT_LT(c.count.right(), c.date.left());
    if (countLeft < 0) countLeft = c.count.left(), dateLeft = c.date.left();
    EXPECT_EQ(c.count.left(), countLeft) << i;
    EXPECT_EQ(c.date.left(), dateLeft) << i;
    // The count and the date fit their columns; the keyword is cut to its.
    EXPECT_LE(fm.horizontalAdvance(cells.count), c.count.width()) << i;
    EXPECT_LE(fm.horizontalAdvance(cells.date), c.date.width()) << i;
    const QString shown = search::historyKeywordShown(cells.keyword, fm, c.keyword.width());
    EXPECT_LE(fm.horizontalAdvance(shown), c.keyword.width()) << i;
    if (i > 0) {
      EXPECT_EQ(item->toolTip(), cells.keyword);
      EXPECT_EQ(cells.count, "0001");
      shownKeywords << cells.keyword;
    }
  }
  EXPECT_EQ(QSet<QString>(shownKeywords.begin(), shownKeywords.end()), QSet<QString>(keywords.begin(), keywords.end()));
  EXPECT_TRUE(history->horizontalScrollBar()->isHidden() || history->horizontalScrollBar()->maximum() == 0);
  // The long keyword is cut, and a double-click still searches it whole.
  const QList<QListWidgetItem*> found = history->findItems(search::historyLine(longKeyword, 1, "", true).left(5), Qt::MatchStartsWith);
  ASSERT_FALSE(found.isEmpty());
  const search::HistoryColumns c = search::historyColumns(history->visualItemRect(found[0]), fm);
  EXPECT_NE(search::historyKeywordShown(longKeyword, fm, c.keyword.width()), longKeyword);
  QTest::mouseDClick(history->viewport(), Qt::LeftButton, {}, history->visualItemRect(found[0]).center());
  ASSERT_TRUE(h.idle());
  EXPECT_EQ(h.box()->currentText(), longKeyword);
}
