// The personal resource manager on a synthetic per.mdb: 10,000 resources of
// about 10 KB of text each under 1,000 categories, its search index built.
//
//   personal_bench [--resources N] [--categories N] [--benchmark_* options]
//
// Measures, each beside the plain way in the same run: the live search per
// keystroke (through the index; the plain scan of the same query), a
// keyword of 20,000 characters pasted in, and the empty search listing
// every resource; the tree fills (two queries; the
// plain fill runs one resource query per category); the manager's first
// grid load and a grid click (the list without the text, the clicked row's
// text alone, the whole list again first after a filter; the plain way
// reads every text); the follow filter per
// keystroke; a save without conversion (the checks, the code, the file
// copied into place, the row), beside a plain copy and insert. Prints
// Google Benchmark's table, then the figures and goals.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "personal/resourceedit.h"
#include "personal/store.h"
#include "personal/trees.h"
#include "reporter.h"
#include "store/config.h"
#include "synthroot.h"

namespace {

int resources = 10000;
// Titles begin with one of these words.
const char* const kTopics[] = {"数组", "字符串", "会话", "正则表达式", "文件上传", "日期时间", "异常处理", "类与对象",
                               "命名空间", "数据库连接", "预处理语句", "模板", "缓存", "队列", "接口", "单元测试",
                               "性能优化", "安全过滤", "图片处理", "邮件发送", "分页", "路由", "中间件", "依赖注入",
                               "配置文件", "日志", "国际化", "表单验证", "加密", "压缩", "网络请求", "命令行",
                               "调试", "部署", "版本控制", "代码规范", "闭包", "生成器", "迭代器", "反射"};
int categories = 1000;

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<store::Database> db;
  QString rare;      // a word of one resource's text
  QString common;    // a word of many
  QString prefix;    // the follow filter's title beginning
  QString pasted;    // 20,000 characters of the resources' text, pasted in
  store::Globals g;
  QStringList leaves;  // the categories resources are filed under
  QString picture;     // a file to add, 200 KB

  Fixture() {
    g = bench::emptyRoot(dir.path());
    db = personal::openStore(g);
    store::Database::Transaction tx(*db);
    // 10 level-1 categories, then big categories and sub-categories under them.
    int made = 0;
    for (int l1 = 1; l1 <= 10 && made < categories; ++l1, ++made) {
      const QString c1 = QStringLiteral("%1").arg(l1, 2, 10, QChar(u'0'));
      db->run(QStringLiteral("insert into pertype (level, numtype, numall, type, perorder) values ('1级', ?, ?, ?, '')"), c1, c1,
              QStringLiteral("一级分类%1").arg(l1));
      for (int l2 = 1; l2 <= 10 && made < categories; ++l2, ++made) {
        const QString c2 = c1 + QStringLiteral("%1").arg(l2, 4, 10, QChar(u'0'));
        db->run(QStringLiteral("insert into pertype (level, numtype, numall, type, perorder) values ('2级', ?, ?, ?, ?)"),
                c2.right(4), c2, QStringLiteral("大类%1_%2").arg(l1).arg(l2), QString::number(l2));
        for (int l3 = 1; l3 <= 9 && made < categories; ++l3, ++made) {
          const QString c3 = c2 + QStringLiteral("%1").arg(l3, 4, 10, QChar(u'0'));
          db->run(QStringLiteral("insert into pertype (level, numtype, numall, type, perorder) values ('3级', ?, ?, ?, '')"),
                  c3.right(4), c3, QStringLiteral("分类%1_%2_%3").arg(l1).arg(l2).arg(l3));
          leaves << c3;
        }
      }
    }
    for (int n = 0; n < resources; ++n) {
      const QString cat = leaves[n % leaves.size()];
      const QString code = cat + QString::number(1001 + n / leaves.size());
      const QString big = QStringLiteral("大类%1_%2").arg(cat.mid(0, 2).toInt()).arg(cat.mid(2, 4).toInt());
      db->run(QStringLiteral("insert into percode (name, pertype, number, jbmc, option, xxbh, mark, bz, jbbh, jblb) "
                             "values (?, ?, ?, ?, '', ?, ?, ?, 'htm', '1')"),
              QStringLiteral("%1 %2").arg(kTopics[n % std::size(kTopics)]).arg(n), QStringLiteral("分类"), 1 + n % 5, big, code,
              bench::pageText(n) + bench::pageText(n + resources), big + u'/' + code + QStringLiteral(".htm"));
    }
    tx.commit();
    store::buildIndex(*db, personal::indexTables());
    rare = bench::rareIdentifier(resources / 2);
    common = QStringLiteral("数组");
    prefix = QStringLiteral("会话 12");
    for (int n = resources / 2; pasted.size() < 20100; ++n) pasted += bench::pageText(n) + bench::pageText(n + resources);
    pasted = pasted.mid(100, 20000);
    picture = dir.filePath(QStringLiteral("photo.jpg"));
    QFile f(picture);
    if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(200 * 1024, 'p'));
  }
};

Fixture* fixture = nullptr;

// Keystrokes: every beginning of the word of two characters or more.
QStringList keystrokes(const QString& word) {
  QStringList out;
  for (int n = 2; n <= word.size(); ++n) out << word.left(n);
  return out;
}

// One keystroke an iteration, the word's beginnings in turn.
void searchPerKeystroke(benchmark::State& state, const QString& word, bool index) {
  const QStringList keys = keystrokes(word);
  qsizetype i = 0;
  for (auto _ : state) state.counters["hits"] = double(personal::search(*fixture->db, keys[i++ % keys.size()], index).size());
}

void BM_SearchRareIndexed(benchmark::State& s) { searchPerKeystroke(s, fixture->rare, true); }
void BM_SearchRareScan(benchmark::State& s) { searchPerKeystroke(s, fixture->rare, false); }
void BM_SearchCommonIndexed(benchmark::State& s) { searchPerKeystroke(s, fixture->common, true); }
void BM_SearchCommonScan(benchmark::State& s) { searchPerKeystroke(s, fixture->common, false); }

// A long keyword: the same text each time.
void BM_SearchLongIndexed(benchmark::State& state) {
  for (auto _ : state) state.counters["hits"] = double(personal::search(*fixture->db, fixture->pasted, true).size());
}
void BM_SearchLongScan(benchmark::State& state) {
  for (auto _ : state) state.counters["hits"] = double(personal::search(*fixture->db, fixture->pasted, false).size());
}

void BM_SearchEmpty(benchmark::State& state) {
  for (auto _ : state) state.counters["hits"] = double(personal::search(*fixture->db, QString()).size());
}
// The plain way: the query as written, every column of every row.
void BM_SearchEmptyPlain(benchmark::State& state) {
  for (auto _ : state) {
    store::Statement st = fixture->db->prepare(
        QStringLiteral("select * from percode where mark like '%%' or name like '%%' order by xxbh"));
    int rows = 0;
    while (st.next()) ++rows;
    state.counters["hits"] = rows;
  }
}

void fill(benchmark::State& state, personal::Filler f) {
  for (auto _ : state) {
    const personal::FillResult r = personal::fill(*fixture->db, f);
    state.counters["nodes"] = double(r.tree.nodes.size());
    state.counters["queries"] = r.queries;
  }
}
void BM_FillTwoLevel(benchmark::State& s) { fill(s, personal::Filler::TwoLevel); }
void BM_FillDetailed(benchmark::State& s) { fill(s, personal::Filler::Detailed); }
// The plain fill: the category query, then one resource query per category.
void BM_FillDetailedPlain(benchmark::State& state) {
  for (auto _ : state) {
    int nodes = 0, queries = 1;
    store::Statement cats = fixture->db->prepare(QStringLiteral("select * from pertype where type like '%' order by numall"));
    while (cats.next()) {
      ++nodes;
      store::Statement docs = fixture->db->prepare(QStringLiteral(
          "select * from percode where xxbh like ? and jbmc like '%' order by xxbh"));
      docs.bind(1, cats.text(QStringLiteral("numall")).trimmed() + QStringLiteral("____"));
      ++queries;
      while (docs.next()) ++nodes;
    }
    state.counters["nodes"] = nodes;
    state.counters["queries"] = queries;
  }
}

void BM_GridLoad(benchmark::State& state) {
  for (auto _ : state) state.counters["rows"] = double(personal::loadList(*fixture->db, personal::ListQuery::All).rows.size());
}
void BM_GridLoadPlain(benchmark::State& state) {
  for (auto _ : state) {
    store::Statement st = fixture->db->prepare(QStringLiteral(
        "select ID, name, pertype, number, jbmc, option, xxbh, mark, bz, jbbh, jblb, jblb from percode "
        "where length(xxbh) > 8 order by number"));
    int rows = 0;
    while (st.next()) {
      for (int c = 0; c < 12; ++c) benchmark::DoNotOptimize(st.text(c));
      ++rows;
    }
    state.counters["rows"] = rows;
  }
}
// A click while the grid shows the whole list: the clicked row with its text.
void BM_GridClick(benchmark::State& state) {
  const personal::List l = personal::loadList(*fixture->db, personal::ListQuery::All);
  const QString code = l.rows[l.rows.size() / 2].cells[personal::kColCode];
  for (auto _ : state) benchmark::DoNotOptimize(personal::resourceByCode(*fixture->db, code));
}
// A click after a filter: the whole list again, then the clicked row.
void BM_GridClickAfterFilter(benchmark::State& state) {
  const personal::List l = personal::loadList(*fixture->db, personal::ListQuery::All);
  const QString code = l.rows[l.rows.size() / 2].cells[personal::kColCode];
  for (auto _ : state) {
    benchmark::DoNotOptimize(personal::loadList(*fixture->db, personal::ListQuery::All));
    benchmark::DoNotOptimize(personal::resourceByCode(*fixture->db, code));
  }
}
void BM_FollowFilter(benchmark::State& state) {
  const QStringList keys = keystrokes(fixture->prefix);
  qsizetype i = 0;
  for (auto _ : state)
    state.counters["rows"] =
        double(personal::loadList(*fixture->db, personal::ListQuery::Follow, keys[i++ % keys.size()]).rows.size());
}
void BM_FollowFilterPlain(benchmark::State& state) {
  const QStringList keys = keystrokes(fixture->prefix);
  qsizetype i = 0;
  for (auto _ : state) {
    store::Statement st = fixture->db->prepare(QStringLiteral(
        "select ID, name, pertype, number, jbmc, option, xxbh, mark, bz from percode where name like ? order by number"));
    st.bind(1, keys[i++ % keys.size()] + u'%');
    while (st.next()) benchmark::DoNotOptimize(st.text(7));
  }
}

// A save without conversion: a picture added (the title check, the next
// code, the file copied and renamed into place, the row in a transaction),
// each time under the next category.
void BM_SaveWithoutConversion(benchmark::State& state) {
  const platform::DocumentConverter none{QStringLiteral("/nonexistent/soffice")};
  static int n = 0;
  for (auto _ : state) {
    const QString leaf = fixture->leaves[n % fixture->leaves.size()];
    personal::EditRequest r;
    r.title = QStringLiteral("新增图片 %1").arg(n++);
    r.category = QStringLiteral("分类");
    r.pickedcode = leaf;
    r.big = QStringLiteral("大类%1_%2").arg(leaf.mid(0, 2).toInt()).arg(leaf.mid(2, 4).toInt());
    r.filemode = QStringLiteral("11");
    r.importpath = fixture->picture;
    const personal::Outcome o = personal::addResource(*fixture->db, fixture->g.roots, r, none);
    if (!o.ok) state.SkipWithError(o.message.toStdString().c_str());
  }
}
// The plain way: the file copied, the row inserted, nothing checked.
void BM_SaveWithoutConversionPlain(benchmark::State& state) {
  const QString folder = fixture->dir.filePath(QStringLiteral("plain"));
  QDir().mkpath(folder);
  static int n = 0;
  for (auto _ : state) {
    const QString code = QStringLiteral("99%1").arg(n++, 8, 10, QChar(u'0'));
    QFile::copy(fixture->picture, folder + u'/' + code + QStringLiteral(".jpg"));
    fixture->db->run(QStringLiteral("insert into percode (name, pertype, number, jbmc, xxbh, bz, jbbh, jblb) "
                                    "values (?, '分类', 5, 'plain', ?, ?, 'jpg', '11')"),
                     QStringLiteral("plain %1").arg(code), code, QStringLiteral("plain/") + code + QStringLiteral(".jpg"));
  }
}

BENCHMARK(BM_SearchRareScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchRareIndexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCommonScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCommonIndexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchLongScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchLongIndexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEmptyPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillDetailedPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillDetailed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTwoLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridLoadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridClickAfterFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FollowFilterPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FollowFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWithoutConversionPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWithoutConversion)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--resources" && i + 1 < argc) resources = std::atoi(argv[++i]);
    else if (a == "--categories" && i + 1 < argc) categories = std::atoi(argv[++i]);
    else args.push_back(argv[i]);
  }
  int n = int(args.size());
  benchmark::Initialize(&n, args.data());
  QCoreApplication app(argc, argv);
  std::printf("building per.mdb: %d resources of about 10 KB of text, %d categories ...\n", resources, categories);
  std::fflush(stdout);
  Fixture f;
  fixture = &f;
  // The index gives the scan's hits.
  bool same = true;
  for (const QString& w :
       {f.rare, f.common, QStringLiteral("会话 1"), QStringLiteral("ab"), QStringLiteral("mb_"), f.pasted, f.pasted.left(1000)}) {
    const auto a = personal::search(*f.db, w, true), b = personal::search(*f.db, w, false);
    same = same && a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
             return x.xxbh == y.xxbh && x.name == y.name;
           });
  }
  std::printf("the index's hits equal the scan's: %s\n", same ? "yes" : "NO");
  bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nper keystroke:\n");
  bench::goalLine(reporter, "BM_SearchRareIndexed", "BM_SearchRareScan", 10);
  bench::goalLine(reporter, "BM_SearchCommonIndexed", "BM_SearchCommonScan", 10);
  bench::goalLine(reporter, "BM_FollowFilter", "BM_FollowFilterPlain", 20);
  {
    const double i = reporter.ms["BM_SearchLongIndexed"], s = reporter.ms["BM_SearchLongScan"];
    std::printf("a keyword of 20,000 characters: %.3f ms, the scan %.3f ms; goal: never dearer than the scan: %s\n", i, s,
                i <= s ? "met" : "NOT met");
  }
  std::printf("whole:\n");
  bench::goalLine(reporter, "BM_SearchEmpty", "BM_SearchEmptyPlain", 50);
  bench::goalLine(reporter, "BM_FillTwoLevel", "BM_FillDetailedPlain", 50);
  bench::goalLine(reporter, "BM_FillDetailed", "BM_FillDetailedPlain", 50);
  bench::goalLine(reporter, "BM_GridLoad", "BM_GridLoadPlain", 100);
  bench::goalLine(reporter, "BM_GridClick", "BM_GridLoadPlain", 30);
  bench::goalLine(reporter, "BM_GridClickAfterFilter", "BM_GridLoadPlain", 0);
  std::printf("a save without conversion (row + file):\n");
  bench::goalLine(reporter, "BM_SaveWithoutConversion", "BM_SaveWithoutConversionPlain", 50);
  fixture = nullptr;
  return same ? 0 : 1;
}
