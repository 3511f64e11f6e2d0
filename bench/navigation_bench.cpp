// Navigation tree and sub-section switch on a synthetic data root of
// 100,000 records, each beside the plain cost of reading the same rows.
//
//   navigation_bench [--small] [--records N] [--benchmark_* options]
//
// Prints Google Benchmark's table, then the ratios to the plain read.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <map>
#include <memory>

#include "display/service.h"
#include "navigation/service.h"
#include "reporter.h"
#include "search/index.h"
#include "navigation/sections.h"
#include "navigation/subsection.h"
#include "support/fakeshell.h"
#include "synthroot.h"

namespace {

// The largest section tree: the whole examples table (tab 2, index 1).
const QString kTable = QStringLiteral("slzx");

int records = 100000;

// The search index built before the window opens, as a user has it after
// the first start: the window's check then finds nothing to do, and no
// build on the worker writes the database while the reads are measured.
bool indexBuilt(bench::SyntheticRoot& root) {
  search::refreshIndex(*root.globals().sharedconn);
  return true;
}

struct Fixture {
  bench::SyntheticRoot root{records};
  bool indexed = indexBuilt(root);
  testsupport::FakeShell window{root.globals()};
  QTreeWidget* tree = window.ctl<QTreeWidget>(QStringLiteral("TreeView1"));

  Fixture() {
    window.panels().navigation->setlabelall();
    window.state().activetab = QStringLiteral("2");
    window.show();
  }
};

Fixture* fixture = nullptr;

QString treeSql() {
  return navigation::findSection(QStringLiteral("2"), 1)->treeSql(
      store::contentTableRef(fixture->root.globals(), kTable));
}

// Reading the section's rows and their two columns, nothing else.
void BM_PlainRead(benchmark::State& state) {
  store::Database& db = *fixture->root.globals().sharedconn;
  const QString sql = treeSql();
  for (auto _ : state) {
    store::Statement st = db.prepare(sql);
    int rows = 0;
    while (st.next()) {
      QString code = st.text(1), name = st.text(0);
      benchmark::DoNotOptimize(code);
      benchmark::DoNotOptimize(name);
      ++rows;
    }
    state.counters["rows"] = rows;
  }
}

// The same query through tree_change into the tree, then the first paint.
void BM_BuildLargestTree(benchmark::State& state) {
  store::Database& db = *fixture->root.globals().sharedconn;
  const QString sql = treeSql();
  for (auto _ : state) {
    store::Statement st = db.prepare(sql);
    const navigation::BuildResult r =
        navigation::tree_change(fixture->window, st, navigation::Finish{navigation::Expand::Node1, true});
    QCoreApplication::processEvents();
    state.counters["nodes"] = r.nodes;
  }
}

// The whole switch to the examples library (reopening the shared
// connection, the resets, the query and the tree), then the first paint.
void BM_SubsectionSwitch(benchmark::State& state) {
  for (auto _ : state) {
    fixture->window.service<navigation::Sections>()->switchSection(1);
    QCoreApplication::processEvents();
  }
  state.counters["roots"] = double(fixture->tree->topLevelItemCount());
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLargestTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubsectionSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::Options o = bench::start(argc, argv);
  records = o.records;
  QApplication app(o.argc, o.argv());
  std::printf("building the synthetic data root (%d records) ...\n", records);
  std::fflush(stdout);
  Fixture f;
  fixture = &f;
  const qint64 rows = f.root.count(kTable);
  std::printf("largest section tree: %s, %lld rows\n", qPrintable(kTable), rows);
  bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double plain = reporter.ms["BM_PlainRead"];
  if (plain > 0) {
    std::printf("\nratios to the plain read of the same %lld rows (%.2f ms):\n", rows, plain);
    for (const char* name : {"BM_BuildLargestTree", "BM_SubsectionSwitch"})
      if (reporter.ms.count(name)) {
        const double ratio = reporter.ms[name] / plain;
        std::printf("  %-22s %8.2f ms  ratio %.2f  goal <= 3x the read: %s\n", name, reporter.ms[name], ratio,
                    ratio <= 3.0 ? "met" : "MISSED");
      }
  }
  fixture = nullptr;
  return bench::exitCode(reporter.errors);
}
