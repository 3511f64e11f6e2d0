// Marking the search keyword in a page: one Timer3 tick over a 1 MB page
// holding 1,000 hits, from the tick to the page shown again with its marks
// and the count written (goal 200 ms), beside an empty script round trip to
// the same page.
//
//   highlight_bench [--small] [--benchmark_* options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/pageview.h"
#include "reporter.h"
#include "search/highlight.h"
#include "search/panel.h"
#include "support/fakeshell.h"
#include "synthroot.h"

namespace {

const QString kKeyword = QStringLiteral("数组排序");
constexpr int kHits = 1000;

struct Fixture {
  bench::SyntheticRoot root{0};
  testsupport::FakeShell window{root.globals()};
  QTemporaryDir dir;
  QString path;
  platform::PageView* page = nullptr;
  search::Highlight* hl = nullptr;
  qint64 bytes = 0;

  Fixture() {
    window.resize(1400, 900);
    window.show();
    window.show(QStringLiteral("WebBrowser1"));
    page = window.ctl<platform::PageView>(QStringLiteral("WebBrowser1"));
    hl = &window.panels().search->highlight();
    // 1,000 paragraphs of about 1 KB, each with one hit among text that
    // nearly matches.
    QByteArray html = "<html><head><meta charset=\"utf-8\"></head><body>";
    const QByteArray filler =
        QStringLiteral("数组的排序函数 sort() 按值排列数组，rsort() 逆序，usort() 用自定义比较函数；排序后键名重新编号。")
            .toUtf8();
    for (int i = 0; i < kHits; ++i) {
      QByteArray p = "<p>";
      while (p.size() < 1000) p += filler + ' ';
      p += kKeyword.toUtf8() + " #" + QByteArray::number(i) + "</p>\n";
      html += p;
    }
    html += "</body></html>";
    bytes = html.size();
    path = dir.path() + QStringLiteral("/page.htm");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(html);
    window.state().highlight1 = kKeyword;
  }
  void load() {
    QEventLoop loop;
    const auto c = QObject::connect(page, &platform::PageView::loadFinished, &loop, &QEventLoop::quit);
    page->navigate(path);
    loop.exec();
    QObject::disconnect(c);
    // The tick the load started is not the one measured.
    window.stopTimer(QStringLiteral("Timer3"));
  }
};

Fixture* fixture = nullptr;

void BM_Highlight1000Hits(benchmark::State& state) {
  Fixture& f = *fixture;
  for (auto _ : state) {
    f.load();
    QElapsedTimer t;
    t.start();
    f.window.setTag(QStringLiteral("Timer3"), QStringLiteral("yes"));
    f.hl->Timer3_Timer();
    while (f.hl->marking()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    if (f.hl->hits() != kHits) {
      state.SkipWithError("wrong number of hits");
      break;
    }
  }
}


void BM_ScriptRoundTrip(benchmark::State& state) {
  Fixture& f = *fixture;
  f.load();
  for (auto _ : state) {
    bool done = false;
    f.page->runScript(QStringLiteral("0"), [&](const QVariant&) { done = true; });
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}


}  // namespace

int main(int argc, char** argv) {
  bench::Options o = bench::start(argc, argv);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(o.argc, o.argv());
  // The small mode loads the page twice instead of ten times.
  benchmark::RegisterBenchmark("BM_Highlight1000Hits", BM_Highlight1000Hits)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(o.small ? 2 : 10);
  benchmark::RegisterBenchmark("BM_ScriptRoundTrip", BM_ScriptRoundTrip)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(o.small ? 5 : 20);
  Fixture f;
  fixture = &f;
  std::printf("page of %lld bytes with %d hits of \"%s\"\n", f.bytes, kHits, qPrintable(kKeyword));
  bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.ms.count("BM_Highlight1000Hits")) {
    const double ms = reporter.ms["BM_Highlight1000Hits"];
    std::printf("\nhighlighting %d hits in a %.1f MB page: %.1f ms (goal 200 ms): %s\n", kHits,
                double(f.bytes) / (1024.0 * 1024.0), ms, ms <= 200.0 ? "met" : "NOT met");
    if (reporter.ms.count("BM_ScriptRoundTrip"))
      std::printf("  of which an empty script round trip: %.2f ms\n", reporter.ms["BM_ScriptRoundTrip"]);
  }
  QCoreApplication::processEvents();
  fixture = nullptr;
  return bench::exitCode(reporter.errors);
}
