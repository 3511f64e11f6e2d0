/*
 * Builds a program's data root on disk: the numbered data folders, the ini file with the
 * passwords, placeholder component files, the database files with their tables, and the rows of
 * the content database. DataRootBuilder creates the content connection on the first content() call
 * and the PageStore on the first pages() call. From the first addRecord on, one explicit
 * transaction stays open on that connection until finish() commits it, and the destructor calls
 * finish() too. The other database files are created only when missing and are remembered in
 * made_; writeLinkDatabases rebuilds the link files beside the old ones and renames them into
 * place. The free functions read TSV folders into Rows and give each table's column list.
 */
#include "databuilder/databuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringDecoder>
#include <filesystem>
#include <functional>
#include <system_error>

#include "databuilder/pagehtml.h"
#include "databuilder/pagestore.h"
#include "links/linkdb.h"
#include "store/locator.h"
#include "store/paths.h"
#include "store/recordtables.h"
#include "store/textfile.h"

namespace databuilder {

namespace {

// Record tables by code prefix: (table, prefix).
const std::vector<std::pair<QString, QString>>& recordPrefixes() {
  // Built once, on first use, from store::tablePrefixes() in that order. contentTables() and
  // addSynthetic follow the same order.
  static const std::vector<std::pair<QString, QString>> p = [] {
    std::vector<std::pair<QString, QString>> out;
    for (const store::TablePrefix& t : store::tablePrefixes())
      out.emplace_back(QString::fromLatin1(t.table), QString::fromLatin1(t.prefix));
    return out;
  }();
  return p;
}

// The numbered folders of the data folder.
const QStringList& dataFolders() {
  // writeSkeleton makes these folders. content() and createDatabase make their own parent folders,
  // so database files can be written without the skeleton.
  static const QStringList f = {
      "9800990069", "7573241925", "2167167235", "2687091153", "5678909090", "6809854763", "7078991652",
      "5759844597", "1759844598", "5617890123", "5017921135", "5999282828", "5211098735", "5173982377",
      "5508974623", "1997258251", "5011087635", "5765653177", "5765653277", "5765653377", "5765653477",
      "5211309562", "5901278992", "5123843265", "8765653355", "8765653231", "3235162897", "5287903763",
      "5287903765", "5287903767", "5287903769", "5660890113", "8156839156", "9098787891",
  };
  return f;
}

const QStringList& componentFiles() {
  // writeComponents writes each of these names under <root>/dll as a one-line text file. Only the
  // file names matter here; the bytes are not working components.
  static const QStringList f = {
      "COMDLG32.DEP", "comdlg32.dll", "comdlg32.ocx", "COMDLG32.oca",  "MSADODC.oca",   "MSADODC.OCX",
      "MSADODC.DEP",  "MSDATGRD.OCX", "MSDATGRD.SRG", "MSDATGRD.oca",  "RICHTX32.OCX",  "RICHTX32.DEP",
      "RICHTX32.oca", "shdocvw.dll",  "shdocvw.oca",  "mshtml.dll",    "mshtml.oca",    "mshtml.tlb",
      "MSDATLST.OCX", "MSDATLST.oca", "MSDATLST.DEP", "TABCTL32.OCX",  "TABCTL32.oca",  "TABCTL32.DEP",
      "MSHFLXGD.OCX", "MSHFLXGD.oca", "MSHFLXGD.DEP", "MSHFLXGD.SRG",  "MSCOMCTL.OCX",  "MSCOMCTL.oca",
      "MSCOMCTL.DEP", "MSCOMCTL.SRG", "COMCT232.OCX", "COMCT232.oca",  "COMCT232.DEP",  "wmp.ocx",
      "wmp.oca",      "wmp.DEP",      "scrrun.dll",   "SCRRUN.DEP",    "scrrun.dll.tmp",
  };
  return f;
}

// QSaveFile writes to a temporary file and replaces path only on commit(), so a failed write
// leaves the earlier file as it was. A failure to open or to commit throws store::Error carrying
// the path. Parent folders are made first because QSaveFile does not create them.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) throw store::Error(path, f.errorString());
  f.write(bytes);
  if (!f.commit()) throw store::Error(path, f.errorString());
}

// Every listed column is declared text. A non-empty index names a single column and creates the
// index "<table>_<column>": table "manth" with index "xxbh" gives "create index manth_xxbh on
// manth (xxbh)". Table and column names are pasted into the SQL unquoted.
void createTable(store::Database& db, const QString& table, const QStringList& columns, const QString& index,
                 bool rowKey = false) {
  QStringList defs;
  // Record tables keep their rowids through VACUUM (the search index names rows by rowid).
  if (rowKey) defs << "id integer primary key";
  for (const QString& c : columns) defs << c + " text";
  db.exec(QStringLiteral("create table %1 (%2)").arg(table, defs.join(", ")));
  if (!index.isEmpty())
    db.exec(QStringLiteral("create index %1_%2 on %1 (%2)").arg(table, index));
}

// The two keyword-link databases, under the data folder.
const QStringList& linkDatabases() {
  // Paths relative to the data folder. openData compares its rel argument with these two strings
  // to decide which password to use.
  static const QStringList l = {links::linkDbRel(links::LinkDb::Technology), links::linkDbRel(links::LinkDb::Instance)};
  return l;
}

// The 27 tables of a link database and the indexes its look-ups use.
void fillLinkDatabase(store::Database& db) {
  {
    // All 27 tables are created in one transaction. The indexes are added by createLinkIndexes
    // only after the commit.
    store::Database::Transaction t(db);
    // Every link table has the same four text columns and an index on link, which is the column
    // the look-ups use.
    for (const QString& table : links::linkTables()) createTable(db, table, {"link", "name", "xxbh", "setx"}, "link");
    t.commit();
  }
  links::createLinkIndexes(db);
}

// A new database file with its tables, made in one transaction.
std::unique_ptr<store::Database> createDatabase(const QString& path, const QString& password,
                                                const std::function<void(store::Database&)>& tables) {
  // The parent folder is made first so that create() can make the file. The caller owns the
  // returned connection; writeOtherDatabases drops it at once, which closes the file.
  QDir().mkpath(QFileInfo(path).absolutePath());
  auto db = store::Database::create(path, password);
  store::Database::Transaction t(*db);
  tables(*db);
  t.commit();
  return db;
}

}  // namespace

// Only the table names of recordPrefixes(), in the same order.
const QStringList& contentTables() {
  static const QStringList t = [] {
    QStringList l;
    for (const auto& p : recordPrefixes()) l << p.first;
    return l;
  }();
  return t;
}

// The shared column set of every record table. The "id" key comes from createTable's rowKey
// option, not from this list.
const QStringList& contentColumns() {
  static const QStringList c = {"xxbh", "name", "eee", "fff", "ggg", "hhh",
                                "mark", "bz",   "jbmc", "jbnr", "link1", "link2"};
  return c;
}

// Returns an empty list for any table not named here, for example "fzcd" from the other database.
QStringList columnsOf(const QString& table) {
  if (contentTables().contains(table)) return contentColumns();
  if (table == "manth") return {"xxbh", "name", "mark", "bb", "link", "goback"};
  if (table == "test" || table == "lzgs") return {"xxbh", "name"};
  if (table == "ques") return {"bh", "topic", "ans", "type"};
  return {};
}

// The root folder is made here so that every later write below it has a parent to go into.
DataRootBuilder::DataRootBuilder(QString root, Passwords passwords)
    : root_(std::move(root)), pw_(std::move(passwords)) {
  QDir().mkpath(root_);
}

// Destruction commits any pending batch and writes the page list files. A store::Error thrown at
// this point is dropped, so call finish() directly when a failure must be seen.
DataRootBuilder::~DataRootBuilder() {
  try {
    finish();
  } catch (const store::Error&) {
  }
}

// Plain string joining with no cleaning of rel. For example, "9800990069/tvcd.mdb" becomes
// <root>/<store::datafoldname>/9800990069/tvcd.mdb.
QString DataRootBuilder::dataPath(const QString& rel) const {
  return root_ + "/" + store::datafoldname + "/" + rel;
}

// Writes the folders, then the ini file, then the components. Files that already exist are
// overwritten.
void DataRootBuilder::writeSkeleton() {
  for (const QString& f : dataFolders()) QDir().mkpath(dataPath(f));
  writeIni();
  writeComponents();
}

void DataRootBuilder::writeIni() {
  // The ini file sits in the root, not in the data folder. Both passwords are put in as given,
  // with no escaping.
  const QString path = root_ + "/lumtrace.ini";
  QString text = QStringLiteral(
                     "; Passwords of the data root's database files.\n"
                     "; content: the content database and every file that shares its password.\n"
                     "; links: the two keyword-link databases.\n"
                     "[passwords]\ncontent=%1\nlinks=%2\n")
                     .arg(pw_.content, pw_.links);
  writeBytes(path, text.toUtf8());
}

void DataRootBuilder::writeComponents() {
  // Two sets of files: the listed names go under <root>/dll, and the three flash files go under
  // the data folder's own dll folder.
  for (const QString& f : componentFiles())
    writeBytes(root_ + "/dll/" + f, QByteArray("lumtrace component placeholder: ") + f.toLatin1() + "\n");
  for (const char* f : {"flash.ocx", "flash8.ocx", "flash.oca"})
    writeBytes(dataPath(QStringLiteral("dll/") + f), QByteArray("lumtrace component placeholder: ") + f + "\n");
}

store::Database& DataRootBuilder::content() {
  // Created on the first call only: the folder, the file with the content password, and every
  // table in one transaction. Record tables get the id key plus indexes on xxbh and name; manth,
  // test and lzgs get an index on xxbh; ques gets one on topic. Later calls return the same
  // connection.
  if (!content_) {
    QDir().mkpath(dataPath("9800990069"));
    content_ = createDatabase(dataPath("9800990069/tvcd.mdb"), pw_.content, [](store::Database& db) {
      for (const QString& t : contentTables()) {
        createTable(db, t, contentColumns(), "xxbh", true);
        db.exec(QStringLiteral("create index %1_name on %1 (name)").arg(t));
      }
      for (const QString& t : {QStringLiteral("manth"), QStringLiteral("test"), QStringLiteral("lzgs")})
        createTable(db, t, columnsOf(t), "xxbh");
      createTable(db, "ques", columnsOf("ques"), "topic");
    });
  }
  return *content_;
}

void DataRootBuilder::beginBatch() {
  // "begin" is issued only once. inBatch_ stays true until finish() commits, so every row added in
  // between belongs to one transaction, and other connections cannot see any of them before
  // finish().
  if (!inBatch_) {
    content().exec(QStringLiteral("begin"));
    inBatch_ = true;
  }
}

void DataRootBuilder::addRecord(const QString& table, const QString& code, const QString& name,
                                const QMap<QString, QString>& extra) {
  beginBatch();
  // Columns come from extra's keys in QMap order, which is sorted by key, and the values are bound
  // in that same order, so the placeholders line up. For example, extra {mark:"m", bz:"b"} gives
  // columns xxbh, name, bz, mark bound to code, name, "b", "m". A column left out stays NULL.
  QStringList cols{"xxbh", "name"};
  QStringList marks{"?", "?"};
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    cols << it.key();
    marks << "?";
  }
  // A new statement is prepared for each row, because the column list changes with extra.
  store::Statement st = content().prepare(
      QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(", "), marks.join(", ")));
  st.bind(1, code).bind(2, name);
  int i = 3;
  for (auto it = extra.begin(); it != extra.end(); ++it) st.bind(i++, it.value());
  st.run();
}

// Files are read in name order. The table is the file name without its last suffix: "study.tsv"
// becomes "study", and "a.b.tsv" becomes "a.b". Blank lines and lines starting with "#" are
// skipped, and the first remaining line is the header. Column 0 is the code and column 1 the name,
// whatever the header calls them.
std::vector<Row> readTsvFolder(const QString& folder) {
  std::vector<Row> rows;
  const QStringList files = QDir(folder).entryList({"*.tsv"}, QDir::Files, QDir::Name);
  for (const QString& file : files) {
    const QString table = QFileInfo(file).completeBaseName();
    QFile f(QDir(folder).filePath(file));
    if (!f.open(QIODevice::ReadOnly)) throw store::Error(f.fileName(), f.errorString());
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    QStringList header;
    for (QString line : lines) {
      // Removes the CR of CRLF line ends, so a trailing CR does not end up in the last cell.
      if (line.endsWith('\r')) line.chop(1);
      if (line.trimmed().isEmpty() || line.startsWith('#')) continue;
      const QStringList cells = line.split('\t');
      if (header.isEmpty()) {
        header = cells;
        continue;
      }
      // cells.value() gives an empty string for a missing code or name. Further columns are named
      // by the header. A cell beyond the header is dropped, and an empty cell is left out, so its
      // column stays NULL.
      Row row{table, cells.value(0), cells.value(1), {}};
      for (int c = 2; c < header.size() && c < cells.size(); ++c)
        if (!cells[c].isEmpty()) row.extra.insert(header[c], cells[c]);
      rows.push_back(row);
    }
  }
  return rows;
}

// All files are read before any row is inserted, so an unreadable file throws before the content
// database changes.
int DataRootBuilder::loadTsvFolder(const QString& folder) {
  const std::vector<Row> rows = readTsvFolder(folder);
  for (const Row& r : rows) addRow(r);
  return int(rows.size());
}

namespace {

// Text of the synthetic pages: realistic sentences and code, so that page
// sizes and searches over them behave as on real content.
PageSource syntheticSource(int variant) {
  // Twelve sentences and six PHP snippets. The variant chooses among them by taking remainders.
  static const QStringList sentences = {
      QStringLiteral("PHP 是一种在服务器端执行的脚本语言，特别适合 Web 开发。"),
      QStringLiteral("变量以美元符号开头，类型由赋给它的值决定，不需要事先声明。"),
      QStringLiteral("数组可以同时保存多个值，键既可以是整数，也可以是字符串。"),
      QStringLiteral("函数把一段反复使用的代码封装起来，通过参数接收数据，用 return 返回结果。"),
      QStringLiteral("表单提交的数据保存在超全局变量 $_GET 和 $_POST 中，使用前必须先验证。"),
      QStringLiteral("用 PDO 的预处理语句执行查询，可以有效防止 SQL 注入。"),
      QStringLiteral("会话把用户的状态保存在服务器端，浏览器只保存一个会话编号。"),
      QStringLiteral("异常处理让程序在出错时进入 catch 分支，而不是直接中止。"),
      QStringLiteral("面向对象编程用类描述事物，用对象保存各自的数据。"),
      QStringLiteral("字符串函数可以完成查找、替换、截取和格式化等常见操作。"),
      QStringLiteral("处理中文时应使用 mb_ 开头的多字节函数，并统一使用 UTF-8 编码。"),
      QStringLiteral("把重复的查询结果缓存起来，可以明显减轻数据库的负担。"),
  };
  static const std::vector<QStringList> snippets = {
      {"<?php", "$name = '张三';", "echo \"你好，{$name}！\";"},
      {"<?php", "$scores = [90, 85, 77];", "$total = array_sum($scores);", "echo $total / count($scores);"},
      {"<?php", "function area(float $r): float", "{", "    return M_PI * $r * $r;", "}", "echo round(area(2), 2);"},
      {"<?php", "$pdo = new PDO($dsn, $user, $pass);", "$stmt = $pdo->prepare('SELECT * FROM news WHERE id = ?');",
       "$stmt->execute([$id]);", "$row = $stmt->fetch();"},
      {"<?php", "session_start();", "$_SESSION['count'] = ($_SESSION['count'] ?? 0) + 1;",
       "echo '第 ' . $_SESSION['count'] . ' 次访问';"},
      {"<?php", "try {", "    $n = intdiv(10, 0);", "} catch (DivisionByZeroError $e) {", "    echo '除数不能为零';", "}"},
  };
  PageSource src;
  src.code = QStringLiteral("synthetic");
  // Three blocks of the default kind, each two sentences long. With variant 1, the first block is
  // sentences[3]+sentences[6].
  for (int i = 0; i < 3; ++i) {
    Block p;
    p.lines << sentences[(variant * 3 + i) % sentences.size()] + sentences[(variant * 5 + i + 1) % sentences.size()];
    src.blocks.push_back(p);
  }
  Block code;
  code.kind = Block::Kind::Code;
  code.lang = QStringLiteral("php");
  // Variant 1 takes snippets[1]. Callers pass serial numbers from 1 up, so the size_t conversion
  // never sees a negative value.
  code.lines = snippets[size_t(variant) % snippets.size()];
  src.blocks.push_back(code);
  // Three item blocks. With variant 1 they are sentences 1, 5 and 9.
  for (int i = 0; i < 3; ++i) {
    Block item;
    item.kind = Block::Kind::Item;
    item.lines << sentences[(variant + i * 4) % sentences.size()];
    src.blocks.push_back(item);
  }
  return src;
}

}  // namespace

int DataRootBuilder::addSynthetic(int n) {
  // The examples table takes a fifth of the records (its whole table is one
  // section tree); the rest are shared out among the other record tables.
  const auto& prefixes = recordPrefixes();
  // Example with six prefixes, one of them slzx, and n=103: slzx gets 20, and the remaining 83 is
  // split over the other five as 17, 17, 17, 16, 16, with the extra rows going to the first k
  // tables.
  std::vector<int> share(prefixes.size(), 0);
  int rest = n;
  for (size_t i = 0; i < prefixes.size(); ++i)
    if (prefixes[i].first == "slzx") share[i] = n / 5, rest -= n / 5;
  for (size_t i = 0, k = 0; i < prefixes.size(); ++i) {
    if (prefixes[i].first == "slzx") continue;
    share[i] = rest / int(prefixes.size() - 1) + (int(k) < rest % int(prefixes.size() - 1) ? 1 : 0);
    ++k;
  }
  // Each table's pages: a few records own part files, the others share them.
  constexpr int kOwnPages = 8;
  int added = 0;
  for (size_t i = 0; i < prefixes.size(); ++i) {
    const QString& table = prefixes[i].first;
    // Null for a table without a locator. Its records are then added with no page columns.
    const store::locator::TableLocator* t = store::locator::forTable(table);
    int left = share[i];
    int serial = 0;
    QStringList owners;
    // Depth-first: sections 01.., each node with up to 10 children, five levels.
    std::function<void(const QString&, int)> grow = [&](const QString& code, int depth) {
      if (left <= 0) return;
      const QString name = QStringLiteral("示例记录 %1 第%2层").arg(++serial).arg(depth + 1);
      QMap<QString, QString> columns;
      if (t && owners.size() < kOwnPages) {
        const PageSource source = syntheticSource(serial);
        PageContext c;
        c.code = code;
        c.title = name;
        c.section = QStringLiteral("示例栏目");
        c.source = &source;
        columns = pages().storePage(*t, code, renderPage(c));
        owners << code;
      } else if (t) {
        // This branch is reached only once owners already holds eight codes. serial 9, for
        // example, shares owners[1].
        columns = pages().sharePage(*t, code, owners[serial % kOwnPages]);
      }
      addRecord(table, code, name, columns);
      --left;
      ++added;
      if (depth == 4) return;
      // arg(c, 4, 10, '0') turns 1 to 10 into "0001" to "0010". Depth 4 is the last level, so the
      // deepest codes are 18 characters longer than the prefix.
      for (int c = 1; c <= 10 && left > 0; ++c) grow(code + QStringLiteral("%1").arg(c, 4, 10, QChar('0')), depth + 1);
    };
    for (int s = 1; s <= 99 && left > 0; ++s) grow(prefixes[i].second + QStringLiteral("%1").arg(s, 2, 10, QChar('0')), 0);
  }
  return added;
}

// The PageStore is created on first use and is given this builder.
PageStore& DataRootBuilder::pages() {
  if (!pages_) pages_ = std::make_unique<PageStore>(*this);
  return *pages_;
}

// The set made_ holds full paths: make is passed dataPath(...) results despite the parameter name,
// and madeNow applies dataPath to its argument before looking it up.
void DataRootBuilder::writeOtherDatabases() {
  // Files that already exist hold the user's own rows and are kept.
  auto make = [&](const QString& rel, const QString& password, const std::function<void(store::Database&)>& fill) {
    if (QFileInfo::exists(rel)) return;
    createDatabase(rel, password, fill);
    made_.insert(rel);
  };
  make(dataPath("7573241925/tvcd.mdb"), pw_.content, [](store::Database& db) {
    for (const char* t : {"fzcd", "rescode", "tools"}) createTable(db, t, {"xxbh", "name", "bz"}, "xxbh");
  });
  // Missing link databases are created here in place, without the beside-and-rename step of
  // writeLinkDatabases. Existing ones are left alone.
  for (const QString& rel : linkDatabases()) {
    const QString path = dataPath(rel);
    if (QFileInfo::exists(path)) continue;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The connection returned by create() lives only until the end of this statement.
    fillLinkDatabase(*store::Database::create(path, pw_.links));
    made_.insert(path);
  }
  make(dataPath("5678909090/109089090991.htm"), pw_.content,
       [](store::Database& db) { createTable(db, "cellection", {"name", "xxbh", "cellname"}, "xxbh"); });
  make(dataPath("6809854763/slinkmore.htm"), pw_.content, [](store::Database& db) {
    db.exec("create table howsearch (name text, datehow text, timehow text, readhow integer)");
  });
  // Unlike the other files, this one sits under the root itself rather than under the data folder.
  make(root_ + QStringLiteral("/个人资源管理/per.mdb"), pw_.content, [](store::Database& db) {
    db.exec("create table pertype (level text, numtype text, numall text, type text, perorder text, remark text)");
    db.exec("create unique index pertype_numall on pertype (numall)");
    db.exec(
        "create table percode (ID integer primary key autoincrement, name text, pertype text, number integer, "
        "jbmc text, option text, xxbh text, mark text, bz text, jbbh text, jblb text)");
    db.exec("create index percode_xxbh on percode (xxbh)");
  });
}

void DataRootBuilder::writeLinkDatabases() {
  for (const QString& rel : linkDatabases()) {
    const QString path = dataPath(rel);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Made beside, then put in place: a failure leaves the old file.
    const QString fresh = path + QStringLiteral(".new");
    // Any leftover ".new" file is removed first so that create() starts from an empty file.
    QFile::remove(fresh);
    {
      auto db = store::Database::create(fresh, pw_.links);
      // The connection closes at the end of this block, before the rename moves its file.
      fillLinkDatabase(*db);
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing regular file at path. Any error becomes a
    // store::Error carrying the path.
    std::filesystem::rename(fresh.toStdString(), path.toStdString(), ec);
    if (ec) throw store::Error(path, QString::fromStdString(ec.message()));
  }
}

std::unique_ptr<store::Database> DataRootBuilder::openData(const QString& rel) const {
  // An exact match of rel against the two link paths picks the links password. Every other file is
  // opened with the content password.
  return store::Database::open(dataPath(rel), linkDatabases().contains(rel) ? pw_.links : pw_.content);
}

void DataRootBuilder::writeDataFile(const QString& rel, const QStringList& lines) {
  const QString path = dataPath(rel);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QString error;
  // Encoding and line ends are handled by store::writeLinesAtomic. When it returns false, its
  // error text is thrown together with the path.
  if (!store::writeLinesAtomic(path, lines, &error)) throw store::Error(path, error);
}

int DataRootBuilder::loadSettingsFolder(const QString& folder) {
  int files = 0;
  const QDir base(QFileInfo(folder).absoluteFilePath());
  // Walks files at every depth and keeps their paths relative to folder. A source "x/a/b.ini" with
  // folder "x" lands at dataPath("a/b.ini"), overwriting any file already there.
  QDirIterator it(base.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = dataPath(base.relativeFilePath(source));
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly)) throw store::Error(source, f.errorString());
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // Content that is not valid UTF-8 is copied byte for byte. An empty file decodes without error
    // and goes through the text path.
    if (utf8.hasError()) {
      writeBytes(target, bytes);
    } else {
      QDir().mkpath(QFileInfo(target).absolutePath());
      QString error;
      if (!store::writeFileAtomic(target, text, &error)) throw store::Error(target, error);
    }
    // Both the raw copies and the converted text files are counted.
    ++files;
  }
  return files;
}

void DataRootBuilder::writeDataBytes(const QString& rel, const QByteArray& bytes) { writeBytes(dataPath(rel), bytes); }

void DataRootBuilder::finish() {
  // The commit runs only while a batch is open, so a second call to finish() issues no second
  // commit.
  if (content_ && inBatch_) {
    content_->exec(QStringLiteral("commit"));
    inBatch_ = false;
  }
  // Runs after the commit, so the list files are written once the rows have been stored.
  if (pages_) pages_->finish();
}

}  // namespace databuilder
