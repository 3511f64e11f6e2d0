// The picture folder dialog on a folder of 10,000 sub-folders: the dialog
// made and shown with its folder tree opened on that folder, beside the
// plain way of listing the folder at once into a list.
//
//   folder_bench [--folders N] [--benchmark_* options]
//
// Prints Google Benchmark's table (medians of the repetitions), then the
// dialog's opening against the goal of 200 ms and its ratio to the plain list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "preferences/frm_picupdate.h"
#include "preferences/settingsfiles.h"
#include "reporter.h"
#include "support/fakeshell.h"
#include "synthroot.h"

namespace {

constexpr double kGoalMs = 200;

struct Fixture {
  bench::SyntheticRoot root{0};
  testsupport::FakeShell window{root.globals()};
  QTemporaryDir dir;
  QString big;

  bool ready(int folders, QString* error) {
    big = dir.path() + "/图片";
    for (int i = 0; i < folders; ++i)
      if (!QDir().mkpath(big + QStringLiteral("/文件夹%1").arg(i, 5, 10, QLatin1Char('0')))) {
        *error = QStringLiteral("cannot make the folders under %1").arg(big);
        return false;
      }
    // The stored picture folder is the large folder itself.
    return preferences::writePictureFolder(preferences::pictureFolderPath(root.globals().roots), big, error);
  }
};

Fixture* fixture = nullptr;

// The dialog made and shown, with the window's events run once.
void BM_OpenPictureFolderDialog(benchmark::State& state) {
  for (auto _ : state) {
    auto* d = new preferences::frm_picupdate(fixture->window);
    d->show();
    QCoreApplication::processEvents();
    state.PauseTiming();
    delete d;
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

// The plain way: the folder read at once and every entry put into a list.
void BM_PlainFolderList(benchmark::State& state) {
  for (auto _ : state) {
    QListWidget list;
    list.addItems(QDir(fixture->big).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    list.show();
    QCoreApplication::processEvents();
  }
}

void common(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
}
BENCHMARK(BM_OpenPictureFolderDialog)->Apply(common);
BENCHMARK(BM_PlainFolderList)->Apply(common);

}  // namespace

int main(int argc, char** argv) {
  bench::prepareQt();
  int folders = 10000;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--folders") == 0) {
      folders = std::atoi(argv[i + 1]);
      for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      break;
    }
  benchmark::Initialize(&argc, argv);
  QApplication app(argc, argv);
  Fixture f;
  QString error;
  if (!f.ready(folders, &error)) {
    std::fprintf(stderr, "folder_bench: %s\n", qPrintable(error));
    return 1;
  }
  fixture = &f;
  bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const char* dialog = "BM_OpenPictureFolderDialog";
  const char* plain = "BM_PlainFolderList";
  if (reporter.median.count(dialog) && reporter.median.count(plain)) {
    const double ms = reporter.median[dialog], plainMs = reporter.median[plain];
    std::printf("\npicture folder dialog on a folder of %d sub-folders, median (goal %.0f ms):\n", folders, kGoalMs);
    std::printf("  opened %8.1f ms  %s   plain list %8.1f ms  ratio %.3f\n", ms,
                ms <= kGoalMs ? "within the goal" : "OVER THE GOAL", plainMs, ms / plainMs);
  }
  fixture = nullptr;
  return 0;
}
