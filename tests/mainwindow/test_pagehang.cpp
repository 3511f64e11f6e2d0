// A record page that runs an endless script once it has loaded, or waits
// for a synchronous request, holds the main window's page view no longer
// than a few seconds: whatever the user clicks next shows, and the user
// hears once why the page went. A record page whose renderer ends says so.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>
#include <functional>

#include "frame/menus.h"
#include "mainfixture.h"
#include "personal/frm_zygl.h"
#include "personal/panel.h"
#include "platform/pageview.h"
#include "support/wait.h"
#include "support/website.h"

namespace {

using maintest::Window;
using testsupport::bodyOf;
using testsupport::waitFor;

const QString kSpinning = "1026450100010001", kOther = "1026450100010002", kWaiting = "1026450100010003",
              kThird = "1026450100010004";

// Two records of the examples' tree, under one group: the first one's page
// runs an endless script four seconds after it has loaded. Its title
// changes from inside that script, just before the loop.
void records(testsupport::DataRoot& r) {
  auto& b = r.builder();
  b.addRecord("slzx", "10264501", "入门实例");
  b.addRecord("slzx", "102645010001", "输出与变量");
  b.addRecord("slzx", kSpinning, "停不下来的页");
  b.addRecord("slzx", kOther, "另一条记录");
  testsupport::writeFile(r.path("cadrum/7078991652/" + kSpinning + ".htm"),
                         "<html><head><meta charset=\"utf-8\"><title>page</title></head><body><p>停不下来</p>"
                         "<script>onload = function() { setTimeout(function() { document.title = 'spinning'; "
                         "while (true) {} }, 4000); };</script></body></html>");
  testsupport::writeFile(r.path("cadrum/7078991652/" + kOther + ".htm"),
                         "<html><head><meta charset=\"utf-8\"></head><body><p>另一条记录</p></body></html>");
  b.addRecord("slzx", kThird, "第三条记录");
  testsupport::writeFile(r.path("cadrum/7078991652/" + kThird + ".htm"),
                         "<html><head><meta charset=\"utf-8\"></head><body><p>第三条记录</p></body></html>");
  // A record page that asks for a big file of its folder in one synchronous
  // request a moment after it loads: its renderer waits without using the
  // processor. Its title changes just before it asks.
  b.addRecord("slzx", kWaiting, "等待中的页");
  testsupport::writeFile(r.path("cadrum/7078991652/" + kWaiting + ".htm"),
                         "<html><head><meta charset=\"utf-8\"><title>page</title></head><body><p>等着</p>"
                         "<script>onload = function() { setTimeout(function() { document.title = 'waiting'; "
                         "var x = new XMLHttpRequest(); x.open('GET', 'huge.bin', false); x.send(); }, 1000); };"
                         "</script></body></html>");
  // Sparse: no disk space taken.
  QFile huge(r.path("cadrum/7078991652/huge.bin"));
  if (!huge.open(QIODevice::WriteOnly) || !huge.resize(qint64(4000) << 20)) ADD_FAILURE() << "no big file";
}

QWebEnginePage* enginePage(platform::PageView* pv) { return pv->findChild<QWebEngineView*>()->page(); }

// A click on the record's node in the tree, its group opened first.
void clickRecord(Window& win, const QString& code) {
  auto* tree = win.w->ctl<QTreeWidget>("TreeView1");
  QTreeWidgetItem* node = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == "a" + code) node = *it;
  ASSERT_NE(node, nullptr) << code.toStdString();
  for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) p->setExpanded(true);
  tree->scrollToItem(node);
  testsupport::click(tree->viewport(), tree->visualItemRect(node).center());
}

}  // namespace

// What the user does next, on the spinning record.
enum class Next { AnotherRecord, AnotherTab, Forum };
struct NextCase {
  const char* name;
  Next next;
};

class HangingPageNext : public testing::TestWithParam<NextCase> {};

// The spinning record, then another record clicked in the tree, another tab
// clicked, or 论坛 › 技术论坛 chosen: each shows, with one message saying
// the page stopped answering and was closed, while the hidden reading view
// and the resource manager's view go on answering. Each twice.
TEST_P(HangingPageNext, TheNextRecordTabOrForumPageShowsByRealClicks) {
  testsupport::WebSite forum("技术论坛的网页");
  Window win(records);
  ASSERT_TRUE(win.start());
  win.showForInput();
  win.st().forumlinks = {forum.address("/forum")};
  auto* page = win.w->ctl<platform::PageView>("WebBrowser1");
  auto* hidden = win.w->ctl<platform::PageView>("WebBrowser2");
  const QString otherPage = win.root.path("cadrum/7078991652/" + kOther + ".htm");
  // The resource manager's window, with a page in its view.
  QPointer<personal::frm_zygl> manager = win.w->panels().personal->openManager();
  ASSERT_NE(manager, nullptr);
  const auto closeManager = qScopeGuard([&] { delete manager.data(); });
  auto* managers = manager->ctl<platform::PageView>("WebBrowser25");
  const QString managersPage = win.root.path("个人资源管理/预览.htm");
  testsupport::writeFile(managersPage, "<html><head><meta charset=\"utf-8\"></head><body><p>预览</p></body></html>");

  std::function<void()> click;
  // What the page view shows then (its location; its text).
  std::function<bool()> shown;
  switch (GetParam().next) {
    case Next::AnotherRecord:
      click = [&] { clickRecord(win, kOther); };
      shown = [&] { return page->location() == otherPage && bodyOf(*page)->contains("另一条记录"); };
      break;
    case Next::AnotherTab:
      click = [&] { win.click("Image9", 0); };
      shown = [&] { return win.st().activetab == "0" && page->location().endsWith(".jpg"); };
      break;
    case Next::Forum:
      click = [&] {
        win.click("Label8", frame::panelOfEntry(22));
        win.click("Label28", 22);
      };
      shown = [&] { return bodyOf(*page)->contains("技术论坛的网页"); };
      break;
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (win.st().activetab != "2") win.click("Image9", 2);
    // Pages of the data in the other views (a web page chosen closes them).
    ASSERT_TRUE(testsupport::loadPage(*hidden, otherPage));
    ASSERT_TRUE(testsupport::loadPage(*managers, managersPage));
    // The record on screen clicked again opens nothing: the other one first.
    if (win.st().lastnodekey == "a" + kSpinning) clickRecord(win, kOther);
    clickRecord(win, kSpinning);
    ASSERT_TRUE(waitFor([&] { return enginePage(page)->title() == "spinning"; }));
    testsupport::MessageRecorder messages;
    bool loaded = false;
    const auto heard = QObject::connect(page, &platform::PageView::loadFinished, [&](bool) { loaded = true; });
    click();
    // Read once announced: a page that does not answer never would.
    EXPECT_TRUE(waitFor([&] { return loaded; }, testsupport::afterHangBudgetMs()));
    QObject::disconnect(heard);
    EXPECT_TRUE(shown()) << page->location().toStdString();
    EXPECT_TRUE(page->isVisible());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, platform::pageStoppedMessage);
    // They answer, with their page or the line of a page closed for the web.
    EXPECT_FALSE(bodyOf(*hidden)->isEmpty());
    EXPECT_FALSE(bodyOf(*managers)->isEmpty());
  }
  if (GetParam().next == Next::Forum) {
    EXPECT_EQ(forum.paths.count("/forum"), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, HangingPageNext,
                         testing::Values(NextCase{"AnotherRecord", Next::AnotherRecord},
                                         NextCase{"AnotherTab", Next::AnotherTab}, NextCase{"Forum", Next::Forum}),
                         [](const testing::TestParamInfo<NextCase>& info) { return std::string(info.param.name); });

// The record whose page waits for its synchronous request, then another
// record clicked in the tree: it shows, with one message, twice.
TEST(HangingPage, ARecordWaitingForASynchronousRequestGivesWayToTheNextRecord) {
  Window win(records);
  ASSERT_TRUE(win.start());
  win.showForInput();
  auto* page = win.w->ctl<platform::PageView>("WebBrowser1");
  if (win.st().activetab != "2") win.click("Image9", 2);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    clickRecord(win, kWaiting);
    ASSERT_TRUE(waitFor([&] { return enginePage(page)->title() == "waiting"; }));
    const qint64 waiting = enginePage(page)->renderProcessPid();
    testsupport::MessageRecorder messages;
    bool loaded = false;
    const auto heard = QObject::connect(page, &platform::PageView::loadFinished, [&](bool) { loaded = true; });
    clickRecord(win, kOther);
    EXPECT_TRUE(waitFor([&] { return loaded; }, testsupport::afterHangBudgetMs()));
    QObject::disconnect(heard);
    EXPECT_TRUE(bodyOf(*page)->contains("另一条记录"));
    EXPECT_EQ(win.st().lastnodekey, "a" + kOther);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, platform::pageStoppedMessage);
    EXPECT_NE(enginePage(page)->renderProcessPid(), waiting);
  }
}

// A record page whose renderer is ended from outside (by its process id):
// the view says that the page ended, naming it, without a message, and the
// next record clicked opens. Twice.
TEST(HangingPage, ARecordWhoseRendererEndsSaysSoAndTheNextRecordOpens) {
  Window win(records);
  ASSERT_TRUE(win.start());
  win.showForInput();
  auto* page = win.w->ctl<platform::PageView>("WebBrowser1");
  const QString otherPage = win.root.path("cadrum/7078991652/" + kOther + ".htm");
  if (win.st().activetab != "2") win.click("Image9", 2);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testsupport::MessageRecorder messages;
    bool loaded = false;
    const auto heard = QObject::connect(page, &platform::PageView::loadFinished, [&](bool) { loaded = true; });
    clickRecord(win, kOther);
    ASSERT_TRUE(waitFor([&] { return loaded && page->location() == otherPage; }));
    loaded = false;
    ASSERT_EQ(::kill(pid_t(enginePage(page)->renderProcessPid()), SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    const QString line = *bodyOf(*page);
    EXPECT_TRUE(line.contains(platform::pageEndedUnexpectedly)) << line.toStdString();
    EXPECT_TRUE(line.contains(otherPage)) << line.toStdString();
    loaded = false;
    clickRecord(win, kThird);
    EXPECT_TRUE(waitFor([&] { return loaded && bodyOf(*page)->contains("第三条记录"); }));
    QObject::disconnect(heard);
    EXPECT_TRUE(messages.messages.empty());
  }
}
