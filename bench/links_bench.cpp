// Related links and notes on a synthetic data root: 100,000 content records
// and 100,000 rows in each keyword-link database.
//
//   links_bench [--small] [--records N] [--benchmark_* options]
//
// Measures the look-up behind golinknear (each link database opened, looked
// up and closed, as the panel does) beside the old way of finding the same
// rows (a LIKE over the table), and loading the notes list beside reading
// the same rows plainly. Prints Google Benchmark's table, then the goals.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <map>

#include "reporter.h"
#include "databuilder/databuilder.h"
#include "links/linkdb.h"
#include "links/nearlinks.h"
#include "links/notes.h"
#include "links/recordtables.h"
#include "synthroot.h"

namespace {

// Records, and rows in each keyword-link database (as many).
int records = 100000;
constexpr int kRowsPerKeyword = 16;
// Every n-th record of the ten record tables carries a note.
constexpr int kNoteEvery = 50;

// The keywords the panel looks up: a technology keyword and an instance
// keyword in the largest table, written in another letter case than stored.
const QString kTechKeyword = QStringLiteral("PHP");
const QString kInstKeyword = QStringLiteral("phpinfo");

struct Fixture {
  bench::SyntheticRoot root{records};
  int notes = 0;
  std::map<QString, qint64> tableRows;

  // The synthetic root has its link databases; they get the rows below.
  Fixture() {
    fillLinks(links::LinkDb::Technology, "php");
    fillLinks(links::LinkDb::Instance, "phpinfo");
    addNotes();
  }

  // Keywords of 16 rows each, two in five of them in ptv (the language's own
  // names) and the rest spread over the other tables; the looked-up keyword
  // has 15 rows stored in lower case among them.
  void fillLinks(links::LinkDb which, const QString& stored) {
    auto db = links::openLinkDb(root.globals(), which);
    links::createLinkIndexes(*db);
    const QStringList others = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                "n", "o", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "数"};
    store::Database::Transaction t(*db);
    int rows = 0;
    auto insert = [&](const QString& link, int serial) {
      db->run(QStringLiteral("insert into %1 (link, name, xxbh, setx) values (?, ?, ?, ?)").arg(links::linkTable(link)),
              link, QStringLiteral("示例记录 %1 的相关内容").arg(serial),
              QStringLiteral("10264501%1").arg(serial % 10000, 4, 10, QChar('0')), QStringLiteral("来源记录标题"));
      ++rows;
    };
    for (int i = 0; i < 15; ++i) insert(stored, i);
    for (int k = 0; rows < records; ++k) {
      const QString first = k % 5 < 2 ? QStringLiteral("p") : others[k % others.size()];
      const QString keyword = first + QStringLiteral("关键字_%1").arg(k);
      for (int r = 0; r < kRowsPerKeyword && rows < records; ++r) insert(keyword, k * kRowsPerKeyword + r);
    }
    t.commit();
    tableRows[QStringLiteral("ptv")] = db->scalar(QStringLiteral("select count(*) from ptv")).toLongLong();
  }

  void addNotes() {
    store::Database& content = *root.globals().sharedconn;
    store::Database::Transaction t(content);
    for (const QString& table : links::recordTables()) {
      content.run("update " + table + " set bz = ? || xxbh || printf('%02d', length(xxbh)) where rowid % ? = 0",
                  QStringLiteral("先看运行机制，\r\n再看示例：这一条是基准用的心得。"), kNoteEvery);
      notes += content.changes();
    }
    t.commit();
  }
};

Fixture* fixture = nullptr;

// The old way: the whole value as a LIKE pattern, every row of the
// keyword's table read (no index, as the old files had none).
void BM_LikeScan(benchmark::State& state) {
  for (auto _ : state) {
    auto db = links::openLinkDb(fixture->root.globals(), links::LinkDb::Technology);
    store::Statement st = db->prepare(QStringLiteral("select * from ptv not indexed where link like ?"));
    st.bind(1, kTechKeyword);
    int rows = 0;
    while (st.next()) ++rows;
    state.counters["rows"] = rows;
  }
}

// One link database: open, keyword look-up, close.
void BM_KeywordLookup(benchmark::State& state) {
  for (auto _ : state) {
    const links::Related r = links::related(fixture->root.globals(), links::LinkDb::Technology, kTechKeyword);
    state.counters["rows"] = r.rows;
  }
}

// golinknear: both link databases, as at the end of opening a record.
void BM_Golinknear(benchmark::State& state) {
  for (auto _ : state) {
    const links::NearLinks n = links::golinknear(fixture->root.globals(), kTechKeyword, kInstKeyword);
    state.counters["labels"] = n.technology->titles.size();
    state.counters["entries"] = n.instance->titles.size();
  }
}

// A click on a label: the title look-up.
void BM_LabelClick(benchmark::State& state) {
  for (auto _ : state) {
    auto code = links::relatedCode(fixture->root.globals(), links::LinkDb::Technology, kTechKeyword,
                                   QStringLiteral("示例记录 7 的相关内容"));
    benchmark::DoNotOptimize(code);
  }
}

// The rows holding notes read plainly, without checking or keeping them.
void BM_NotesPlainRead(benchmark::State& state) {
  store::Database& content = *fixture->root.globals().sharedconn;
  for (auto _ : state) {
    int rows = 0;
    for (const QString& table : links::recordTables()) {
      store::Statement st = content.prepare(QStringLiteral("select xxbh, name, bz from %1 where length(bz) > 8").arg(table));
      while (st.next()) {
        QString bz = st.text(2);
        benchmark::DoNotOptimize(bz);
        ++rows;
      }
    }
    state.counters["rows"] = rows;
  }
}

// The notes list as the panel loads it.
void BM_LoadNotesList(benchmark::State& state) {
  store::Database& content = *fixture->root.globals().sharedconn;
  for (auto _ : state) {
    links::Notes notes;
    notes.load(content);
    state.counters["entries"] = double(notes.entries().size());
  }
}

BENCHMARK(BM_LikeScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeywordLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Golinknear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesPlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNotesList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::Options o = bench::start(argc, argv);
  records = o.records;
  // A GUI application: the synthetic root draws its pictures.
  QGuiApplication app(o.argc, o.argv());
  std::printf("building the synthetic data root (%d records, %d link rows per database) ...\n", records, records);
  std::fflush(stdout);
  Fixture f;
  fixture = &f;
  std::printf("ptv holds %lld of the technology rows; %d records carry a note\n",
              f.tableRows[QStringLiteral("ptv")], f.notes);
  bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto line = [&](const char* name, const char* beside, double goal) {
    if (!reporter.ms.count(name)) return;
    const double t = reporter.ms[name];
    std::printf("  %-18s %8.3f ms", name, t);
    if (beside && reporter.ms.count(beside) && reporter.ms[beside] > 0)
      std::printf("  ratio to %s %.3f", beside, t / reporter.ms[beside]);
    if (goal > 0) std::printf("  goal <= %.0f ms: %s", goal, t <= goal ? "met" : "MISSED");
    std::printf("\n");
  };
  std::printf("\n");
  line("BM_KeywordLookup", "BM_LikeScan", 0);
  line("BM_Golinknear", "BM_LikeScan", 5);
  line("BM_LabelClick", "BM_LikeScan", 0);
  line("BM_LoadNotesList", "BM_NotesPlainRead", 50);
  fixture = nullptr;
  return bench::exitCode(reporter.errors);
}
