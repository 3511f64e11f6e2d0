// A record's source folder copied into the user's download folder, in the
// window: a folder of 2,000 files / 50 MB (the full size) copied by
// openfold on the worker, with the window thread's longest stall meanwhile
// (goal: 50 ms), beside the plain way (the same folder copied on the window
// thread, which stalls for the whole copy).
//
//   sourcecopy_bench [--small]
//
// --small: 200 files / 2 MB on a small data root, so that ctest keeps the
// benchmark running. Prints each copy, then the worst stall and the median
// copy time beside the plain way and the goal.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "reporter.h"
#include "resources/panel.h"
#include "resources/sourcecopy.h"
#include "stallmeter.h"
#include "store/guard.h"
#include "support/fakeshell.h"
#include "synthroot.h"

namespace {

constexpr double kStallGoalMs = 50;

// A source tree: `files` files of `bytes` each, twenty to a folder, two
// levels deep.
qint64 writeSourceTree(const QString& root, int files, int bytes) {
  QRandomGenerator r(21);
  QByteArray data(bytes, '\0');
  qint64 total = 0;
  for (int i = 0; i < files; ++i) {
    const QString folder = QStringLiteral("%1/m%2/p%3").arg(root).arg(i / 200, 2, 10, QChar('0')).arg(i / 20 % 10);
    QDir().mkpath(folder);
    for (char& c : data) c = char(32 + r.bounded(95));
    QFile f(QStringLiteral("%1/f%2.php").arg(folder).arg(i, 4, 10, QChar('0')));
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) return -1;
    total += data.size();
  }
  return total;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  bench::Options o = bench::start(argc, argv);
  QApplication app(o.argc, o.argv());
  const int files = o.small ? 200 : 2000;
  const int bytes = o.small ? 10 * 1024 : 25 * 1024;
  // The copy does not read the records: a small data root serves both sizes.
  std::printf("building a small synthetic data root and a source folder of %d files ...\n", files);
  std::fflush(stdout);
  bench::SyntheticRoot root(bench::kSmallRecords);
  testsupport::FakeShell window(root.globals());
  window.resize(1016, 734);
  window.show();
  resources::Panel& panel = *window.panels().resources;
  QTemporaryDir work;
  const QString source = work.filePath(QStringLiteral("src"));
  const qint64 total = writeSourceTree(source, files, bytes);
  if (total < 0) {
    std::fprintf(stderr, "the source folder cannot be written\n");
    return 1;
  }
  std::printf("source folder: %d files, %.1f MB\n", files, total / 1e6);
  const QString download = work.filePath(QStringLiteral("源码文件夹"));
  QStringList opened;
  panel.sourceCopies().setFolderOpener([&opened](const QString& f) { opened << f; });

  bench::StallMeter meter;
  int failed = 0;
  std::vector<double> stalls, times, plainTimes;
  const int rounds = o.small ? 2 : 5;
  // Used twice in a row and more: every copy a new numbered folder.
  for (int i = 0; i < rounds; ++i) {
    const int before = int(opened.size());
    QElapsedTimer t;
    meter.start();
    t.start();
    panel.openfold(source, download, 1);
    while (panel.sourceCopies().copying()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = t.nsecsElapsed() / 1e6;
    const double stall = meter.stop();
    const bool ok = int(opened.size()) == before + 1 &&
                    QDir(opened.last()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == (files + 199) / 200;
    if (!ok) ++failed;
    std::printf("  copy %d on the worker: %.0f ms, longest window stall %.1f ms%s\n", i + 1, ms, stall,
                ok ? "" : " (the copy is missing)");
    stalls.push_back(stall);
    times.push_back(ms);
    if (ok) QDir(opened.last()).removeRecursively();

    // The plain way: the same folder copied on the window thread.
    const QString plain = work.filePath(QStringLiteral("plain"));
    meter.start();
    t.restart();
    QString why;
    if (!store::copyFolderContents(source, plain, &why)) {
      std::fprintf(stderr, "plain copy failed: %s\n", qPrintable(why));
      ++failed;
    }
    QCoreApplication::processEvents();
    plainTimes.push_back(t.nsecsElapsed() / 1e6);
    const double plainStall = meter.stop();
    std::printf("  plain copy %d on the window thread: %.0f ms, longest window stall %.1f ms\n", i + 1,
                plainTimes.back(), plainStall);
    QDir(plain).removeRecursively();
  }
  const double worst = *std::max_element(stalls.begin(), stalls.end());
  std::printf("\nsource folder copy, %d files / %.1f MB: median %.0f ms (plain copy on the window thread: median %.0f "
              "ms, ratio %.2f)\n",
              files, total / 1e6, median(times), median(plainTimes), median(times) / median(plainTimes));
  std::printf("longest window stall during the copies %.1f ms (the plain way stalls for the whole copy)  goal <= %.0f ms: "
              "%s\n",
              worst, kStallGoalMs, worst <= kStallGoalMs ? "met" : "MISSED");
  if (failed) std::fprintf(stderr, "%d copy(ies) went wrong\n", failed);
  return bench::exitCode(failed);
}
