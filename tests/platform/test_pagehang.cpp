// A page that stops answering never holds a view: asked for anything else,
// the view ends the page's renderer, says so once, and shows what was asked
// for; the other views go on, or say that their page went with it when it
// lived in the same renderer process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <map>
#include <csignal>

#include "platform/hangwatch.h"
#include "platform/pageview.h"
#include "platform/procstat.h"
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
  // A page that asks, a moment after it loads, for a big file of its own
  // folder in one synchronous request: its renderer waits for the answer
  // without using the processor. Its title says when it asks, and when the
  // answer came.
  QString waiting = cadrum + "/7078991652/1026450100010005.htm";
  Root() {
    testsupport::writeFile(waiting,
                           "<html><head><meta charset=\"utf-8\"><title>page</title></head><body><p>等着</p>"
                           "<script>onload = function() { setTimeout(function() { document.title = 'waiting'; "
                           "var x = new XMLHttpRequest(); x.open('GET', 'huge.bin', false); x.send(); "
                           "document.title = 'answered'; }, 200); };"
                           "</script></body></html>");
    // Sparse: no disk space taken.
    QFile huge(cadrum + "/7078991652/huge.bin");
    if (!huge.open(QIODevice::WriteOnly) || !huge.resize(qint64(4000) << 20)) ADD_FAILURE() << "no big file";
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

// What the view is asked for after a page that stopped answering, and what
// it shows then (its text, or the number of pictures).
struct Asked {
  const char* name;
  QString (*page)(const Root&, const testsupport::WebSite&);
  QString text;
  bool picture;
};

class PageHangAsked : public testing::TestWithParam<Asked> {};

// Whatever the view is asked for after the spinning page, it shows, and the
// user hears once why the page went: another page of the same folder, a
// picture, a page that is not there, a web address (which waits for the
// page of the data to be closed). Each twice in a row.
TEST_P(PageHangAsked, TheViewShowsWhatIsAskedForAfterAPageThatStoppedAnswering) {
  const Asked& c = GetParam();
  Root r;
  testsupport::WebSite site("论坛页");
  ShownView pv;
  const QString asked = c.page(r, site);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testsupport::MessageRecorder messages;
    showSpinning(pv, r.spinning);
    const qint64 spinning = enginePage(pv)->renderProcessPid();
    // Read once it is announced: a page that does not answer never would.
    ASSERT_TRUE(testsupport::loadPage(pv, asked, testsupport::afterHangBudgetMs()));
    if (c.picture) EXPECT_EQ(evaluate(pv, "document.images.length")->toInt(), 1);
    else EXPECT_TRUE(bodyOf(pv)->contains(c.text)) << bodyOf(pv)->toStdString();
    ASSERT_EQ(said(messages), QStringList{platform::pageStoppedMessage});
    EXPECT_EQ(messages.messages.front().kind, platform::MessageKind::Warning);
    EXPECT_NE(enginePage(pv)->renderProcessPid(), spinning);
    EXPECT_EQ(pv.location(), asked);
  }
  if (asked.startsWith("http")) {
    EXPECT_EQ(site.paths.count("/forum"), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Each, PageHangAsked,
    testing::Values(Asked{"AnotherPageOfItsFolder", [](const Root& r, const testsupport::WebSite&) { return r.other; },
                          "另一条记录", false},
                    Asked{"APicture", [](const Root& r, const testsupport::WebSite&) { return r.picture; }, "", true},
                    Asked{"APageThatIsNotThere",
                          [](const Root& r, const testsupport::WebSite&) { return r.cadrum + "/7078991652/删掉的页.htm"; },
                          "找不到要显示的文件", false},
                    Asked{"AWebAddress", [](const Root&, const testsupport::WebSite& s) { return s.address("/forum"); },
                          "论坛页", false}),
    [](const testing::TestParamInfo<Asked>& info) { return std::string(info.param.name); });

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

// A page that waits without using the processor (one synchronous request
// for a big file of its own folder) holds the view no longer than one that
// spins: asked for another page, the view ends its renderer, says so once
// and shows the page asked for. Twice.
TEST(PageHang, APageWaitingForASynchronousRequestGivesWayToTheNextPage) {
  Root r;
  ShownView pv;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testsupport::MessageRecorder messages;
    QStringList titles;
    const auto titled = QObject::connect(enginePage(pv), &QWebEnginePage::titleChanged,
                                         [&](const QString& t) { titles << t; });
    pv.navigate(r.waiting);
    ASSERT_TRUE(waitFor([&] { return enginePage(pv)->title() == "waiting"; }));
    const qint64 waiting = enginePage(pv)->renderProcessPid();
    // The processor time its main thread has had, read until it is gone.
    const QString account = QStringLiteral("/proc/%1/task/%1/schedstat").arg(waiting);
    const std::optional<platform::SchedStat> before = platform::readSchedStat(account);
    ASSERT_TRUE(before);
    platform::SchedStat last = *before;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
      if (const auto now = platform::readSchedStat(account)) last = *now;
    });
    reader.start(50);
    ASSERT_TRUE(testsupport::loadPage(pv, r.other, testsupport::afterHangBudgetMs()));
    reader.stop();
    QObject::disconnect(titled);
    EXPECT_TRUE(bodyOf(pv)->contains("另一条记录"));
    EXPECT_EQ(said(messages), QStringList{platform::pageStoppedMessage});
    EXPECT_NE(enginePage(pv)->renderProcessPid(), waiting);
    // Ended while it waited, its main thread idle, not once it had run for
    // seconds after its request was answered.
    EXPECT_LT((last.ranNs - before->ranNs) / 1000000, 1000);
    EXPECT_FALSE(titles.contains("answered")) << titles.join(", ").toStdString();
  }
}

// A renderer that ends from outside (here killed by its process id, as the
// machine's memory guard or a user would) leaves the view with the line
// that its page ended, naming the page, and no message; the next page
// asked for shows. Twice.
TEST(PageHang, ARendererThatEndsUnexpectedlyLeavesALineNamingThePage) {
  Root r;
  ShownView pv;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testsupport::MessageRecorder messages;
    loadShown(pv, r.other);
    bool loaded = false;
    const auto heard = QObject::connect(&pv, &platform::PageView::loadFinished, [&](bool) { loaded = true; });
    ASSERT_EQ(::kill(pid_t(enginePage(pv)->renderProcessPid()), SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    QObject::disconnect(heard);
    const QString body = *bodyOf(pv);
    EXPECT_TRUE(body.contains(platform::pageEndedUnexpectedly)) << body.toStdString();
    EXPECT_TRUE(body.contains(r.other)) << body.toStdString();
    ASSERT_TRUE(testsupport::loadPage(pv, r.third));
    EXPECT_TRUE(bodyOf(pv)->contains("第三条记录"));
    EXPECT_TRUE(messages.messages.empty());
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
  QTest::qWait(platform::HangWatch::giveWayMs + platform::HangWatch::answerMs + 1000);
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
