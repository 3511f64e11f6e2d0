// A page stored in the resource manager that waits for a synchronous request
// holds the manager's view no longer than a few seconds: the next resource
// clicked shows, and the user hears once why the page went.
#include <gtest/gtest.h>

#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "managerwindow.h"
#include "platform/pageview.h"

using personaltest::Window;
using testsupport::waitFor;

namespace {

const QString kWaiting = QStringLiteral("01000100011001"), kOther = QStringLiteral("01000100011002");

// The first stored page asks for a big file of its folder in one synchronous
// request a moment after it loads; its title changes just before it asks.
void waitingPage(personaltest::Store& s) {
  s.file(QStringLiteral("技术文档/01000100011001.htm"),
         "<html><head><meta charset=\"utf-8\"><title>page</title></head><body><p>等着</p>"
         "<script>onload = function() { setTimeout(function() { document.title = 'waiting'; "
         "var x = new XMLHttpRequest(); x.open('GET', 'huge.bin', false); x.send(); }, 200); };"
         "</script></body></html>");
  // Sparse: no disk space taken.
  QFile huge(s.folder() + QStringLiteral("/技术文档/huge.bin"));
  if (!huge.open(QIODevice::WriteOnly) || !huge.resize(qint64(4000) << 20)) ADD_FAILURE() << "no big file";
}

}  // namespace

// The waiting page clicked in the list, then the next page: it shows, with
// one message. Twice.
TEST(ManagerHang, AStoredPageWaitingForASynchronousRequestGivesWayToTheNextByRealClicks) {
  Window w(waitingPage);
  auto* pv = w.m->ctl<platform::PageView>("WebBrowser25");
  QWebEnginePage* engine = pv->findChild<QWebEngineView*>()->page();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    w.clickCode(kWaiting);
    ASSERT_TRUE(waitFor([&] { return engine->title() == "waiting"; }));
    const qint64 waiting = engine->renderProcessPid();
    testsupport::MessageRecorder messages;
    bool loaded = false;
    const auto heard = QObject::connect(pv, &platform::PageView::loadFinished, [&](bool) { loaded = true; });
    w.clickCode(kOther);
    EXPECT_TRUE(waitFor([&] { return loaded; }));
    QObject::disconnect(heard);
    EXPECT_TRUE(testsupport::bodyOf(*pv).contains("page two"));
    EXPECT_EQ(w.m->shownViewer(), "web");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, platform::pageStoppedMessage);
    EXPECT_NE(engine->renderProcessPid(), waiting);
  }
}
