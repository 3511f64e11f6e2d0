// The record opener on a synthetic data root of 100,000 records whose page
// tables have assembled pages, beside a plain read of the same record.
//
//   opener_bench [--small] [--records N] [--benchmark_* options]
//
// Prints Google Benchmark's table, then each time as a ratio to the plain
// read: the row and the four part files of the record, nothing else.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <map>

#include "display/service.h"
#include "navigation/service.h"
#include "reporter.h"
#include "display/listcache.h"
#include "store/locator.h"
#include "display/panel.h"
#include "platform/pageview.h"
#include "support/fakeshell.h"
#include "synthroot.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace loc = store::locator;

// The largest page table: its list files have a line per record.
const QString kTable = QStringLiteral("slzx");

// The window, with the moment the page went to the page view.
class TimedShell : public testsupport::FakeShell {
 public:
  using FakeShell::FakeShell;
  void navigate(const QString& path) override {
    navigatedAt = Clock::now();
    FakeShell::navigate(path);
  }
  Clock::time_point navigatedAt;
};

int records = 100000;

struct Fixture {
  bench::SyntheticRoot root{records, true};
  TimedShell window{root.globals()};
  QString code = root.middleRecordWithPage(kTable);
  QString contentRoot = root.root() + "/cadrum";
  loc::Columns columns;
  std::array<QString, 4> parts;

  Fixture() {
    shell::MainState& st = window.state();
    st.activetab = QStringLiteral("2");
    st.browsermode = QStringLiteral("11");
    st.scrolloff = 1;
    store::Statement q = root.globals().sharedconn->prepare(QStringLiteral("select * from slzx where xxbh=?"));
    q.bind(1, code);
    if (q.next()) columns = {q.text("eee"), q.text("fff"), q.text("ggg"), q.text("hhh")};
    const auto names = loc::locatePage(contentRoot, *loc::forTable(kTable), columns);
    for (int i = 0; i < 4; ++i) parts[i] = contentRoot + "/" + names.value.parts[i].rel();
  }
};

Fixture* fixture = nullptr;

// The row by its code on the open connection, and the four part files.
void BM_PlainRead(benchmark::State& state) {
  store::Database& db = *fixture->root.globals().sharedconn;
  for (auto _ : state) {
    store::Statement q = db.prepare(QStringLiteral("select * from slzx where xxbh=?"));
    q.bind(1, fixture->code);
    q.next();
    QString name = q.text("name"), eee = q.text("eee");
    benchmark::DoNotOptimize(name);
    benchmark::DoNotOptimize(eee);
    qint64 bytes = 0;
    for (const QString& p : fixture->parts) {
      QFile f(p);
      if (f.open(QIODevice::ReadOnly)) bytes += f.readAll().size();
    }
    state.counters["bytes"] = double(bytes);
  }
}

// gototree from its call to the moment it hands the page to the page view.
void BM_GotoTreeToNavigate(benchmark::State& state) {
  TimedShell& w = fixture->window;
  for (auto _ : state) {
    w.navigated.clear();
    const Clock::time_point start = Clock::now();
    w.service<display::Records>()->gototree(fixture->code);
    if (w.navigated.isEmpty()) {
      state.SkipWithError("no page was shown");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(w.navigatedAt - start).count());
  }
}

// The whole call: after the page is handed on, the code view gathers and
// writes the code paragraphs.
void BM_GotoTree(benchmark::State& state) {
  for (auto _ : state) fixture->window.service<display::Records>()->gototree(fixture->code);
}

// The list-file lookup alone, with the list files kept, and read to the end
// on every call as the plain line reader does.
void BM_LocateKeptLists(benchmark::State& state) {
  display::ListCache cache;
  for (auto _ : state) {
    auto r = loc::locatePage(fixture->contentRoot, *loc::forTable(kTable), fixture->columns, cache.reader());
    benchmark::DoNotOptimize(r);
  }
}

void BM_LocateReadingLists(benchmark::State& state) {
  for (auto _ : state) {
    auto r = loc::locatePage(fixture->contentRoot, *loc::forTable(kTable), fixture->columns);
    benchmark::DoNotOptimize(r);
  }
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GotoTreeToNavigate)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GotoTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateKeptLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateReadingLists)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::Options o = bench::start(argc, argv);
  records = o.records;
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(o.argc, o.argv());
  std::printf("building the synthetic data root (%d records, pages for the page tables) ...\n", records);
  std::fflush(stdout);
  Fixture f;
  fixture = &f;
  std::printf("record %s of %s (%lld rows, a list line each)\n", qPrintable(f.code), qPrintable(kTable),
              f.root.count(kTable));
  // Start-up has shown a first page in the page views: the web engine
  // behind them starts then, not at the first record.
  for (const char* name : {"WebBrowser1", "WebBrowser3"})
    if (auto* view = f.window.ctl<platform::PageView>(QString::fromLatin1(name))) {
      bool loaded = false;
      QObject::connect(view, &platform::PageView::loadFinished, view, [&loaded] { loaded = true; });
      view->navigate(f.contentRoot + "/01.htm");
      QElapsedTimer wait;
      wait.start();
      while (!loaded && wait.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  // The first opening reads the two list files.
  QElapsedTimer first;
  first.start();
  const Clock::time_point firstStart = Clock::now();
  f.window.service<display::Records>()->gototree(f.code);
  const double firstMs = double(first.nsecsElapsed()) / 1e6;
  const double firstToNavigate = std::chrono::duration<double, std::milli>(f.window.navigatedAt - firstStart).count();
  std::printf("first opening (list files read): %.2f ms, %.2f ms of it up to the page view\n", firstMs, firstToNavigate);
  bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double plain = reporter.ms["BM_PlainRead"];
  if (plain > 0) {
    std::printf("\nratios to the plain read of the same record (%.3f ms):\n", plain);
    for (const char* name : {"BM_GotoTreeToNavigate", "BM_GotoTree", "BM_LocateKeptLists", "BM_LocateReadingLists"})
      if (reporter.ms.count(name))
        std::printf("  %-22s %8.3f ms  ratio %.2f\n", name, reporter.ms[name], reporter.ms[name] / plain);
    const double toNavigate = reporter.ms["BM_GotoTreeToNavigate"];
    std::printf("gototree, call to navigate: %.3f ms (goal 30 ms): %s\n", toNavigate,
                toNavigate <= 30.0 ? "met" : "NOT met");
  }
  std::printf("first opening after start (list files read): %.3f ms  plain read of the record %.3f ms  goal <= 50 ms: %s\n",
              firstMs, plain, firstMs <= 50.0 ? "met" : "NOT met");
  QCoreApplication::processEvents();
  fixture = nullptr;
  return bench::exitCode(reporter.errors);
}
