// A page stored in the resource manager that waits for a synchronous request
// never holds the manager's view: the next resource clicked shows, and the
// renderer left waiting goes.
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

// The first stored page asks for a big file of its own (in its .files
// folder) in one synchronous request a moment after it loads; its title
// changes just before it asks.
void waitingPage(personaltest::Store& s) {
  s.file(QStringLiteral("技术文档/01000100011001.htm"),
         "<html><head><meta charset=\"utf-8\"><title>page</title></head><body><p>等着</p>"
         "<script>onload = function() { setTimeout(function() { document.title = 'waiting'; "
         "var x = new XMLHttpRequest(); x.open('GET', '01000100011001.files/huge.bin', false); x.send(); }, 200); };"
         "</script></body></html>");
  // Sparse: no disk space taken.
  s.file(QStringLiteral("技术文档/01000100011001.files/huge.bin"));
  QFile huge(s.folder() + QStringLiteral("/技术文档/01000100011001.files/huge.bin"));
  if (!huge.open(QIODevice::WriteOnly) || !huge.resize(qint64(4000) << 20)) ADD_FAILURE() << "no big file";
}

}  // namespace

// Whether the process has gone (a process ended but not yet reaped by its
// parent counts as gone).
bool processGone(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

// The waiting page clicked in the list, then the next page: it shows at
// once (each stored page has a home of its own, so a renderer of its own),
// nothing is said, and the renderer left waiting goes with its page.
// Twice.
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
    EXPECT_TRUE(testsupport::bodyOf(*pv)->contains("page two"));
    EXPECT_EQ(w.m->shownViewer(), "web");
    EXPECT_NE(engine->renderProcessPid(), waiting);
    EXPECT_TRUE(waitFor([&] { return processGone(waiting); })) << "the waiting renderer lives on";
    EXPECT_TRUE(messages.messages.empty());
  }
}
