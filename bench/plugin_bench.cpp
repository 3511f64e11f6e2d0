// The plug-in tab's tree rebuilt when the plug-in manager closes, for a
// group of 5,000 plug-ins, on a synthetic data root of 100,000 records;
// beside the plain read of the group's rows and the main window's own
// sub-section switch to the same group.
//
//   plugin_bench [--small] [--records N] [--plugins N] [--benchmark_* options]
//
// Prints Google Benchmark's table, then the figures beside their goal.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>

#include "navigation/service.h"
#include "personal/frm_cjgl.h"
#include "personal/panel.h"
#include "personal/plugins.h"
#include "reporter.h"
#include "support/fakeshell.h"
#include "synthroot.h"

namespace {

const QString kGroup = QStringLiteral("80111201");
constexpr int kSection = 1;
int records = 100000;
int plugins = 5000;

struct Fixture {
  bench::SyntheticRoot root{records};
  std::unique_ptr<testsupport::FakeShell> window;
  QTreeWidget* tree = nullptr;

  Fixture() {
    store::Database& db = *root.globals().sharedconn;
    {
      store::Database::Transaction tx(db);
      db.run(QStringLiteral("insert into manth (xxbh, name) values (?, ?)"), kGroup, QStringLiteral("工具类插件"));
      store::Statement st = db.prepare(QStringLiteral("insert into manth (xxbh, name, bb, goback) values (?, ?, '1', ?)"));
      for (int i = 1; i <= plugins; ++i) {
        // Serials past 9999 go one level down, as a group that large must.
        const QString code = i <= 9999 ? kGroup + QStringLiteral("%1").arg(i, 4, 10, QChar(u'0'))
                                       : kGroup + QStringLiteral("9999%1").arg(i - 9999, 4, 10, QChar(u'0'));
        st.reset();
        st.bind(1, code).bind(2, QStringLiteral("插件工具 %1").arg(i)).bind(3, QStringLiteral("插件 %1 的说明文字。").arg(i).repeated(20));
        st.run();
      }
      tx.commit();
    }
    window = std::make_unique<testsupport::FakeShell>(root.globals());
    window->panels().navigation->setlabelall();
    tree = window->ctl<QTreeWidget>(QStringLiteral("TreeView1"));
    window->show();
    window->panels().navigation->Image9_Click(3);
    window->service<navigation::Sections>()->switchSection(kSection);
    // The manager opened on the group and closed: the rebuild's group is set.
    window->panels().personal->openPlugins();
    delete window->findChild<personal::frm_cjgl*>();
    QCoreApplication::processEvents();
  }
};

Fixture* fixture = nullptr;

// The group's rows, their two columns, nothing else.
void BM_PlainRead(benchmark::State& state) {
  store::Globals& g = fixture->root.globals();
  const QString manth = store::contentTableRef(g, QStringLiteral("manth"));
  for (auto _ : state) {
    const std::vector<personal::PluginRow> rows = personal::pluginTreeRows(*g.sharedconn, manth, kGroup);
    state.counters["rows"] = double(rows.size());
  }
}

// treeviewchaage: the group's rows into the tab's tree, node 1 open and
// selected, then the first paint.
void BM_PluginTreeRebuild(benchmark::State& state) {
  for (auto _ : state) {
    fixture->window->panels().personal->treeviewchaage();
    QCoreApplication::processEvents();
  }
  int nodes = 0;
  for (QTreeWidgetItemIterator it(fixture->tree); *it; ++it) ++nodes;
  state.counters["nodes"] = nodes;
}

// The main window's own switch to the same group (navigation's builder).
void BM_SectionSwitch(benchmark::State& state) {
  for (auto _ : state) {
    fixture->window->service<navigation::Sections>()->switchSection(kSection);
    QCoreApplication::processEvents();
  }
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PluginTreeRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // --plugins N: the group's size (the small mode: 500).
  std::vector<char*> rest;
  bool small = false;
  int asked = -1;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--plugins" && i + 1 < argc) asked = std::atoi(argv[++i]);
    else rest.push_back(argv[i]);
    if (std::string(argv[i]) == "--small") small = true;
  }
  plugins = asked > 0 ? asked : small ? 500 : plugins;
  bench::Options o = bench::start(int(rest.size()), rest.data());
  records = o.records;
  QApplication app(o.argc, o.argv());
  std::printf("building the synthetic data root (%d records) and a plug-in group of %d ...\n", records, plugins);
  std::fflush(stdout);
  Fixture f;
  fixture = &f;
  bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nthe plug-in tree of a group of %d rows:\n", plugins);
  bench::goalLine(reporter, "BM_PluginTreeRebuild", "BM_PlainRead", 100);
  bench::goalLine(reporter, "BM_SectionSwitch", "BM_PlainRead", 0);
  fixture = nullptr;
  return bench::exitCode(reporter.errors);
}
