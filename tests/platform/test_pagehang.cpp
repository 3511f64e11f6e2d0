// A page that stops answering never holds a view: asked for anything else,
// the view ends the page's renderer, says so once, and shows what was asked
// for; the other views go on, or say that their page went with it when it
// lived in the same renderer process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <map>

#include "platform/pageview.h"
#include "store/guard.h"
#include "support/fixture.h"
#include "support/wait.h"
#include "support/website.h"

using testsupport::bodyOf;
using testsupport::evaluate;
using testsupport::waitFor;

namespace {

// A page of the data that runs an endless script a moment after it loads.
// Its title changes from inside that same script, just before the loop, so
// a title of "spinning" means the renderer is in the loop for good.
const QByteArray kSpinningPage =
    "<html><head><meta charset=\"utf-8\"><title>page</title></head><body><p>停不下来</p>"
    "<script>onload = function() { setTimeout(function() { document.title = 'spinning'; while (true) {} }, 200); };"
    "</script></body></html>";

QWebEnginePage* enginePage(platform::PageView& pv) { return pv.findChild<QWebEngineView*>()->page(); }

// A small data root as the program keeps it: every page of its data folder
// has the same home, as the record pages have (the engine gives a view's
// pages of one home the same renderer).
struct Root {
  testsupport::DataRoot data;
  QString cadrum = data.root() + "/cadrum";
  QString spinning = cadrum + "/7078991652/1026450100010001.htm";
  QString other = cadrum + "/7078991652/1026450100010002.htm";
  QString third = cadrum + "/7078991652/1026450100010003.htm";
  QString picture = cadrum + "/5999282828/901.jpg";
  Root() {
    store::guardFolder(data.root());
    testsupport::writeFile(spinning, kSpinningPage);
    testsupport::writeFile(other, "<html><head><meta charset=\"utf-8\"></head><body><p>另一条记录</p></body></html>");
    testsupport::writeFile(third, "<html><head><meta charset=\"utf-8\"></head><body><p>第三条记录</p></body></html>");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(picture);
  }
};

// A page view on screen.
struct ShownView : platform::PageView {
  ShownView() {
    resize(500, 400);
    show();
  }
};

// Shows the spinning page in the view and waits until its renderer is in
// the loop.
void showSpinning(platform::PageView& pv, const QString& page) {
  pv.navigate(page);
  ASSERT_TRUE(waitFor([&] { return enginePage(pv)->title() == "spinning"; }));
}

void loadShown(platform::PageView& pv, const QString& page) {
  ASSERT_TRUE(testsupport::loadPage(pv, page));
  ASSERT_FALSE(bodyOf(pv)->isEmpty());
}

// The messages said, as texts.
QStringList said(const testsupport::MessageRecorder& r) {
  QStringList texts;
  for (const platform::Message& m : r.messages) texts << m.text;
  return texts;
}

}  // namespace

// Whatever the view is asked for after the spinning page, it shows, and the
// user hears once why the page went: another page of the same folder, a
// picture, a page that is not there, a web address (which waits for the
// page of the data to be closed). Each twice in a row.
TEST(PageHang, TheViewShowsWhatIsAskedForAfterAPageThatStoppedAnswering) {
  Root r;
  testsupport::WebSite site("论坛页");
  ShownView pv;
  struct Case {
    const char* name;
    QString asked;
    // What the page shown then says (its text, or the number of pictures).
    QString text;
    bool picture;
  };
  const Case cases[] = {
      {"another page of its folder", r.other, "另一条记录", false},
      {"a picture", r.picture, "", true},
      {"a page that is not there", r.cadrum + "/7078991652/删掉的页.htm", "找不到要显示的文件", false},
      {"a web address", site.address("/forum"), "论坛页", false},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(round));
      testsupport::MessageRecorder messages;
      showSpinning(pv, r.spinning);
      const qint64 spinning = enginePage(pv)->renderProcessPid();
      // Read once it is announced: a page that does not answer never would.
      ASSERT_TRUE(testsupport::loadPage(pv, c.asked, testsupport::afterHangBudgetMs()));
      if (c.picture) EXPECT_EQ(evaluate(pv, "document.images.length")->toInt(), 1);
      else EXPECT_TRUE(bodyOf(pv)->contains(c.text)) << bodyOf(pv)->toStdString();
      EXPECT_EQ(said(messages), QStringList{platform::pageStoppedMessage});
      EXPECT_EQ(messages.messages.front().kind, platform::MessageKind::Warning);
      EXPECT_NE(enginePage(pv)->renderProcessPid(), spinning);
      EXPECT_EQ(pv.location(), c.asked);
    }
  }
  EXPECT_EQ(site.paths.count("/forum"), 2);
}

// Pages asked for one after another while the page shown does not give way
// (quick clicks): the last one shows, and the user hears of it once.
TEST(PageHang, QuickClicksOnAPageThatStoppedAnsweringShowTheLastAndSayItOnce) {
  Root r;
  ShownView pv;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testsupport::MessageRecorder messages;
    showSpinning(pv, r.spinning);
    pv.navigate(r.other);
    pv.navigate(r.picture);
    ASSERT_TRUE(testsupport::loadPage(pv, r.third, testsupport::afterHangBudgetMs()));
    EXPECT_TRUE(bodyOf(pv)->contains("第三条记录"));
    EXPECT_EQ(said(messages), QStringList{platform::pageStoppedMessage});
  }
}

// A page that is slow to come, while the page shown answers, is waited for:
// nothing is ended and nothing said. The slow page is a web page whose
// server answers only once the test lets it.
TEST(PageHang, APageSlowToComeIsWaitedForWhileThePageShownAnswers) {
  Root r;
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QTcpSocket* held = nullptr;
  QObject::connect(&server, &QTcpServer::newConnection, [&] { held = server.nextPendingConnection(); });
  ShownView pv;
  testsupport::MessageRecorder messages;
  loadShown(pv, r.other);
  const qint64 shown = enginePage(pv)->renderProcessPid();
  pv.navigate(QStringLiteral("http://127.0.0.1:%1/slow").arg(server.serverPort()));
  ASSERT_TRUE(waitFor([&] { return held != nullptr; }));
  // Past the time the view gives a page and its renderer to answer.
  QTest::qWait(platform::PageView::giveWayMs + platform::PageView::answerMs + 1000);
  EXPECT_TRUE(messages.messages.empty());
  bool loaded = false;
  QObject::connect(&pv, &platform::PageView::loadFinished, [&](bool) { loaded = true; });
  held->write("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>终于来了</p>");
  held->disconnectFromHost();
  ASSERT_TRUE(waitFor([&] { return loaded; }));
  EXPECT_TRUE(bodyOf(pv)->contains("终于来了"));
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_NE(shown, 0);
}

// A page that has come and then takes long to load (a script that runs for
// seconds as it is read) is the renderer's work, not a page that does not
// give way: nothing is ended and nothing said, twice.
TEST(PageHang, APageThatHasComeAndTakesLongToLoadIsWaitedFor) {
  Root r;
  const QString slow = r.cadrum + "/7078991652/1026450100010004.htm";
  testsupport::writeFile(slow, "<html><head><meta charset=\"utf-8\"></head><body><p>慢慢来</p>"
                               "<script>var t = Date.now(); while (Date.now() - t < 9000) {}</script>"
                               "<p>终于读完</p></body></html>");
  ShownView pv;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testsupport::MessageRecorder messages;
    loadShown(pv, r.other);
    const qint64 shown = enginePage(pv)->renderProcessPid();
    ASSERT_TRUE(testsupport::loadPage(pv, slow));
    EXPECT_TRUE(bodyOf(pv)->contains("终于读完"));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(enginePage(pv)->renderProcessPid(), shown);
  }
}

// The other views go on while one view's spinning page is ended: another
// view of pages of the data (the same folder), a hidden one (as the reading
// view is), and one in a window of its own (as the resource manager's is).
// Each still shows its page and answers; twice.
TEST(PageHang, TheOtherViewsGoOnWhenAPageThatStoppedAnsweringIsEnded) {
  Root r;
  platform::PageView main, shown, hidden;
  QWidget window;
  auto* own = new platform::PageView(&window);
  for (platform::PageView* v : {&main, &shown})
    v->resize(400, 300), v->show();
  window.resize(400, 300);
  own->resize(400, 300);
  window.show();
  hidden.resize(400, 300);
  struct Other {
    const char* name;
    platform::PageView* view;
    QString page;
    QString text;
  } others[] = {{"another view of the data", &shown, r.other, "另一条记录"},
                {"the hidden view", &hidden, r.third, "第三条记录"},
                {"a view in a window of its own", own, r.other, "另一条记录"}};
  for (Other& o : others) loadShown(*o.view, o.page);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testsupport::MessageRecorder messages;
    showSpinning(main, r.spinning);
    std::vector<qint64> before;
    for (Other& o : others) before.push_back(enginePage(*o.view)->renderProcessPid());
    ASSERT_TRUE(testsupport::loadPage(main, r.third, testsupport::afterHangBudgetMs()));
    EXPECT_TRUE(bodyOf(main)->contains("第三条记录"));
    EXPECT_EQ(said(messages), QStringList{platform::pageStoppedMessage});
    for (size_t i = 0; i < std::size(others); ++i) {
      SCOPED_TRACE(others[i].name);
      EXPECT_EQ(enginePage(*others[i].view)->renderProcessPid(), before[i]);
      EXPECT_TRUE(bodyOf(*others[i].view)->contains(others[i].text));
      EXPECT_EQ(others[i].view->location(), others[i].page);
    }
  }
}

// Where the views share one renderer process (the engine's limit on them
// reached), ending the spinning page's ends the others' pages too: a view
// with a page on its way gets it, a view whose page had arrived says why it
// went, and the user hears of it once. Run by ctest with the engine limited
// to one renderer process (tests/CMakeLists.txt), not among the suites.
TEST(PageHangSharedRenderer, DISABLED_TheViewsOfTheSameProcessGetTheirPageOrSayWhyItWent) {
  Root r;
  platform::PageView main, arrived, onItsWay;
  for (platform::PageView* v : {&main, &arrived, &onItsWay})
    v->resize(400, 300), v->show();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testsupport::MessageRecorder messages;
    loadShown(arrived, r.other);
    loadShown(onItsWay, r.other);
    showSpinning(main, r.spinning);
    ASSERT_EQ(enginePage(arrived)->renderProcessPid(), enginePage(main)->renderProcessPid())
        << "the views do not share their renderer here";
    std::map<platform::PageView*, int> loaded;
    std::vector<QMetaObject::Connection> heard;
    for (platform::PageView* v : {&main, &arrived, &onItsWay})
      heard.push_back(QObject::connect(v, &platform::PageView::loadFinished, [&loaded, v](bool) { ++loaded[v]; }));
    onItsWay.navigate(r.third);
    main.navigate(r.other);
    // Read once announced: a page that does not answer never would.
    ASSERT_TRUE(waitFor([&] { return loaded[&main] && loaded[&arrived] && loaded[&onItsWay]; },
                        testsupport::afterHangBudgetMs()));
    for (const auto& c : heard) QObject::disconnect(c);
    EXPECT_TRUE(bodyOf(main)->contains("另一条记录"));
    EXPECT_TRUE(bodyOf(onItsWay)->contains("第三条记录"));
    EXPECT_TRUE(bodyOf(arrived)->contains(platform::closedWithStoppedPage));
    EXPECT_EQ(said(messages), QStringList{platform::pageStoppedMessage});
  }
}
