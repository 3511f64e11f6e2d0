// A record page that runs an endless script once it has loaded holds the
// main window's page view no longer than a few seconds: whatever the user
// clicks next shows, and the user hears once why the page went.
#include <gtest/gtest.h>

#include <QPointer>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWebEnginePage>
#include <QWebEngineView>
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

const QString kSpinning = "1026450100010001", kOther = "1026450100010002";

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

// The spinning record, then another record clicked in the tree, another tab
// clicked, or 论坛 › 技术论坛 chosen: each shows, with one message saying
// the page stopped answering and was closed, while the hidden reading view
// and the resource manager's view go on answering. Each twice.
TEST(HangingPage, TheNextRecordTabOrForumPageShowsByRealClicks) {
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

  struct Case {
    const char* name;
    std::function<void()> click;
    // What the page view shows then (its location; its text).
    std::function<bool()> shown;
  };
  const Case cases[] = {
      {"another record", [&] { clickRecord(win, kOther); },
       [&] { return page->location() == otherPage && bodyOf(*page)->contains("另一条记录"); }},
      {"another tab", [&] { win.click("Image9", 0); },
       [&] { return win.st().activetab == "0" && page->location().endsWith(".jpg"); }},
      {"论坛 › 技术论坛",
       [&] {
         win.click("Label8", frame::panelOfEntry(22));
         win.click("Label28", 22);
       },
       [&] { return bodyOf(*page)->contains("技术论坛的网页"); }},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(round));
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
      c.click();
      // Read once announced: a page that does not answer never would.
      ASSERT_TRUE(waitFor([&] { return loaded; }, testsupport::afterHangBudgetMs()));
      QObject::disconnect(heard);
      EXPECT_TRUE(c.shown()) << page->location().toStdString();
      EXPECT_TRUE(page->isVisible());
      ASSERT_EQ(messages.messages.size(), 1u);
      EXPECT_EQ(messages.messages[0].text, platform::pageStoppedMessage);
      // They answer, with their page or the line of a page closed for the web.
      EXPECT_FALSE(bodyOf(*hidden)->isEmpty());
      EXPECT_FALSE(bodyOf(*managers)->isEmpty());
    }
  }
  EXPECT_EQ(forum.paths.count("/forum"), 2);
}
