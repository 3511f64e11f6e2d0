// The picture library's thumbnails: one page of sixteen pictures of about
// 1 MB each, decoded at thumbnail size off the window thread, beside the
// plain way (each picture decoded at full size, then scaled).
//
//   resources_bench [--small] [--benchmark_* options]
//
// --small: a few small pictures, so that ctest keeps the benchmark running.
// Prints Google Benchmark's table, then the goals: a page shown within
// 100 ms, no window-thread step over 50 ms, the next page faster (decoded
// ahead).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "reporter.h"
#include "stallmeter.h"
#include "resources/thumbs.h"

namespace {

constexpr int kPage = 16;
const QSize kThumb(250, 180);

struct Fixture {
  QTemporaryDir dir;
  QStringList paths;
  qint64 bytes = 0;
  Fixture(int count, QSize size) {
    QRandomGenerator r(7);
    for (int i = 0; i < count; ++i) {
      // Busy pictures: gradients, shapes and grain, so that JPEG keeps them large.
      QImage img(size, QImage::Format_RGB32);
      QPainter p(&img);
      QLinearGradient g(0, 0, size.width(), size.height());
      g.setColorAt(0, QColor::fromHsv((i * 40) % 360, 180, 230));
      g.setColorAt(1, QColor::fromHsv((i * 40 + 120) % 360, 200, 120));
      p.fillRect(img.rect(), g);
      for (int k = 0; k < 300; ++k) {
        p.setBrush(QColor::fromRgb(r.generate()));
        p.drawEllipse(QPoint(r.bounded(size.width()), r.bounded(size.height())), r.bounded(8, 80), r.bounded(8, 80));
      }
      p.end();
      for (int y = 0; y < size.height(); y += 2) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size.width(); x += 3) line[x] ^= r.generate() & 0x1F1F1F;
      }
      const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar('0')));
      img.save(path, "JPG", 92);
      paths << path;
      bytes += QFileInfo(path).size();
    }
  }
};
Fixture* fixture = nullptr;

QStringList page(int n) { return fixture->paths.mid(n * kPage, kPage); }

// The plain way: every picture decoded whole, then scaled to the thumbnail.
void BM_FullDecodePage(benchmark::State& state) {
  for (auto _ : state)
    for (const QString& path : page(0)) benchmark::DoNotOptimize(QImage(path).scaled(kThumb));
}

// Decoded straight at the thumbnail size (one thread).
void BM_ThumbDecodePage(benchmark::State& state) {
  for (auto _ : state)
    for (const QString& path : page(0)) benchmark::DoNotOptimize(resources::ThumbDecoder::decode(path, kThumb));
}

double longestStepMs = 0;

// A page as the panel shows it: asked for, delivered picture by picture to
// the window thread; the time until the last thumbnail has its picture.
// The cache is new each time: nothing was decoded ahead.
void pageShown(benchmark::State& state, bool ahead) {
  for (auto _ : state) {
    state.PauseTiming();
    resources::ThumbDecoder decoder;
    if (ahead) {
      // Page 0 shown with page 1 decoded ahead, as the panel does.
      int got = 0;
      decoder.request(page(0), kThumb, page(1), [&got](int, const QImage&) { ++got; });
      while (got < kPage) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QElapsedTimer settle;
      settle.start();
      while (settle.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The window thread waits in its event loop as the window's does (a
    // loop that polled would keep a core from the decoders); its longest
    // stall is the largest gap between the ticks of a 5 ms timer.
    QEventLoop loop;
    bench::StallMeter stalls;
    state.ResumeTiming();
    int got = 0;
    const QStringList wanted = page(ahead ? 1 : 0);
    stalls.start();
    decoder.request(wanted, kThumb, {}, [&](int, const QImage& img) {
      QElapsedTimer step;
      step.start();
      benchmark::DoNotOptimize(QPixmap::fromImage(img));
      if (++got == wanted.size()) loop.quit();
      longestStepMs = std::max(longestStepMs, step.nsecsElapsed() / 1e6);
    });
    if (got < wanted.size()) loop.exec();
    longestStepMs = std::max(longestStepMs, stalls.stop());
  }
}
void BM_PageShown(benchmark::State& state) { pageShown(state, false); }
void BM_NextPageShown(benchmark::State& state) { pageShown(state, true); }

BENCHMARK(BM_FullDecodePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbDecodePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageShown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NextPageShown)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  bool small = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--small") == 0) {
      small = true;
      for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
      --argc;
      break;
    }
  bench::prepareQt();
  benchmark::Initialize(&argc, argv);
  QGuiApplication app(argc, argv);
  const QSize size = small ? QSize(400, 300) : QSize(2600, 1950);
  std::printf("drawing %d pictures of %dx%d ...\n", 2 * kPage, size.width(), size.height());
  std::fflush(stdout);
  Fixture f(2 * kPage, size);
  fixture = &f;
  std::printf("average picture %.2f MB\n", f.bytes / 2.0 / kPage / 1048576.0);
  bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n");
  bench::goalLine(reporter, "BM_ThumbDecodePage", "BM_FullDecodePage", 0);
  bench::goalLine(reporter, "BM_PageShown", "BM_FullDecodePage", 100);
  bench::goalLine(reporter, "BM_NextPageShown", "BM_PageShown", 100);
  std::printf("  longest window-thread step %.3f ms  goal <= 50 ms: %s\n", longestStepMs,
              longestStepMs <= 50 ? "met" : "MISSED");
  fixture = nullptr;
  return 0;
}
