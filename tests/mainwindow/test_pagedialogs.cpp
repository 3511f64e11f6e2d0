// A page of the data never holds the program by its dialogs: they stand in
// the program's own boxes, which leave every window usable, the user stops
// a page's dialogs in one step, and leaving a page is never asked about.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>
#include <QPointer>
#include <algorithm>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>

#include "frame/menus.h"
#include "mainfixture.h"
#include "personal/frm_zygl.h"
#include "personal/panel.h"
#include "platform/pagedialogs.h"
#include "platform/pageview.h"
#include "support/pageboxes.h"
#include "support/website.h"

namespace {

using maintest::Window;
using testsupport::bodyOf;
using testsupport::evaluate;
using testsupport::PageBoxes;
using testsupport::waitFor;

const QString kAlert = "1026450100010001", kConfirm = "1026450100010002", kPrompt = "1026450100010003",
              kLeave = "1026450100010004", kOther = "1026450100010005", kSpeaks = "1026450100010006",
              kTall = "1026450100010007";

// Each page's script, begun a moment after the page has loaded. The texts
// carry markup, which the box shows as it stands.
const char* const kAlertLoop = "var i = 1; for (;;) alert('第' + i++ + '次 <b>粗体</b>');";
// Leaves only on 确定, and says after how many refusals.
const char* const kConfirmLoop =
    "var n = 0; while (!confirm('离开循环吗？<i>斜体</i>')) n++; document.title = 'left after ' + n;";
const char* const kPromptLoop =
    "var a; while ((a = prompt('输入密码', '<u>默认</u>')) !== 'open-sesame') {} document.title = 'prompt ' + a;";

QByteArray pageWith(const QString& text, const char* script) {
  return ("<html><head><meta charset=\"utf-8\"><title>page</title></head><body><p>" + text +
          "</p><script>onload = function() { setTimeout(function() { " + script + " }, 300); };</script></body></html>")
      .toUtf8();
}

const QString kFolder = "cadrum/7078991652/";

void records(testsupport::DataRoot& r) {
  auto& b = r.builder();
  b.addRecord("slzx", "10264501", "入门实例");
  b.addRecord("slzx", "102645010001", "对话框");
  b.addRecord("slzx", kAlert, "提示循环");
  b.addRecord("slzx", kConfirm, "确认循环");
  b.addRecord("slzx", kPrompt, "输入循环");
  b.addRecord("slzx", kLeave, "离开前询问");
  b.addRecord("slzx", kOther, "另一条记录");
  b.addRecord("slzx", kSpeaks, "加载时提示");
  b.addRecord("slzx", kTall, "长文本");
  testsupport::writeFile(r.path(kFolder + kAlert + ".htm"), pageWith("提示循环", kAlertLoop));
  testsupport::writeFile(r.path(kFolder + kConfirm + ".htm"), pageWith("确认循环", kConfirmLoop));
  testsupport::writeFile(r.path(kFolder + kPrompt + ".htm"), pageWith("输入循环", kPromptLoop));
  testsupport::writeFile(
      r.path(kFolder + kLeave + ".htm"),
      "<html><head><meta charset=\"utf-8\"><title>leave</title></head><body><p>离开前询问</p><script>"
      "onbeforeunload = function(e) { e.preventDefault(); e.returnValue = '别走'; return '别走'; };"
      "</script></body></html>");
  testsupport::writeFile(r.path(kFolder + kSpeaks + ".htm"),
                         "<html><head><meta charset=\"utf-8\"><title>page</title></head><body><script>"
                         "alert('加载时'); document.title = 'spoke';</script><p>加载时提示</p></body></html>");
  // A text of 1,990 line breaks, and one of 5,000 characters without any.
  testsupport::writeFile(r.path(kFolder + kTall + ".htm"),
                         pageWith("长文本",
                                  "document.title = 'answered ' + confirm('开头' + '\\n'.repeat(1990) + '结尾') + ' ' +"
                                  " confirm('长'.repeat(5000));"));
  testsupport::writeFile(r.path(kFolder + kOther + ".htm"),
                         "<html><head><meta charset=\"utf-8\"></head><body><p>另一条记录</p></body></html>");
  // The same pages as personal resources of the resource manager.
  testsupport::writeFile(r.path("个人资源管理/提示.htm"), pageWith("提示循环", kAlertLoop));
  testsupport::writeFile(r.path("个人资源管理/确认.htm"), pageWith("确认循环", kConfirmLoop));
  testsupport::writeFile(r.path("个人资源管理/输入.htm"), pageWith("输入循环", kPromptLoop));
  // Its box comes as soon as it has loaded: while the view still asks the
  // page how many elements it has.
  testsupport::writeFile(r.path("个人资源管理/立即提示.htm"),
                         "<html><head><meta charset=\"utf-8\"><title>page</title></head><body><p>立即提示</p><script>"
                         "onload = function() { setTimeout(function() { for (;;) alert('立即'); }, 0); };"
                         "</script></body></html>");
  testsupport::writeFile(r.path("个人资源管理/一次.htm"),
                         "<html><head><meta charset=\"utf-8\"><title>page</title></head><body><script>"
                         "onload = function() { alert('一次'); document.title = 'alerted'; };</script></body></html>");
  testsupport::writeFile(r.path("个人资源管理/另一页.htm"),
                         "<html><head><meta charset=\"utf-8\"></head><body><p>另一页</p></body></html>");
}

QWebEnginePage* enginePage(platform::PageView* pv) { return pv->findChild<QWebEngineView*>()->page(); }

QTreeWidgetItem* nodeOf(Window& win, const QString& code) {
  auto* tree = win.w->ctl<QTreeWidget>("TreeView1");
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == "a" + code) return *it;
  return nullptr;
}

// A click on the record's node in the tree, its group opened first.
void clickRecord(Window& win, const QString& code) {
  auto* tree = win.w->ctl<QTreeWidget>("TreeView1");
  QTreeWidgetItem* node = nodeOf(win, code);
  ASSERT_NE(node, nullptr) << code.toStdString();
  for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) p->setExpanded(true);
  tree->scrollToItem(node);
  testsupport::click(tree->viewport(), tree->visualItemRect(node).center());
}

// A record clicked in the tree, and its page loaded (after the page shown
// was ended, where it holds the view: ms allows for it).
bool openRecord(Window& win, const QString& code, int ms = testsupport::waitBudgetMs()) {
  auto* page = win.w->ctl<platform::PageView>("WebBrowser1");
  bool loaded = false;
  const auto heard = QObject::connect(page, &platform::PageView::loadFinished, [&](bool) { loaded = true; });
  clickRecord(win, code);
  // The record's own load: the end of the load of the page left may come
  // late.
  const QString script =
      QStringLiteral("document.readyState=='complete'&&location.pathname.endsWith('/%1.htm')").arg(code);
  const bool ok = waitFor([&] { return loaded && !page->loading() && evaluate(*page, script)->toBool(); }, ms);
  QObject::disconnect(heard);
  return ok;
}

// Whether the program's own event loop still turns: a step posted to it is
// taken.
bool loopTurns() {
  bool taken = false;
  QTimer::singleShot(0, qApp, [&] { taken = true; });
  return waitFor([&] { return taken; });
}

// The 系统 menu opened with a click on its title.
bool systemMenuOpens(Window& win) {
  win.click("Label8", 0);
  return win.shown(frame::menuPanels()[0].control);
}

struct DialogCase {
  const char* name;
  QString recordCode;      // the record page (main window), or
  QString personalFile;    // the personal page (resource manager)
  // What the user does in the first box, and before stopping in the second
  // (the page's loop goes on after each).
  std::function<void(QDialog*)> first, second;
  bool cancel, asksText;
};
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

// The loops: an alert, a confirm and a prompt loop, in a record page and in
// a personal page of the resource manager.
const auto pressOk = [](QDialog* b) { PageBoxes::press(b, platform::pageBoxOk); };
const auto pressCancel = [](QDialog* b) { PageBoxes::press(b, platform::pageBoxCancel); };
const auto typeWrongWord = [](QDialog* b) {
  PageBoxes::type(b, "wrong");
  PageBoxes::press(b, platform::pageBoxOk);
};
const DialogCase kLoops[] = {
    {"AlertLoopRecordPage", kAlert, "", pressOk, pressOk, false, false},
    {"ConfirmLoopRecordPage", kConfirm, "", pressCancel, pressCancel, true, false},
    {"PromptLoopRecordPage", kPrompt, "", typeWrongWord, pressCancel, true, true},
    {"AlertLoopPersonalPage", "", "提示.htm", pressOk, pressOk, false, false},
    {"ConfirmLoopPersonalPage", "", "确认.htm", pressCancel, pressCancel, true, false},
    {"PromptLoopPersonalPage", "", "输入.htm", typeWrongWord, pressOk, true, true},
};

class PageDialogLoop : public testing::TestWithParam<DialogCase> {};

}  // namespace

// A looping page's boxes are the program's, the page's text plain; from
// the second one the user stops the page's dialogs, and with the page
// looping on (answered at once) the user clicks another record, which
// shows, and opens the 系统 menu, twice. Each loop in a process of its own.
TEST_P(PageDialogLoop, TheUserStopsALoopingPagesDialogsAndGoesOn) {
  const DialogCase& c = GetParam();
  Window win(records);
  ASSERT_TRUE(win.start());
  win.showForInput();
  auto* page = win.w->ctl<platform::PageView>("WebBrowser1");
  QPointer<personal::frm_zygl> manager = win.w->panels().personal->openManager();
  ASSERT_NE(manager, nullptr);
  const auto closeManager = qScopeGuard([&] { delete manager.data(); });
  auto* managers = manager->ctl<platform::PageView>("WebBrowser25");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testsupport::MessageRecorder messages;
    PageBoxes boxes;
    boxes.act = [&](QDialog* box, int n) {
      if (n == 1) return c.first(box);
      if (n == 2) {
        PageBoxes::stop(box);
        return c.second(box);
      }
      ADD_FAILURE() << "a box after the page's dialogs were stopped";
      box->reject();
    };
    const bool personal = !c.personalFile.isEmpty();
    if (personal) {
      managers->show();
      managers->navigate(win.root.path("个人资源管理/" + c.personalFile));
    } else {
      // The record on screen clicked again opens nothing: the other one first.
      if (win.st().lastnodekey == "a" + c.recordCode) clickRecord(win, kOther);
      clickRecord(win, c.recordCode);
    }
    ASSERT_TRUE(waitFor([&] { return boxes.seen.size() >= 2; }));
    ASSERT_EQ(boxes.seen.size(), 2u);
    for (const PageBoxes::Seen& s : boxes.seen) {
      EXPECT_TRUE(s.plain);
      EXPECT_EQ(s.offersCancel, c.cancel);
      EXPECT_EQ(s.asksText, c.asksText);
      if (c.asksText) {
        EXPECT_EQ(s.defaultText, "<u>默认</u>");
      }
      EXPECT_TRUE(s.texts.contains(platform::pageBoxSays));
    }
    // The page's markup shows as it stands.
    EXPECT_TRUE(std::any_of(boxes.seen[0].texts.begin(), boxes.seen[0].texts.end(),
                            [](const QString& t) { return t.contains("<"); }) ||
                boxes.seen[0].defaultText.contains("<"))
        << boxes.seen[0].texts.join("|").toStdString();
    // Offered from the page's second dialog on.
    EXPECT_FALSE(boxes.seen[0].offersStop);
    EXPECT_TRUE(boxes.seen[1].offersStop);
    // The page loops on, its dialogs answered at once: the program hears
    // the user.
    EXPECT_TRUE(loopTurns());
    EXPECT_TRUE(systemMenuOpens(win));
    // Another record than the one on screen. The looping page holds it
    // where it is the record's own, or where the engine put both views'
    // pages in one renderer process: then it is ended.
    const QString next = win.st().lastnodekey == "a" + kOther ? kLeave : kOther;
    EXPECT_TRUE(openRecord(win, next, testsupport::afterHangBudgetMs()));
    EXPECT_EQ(page->location(), win.root.path(kFolder + next + ".htm"));
    EXPECT_TRUE(bodyOf(*page)->contains(next == kOther ? "另一条记录" : "离开前询问"));
    EXPECT_EQ(win.st().lastnodekey, "a" + next);
    EXPECT_TRUE(systemMenuOpens(win));
    if (personal) {
      // The manager's view is asked for another page, which shows.
      ASSERT_TRUE(
          testsupport::loadPage(*managers, win.root.path("个人资源管理/另一页.htm"), testsupport::afterHangBudgetMs()));
      EXPECT_TRUE(bodyOf(*managers)->contains("另一页"));
    }
    // A page whose loop the program had to end says so, once; nothing else.
    for (const platform::Message& m : messages.messages) EXPECT_EQ(m.text, platform::pageStoppedMessage);
    EXPECT_LE(messages.messages.size(), 1u);
    EXPECT_EQ(boxes.seen.size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, PageDialogLoop, testing::ValuesIn(kLoops),
                         [](const testing::TestParamInfo<DialogCase>& i) { return std::string(i.param.name); });

// A confirm loop leaves only on 确定: 取消 twice, 确定 the third time. Then a
// box standing when the user clicks another record is answered (no) as it
// goes, and that record shows; the page of the record left asks nothing more.
TEST(PageDialogs, AConfirmLeavesOnOkAndABoxGoesWithThePageLeft) {
  Window win(records);
  ASSERT_TRUE(win.start());
  win.showForInput();
  auto* page = win.w->ctl<platform::PageView>("WebBrowser1");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      PageBoxes boxes;
      boxes.act = [](QDialog* box, int n) { PageBoxes::press(box, n < 3 ? platform::pageBoxCancel : platform::pageBoxOk); };
      if (win.st().lastnodekey == "a" + kConfirm) clickRecord(win, kOther);
      clickRecord(win, kConfirm);
      ASSERT_TRUE(waitFor([&] { return enginePage(page)->title() == "left after 2"; }));
      EXPECT_EQ(boxes.seen.size(), 3u);
    }
    testsupport::MessageRecorder messages;
    PageBoxes boxes;
    bool loaded = false;
    // The user leaves the box standing and clicks another record.
    boxes.act = [&](QDialog* box, int n) {
      if (n > 1) {
        ADD_FAILURE() << "a box of a page the user left";
        return box->reject();
      }
      loaded = false;
      clickRecord(win, kOther);
    };
    ASSERT_TRUE(openRecord(win, kOther));
    clickRecord(win, kConfirm);
    const auto heard = QObject::connect(page, &platform::PageView::loadFinished, [&](bool) { loaded = true; });
    // The other record's page loaded after the click in the box's time:
    // the box, then the load, each an event of its own.
    ASSERT_TRUE(waitFor([&] { return !boxes.seen.empty(); }));
    // The page left loops on, its boxes answered at once: the view's watch
    // ends it before the other record can show.
    ASSERT_TRUE(waitFor([&] { return loaded; }, testsupport::afterHangBudgetMs()));
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(page->location().endsWith(kOther + ".htm"));
    QObject::disconnect(heard);
    EXPECT_TRUE(bodyOf(*page)->contains("另一条记录"));
    EXPECT_EQ(win.st().lastnodekey, "a" + kOther);
    EXPECT_TRUE(loopTurns());
    for (const platform::Message& m : messages.messages) EXPECT_EQ(m.text, platform::pageStoppedMessage);
    EXPECT_EQ(boxes.seen.size(), 1u);
  }
}

// A page that asks before it is left (the user has clicked in it): another
// record clicked shows, the tree and the page agreeing, without a box; then
// 论坛 › 技术论坛 opens its web page. Twice.
TEST(PageDialogs, LeavingAPageIsNeverAskedAbout) {
  testsupport::WebSite forum("技术论坛的网页");
  Window win(records);
  ASSERT_TRUE(win.start());
  win.showForInput();
  win.st().forumlinks = {forum.address("/forum")};
  auto* page = win.w->ctl<platform::PageView>("WebBrowser1");
  const auto leavePage = [&] {
    if (win.st().lastnodekey == "a" + kLeave) clickRecord(win, kOther);
    ASSERT_TRUE(testsupport::waitFor([&] { return !page->loading(); }));
    bool loaded = false;
    const auto heard = QObject::connect(page, &platform::PageView::loadFinished, [&](bool) { loaded = true; });
    clickRecord(win, kLeave);
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    QObject::disconnect(heard);
    ASSERT_EQ(enginePage(page)->title(), "leave");
    // The user clicks in the page: a page the user has touched may ask.
    testsupport::click(page);
    ASSERT_TRUE(loopTurns());
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Every box fails the test (no test expects one).
    leavePage();
    bool loaded = false;
    const auto heard = QObject::connect(page, &platform::PageView::loadFinished, [&](bool) { loaded = true; });
    clickRecord(win, kOther);
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    QObject::disconnect(heard);
    EXPECT_TRUE(bodyOf(*page)->contains("另一条记录"));
    EXPECT_EQ(win.st().lastnodekey, "a" + kOther);
    EXPECT_EQ(nodeOf(win, kOther), win.w->ctl<QTreeWidget>("TreeView1")->currentItem());

    leavePage();
    win.click("Label8", frame::panelOfEntry(22));
    win.click("Label28", 22);
    EXPECT_TRUE(waitFor([&] { return bodyOf(*page)->contains("技术论坛的网页"); }));
  }
  EXPECT_EQ(forum.paths.count("/forum"), 2);
}

// The resource manager closed while its page's box stands: the box goes
// with it, the page is answered, and the main window goes on. Twice, and
// twice more with a box that comes as soon as the page has loaded (the
// view's question to the page is answered after the view has gone). A
// page in the view the program reads pages in, hidden, shows no box. The
// views' log is on: what it says of a view never touches one that has gone.
TEST(PageDialogs, ABoxGoesWithItsWindowAndAHiddenPageShowsNone) {
  QLoggingCategory::setFilterRules(QStringLiteral("lumtrace.pagewatch.debug=true"));
  const auto logOff = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
  Window win(records);
  ASSERT_TRUE(win.start());
  win.showForInput();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    testsupport::MessageRecorder messages;
    QPointer<personal::frm_zygl> manager = win.w->panels().personal->openManager();
    ASSERT_NE(manager, nullptr);
    auto* managers = manager->ctl<platform::PageView>("WebBrowser25");
    managers->show();
    PageBoxes boxes;
    // The user closes the window.
    boxes.act = [&](QDialog*, int) { manager->close(); };
    managers->navigate(win.root.path(round < 2 ? "个人资源管理/提示.htm" : "个人资源管理/立即提示.htm"));
    ASSERT_TRUE(waitFor([&] { return boxes.seen.size() == 1 && !manager; }));
    EXPECT_TRUE(loopTurns());
    EXPECT_TRUE(openRecord(win, round % 2 == 0 ? kOther : kLeave));
    EXPECT_TRUE(systemMenuOpens(win));
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(messages.messages.empty());
  }
  // Every box fails the test here.
  auto* hidden = win.w->ctl<platform::PageView>("WebBrowser2");
  ASSERT_FALSE(hidden->isVisible());
  ASSERT_TRUE(testsupport::loadPage(*hidden, win.root.path("个人资源管理/一次.htm")));
  EXPECT_TRUE(waitFor([&] { return enginePage(hidden)->title() == "alerted"; }));
}

// A page that speaks as it loads, clicked after another record, shows its
// box: its dialog is the new page's, not one of the page left. Twice, and
// once more asked for again while another record was on its way.
TEST(PageDialogs, APageThatSpeaksAsItLoadsShowsItsBox) {
  Window win(records);
  ASSERT_TRUE(win.start());
  win.showForInput();
  auto* page = win.w->ctl<platform::PageView>("WebBrowser1");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(openRecord(win, kOther));
    PageBoxes boxes;
    boxes.act = [](QDialog* box, int) { PageBoxes::press(box, platform::pageBoxOk); };
    clickRecord(win, kSpeaks);
    ASSERT_TRUE(waitFor([&] { return enginePage(page)->title() == "spoke"; }));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(boxes.seen[0].texts.contains("加载时"));
  }
  // Asked again at once after another record, before that one arrived: the
  // new document takes the place of the page's own entry, and still speaks.
  PageBoxes boxes;
  boxes.act = [](QDialog* box, int) { PageBoxes::press(box, platform::pageBoxOk); };
  ASSERT_TRUE(evaluate(*page, "document.title='left'")->isValid());
  clickRecord(win, kOther);
  clickRecord(win, kSpeaks);
  ASSERT_TRUE(waitFor([&] { return enginePage(page)->title() == "spoke"; }));
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_TRUE(boxes.seen[0].texts.contains("加载时"));
}

// A page's text of any length leaves the box on the screen, its buttons
// where the user clicks them: a text of many lines, and a long one of none.
TEST(PageDialogs, ABoxOfALongTextKeepsItsButtonsOnTheScreen) {
  Window win(records);
  ASSERT_TRUE(win.start());
  win.showForInput();
  PageBoxes boxes;
  boxes.act = [&](QDialog* box, int n) {
    const QRect screen = box->screen()->availableGeometry();
    for (const QPushButton* b : box->findChildren<QPushButton*>()) {
      const QRect place(b->mapToGlobal(QPoint(0, 0)), b->size());
      EXPECT_TRUE(screen.contains(place)) << n << ": " << b->text().toStdString() << " at " << place.y() << " on a screen "
                                          << screen.height() << " px tall";
    }
    PageBoxes::press(box, n == 1 ? platform::pageBoxOk : platform::pageBoxCancel);
  };
  ASSERT_TRUE(openRecord(win, kTall));
  auto* page = win.w->ctl<platform::PageView>("WebBrowser1");
  EXPECT_TRUE(waitFor([&] { return enginePage(page)->title() == "answered true false"; })) << enginePage(page)->title().toStdString();
  ASSERT_EQ(boxes.seen.size(), 2u);
  // The text's head shows, its lines cut.
  EXPECT_TRUE(boxes.seen[0].texts.join('\n').contains(QStringLiteral("开头")));
  EXPECT_TRUE(boxes.seen[0].texts.join('\n').endsWith(QStringLiteral("…")));
}

// Dialogs that go while their box stands (their page went without waiting
// for the answer) take the box with them and answer at once; twice.
TEST(PageDialogs, DialogsThatGoWhileTheirBoxStandsAnswerAtOnce) {
  QWidget over;
  over.resize(300, 200);
  over.show();
  for (const auto kind : {platform::PageDialogs::Kind::Alert, platform::PageDialogs::Kind::Confirm,
                          platform::PageDialogs::Kind::Prompt}) {
    SCOPED_TRACE(int(kind));
    auto* owner = new QObject;
    auto* dialogs = new platform::PageDialogs([&] { return &over; }, {}, owner);
    PageBoxes boxes;
    // The page goes while the box stands, the user not answering.
    boxes.act = [&](QDialog*, int) { QTimer::singleShot(0, [owner] { delete owner; }); };
    const platform::PageDialogs::Reply r = dialogs->answer(kind, QStringLiteral("问"), QStringLiteral("默认"));
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(r.accepted, kind == platform::PageDialogs::Kind::Alert);
    EXPECT_TRUE(r.text.isEmpty());
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), platform::pageBoxName);
  }
}
