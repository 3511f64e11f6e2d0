// The export tool in the window, on a synthetic data root whose page tables
// have assembled pages: a course branch of 20 records exported page by page
// into the export tree cccc, from the click to the walk's end (goal: 2 s),
// with the window thread's longest stall meanwhile (the walk shows one
// record per turn of the event loop), beside the plain way (the same 20
// pages copied as plain files).
//
//   export_bench [--small] [--records N]
//
// Prints each run (the first apart), then the medians beside the plain way and the goal.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "reporter.h"
#include "resources/export.h"
#include "resources/panel.h"
#include "stallmeter.h"
#include "store/database.h"
#include "support/fakeshell.h"
#include "synthroot.h"

namespace {

constexpr int kBranch = 20;
constexpr double kGoalMs = 2000;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  bench::Options o = bench::start(argc, argv);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(o.argc, o.argv());
  std::printf("building the synthetic data root (%d records, pages for the page tables) ...\n", o.records);
  std::fflush(stdout);
  bench::SyntheticRoot root(o.records, true);
  store::Database& db = *root.globals().sharedconn;
  // The branch: the third record of the course table (a node two levels
  // down) and the first 20 records under it; the rest of its sub-tree goes.
  const QString code = db.scalar(QStringLiteral("select xxbh from cjxt order by rowid limit 1 offset 2")).toString();
  const QString like = code + u'%';
  db.run(QStringLiteral("delete from cjxt where xxbh like ? and rowid not in (select rowid from cjxt where xxbh like ? "
                        "order by rowid limit ?)"),
         like, like, kBranch);
  const int records = db.scalar(QStringLiteral("select count(*) from cjxt where xxbh like ? and eee is not null"), like).toInt();
  std::printf("branch %s: %d records with pages\n", qPrintable(code), records);
  if (records != kBranch) {
    std::fprintf(stderr, "the branch has %d records with pages, not %d\n", records, kBranch);
    return 1;
  }

  testsupport::FakeShell window(root.globals());
  window.resize(1016, 734);
  window.show();
  resources::Panel& panel = *window.panels().resources;
  window.state().label5 = QStringLiteral("实战");
  const QString pages = root.root() + QStringLiteral("/cccc/7078991652");
  QTemporaryDir plainDir;

  bench::StallMeter meter;
  int failed = 0;
  std::vector<double> times, stalls, plainTimes;
  const int rounds = o.small ? 2 : 5;
  // Used again and again: each run replaces the pages of the one before.
  // The first run (the page opener's first pages, the export tree made) is
  // printed apart, not in the medians.
  double coldMs = 0, coldStall = 0;
  for (int i = -1; i < rounds; ++i) {
    window.state().nodekey = u'm' + code;
    QElapsedTimer t;
    meter.start();
    t.start();
    panel.exporter().Command17_Click();
    while (panel.exporter().exporting()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = t.nsecsElapsed() / 1e6;
    const double stall = meter.stop();
    const QStringList written = QDir(pages).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    const bool ok = written.size() == kBranch;
    if (!ok) ++failed;
    std::printf("  export %s%d: %.0f ms, %d pages, longest window stall %.1f ms\n", i < 0 ? "(first, apart) " : "",
                i + 1, ms, int(written.size()), stall);
    if (i < 0) {
      coldMs = ms;
      coldStall = stall;
      continue;
    }
    times.push_back(ms);
    stalls.push_back(stall);

    // The plain way: the same pages copied as plain files.
    const QString plain = plainDir.filePath(QString::number(i));
    QDir().mkpath(plain);
    t.restart();
    for (const QString& name : written)
      if (!QFile::copy(pages + u'/' + name, plain + u'/' + name)) ++failed;
    plainTimes.push_back(t.nsecsElapsed() / 1e6);
  }
  const double worst = *std::max_element(stalls.begin(), stalls.end());
  std::printf("\nexport of a branch of %d records, click to end: median %.0f ms (plain copy of the same pages: median "
              "%.2f ms)  goal <= %.0f ms: %s\n",
              kBranch, median(times), median(plainTimes), kGoalMs, median(times) <= kGoalMs ? "met" : "MISSED");
  std::printf("longest window stall during the exports %.1f ms; the first export %.0f ms, its longest stall %.1f ms\n",
              worst, coldMs, coldStall);
  if (failed) std::fprintf(stderr, "%d run(s) or copies went wrong\n", failed);
  return bench::exitCode(failed);
}
