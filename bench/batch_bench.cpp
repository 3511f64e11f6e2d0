// The batch extraction behind the smart query, in the window with the
// record opener and the off-screen page view, on a synthetic data root whose
// page tables have assembled pages: from "继续查询" with a keyword that five
// records (then one) hold in their titles to the report shown, with Timer5
// at the window's own interval (goal: 5 hits within 1.5 s).
//
//   batch_bench [--small] [--records N]
//
// Prints each run's time, then the median beside the goal.
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "reporter.h"
#include "search/panel.h"
#include "search/indexcheck.h"
#include "search/smart.h"
#include "search/index.h"
#include "support/fakeshell.h"
#include "synthroot.h"

namespace {

struct Hits {
  const char* keyword;
  int records;
  double goalMs;  // 0: none
};
const Hits kHits[] = {{"基准五条", 5, 1500}, {"基准一条", 1, 0}};

struct Fixture {
  bench::SyntheticRoot root;
  testsupport::FakeShell window{root.globals()};
  search::Panel& panel = *window.panels().search;

  explicit Fixture(int records) : root(records, true) {
    // Records of the examples table with pages take the keywords in their titles.
    store::Database& db = *root.globals().sharedconn;
    int offset = 10;
    for (const Hits& h : kHits) {
      db.run(QStringLiteral("update slzx set name = ? || name where rowid in (select rowid from slzx where eee is not "
                            "null order by rowid limit ? offset ?)"),
             QString::fromUtf8(h.keyword), h.records, offset);
      offset += h.records;
    }
    // The titles' search index, as the window's start-up builds it.
    search::buildIndex(db);
    window.state().browsermode = QStringLiteral("11");
    // The report is shown through the pane's owner, as in the window.
    window.showPages = true;
    window.show(QStringLiteral("usekz"));
    window.resize(1280, 900);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    waitFor([this] { return !panel.indexCheck().checkingIndex(); }, 60000);
    for (int i = 0; i <= 10; ++i) window.ctl<QCheckBox>(QStringLiteral("Check4"), i)->setChecked(true);
  }

  static bool waitFor(const std::function<bool()>& done, int ms) {
    QDeadlineTimer dl(ms);
    while (!done() && !dl.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
  }

  // The query and its batch run, to the report shown; ms, or -1 when it
  // did not end within a minute.
  double run(const QString& keyword, int* lines) {
    search::Smart& smart = panel.smart();
    QElapsedTimer t;
    t.start();
    window.setText(QStringLiteral("Text7"), keyword);
    smart.Command34_Click();
    const bool ended = waitFor([&] { return !smart.querying() && !smart.extracting() && smart.reportShown(); }, 60000);
    *lines = int(smart.report().lines.size());
    return ended ? double(t.nsecsElapsed()) / 1e6 : -1;
  }
};

}  // namespace

int main(int argc, char** argv) {
  bench::Options o = bench::start(argc, argv);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(o.argc, o.argv());
  std::printf("building the synthetic data root (%d records, pages for the page tables) ...\n", o.records);
  std::fflush(stdout);
  Fixture f(o.records);
  std::printf("Timer5: %d ms\n", f.window.timer(QStringLiteral("Timer5"))->interval());
  // The page view's engine started before anything is timed.
  int lines = 0;
  f.run(QString::fromUtf8(kHits[1].keyword), &lines);
  int failed = 0;
  const int rounds = o.small ? 2 : 5;
  for (const Hits& h : kHits) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
      const double ms = f.run(QString::fromUtf8(h.keyword), &lines);
      std::printf("  %s (%d records): %.0f ms, %d report lines\n", h.keyword, h.records, ms, lines);
      if (ms < 0 || lines < h.records + 1) ++failed;
      times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("batch extraction, %d hit(s), query to report: median %.0f ms", h.records, median);
    if (h.goalMs > 0) std::printf(" (goal %.0f ms): %s", h.goalMs, median <= h.goalMs ? "met" : "NOT met");
    std::printf("\n");
  }
  if (failed) std::fprintf(stderr, "%d run(s) did not end with a report\n", failed);
  return bench::exitCode(failed);
}
