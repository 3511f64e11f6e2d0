// The smart query and its report on a synthetic data root of 100,000
// records with about 5 KB of page text each:
//  - the query over the four centre tables with 2-character keywords
//    (goal 1 s), beside the plain LIKE scan of the same eight queries;
//  - an 8,000-line report: the page made from its template, written, loaded
//    into the page view and its keyword marked (goal 500 ms);
//  - the window thread's longest stall while the query runs on a worker and
//    while the report page loads and is marked (goal 50 ms), measured with a
//    timer ticking every 5 ms;
//  - a cancel: from the call on the window thread to the end of the
//    worker's job (goal 100 ms).
//
//   smart_bench [--small] [--records N] [--benchmark_* options]
//
// Prints Google Benchmark's table, then each goal with its median and
// largest time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

#include "navigation/treeview.h"
#include "platform/pageview.h"
#include "platform/worker.h"
#include "reporter.h"
#include "stallmeter.h"
#include "search/executor.h"
#include "search/smart.h"
#include "search/smartquery.h"
#include "search/index.h"
#include "store/database.h"
#include "store/textfile.h"
#include "synthroot.h"

namespace {

using Clock = std::chrono::steady_clock;

const QList<int> kBoxes = {0, 1, 2, 5};
// The report's keyword: the commonest word of the page text.
const QString kReportKeyword = QStringLiteral("数组");
// The cancel's keyword: one character, which no index serves, so every
// title and page text of the four tables is scanned.
const QString kLongKeyword = QStringLiteral("的");
// When the cancel comes, in ms after the job started.
constexpr int kCancelDelays[] = {5, 50, 150, 300};

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Samples of one measure, in ms.
std::map<std::string, std::vector<double>> samples;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double largest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// A read connection on the content database as the search worker opens it.
std::unique_ptr<store::Database> openReader(store::Globals& g) {
  std::unique_ptr<store::Database> db =
      store::Database::open(g.contentDbPath(), g.config.requirePassword(QStringLiteral("content")));
  search::registerTokenizer(*db);
  db->exec(QStringLiteral("pragma query_only = 1"));
  db->exec(QStringLiteral("pragma cache_size = -65536"));
  return db;
}

using bench::StallMeter;

// What a wait allows before the benchmark gives up, naming what it waited
// for: far more than any step takes on a loaded machine.
constexpr auto kWaitLimit = std::chrono::seconds(120);

[[noreturn]] void gaveUp(const char* what) {
  std::fprintf(stderr, "smart_bench: no %s after %lld s\n", what, static_cast<long long>(kWaitLimit.count()));
  std::fflush(stdout);
  std::exit(1);
}

// Runs the window thread's event loop until done() holds.
void waitFor(const std::function<bool()>& done, const char* what) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) gaveUp(what);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
}

// Waits, without the window's events, until a worker's job has set flag.
void spinUntil(const std::atomic<bool>& flag, const char* what) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (!flag) {
    if (std::chrono::steady_clock::now() > deadline) gaveUp(what);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

struct Keyword {
  std::string name;
  QString text;
};

struct Fixture {
  bench::SyntheticRoot root;
  std::unique_ptr<store::Database> db;
  std::unique_ptr<search::Executor> ex;
  QTemporaryDir dir;
  QString templateHtml;
  search::Report report;
  double gatherMs = 0;
  int pages = 0;
  std::unique_ptr<platform::PageView> view;

  explicit Fixture(int records) : root(records, false, true) {
    db = openReader(root.globals());
    ex = std::make_unique<search::Executor>(*db);
    templateHtml = bench::reportTemplate();
    gatherLines();
    view = std::make_unique<platform::PageView>();
    view->resize(1000, 700);
    view->show();
    // The engine started and one page shown before anything is measured.
    const QString blank = dir.path() + QStringLiteral("/blank.htm");
    store::writeFileAtomic(blank, QStringLiteral("<html><body></body></html>\n"));
    load(blank);
  }

  // The report's lines as the batch run writes them: a heading for each
  // record, then its hit lines, from one page after another until 8,000.
  void gatherLines() {
    report.keyword = kReportKeyword;
    QElapsedTimer t;
    t.start();
    report.lines << search::groupHeading(QStringLiteral("实例中心内容中包含 ") + kReportKeyword);
    for (int n = 0; report.lines.size() < search::kReportLines; ++n, ++pages) {
      report.lines << search::recordHeading(QStringLiteral("示例记录 %1 第%2层").arg(n + 1).arg(n % 5 + 1));
      search::addHits(report, bench::pageText(n));
    }
    gatherMs = t.nsecsElapsed() / 1e6;
  }

  void load(const QString& path) {
    bool done = false;
    const auto c = QObject::connect(view.get(), &platform::PageView::loadFinished, [&](bool) { done = true; });
    view->navigate(path);
    waitFor([&] { return done; }, "page loaded");
    QObject::disconnect(c);
  }

  // A 2-character keyword that few pages hold, Chinese and ASCII, taken
  // from a page of the technique table.
  std::vector<Keyword> keywords() {
    const QString text = db->scalar(QStringLiteral("select mark from jszx where mark like '%mb\\_%' escape '\\' "
                                                   "order by rowid limit 1 offset 100"))
                             .toString();
    const int at = int(text.indexOf(QStringLiteral("mb_")));
    return {
        {"common_chinese", kReportKeyword},
        {"rare_chinese", text.mid(at + 10, 2)},
        {"common_ascii", QStringLiteral("st")},
        {"rare_ascii", text.mid(at + 5, 2)},
    };
  }
};

Fixture* fixture = nullptr;

// ---- The query ----

void BM_SmartQuery(benchmark::State& state, const QString& keyword, const std::string& name) {
  size_t groups = 0, records = 0;
  for (auto _ : state) {
    const Clock::time_point t = Clock::now();
    const std::vector<search::SmartGroup> g = search::smartQueryAll(*fixture->ex, kBoxes, keyword);
    state.SetIterationTime(msSince(t) / 1000.0);
    samples["query/" + name].push_back(msSince(t));
    groups = g.size();
    records = 0;
    for (const search::SmartGroup& x : g) records += x.records.size();
  }
  state.counters["groups"] = double(groups);
  state.counters["records"] = double(records);
}

// The same eight queries as the plain scan, once.
void BM_SmartScan(benchmark::State& state, const QString& keyword) {
  size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    for (const search::Centre& c : search::smartCentres())
      for (search::Field f : {search::Field::Title, search::Field::Content})
        rows += fixture->ex->run(search::smartQuery(c.table, f), keyword, search::Path::Scan).size();
  }
  state.counters["rows"] = double(rows);
}

// The query on a worker as the window starts it: a progress post after each
// table, the groups posted back; the window thread's longest stall meanwhile.
void BM_QueryOnWorker(benchmark::State& state, const QString& keyword, const std::string& name) {
  store::Globals& g = fixture->root.globals();
  platform::Worker worker([&g] { return openReader(g); });
  StallMeter meter;
  for (auto _ : state) {
    bool done = false;
    int tables = 0;
    size_t records = 0;
    const Clock::time_point t = Clock::now();
    meter.start();
    QString failure;
    worker.submit(
        [&](platform::Worker::Ticket& ticket) {
          search::Executor ex(ticket.db());
          std::vector<search::SmartGroup> groups = search::smartQueryAll(
              ex, kBoxes, keyword, [&ticket] { return ticket.stale(); }, [&] { ticket.post([&] { ++tables; }); });
          ticket.post([&done, &records, groups = std::move(groups)] {
            records = 0;
            for (const search::SmartGroup& x : groups) records += x.records.size();
            done = true;
          });
        },
        [&](const platform::Worker::Failure& f) {
          failure = f.reason;
          done = true;
        });
    waitFor([&] { return done; }, "answer from the query on the worker");
    if (!failure.isEmpty()) {
      state.SkipWithError(qPrintable(failure));
      break;
    }
    samples["stall/query/" + name].push_back(meter.stop());
    state.SetIterationTime(msSince(t) / 1000.0);
    if (tables != int(search::smartCentres().size())) state.SkipWithError("a table's progress went missing");
    state.counters["records"] = double(records);
  }
}

// ---- The report ----

// The report page made, written, loaded and marked, each phase on its own
// and the whole with the window thread's longest stall.
void BM_Report(benchmark::State& state) {
  Fixture& f = *fixture;
  const QString path = f.dir.path() + QStringLiteral("/report.htm");
  const QString base = QUrl::fromLocalFile(f.dir.path() + u'/').toString();
  StallMeter meter;
  int marked = 0;
  for (auto _ : state) {
    meter.start();
    const Clock::time_point t0 = Clock::now();
    const QString html = search::reportHtml(f.templateHtml, f.report, base);
    const Clock::time_point t1 = Clock::now();
    QString error;
    if (!store::writeFileAtomic(path, html, &error)) {
      state.SkipWithError(qPrintable(error));
      break;
    }
    const Clock::time_point t2 = Clock::now();
    f.load(path);
    const Clock::time_point t3 = Clock::now();
    bool answered = false;
    f.view->markText(kReportKeyword, QStringLiteral("RED"), [&](int n) {
      marked = n;
      answered = true;
    });
    waitFor([&] { return answered; }, "answer to the marking");
    const Clock::time_point t4 = Clock::now();
    samples["stall/report"].push_back(meter.stop());
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    samples["report/html"].push_back(ms(t0, t1));
    samples["report/write"].push_back(ms(t1, t2));
    samples["report/load"].push_back(ms(t2, t3));
    samples["report/mark"].push_back(ms(t3, t4));
    samples["report/total"].push_back(ms(t0, t4));
    state.SetIterationTime(ms(t0, t4) / 1000.0);
    samples["report/bytes"] = {double(QFile(path).size())};
  }
  state.counters["marked"] = double(marked);
}

// ---- The cancel ----

// The query with the one-character keyword on a worker, cancelled from the
// window thread `delay` ms after it started: the time until the job has
// ended, and until a request made right after the cancel starts.
void BM_Cancel(benchmark::State& state) {
  const int delay = int(state.range(0));
  store::Globals& g = fixture->root.globals();
  platform::Worker worker([&g] { return openReader(g); });
  // The jobs below catch what they expect and run without the window's
  // events: a failure is counted where it happens.
  const auto unexpected = [](const platform::Worker::Failure&) {};
  // The connection opened before anything is timed.
  std::atomic<bool> opened{false}, openFailed{false};
  worker.submit(
      [&](platform::Worker::Ticket& t) {
        try {
          t.db();
        } catch (const store::Error&) {
          openFailed = true;
        }
        opened = true;
      },
      unexpected);
  spinUntil(opened, "database opened on the worker");
  if (openFailed) return state.SkipWithError("the content database cannot be opened");
  int interrupted = 0, stale = 0, finished = 0;
  for (auto _ : state) {
    std::atomic<bool> started{false}, ended{false}, next{false};
    std::atomic<Clock::rep> endedAt{0}, nextAt{0};
    worker.submit([&](platform::Worker::Ticket& ticket) {
      started = true;
      search::Executor ex(ticket.db());
      try {
        search::smartQueryAll(ex, kBoxes, kLongKeyword, [&ticket] { return ticket.stale(); });
        ++(ticket.stale() ? stale : finished);
      } catch (const store::Error&) {
        ++interrupted;
      }
      endedAt = Clock::now().time_since_epoch().count();
      ended = true;
    }, unexpected);
    spinUntil(started, "query started on the worker");
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    const Clock::time_point t = Clock::now();
    worker.cancel();
    worker.submit(
        [&](platform::Worker::Ticket&) {
          nextAt = Clock::now().time_since_epoch().count();
          next = true;
        },
        unexpected);
    spinUntil(ended, "end of the cancelled query");
    spinUntil(next, "start of the request after the cancel");
    const double toEnd = std::chrono::duration<double, std::milli>(Clock::duration(endedAt.load()) - t.time_since_epoch()).count();
    const double toNext = std::chrono::duration<double, std::milli>(Clock::duration(nextAt.load()) - t.time_since_epoch()).count();
    state.SetIterationTime(toEnd / 1000.0);
    samples["cancel/end/" + std::to_string(delay)].push_back(toEnd);
    samples["cancel/next/" + std::to_string(delay)].push_back(toNext);
  }
  state.counters["interrupted"] = interrupted;
  state.counters["stale"] = stale;
  state.counters["finished"] = finished;
  if (finished > 0) samples["cancel/finished/" + std::to_string(delay)] = {double(finished)};
}

// The whole query with the one-character keyword, uncancelled, once.
void BM_LongQuery(benchmark::State& state) {
  for (auto _ : state) {
    const Clock::time_point t = Clock::now();
    search::smartQueryAll(*fixture->ex, kBoxes, kLongKeyword);
    state.SetIterationTime(msSince(t) / 1000.0);
  }
}

// The result tree of a common keyword made a slice at a time and put into
// the navigation tree, on the window thread: the longest slice is the stall.
void BM_TreeFill(benchmark::State& state, const QString& keyword, const std::string& name) {
  const std::vector<search::SmartGroup> groups = search::smartQueryAll(*fixture->ex, kBoxes, keyword);
  // The worker makes the nodes from the groups.
  const std::vector<navigation::TreeNode> resultNodes = search::resultNodes(groups);
  QTreeWidget widget;
  widget.resize(300, 600);
  widget.show();
  int nodes = 0;
  for (auto _ : state) {
    // The next query clears the tree of the last one.
    const Clock::time_point c = Clock::now();
    widget.clear();
    QCoreApplication::processEvents();
    samples["treeclear/" + name].push_back(msSince(c));
    const Clock::time_point t = Clock::now();
    double longest = 0;
    navigation::SlicedTree tree(resultNodes);
    nodes = tree.nodes();
    for (bool done = false; !done;) {
      const Clock::time_point s = Clock::now();
      done = tree.make(4000);
      longest = std::max(longest, msSince(s));
    }
    const Clock::time_point s = Clock::now();
    tree.attach(widget);
    QCoreApplication::processEvents();
    longest = std::max(longest, msSince(s));
    state.SetIterationTime(msSince(t) / 1000.0);
    samples["tree/" + name].push_back(longest);
  }
  state.counters["nodes"] = double(nodes);
}

void line(const char* goal, const std::vector<double>& v, double goalMs, const QString& note = {}) {
  const double m = median(v), x = largest(v);
  std::printf("%-58s %9.1f %9.1f %8.0f  %-7s %s\n", goal, m, x, goalMs, x <= goalMs ? "met" : "NOT met",
              qPrintable(note));
}

}  // namespace

int main(int argc, char** argv) {
  bench::Options o = bench::start(argc, argv);
  const int records = o.records;
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(o.argc, o.argv());
  std::printf("building the synthetic data root (%d records with page text) and its search index ...\n", records);
  std::fflush(stdout);
  Fixture f(records);
  fixture = &f;
  std::printf("centre tables:");
  for (const search::Centre& c : search::smartCentres())
    std::printf(" %s %lld", qPrintable(c.table), f.root.count(c.table));
  std::printf(" rows\n");
  std::fflush(stdout);

  const std::vector<Keyword> keywords = f.keywords();
  for (const Keyword& k : keywords) {
    benchmark::RegisterBenchmark(("smart_query/" + k.name).c_str(),
                                 [&k](benchmark::State& s) { BM_SmartQuery(s, k.text, k.name); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(("smart_query_scan/" + k.name).c_str(),
                                 [&k](benchmark::State& s) { BM_SmartScan(s, k.text); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark(("query_on_worker/" + k.name).c_str(),
                                 [&k](benchmark::State& s) { BM_QueryOnWorker(s, k.text, k.name); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  for (const Keyword& k : keywords)
    benchmark::RegisterBenchmark(("tree_fill/" + k.name).c_str(),
                                 [&k](benchmark::State& s) { BM_TreeFill(s, k.text, k.name); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  benchmark::RegisterBenchmark("report_8000_lines", BM_Report)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("long_query_uncancelled", BM_LongQuery)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::internal::Benchmark* cancel = benchmark::RegisterBenchmark("cancel_after_ms", BM_Cancel);
  for (int delay : kCancelDelays) cancel->Arg(delay);
  cancel->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-58s %9s %9s %8s\n", "goal", "median ms", "max ms", "goal ms");
  for (const Keyword& k : keywords) {
    const std::string scan = "smart_query_scan/" + k.name;
    const double m = median(samples["query/" + k.name]);
    line(("smart query, 4 tables, " + k.name).c_str(), samples["query/" + k.name], 1000,
         QStringLiteral("keyword \"%1\", scan %2 ms (%3x)")
             .arg(k.text)
             .arg(reporter.ms[scan], 0, 'f', 0)
             .arg(m > 0 ? reporter.ms[scan] / m : 0.0, 0, 'f', 0));
  }
  std::printf("report: %d lines from %d pages (gathered in %.0f ms, not counted), %.1f MB written\n",
              int(f.report.lines.size()), f.pages, f.gatherMs, largest(samples["report/bytes"]) / 1e6);
  std::printf("  %-56s %9.1f %9.1f\n", "page made from the template", median(samples["report/html"]),
              largest(samples["report/html"]));
  std::printf("  %-56s %9.1f %9.1f\n", "written", median(samples["report/write"]), largest(samples["report/write"]));
  std::printf("  %-56s %9.1f %9.1f\n", "loaded in the page view", median(samples["report/load"]),
              largest(samples["report/load"]));
  std::printf("  %-56s %9.1f %9.1f\n", "keyword marked", median(samples["report/mark"]), largest(samples["report/mark"]));
  line("report of 8,000 lines, all four", samples["report/total"], 500);
  for (const Keyword& k : keywords)
    line(("window stall, query on a worker, " + k.name).c_str(), samples["stall/query/" + k.name], 50);
  line("window stall, report made, loaded and marked", samples["stall/report"], 50);
  for (const Keyword& k : keywords)
    line(("window stall, result tree filled, " + k.name).c_str(), samples["tree/" + k.name], 50);
  for (const Keyword& k : keywords)
    line(("window stall, result tree cleared, " + k.name).c_str(), samples["treeclear/" + k.name], 50);
  std::printf("cancel of the query with the keyword \"%s\" (uncancelled: %.0f ms):\n", qPrintable(kLongKeyword),
              reporter.ms["long_query_uncancelled"]);
  for (int delay : kCancelDelays) {
    const std::string d = std::to_string(delay);
    const bool late = samples.count("cancel/finished/" + d) > 0;
    line(("  " + d + " ms in: the call to the end of the job").c_str(), samples["cancel/end/" + d], 100,
         late ? QStringLiteral("(the query had ended before the cancel)") : QString());
    line(("  " + d + " ms in: the call to the next request started").c_str(), samples["cancel/next/" + d], 100);
  }
  f.view.reset();
  QCoreApplication::processEvents();
  fixture = nullptr;
  return bench::exitCode(reporter.errors);
}
