/*
 * Builds a synthetic program folder for the benchmarks: `emptyRoot` writes only the skeleton and
 * the other databases, while `SyntheticRoot` also fills the content tables with generated titles
 * and page text, builds the search index, and can write page files, pictures and the report
 * template. `pageText`, `recordTitle`, `rareIdentifier` and `rarePair` each seed their own
 * generator from their argument, so the same number always gives the same text. `stampOf` hashes
 * samples of that text, so a kept root built by different generators no longer matches and is
 * built again. After construction, `g_` points at the root and holds the shared connection that
 * `count`, `middleRecordWithPage`, `indexBytes` and `databaseBytes` query.
 */
#include "synthroot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>

#include "databuilder/databuilder.h"
#include "store/locator.h"
#include "store/database.h"
#include "store/textfile.h"
#include "search/index.h"
#include "search/smartquery.h"
#include "skinrender/skinrender.h"

namespace bench {

// The builder lives in its own block, so it is destroyed before the Globals are set up and the
// root's config file is read.
store::Globals emptyRoot(const QString& dir) {
  {
    databuilder::DataRootBuilder b(dir, {QStringLiteral("bench-content"), QStringLiteral("bench-links")});
    b.writeSkeleton();
    b.writeOtherDatabases();
  }
  store::Globals g;
  g.roots = store::Roots::forProgramFolder(dir);
  g.config = store::Config::fromFile(dir + QStringLiteral("/lumtrace.ini"));
  return g;
}

namespace {

const QString kPassword = QStringLiteral("bench-content-pw");
// Part files are shared: records take the sets of their table in turn.
constexpr int kPartSets = 32;
// Lines per part file: a page of four times as many.
constexpr int kPartLines = 60;

// Page text of our own: paragraphs of explanation, now and then a key
// paragraph of code.
QByteArray partText(int set, int part) {
  QStringList lines;
  for (int k = 1; k <= kPartLines; ++k) {
    const int n = (k - 1) * 4 + part + 1;
    if (n == 1)
      lines << QStringLiteral("<html><head><meta http-equiv=Content-Type content=\"text/html; charset=gb18030\">"
                              "<title>示例页面 %1</title></head><body>")
                   .arg(set);
    else if (n == kPartLines * 4)
      lines << QStringLiteral("</body></html>");
    else if (n % 10 == 0)
      lines << QStringLiteral("<p class=a1>$value%1 = strlen(\"第%1段\") + %2;</p>").arg(n).arg(set);
    else
      lines << QStringLiteral("<p>这是第%1行的说明文字，介绍 PHP 函数的参数、返回值和常见用法，并给出注意事项。</p>").arg(n);
  }
  // Every line, the last one included, ends in CRLF.
  return store::encodeText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Part names depend only on the set and part, so every record given the same set shares the same
// four files. For set 3 and part 2, the folder is typeCode + "100000032" and the name is
// "200000000032". Only the page name carries the running page number.
store::locator::PageNames namesOf(const store::locator::TableLocator& t, int set, qint64 page) {
  store::locator::PageNames n;
  for (int i = 0; i < 4; ++i) {
    n.parts[i].folder = t.typeCode + QString::number(100000000 + set * 10 + i);
    n.parts[i].name = QString::number(200000000000LL + set * 10 + i);
  }
  n.page = {t.pageFolder, QString::number(400000000000LL + page)};
  return n;
}

// Prose words, most frequent first.
const char* const kWords[] = {
    "数组", "的", "函数", "是", "变量", "在", "字符串", "使用", "可以", "对象", "一个", "返回", "参数", "和", "数据库",
    "查询", "类", "方法", "值", "如果", "这个", "文件", "表单", "提交", "我们", "需要", "循环", "条件", "判断",
    "连接", "服务器", "请求", "响应", "页面", "用户", "会话", "缓存", "配置", "错误", "处理", "异常", "调试",
    "输出", "显示", "模板", "视图", "控制器", "模型", "路由", "框架", "组件", "扩展", "模块", "命名空间",
    "自动加载", "依赖", "注入", "单例", "工厂", "观察者", "迭代器", "生成器", "闭包", "匿名", "回调", "排序",
    "搜索", "分页", "统计", "图片", "验证码", "邮件", "发送", "接收", "时间", "日期", "时区", "格式", "打印",
    "网站", "登录", "注册", "权限", "管理", "后台", "前台", "性能", "优化", "索引", "事务", "并发", "进程",
    "线程", "内存", "释放", "引用", "复制", "比较", "合并", "拆分", "截取", "长度", "位置", "大小写", "空格",
    "换行", "编码", "解码", "加密", "安全", "过滤", "跨站", "上传", "下载", "目录", "路径", "正则", "表达式",
    "匹配", "替换", "整数", "浮点", "布尔", "空值", "类型", "转换", "默认", "接口", "继承", "多态", "封装",
    "静态", "常量", "属性", "实例", "抽象", "特性", "协程", "队列", "管道", "信号", "套接字", "协议", "报文",
};
// `zipf` draws from these lines, so the first entries appear far more often than the last.
const char* const kCode[] = {
    "$result = mysqli_query($conn, $sql);", "foreach ($rows as $key => $value) {", "echo htmlspecialchars($name);",
    "$list = array_merge($first, $second);", "if (isset($_POST['submit'])) {", "return json_encode($data);",
    "$pos = strpos($haystack, $needle);", "$len = strlen($str);", "$parts = explode(',', $line);",
    "$stmt = $pdo->prepare('SELECT * FROM users WHERE id = ?');", "$stmt->execute([$id]);",
    "while ($row = $stmt->fetch()) {", "session_start();", "header('Location: index.php');",
    "$text = str_replace('a', 'b', $text);", "preg_match('/^[a-z]+$/i', $input, $m);", "}", "} else {",
    "$date = date('Y-m-d H:i:s');", "class User extends Model {", "public function save() {",
    "private static $instance = null;", "$this->name = trim($name);", "var_dump($value);", "sort($items);",
};
const char kRareChars[] = "璀璨琳琅瑰丽璞玉琥珀琉璃翡翠玳瑁珊瑚砗磲鹦鹉鸳鸯蝴蝶蜻蜓蟋蟀螳螂蚂蚱蜘蛛蝙蝠骆驼麒麟凤凰饕餮貔貅";

// Wraps any number onto the table, giving one character.
QString rareChar(quint32 i) {
  static const QString chars = QString::fromUtf8(kRareChars);
  return chars.mid(int(i % quint32(chars.size())), 1);
}

// A word index with a steep curve: low ranks far more often.
int zipf(QRandomGenerator& rng, int n) {
  // Cubing pulls draws toward zero: with n = 100, r = 0.5 gives 12 and r = 0.9 gives 72, so half
  // of all draws fall below n/8.
  const double r = rng.generateDouble();
  return std::min(n - 1, int(n * r * r * r));
}

}  // namespace

// A page that declares gb2312 and has `search::kReportMarker` alone in a paragraph between the
// title and the closing line; `build` writes it into the data folder.
QString reportTemplate() {
  return QStringLiteral(
             "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n"
             "<title>数据智能查询报告</title>\n"
             "<style>body{font-size:12px;line-height:150%;margin:8px 16px} p{margin:0}</style>\n</head>\n"
             "<body bgcolor=\"#FFFFFF\">\n<p><img src=\"logo.gif\" width=\"120\" height=\"40\"></p>\n"
             "<p><b>数据智能查询报告</b></p>\n<p>") +
         search::kReportMarker + QStringLiteral("</p>\n<p>报告结束</p>\n</body>\n</html>\n");
}

QString rareIdentifier(int n) {
  // The seed depends only on n, so each n always yields the same "mb_" followed by six lowercase
  // letters.
  QRandomGenerator rng(quint32(n) * 7919u + 1u);
  QString id = QStringLiteral("mb_");
  for (int i = 0; i < 6; ++i) id += QChar(u'a' + int(rng.bounded(26)));
  return id;
}

QString rarePair(int n) {
  // Two characters from `kRareChars`, fixed by n.
  QRandomGenerator rng(quint32(n) * 104729u + 3u);
  return rareChar(rng.generate()) + rareChar(rng.generate());
}

// Even n gives an empty title, which `build` binds as null so the builder's own name stays. Odd n
// walks the terms in order: n = 1 gives "Apache 第1例", and n = 7 gives (7/2) % 52 = 3,
// "base64_encode 第7例".
QString recordTitle(const QString& table, int i, int n) {
  // Names of functions, tools and topics, of either case, that begin
  // titles as they do in a library of PHP: every letter starts some, so
  // that a letter's titles of the other case lie far apart in binary order.
  static const char* const terms[] = {
      "Apache", "array_merge", "Bootstrap", "base64_encode", "Composer", "count", "DateTime", "date", "Exception",
      "explode", "Filter", "foreach", "GD", "gettype", "HTTP", "header", "Iterator", "implode", "JSON", "json_encode",
      "Kohana", "ksort", "Laravel", "list", "MySQL", "mysqli_query", "Nginx", "number_format", "OPcache", "ob_start",
      "PDO", "preg_match", "Queue", "quotemeta", "Redis", "rand", "Session", "strlen", "Twig", "trim", "Unicode",
      "urlencode", "Validator", "var_dump", "WebSocket", "wordwrap", "XML", "xml_parse", "Yii", "yield", "Zend",
      "zip_open",
  };
  // Rows 17, 10017, 20017 … of these two tables get fixed titles, whatever the parity of n.
  if (i % 10000 == 17 && table == QLatin1String("slzx")) return QStringLiteral("mysql_fetch_row 第%1例").arg(n);
  if (i % 10000 == 17 && table == QLatin1String("jszx")) return QStringLiteral("org/license 说明 %1").arg(n);
  if (n % 2 == 0) return {};
  return QStringLiteral("%1 第%2例").arg(QString::fromLatin1(terms[(n / 2) % int(std::size(terms))])).arg(n);
}

// Text for record n, generated until at least 5000 UTF-8 bytes have gone through `add`.
// Indentation blanks and the deep line are appended directly, so they do not count toward that
// limit.
QString pageText(int n) {
  QRandomGenerator rng(quint32(n) + 12345u);
  const int words = int(sizeof(kWords) / sizeof(kWords[0]));
  const int code = int(sizeof(kCode) / sizeof(kCode[0]));
  QString text;
  qsizetype bytes = 0;
  auto add = [&](const QString& piece) {
    text += piece;
    // UTF-8 length of each character: all of these sources lie in the Basic Multilingual Plane, so
    // three bytes is the most.
    for (QChar c : piece) bytes += c.unicode() < 0x80 ? 1 : (c.unicode() < 0x800 ? 2 : 3);
  };
  int rare = 0;
  // Code lines are indented by four blanks a level, one to four levels in
  // nearly every page (runs of blanks, "   }" and "  return" are common
  // pieces), and one page in about seventy has one line of its own indented
  // deeper: 40 blanks, 24 blanks and "}", or 20 blanks and "return ". Drawn
  // apart from the words, so that every page keeps the words it had.
  QRandomGenerator indent(quint32(n) * 2654435761u + 99u);
  // Values 0, 1 and 2 out of 200 choose one of the three deep lines, about one page in 67; any
  // other value adds none.
  const quint32 deep = indent.bounded(200);
  int codeLines = 0;
  // The deep line follows the deepAt-th code line (1 to 12), so a page with fewer code lines gets
  // none.
  const int deepAt = 1 + int(indent.bounded(12));
  while (bytes < 5000) {
    if (rng.bounded(4) == 0) {
      const QString line = QString::fromUtf8(kCode[zipf(rng, code)]);
      // Zero to four levels of four blanks.
      text += QString(4 * int(indent.bounded(5)), u' ');
      add(line + u'\n');
      if (++codeLines == deepAt && deep < 3)
        text += deep == 0   ? QString(40, u' ') + QStringLiteral("echo htmlspecialchars($name);\n")
                : deep == 1 ? QString(24, u' ') + QStringLiteral("}\n")
                            : QString(20, u' ') + QStringLiteral("return $result;\n");
      // One pass in four is a code line; the others write a run of prose.
      continue;
    }
    // Four to ten words per run.
    const int count = 4 + int(rng.bounded(7));
    for (int i = 0; i < count; ++i) add(QString::fromUtf8(kWords[zipf(rng, words)]));
    // At most three rare insertions per page: the first is seeded by n, and the second and third
    // by n*3+1 and n*3+2.
    if (rare < 3 && rng.bounded(5) == 0) {
      // The page's own rare words: an identifier and a pair of rare characters.
      add(u' ' + (rare == 0 ? rareIdentifier(n) : rareIdentifier(n * 3 + rare)) + u' ');
      add(rare == 0 ? rarePair(n) : rarePair(n * 3 + rare));
      ++rare;
    }
    // One run in three ends with a full stop, the rest with a comma.
    add(rng.bounded(3) == 0 ? QStringLiteral("。") : QStringLiteral("，"));
  }
  return text;
}

namespace {

// What a kept root was built from: the arguments, the index's format and
// tables, and a digest of the synthetic text and titles.
QByteArray stampOf(int records, bool pages, bool withText) {
  QCryptographicHash text(QCryptographicHash::Sha1);
  // The samples include rows 17 and 10017 so that the special titles are covered as well.
  for (int n : {0, 1, 2, 57, 99, 4321}) text.addData(pageText(n).toUtf8());
  for (const char* t : {"slzx", "jszx", "study"})
    for (int i : {0, 1, 17, 10017}) text.addData(recordTitle(QString::fromLatin1(t), i, i * 3 + 1).toUtf8());
  const store::IndexTables indexed = search::indexTables();
  // After %1 to %4 are filled, the three-argument `arg` fills the lowest remaining placeholders in
  // order, so the digest goes to %5, the page tables to %6 and the title tables to %7.
  return QStringLiteral("records %1, pages %2, text %3, index format %4 (text of %6; titles of %7), text digest %5")
      .arg(records)
      .arg(int(pages))
      .arg(int(withText))
      .arg(search::kIndexVersion)
      .arg(QString::fromLatin1(text.result().toHex()), indexed.pages.join(u' '), indexed.titles.join(u' '))
      .toUtf8();
}

}  // namespace

SyntheticRoot::SyntheticRoot(int records, bool pages, bool withText, const QString& keep) {
  // Without a keep folder, the root is built afresh inside the temporary directory `dir_` and
  // nothing is reused.
  if (keep.isEmpty()) {
    root_ = dir_.path() + "/prog";
    build(records, pages, withText);
  } else {
    // The stamp says what the root was built from once it is built ("" while
    // it is built: a build that stopped half-way is built again). A folder
    // "prog" without a stamp beside it is none of the benchmark's: it stays.
    root_ = QDir(keep).absoluteFilePath(QStringLiteral("prog"));
    const QString stampFile = QDir(keep).absoluteFilePath(QStringLiteral("synthroot.stamp"));
    const QByteArray stamp = stampOf(records, pages, withText);
    QFile f(stampFile);
    // A readable stamp file is what marks "prog" as the benchmark's own.
    const bool ours = f.open(QIODevice::ReadOnly);
    const QList<QByteArray> kept = ours ? f.readAll().split('\n') : QList<QByteArray>{};
    f.close();
    // Reuse needs the first line to equal the new stamp exactly and "prog" to exist. The second
    // line restores the index build time, so reports stay the same on reuse.
    if (kept.size() >= 2 && kept[0] == stamp && QFileInfo::exists(root_)) {
      indexSeconds_ = kept[1].toDouble();
      std::printf("the kept synthetic root in %s is used again\n", qPrintable(keep));
    } else {
      // A "prog" with no stamp beside it is never removed: the constructor throws instead.
      if (!ours && QFileInfo::exists(root_))
        throw std::runtime_error("the folder to keep the synthetic root in holds a \"prog\" of its own: " +
                                 root_.toStdString());
      QString error;
      // The stamp is emptied before the old root is removed and rebuilt, so a build that stops
      // part-way leaves a stamp that cannot match.
      if (!QDir().mkpath(keep) || !store::writeBytesAtomic(stampFile, {}, &error) ||
          (QFileInfo::exists(root_) && !QDir(root_).removeRecursively()))
        throw std::runtime_error("the synthetic root cannot be kept in " + keep.toStdString() + ": " +
                                 error.toStdString());
      build(records, pages, withText);
      // Two lines: the stamp, then the index seconds, read back through `kept[0]` and `kept[1]`.
      if (!store::writeBytesAtomic(stampFile, stamp + '\n' + QByteArray::number(indexSeconds_) + '\n', &error))
        throw std::runtime_error("the synthetic root's stamp cannot be written: " + error.toStdString());
    }
  }
  // Set up for both paths; the shared connection is opened last, after roots and config are in
  // place.
  g_.executableFolder = root_;
  g_.roots = store::Roots::forProgramFolder(root_);
  g_.datafoldname = store::datafoldname;
  g_.config = store::Config::fromFile(root_ + "/lumtrace.ini");
  g_.openSharedConn();
}

// The builder's block closes before the pages and pictures are written.
void SyntheticRoot::build(int records, bool pages, bool withText) {
  {
    databuilder::DataRootBuilder b(root_, {kPassword, QStringLiteral("bench-links-pw")});
    b.writeSkeleton();
    // The link databases, the favourites, the history and the personal
    // resources: the window reads them all.
    b.writeOtherDatabases();
    b.content();
    b.addSynthetic(records);
    b.finish();
    // Rows are taken in rowid order. `i` restarts with each table, while `n` runs on across all
    // tables, so no two records share a page text.
    if (withText) {
      store::Database& db = b.content();
      int n = 0;
      // One transaction covers every update; the index is built only after the commit.
      store::Database::Transaction tx(db);
      for (const QString& t : databuilder::contentTables()) {
        store::Statement st =
            db.prepare(QStringLiteral("update %1 set eee = '0', mark = ?, name = coalesce(?, name) where rowid = ?").arg(t));
        store::Statement ids = db.prepare(QStringLiteral("select rowid from %1 order by rowid").arg(t));
        for (int i = 0; ids.next(); ++i) {
          st.reset();
          const QString name = recordTitle(t, i, n);
          st.bind(1, pageText(n));
          // A null name makes `coalesce` keep the name the builder wrote.
          if (name.isEmpty()) st.bindNull(2);
          else st.bind(2, name);
          st.bind(3, ids.integer(0)).run();
          ++n;
        }
      }
      tx.commit();
      QElapsedTimer timer;
      timer.start();
      search::buildIndex(db);
      // Stored in seconds; the kept stamp saves it as its second line.
      indexSeconds_ = timer.elapsed() / 1000.0;
    }
  }
  if (pages) writePages();
  // The pictures (skins, start pictures, placeholders) and the smart
  // query's report template: the window reads them.
  QString error;
  // The report template goes to a fixed path inside the data folder, beside the pictures written
  // into the program folder.
  if (!skinrender::writeProgramFolder(root_, &error) ||
      !store::writeFileAtomic(root_ + "/" + store::datafoldname + "/5617890123/453673655535.htm", reportTemplate(),
                              &error))
    throw std::runtime_error("the synthetic root cannot be written: " + error.toStdString());
}

// For each page table: collect the record codes, write the shared part files, then give each
// record a page and add its two list lines. `page` counts on across tables, so page names never
// repeat.
void SyntheticRoot::writePages() {
  namespace loc = store::locator;
  const QString content = root_ + "/" + store::datafoldname;
  auto db = store::Database::open(content + "/9800990069/tvcd.mdb", kPassword);
  store::Database::Transaction tx(*db);
  qint64 page = 0;
  for (const loc::TableLocator& t : loc::pageTables()) {
    QStringList codes;
    {
      store::Statement st = db->prepare(QStringLiteral("select xxbh from %1 order by rowid").arg(t.table));
      while (st.next()) codes << st.text(0);
    }
    // 32 sets of 4 parts, 128 files per table.
    for (int set = 0; set < kPartSets; ++set) {
      const loc::PageNames n = namesOf(t, set, 0);
      for (int i = 0; i < 4; ++i) {
        QDir().mkpath(content + "/" + n.parts[i].folder);
        QFile f(content + "/" + n.parts[i].rel());
        if (f.open(QIODevice::WriteOnly)) f.write(partText(set, i));
      }
    }
    QStringList list1, list2;
    store::Statement update =
        db->prepare(QStringLiteral("update %1 set eee=?, fff=?, ggg=?, hhh=? where xxbh=?").arg(t.table));
    for (int line = 1; line <= codes.size(); ++line) {
      ++page;
      const auto m = loc::encodePage(t, namesOf(t, (line - 1) % kPartSets, page), {line, line}, unsigned(page));
      if (!m) continue;
      list1 << m->line1;
      list2 << m->line2;
      update.reset();
      update.bindAll(m->columns.eee, m->columns.fff, m->columns.ggg, m->columns.hhh, codes[line - 1]);
      update.run();
    }
    // Each table's two list files hold one line per encoded page, in record order.
    store::writeLinesAtomic(content + "/" + loc::listFolder + "/" + t.listFile1, list1);
    store::writeLinesAtomic(content + "/" + loc::listFolder + "/" + t.listFile2, list2);
  }
  tx.commit();
  store::writeFileAtomic(content + "/01.htm", QStringLiteral("<html><body></body></html>\n"));
}

// The table name is pasted into the SQL as given.
qint64 SyntheticRoot::count(const QString& table) {
  return g_.sharedconn->scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
}

QString SyntheticRoot::middleRecordWithPage(const QString& table) {
  // Offset n/2 among rows that have a page: with 7 such rows, offset 3 picks the fourth row in
  // rowid order.
  const qint64 n = g_.sharedconn->scalar(QStringLiteral("select count(*) from %1 where eee is not null").arg(table)).toLongLong();
  return g_.sharedconn
      ->scalar(QStringLiteral("select xxbh from %1 where eee is not null order by rowid limit 1 offset ?").arg(table), n / 2)
      .toString();
}

qint64 SyntheticRoot::indexBytes() {
  // Adds up the page sizes of every object whose name starts with "lum_"; the escape makes the
  // underscore literal rather than a wildcard.
  return g_.sharedconn->scalar(QStringLiteral("select sum(pgsize) from dbstat where name like 'lum\\_%' escape '\\'"))
      .toLongLong();
}

qint64 SyntheticRoot::databaseBytes() {
  // Page count times page size: the main database file's size in bytes.
  return g_.sharedconn->scalar(QStringLiteral("select page_count * page_size from pragma_page_count, pragma_page_size"))
      .toLongLong();
}

}  // namespace bench
