// The category editor on a synthetic per.mdb of 1,000 categories (levels 1
// to 4):
//
//   ftype_bench [--small] [--benchmark_* options]
//
// Measures the editor's fill of its tree (the query, the nodes, every node
// expanded, in the shown window; what creation, every save and every delete
// run) and the window's whole opening, beside the plain way of filling the
// same tree: the rows read one by one, each added to the shown tree on its
// own and expanded. Prints Google Benchmark's table, then the figures and
// goals (the fill: 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

#include "synthroot.h"
#include "personal/frm_type.h"
#include "personal/store.h"
#include "personal/trees.h"
#include "personal/treewidget.h"
#include "reporter.h"
#include "shell/services.h"
#include "store/config.h"

namespace {

int categories = 1000;

struct Fixture {
  QTemporaryDir dir;
  store::Globals g;
  std::unique_ptr<store::Database> db;
  std::unique_ptr<shell::Services> services;

  Fixture() {
    g = bench::emptyRoot(dir.path());
    db = personal::openStore(g);
    store::Database::Transaction tx(*db);
    int made = 0;
    const auto add = [&](const QString& code, const QString& name) {
      db->run(QStringLiteral("insert into pertype (level, numtype, numall, type, perorder) values (?, ?, ?, ?, '')"),
              personal::levelText(code), code.size() == 2 ? code : code.right(4), code, name);
      ++made;
    };
    // 5 level-1 categories, 10 big categories each, 9 below each of those,
    // and a fourth level until the count is reached.
    QStringList thirds;
    for (int a = 1; a <= 5 && made < categories; ++a) {
      const QString c1 = QStringLiteral("%1").arg(a, 2, 10, QChar(u'0'));
      add(c1, QStringLiteral("一级分类%1").arg(a));
      for (int b = 1; b <= 10 && made < categories; ++b) {
        const QString c2 = c1 + QStringLiteral("%1").arg(b, 4, 10, QChar(u'0'));
        add(c2, QStringLiteral("大类%1_%2").arg(a).arg(b));
        for (int c = 1; c <= 9 && made < categories; ++c) {
          const QString c3 = c2 + QStringLiteral("%1").arg(c, 4, 10, QChar(u'0'));
          add(c3, QStringLiteral("分类%1_%2_%3").arg(a).arg(b).arg(c));
          thirds << c3;
        }
      }
    }
    for (int i = 0; made < categories; ++i)
      add(thirds[i % thirds.size()] + QStringLiteral("%1").arg(1 + i / thirds.size(), 4, 10, QChar(u'0')),
          QStringLiteral("细分类%1").arg(i));
    tx.commit();
    services = std::make_unique<shell::Services>(g);
  }
};

Fixture* fixture = nullptr;
personal::frm_type* editor = nullptr;

void BM_EditorFill(benchmark::State& state) {
  for (auto _ : state) {
    editor->refillTree();
    QCoreApplication::processEvents();
  }
  state.counters["nodes"] = double(editor->ctl<QTreeWidget>(QStringLiteral("TreeView1"))->topLevelItemCount());
}

void BM_EditorOpen(benchmark::State& state) {
  for (auto _ : state) {
    auto* e = new personal::frm_type(*fixture->services, {});
    e->show();
    QCoreApplication::processEvents();
    delete e;
  }
}

// The plain way: the rows one by one into the shown tree (the same keys,
// texts and pictures), each node added and expanded on its own.
void BM_EditorFillPlain(benchmark::State& state) {
  QTreeWidget* t = editor->ctl<QTreeWidget>(QStringLiteral("TreeView1"));
  for (auto _ : state) {
    t->clear();
    QHash<QString, QTreeWidgetItem*> byCode;
    store::Statement st = fixture->db->prepare(QStringLiteral("select * from pertype order by numall"));
    while (st.next()) {
      const QString code = st.text(2).trimmed();
      auto* item = new QTreeWidgetItem(QStringList{st.text(3).trimmed()});
      item->setData(0, shell::kNodeKeyRole, QStringLiteral("A") + code);
      if (const auto rule = personal::levelRule(personal::Filler::Editor, int(code.size())))
        item->setIcon(0, personal::treeImage(rule->picture));
      QTreeWidgetItem* parent = code.size() > 2 ? byCode.value(code.left(code.size() - 4)) : nullptr;
      if (parent) parent->addChild(item);
      else t->addTopLevelItem(item);
      byCode.insert(code, item);
    }
    for (QTreeWidgetItemIterator it(t); *it; ++it) (*it)->setExpanded(true);
    QCoreApplication::processEvents();
  }
}

BENCHMARK(BM_EditorFillPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::Options o = bench::start(argc, argv);
  QApplication app(o.argc, o.argv());
  if (o.small) categories = 200;
  std::printf("building per.mdb: %d categories ...\n", categories);
  std::fflush(stdout);
  Fixture f;
  fixture = &f;
  auto* e = new personal::frm_type(*f.services, {});
  e->show();
  QCoreApplication::processEvents();
  editor = e;
  int nodes = 0;
  for (QTreeWidgetItemIterator it(e->ctl<QTreeWidget>(QStringLiteral("TreeView1"))); *it; ++it) ++nodes;
  std::printf("the editor's tree: %d nodes of %d categories\n", nodes, categories);
  bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nthe editor's tree of %d categories:\n", categories);
  bench::goalLine(reporter, "BM_EditorFill", "BM_EditorFillPlain", 100);
  bench::goalLine(reporter, "BM_EditorOpen", "BM_EditorFillPlain", 0);
  editor = nullptr;
  delete e;
  fixture = nullptr;
  return bench::exitCode(nodes == categories ? 0 : 1);
}
