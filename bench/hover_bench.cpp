// The hover handlers of the main window, which run on every pointer move:
// the bottom bar's buttons (seven pictures a move) and the big buttons of
// the navigation pane, each beside the same work with the pictures read
// and decoded on every move (from disk, or from the program's resources).
//
//   hover_bench [--small] [--benchmark_* options]
//
// Prints Google Benchmark's table (medians of the repetitions), then each
// handler against the goal of 0.2 ms and its ratio to the plain load.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <cstdio>
#include <map>

#include "reporter.h"
#include "frame/skinpictures.h"
#include "resources/panel.h"
#include "resources/toolbar.h"
#include "search/panel.h"
#include "search/bigbuttons.h"
#include "support/fakeshell.h"
#include "synthroot.h"

namespace {

constexpr double kGoalMs = 0.2;

struct Fixture {
  bench::SyntheticRoot root{0};
  testsupport::FakeShell window{root.globals()};
  search::Panel& search = *window.panels().search;
  resources::Panel& resources = *window.panels().resources;

  // The synthetic root has the skins' pictures.
  void ready() {
    // Skin 1: the bottom bar's pictures lie in its folder.
    shell::MainState& st = window.state();
    st.skinindex = 1;
    st.skinfold = frame::skinfoldFor(1);
    for (int i = 0; i < 6; ++i) window.show(QStringLiteral("Picture16"), i);
    window.show();
  }
};

Fixture* fixture = nullptr;

// A picture read and decoded from its file, with no cache at all (QPixmap's
// own load would look in Qt's pixmap cache first).
QPixmap decoded(const QString& path) { return QPixmap::fromImage(QImage(path)); }

// The bar's hover without a cache: every move reads and decodes the six
// pictures at rest and the lit one.
void BM_ToolbarHoverUncached(benchmark::State& state) {
  const shell::MainState& st = fixture->window.state();
  const store::Globals& g = fixture->root.globals();
  int index = 0;
  for (auto _ : state) {
    for (int i = 0; i < 6; ++i) {
      const QPixmap p = decoded(frame::skinFolderPicture(st, g, 200 + i));
      fixture->window.ctl<QLabel>(QStringLiteral("Picture16"), i)->setPixmap(p);
    }
    const QPixmap lit = decoded(frame::skinFolderPicture(st, g, 220 + index));
    fixture->window.ctl<QLabel>(QStringLiteral("Picture16"), index)->setPixmap(lit);
    index = (index + 1) % 6;
  }
}

void BM_ToolbarHover(benchmark::State& state) {
  int index = 0;
  for (auto _ : state) {
    fixture->resources.toolbar().Picture16_MouseMove(index);
    index = (index + 1) % 6;
  }
}

// The big buttons' hover with both pictures decoded on every move.
void BM_BigButtonHoverUncached(benchmark::State& state) {
  const int numbers[] = {27, 14, 15};
  int k = 0;
  for (auto _ : state) {
    QWidget* b = fixture->window.control(QStringLiteral("Command%1").arg(numbers[k]));
    b->setProperty("face", decoded(frame::builtinPicture(frame::kBigButtonNormal)));
    b->setProperty("face", decoded(frame::builtinPicture(frame::kBigButtonHover)));
    k = (k + 1) % 3;
  }
}

void BM_BigButtonHover(benchmark::State& state) {
  const int numbers[] = {27, 14, 15};
  int k = 0;
  for (auto _ : state) {
    fixture->search.bigButtons().bigButtonHover(numbers[k]);
    k = (k + 1) % 3;
  }
}

void common(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_ToolbarHoverUncached)->Apply(common);
BENCHMARK(BM_ToolbarHover)->Apply(common);
BENCHMARK(BM_BigButtonHoverUncached)->Apply(common);
BENCHMARK(BM_BigButtonHover)->Apply(common);

}  // namespace

int main(int argc, char** argv) {
  bench::Options o = bench::start(argc, argv);
  QApplication app(o.argc, o.argv());
  Fixture f;
  f.ready();
  fixture = &f;
  bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nhover handlers, median per move (goal %.2f ms):\n", kGoalMs);
  for (const auto& [handler, plain] : {std::pair{"BM_ToolbarHover", "BM_ToolbarHoverUncached"},
                                       std::pair{"BM_BigButtonHover", "BM_BigButtonHoverUncached"}}) {
    if (!reporter.median.count(handler) || !reporter.median.count(plain)) continue;
    const double ms = reporter.median[handler] / 1000.0;
    const double plainMs = reporter.median[plain] / 1000.0;
    std::printf("  %-20s %8.4f ms  %s   uncached %8.4f ms  ratio %.3f\n", handler, ms,
                ms <= kGoalMs ? "within the goal" : "OVER THE GOAL", plainMs, ms / plainMs);
  }
  fixture = nullptr;
  return bench::exitCode(reporter.errors);
}
