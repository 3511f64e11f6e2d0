#include "store/database.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "store/guard.h"
#include "store/programstores.h"
#include "store/secret.h"

namespace store {

namespace {
const char* kKeyTable = "lumtrace_key";

const int kSaltBytes = 16;

// The reason for an SQLite result code, in Chinese; SQLite's own text (in
// English) follows in parentheses where it says more than the code.
QString reasonFor(int rc, const QString& detail) {
  QString r;
  switch (rc & 0xff) {
    case SQLITE_NOTADB: return QStringLiteral("不是数据库文件");
    case SQLITE_CORRUPT: return QStringLiteral("数据库文件已损坏");
    case SQLITE_CANTOPEN: return QStringLiteral("文件无法打开");
    case SQLITE_ERROR: r = QStringLiteral("SQL 语句有误"); break;
    case SQLITE_PERM:
    case SQLITE_AUTH: r = QStringLiteral("没有访问权限"); break;
    case SQLITE_BUSY: r = QStringLiteral("数据库正被其他程序使用"); break;
    case SQLITE_LOCKED: r = QStringLiteral("数据库表已被锁定"); break;
    case SQLITE_NOMEM: r = QStringLiteral("内存不足"); break;
    case SQLITE_READONLY: r = QStringLiteral("数据库文件只读，无法写入"); break;
    case SQLITE_INTERRUPT: r = QStringLiteral("操作已中断"); break;
    case SQLITE_IOERR: r = QStringLiteral("读写数据库文件出错"); break;
    case SQLITE_FULL: r = QStringLiteral("磁盘已满"); break;
    case SQLITE_TOOBIG: r = QStringLiteral("数据过大"); break;
    case SQLITE_CONSTRAINT: r = QStringLiteral("数据违反约束"); break;
    case SQLITE_MISMATCH: r = QStringLiteral("数据类型不符"); break;
    case SQLITE_MISUSE: r = QStringLiteral("数据库接口用法错误"); break;
    case SQLITE_RANGE: r = QStringLiteral("参数序号超出范围"); break;
    default: r = QStringLiteral("数据库操作失败"); break;
  }
  return detail.isEmpty() ? r : r + QStringLiteral("（") + detail + QStringLiteral("）");
}

QString sqliteReason(sqlite3* db, int rc) {
  // The connection's message belongs to its last call; it is used only when
  // that call is the one that failed.
  const bool own = db && (sqlite3_errcode(db) & 0xff) == (rc & 0xff);
  return reasonFor(rc, QString::fromUtf8(own ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

QString fileOf(sqlite3* db) {
  const char* f = db ? sqlite3_db_filename(db, "main") : nullptr;
  return QString::fromUtf8(f ? f : "");
}

// Opening checks that SQLite cannot make: an empty file is a valid (empty)
// database to SQLite, but never one of ours.
void checkFile(const QString& path) {
  const QFileInfo fi(path);
  if (!fi.exists()) throw Error(path, QStringLiteral("文件不存在"));
  if (!fi.isFile() || !fi.isReadable()) throw Error(path, QStringLiteral("文件无法读取"));
  if (fi.size() == 0) throw Error(path, QStringLiteral("文件是空的（0 字节），不是数据库文件"));
}

// A database is written in place: a link at its name or on the way out of
// the data root is refused before SQLite opens it (and SQLite itself is
// told to follow no link).
void checkWritable(const QString& path) {
  if (const QString why = writeRefusal(path); !why.isEmpty()) throw Error(path, why);
}

// True when the connection was told to read only (pragma query_only).
bool readsOnly(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "pragma query_only", -1, &st, nullptr) != SQLITE_OK) return false;
  const bool on = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) != 0;
  sqlite3_finalize(st);
  return on;
}

// Every connection waits this long for another one's lock before a
// statement fails: on a loaded machine a long read or an index refresh can
// hold the file for more than a couple of seconds.
constexpr int kBusyTimeoutMs = 10000;

// ---- Turns ----
//
// SQLite's busy timeout retries a refused lock now and then; a writer that
// commits and begins again at once (the index refresh, a batch per
// transaction) takes the lock back before the waiting one retries, and the
// waiting one fails when its timeout ends. The program's own writers of a
// file therefore also queue in the program, first come first served, and a
// writer waits at most for the transactions that came before it.

// One file's queue.
struct TurnQueue {
  std::mutex m;
  std::condition_variable changed;
  std::deque<quint64> waiting;
  quint64 tickets = 0;
  bool taken = false;
};

// The queue of the file, by device and inode (any name, any link).
std::shared_ptr<TurnQueue> turnQueue(const QByteArray& key) {
  static std::mutex lock;
  static std::map<QByteArray, std::weak_ptr<TurnQueue>> queues;
  std::lock_guard<std::mutex> g(lock);
  std::shared_ptr<TurnQueue> q = queues[key].lock();
  if (!q) {
    q = std::make_shared<TurnQueue>();
    queues[key] = q;
  }
  return q;
}

bool takeTurn(TurnQueue& q, int limitMs) {
  std::unique_lock<std::mutex> g(q.m);
  const quint64 me = ++q.tickets;
  q.waiting.push_back(me);
  const bool mine = q.changed.wait_for(g, std::chrono::milliseconds(limitMs),
                                       [&] { return !q.taken && q.waiting.front() == me; });
  q.waiting.erase(std::find(q.waiting.begin(), q.waiting.end(), me));
  if (mine) q.taken = true;
  q.changed.notify_all();
  return mine;
}

void giveTurn(TurnQueue& q) {
  std::lock_guard<std::mutex> g(q.m);
  q.taken = false;
  q.changed.notify_all();
}

// True when the text holds only white space, comments and empty statements.
bool onlyCommentsLeft(sqlite3* db, const char* tail, const char* end) {
  while (tail < end) {
    sqlite3_stmt* extra = nullptr;
    const char* next = nullptr;
    const int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &extra, &next);
    if (extra) sqlite3_finalize(extra);
    if (rc != SQLITE_OK || extra || !next || next <= tail) return false;
    tail = next;
  }
  return true;
}
}  // namespace

QString likeEscape(const QString& text) {
  QString s;
  s.reserve(text.size());
  for (QChar c : text) {
    if (c == u'\\' || c == u'%' || c == u'_') s += u'\\';
    s += c;
  }
  return s;
}

QString likePrefix(const QString& text) { return likeEscape(text) + u'%'; }

QString likeRefusal(const QString& text, int patternLimit) {
  if (text.contains(QChar(0))) return QStringLiteral("关键字中不能有空字符，请重新输入。");
  // The longer pattern, "%text%", with its escapes.
  if (likeEscape(text).toUtf8().size() + 2 > patternLimit)
    return QStringLiteral("关键字太长（查询文字最多 %1 个字节），请缩短后再查询。").arg(patternLimit - 2);
  return {};
}

Error::Error(const QString& f, const QString& r)
    : std::runtime_error((r + ": " + f).toStdString()), file(f), reason(r) {}

QString Error::message() const { return reason + ": " + file; }

// The turns held for the writable files of one connection: taken in one
// order (by device and inode) by every writer, so that two never wait for
// each other; given back when it ends.
class WriteTurns {
 public:
  ~WriteTurns() {
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) giveTurn(**it);
  }

  static std::shared_ptr<WriteTurns> take(sqlite3* db) {
    std::vector<std::pair<QByteArray, QString>> files;  // key, file
    for (int i = 0;; ++i) {
      const char* schema = sqlite3_db_name(db, i);
      if (!schema) break;
      if (qstrcmp(schema, "temp") == 0 || sqlite3_db_readonly(db, schema) == 1) continue;
      const char* name = sqlite3_db_filename(db, schema);
      if (!name || !*name) continue;
      struct stat st {};
      const QByteArray key = ::stat(name, &st) == 0 ? QByteArray::number(quint64(st.st_dev)) + ':' +
                                                           QByteArray::number(quint64(st.st_ino))
                                                     : QByteArray(name);
      files.emplace_back(key, QString::fromUtf8(name));
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                files.end());
    auto turns = std::make_shared<WriteTurns>();
    for (const auto& [key, file] : files) {
      std::shared_ptr<TurnQueue> q = turnQueue(key);
      // As long as SQLite itself would wait; what it would say then.
      if (!takeTurn(*q, kBusyTimeoutMs)) throw Error(file, reasonFor(SQLITE_BUSY, QStringLiteral("database is locked")));
      turns->held_.push_back(std::move(q));
    }
    return turns;
  }

 private:
  std::vector<std::shared_ptr<TurnQueue>> held_;
};

// ---- Statement ----

Statement::Statement(sqlite3* db, sqlite3_stmt* st) : db_(db), st_(st), writes_(st && !sqlite3_stmt_readonly(st)) {}

// A connection's kept statements, by SQL text. Each is out (in one
// Statement) or here, never both; the connection's end finalizes those here
// and lets those out be finalized as they close.
class KeptStatements {
 public:
  sqlite3_stmt* take(const QString& sql) {
    const auto it = kept_.find(sql);
    if (it == kept_.end()) return nullptr;
    sqlite3_stmt* st = it->second;
    kept_.erase(it);
    return st;
  }
  // The statement is kept, or finalized when the connection ended, the same
  // text is kept already, or the bound is reached.
  void giveBack(const QString& sql, sqlite3_stmt* st) {
    if (!open_ || int(kept_.size()) >= Database::kKeptMost || kept_.count(sql)) {
      sqlite3_finalize(st);
      return;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    kept_.emplace(sql, st);
  }
  void close() {
    open_ = false;
    for (auto& [sql, st] : kept_) sqlite3_finalize(st);
    kept_.clear();
  }

 private:
  std::map<QString, sqlite3_stmt*> kept_;
  bool open_ = true;
};

Statement::Statement(Statement&& o) noexcept
    : db_(o.db_),
      st_(o.st_),
      writes_(o.writes_),
      turns_(std::move(o.turns_)),
      keep_(std::move(o.keep_)),
      sql_(std::move(o.sql_)) {
  o.st_ = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    close();
    db_ = o.db_;
    st_ = o.st_;
    writes_ = o.writes_;
    turns_ = std::move(o.turns_);
    keep_ = std::move(o.keep_);
    sql_ = std::move(o.sql_);
    o.st_ = nullptr;
  }
  return *this;
}

Statement::~Statement() { close(); }

void Statement::close() {
  if (st_ && keep_) keep_->giveBack(sql_, st_);
  else if (st_) sqlite3_finalize(st_);
  st_ = nullptr;
  keep_.reset();
  turns_.reset();
}

void Statement::check(int rc, int index) const {
  if (rc == SQLITE_OK) return;
  throw Error(fileOf(db_), QStringLiteral("无法绑定第 %1 个参数：").arg(index) + sqliteReason(db_, rc));
}

Statement& Statement::bind(int index, const QString& value) {
  if (!st_) throw Error(fileOf(db_), QStringLiteral("无法绑定第 %1 个参数：语句已关闭").arg(index));
  const QByteArray u = value.toUtf8();
  check(sqlite3_bind_text(st_, index, u.constData(), int(u.size()), SQLITE_TRANSIENT), index);
  return *this;
}

Statement& Statement::bind(int index, qint64 value) {
  if (!st_) throw Error(fileOf(db_), QStringLiteral("无法绑定第 %1 个参数：语句已关闭").arg(index));
  check(sqlite3_bind_int64(st_, index, value), index);
  return *this;
}

Statement& Statement::bindNull(int index) {
  if (!st_) throw Error(fileOf(db_), QStringLiteral("无法绑定第 %1 个参数：语句已关闭").arg(index));
  check(sqlite3_bind_null(st_, index), index);
  return *this;
}

Statement& Statement::bindPointer(int index, void* pointer, const char* type) {
  if (!st_) throw Error(fileOf(db_), QStringLiteral("无法绑定第 %1 个参数：语句已关闭").arg(index));
  check(sqlite3_bind_pointer(st_, index, pointer, type, nullptr), index);
  return *this;
}

bool Statement::next() {
  if (!st_) return false;
  // A statement that writes outside a transaction is a transaction of its
  // own: it waits its turn as one. A read takes no turn.
  if (writes_ && !turns_ && !sqlite3_stmt_busy(st_) && sqlite3_get_autocommit(db_)) turns_ = WriteTurns::take(db_);
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  turns_.reset();
  if (rc == SQLITE_DONE) return false;
  throw Error(fileOf(db_), sqliteReason(db_, rc));
}

void Statement::run() {
  while (next()) {
  }
}

void Statement::reset() {
  turns_.reset();
  if (st_) {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
}

int Statement::columnCount() const { return st_ ? sqlite3_column_count(st_) : 0; }

int Statement::columnIndex(const QString& name) const {
  const int n = columnCount();
  for (int i = 0; i < n; ++i)
    if (name.compare(QString::fromUtf8(sqlite3_column_name(st_, i)), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString Statement::text(int col) const {
  if (!st_ || col < 0) return QString();
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
  if (!p) return QString();
  return QString::fromUtf8(p, sqlite3_column_bytes(st_, col));
}

QByteArray Statement::bytes(int col) const {
  if (!st_ || col < 0) return QByteArray();
  if (sqlite3_column_type(st_, col) == SQLITE_BLOB) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(st_, col));
    return QByteArray(p, sqlite3_column_bytes(st_, col));
  }
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
  return p ? QByteArray(p, sqlite3_column_bytes(st_, col)) : QByteArray();
}

QByteArrayView Statement::bytesView(int col) const {
  if (!st_ || col < 0) return {};
  if (sqlite3_column_type(st_, col) == SQLITE_BLOB) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(st_, col));
    return QByteArrayView(p, sqlite3_column_bytes(st_, col));
  }
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
  return p ? QByteArrayView(p, sqlite3_column_bytes(st_, col)) : QByteArrayView();
}

qint64 Statement::integer(int col) const { return (st_ && col >= 0) ? sqlite3_column_int64(st_, col) : 0; }

bool Statement::isNull(int col) const {
  return !st_ || col < 0 || sqlite3_column_type(st_, col) == SQLITE_NULL;
}

int Statement::type(int col) const { return st_ && col >= 0 ? sqlite3_column_type(st_, col) : SQLITE_NULL; }

double Statement::real(int col) const { return st_ && col >= 0 ? sqlite3_column_double(st_, col) : 0.0; }

QVariant Statement::value(int col) const {
  if (!st_ || col < 0) return {};
  switch (sqlite3_column_type(st_, col)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st_, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st_, col));
    case SQLITE_NULL: return {};
    default: return QVariant(text(col));
  }
}

// ---- Database ----

// SQLite counts its memory under one lock of the whole process unless told
// not to before it starts: the window's thread and each worker's thread
// (the search, its suggestions, the index's refresh ...) read on their own
// connections at the same time, and would queue on it at every allocation.
static void configureOnce() {
  static const bool done = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)done;
}

std::unique_ptr<Database> Database::open(const QString& path, const QString& password) {
  configureOnce();
  checkWritable(path);
  checkFile(path);
  sqlite3* raw = nullptr;
  // Multi-thread mode: a connection is used by one thread at a time (the
  // worker's, or the window's), so SQLite's own lock around every call is
  // not taken; sqlite3_interrupt from another thread needs none.
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString reason = sqliteReason(raw, rc);
    sqlite3_close(raw);
    throw Error(path, reason);
  }
  registerStore(path);
  std::unique_ptr<Database> db(new Database(raw, path));
  // A write waits for other connections' reads (the search's worker, the
  // window's own) and writes rather than failing.
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  try {
    db->checkPassword(QStringLiteral("main"), password, path);
  } catch (const Error& e) {
    throw Error(path, e.reason);
  }
  return db;
}

std::unique_ptr<Database> Database::create(const QString& path, const QString& password) {
  configureOnce();
  checkWritable(path);
  QFile::remove(path);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    const QString reason = sqliteReason(raw, rc);
    sqlite3_close(raw);
    throw Error(path, reason);
  }
  registerStore(path);
  std::unique_ptr<Database> db(new Database(raw, path));
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  writePassword(*db, password);
  return db;
}

Database::Database(sqlite3* db, QString path)
    : db_(db), path_(std::move(path)), kept_(std::make_shared<KeptStatements>()) {}

Database::~Database() {
  kept_->close();
  if (db_) sqlite3_close_v2(db_);
}

void Database::setProgressCheck(ProgressCheck check) {
  progress_ = std::move(check);
  if (!progress_.stop || progress_.steps <= 0) {
    progress_ = {};
    return sqlite3_progress_handler(db_, 0, nullptr, nullptr);
  }
  // SQLite's own frames lie between it and the statement's caller: nothing
  // may unwind through them, so a look that throws stops the statement.
  sqlite3_progress_handler(
      db_, progress_.steps,
      [](void* self) noexcept {
        try {
          return static_cast<Database*>(self)->progress_.stop() ? 1 : 0;
        } catch (...) {
          return 1;
        }
      },
      this);
}

void Database::writePassword(Database& db, const QString& password) {
  db.exec(QStringLiteral("create table %1 (salt text not null, hash text not null)").arg(kKeyTable));
  const QString salt = newSalt(kSaltBytes);
  db.run(QStringLiteral("insert into %1 (salt, hash) values (?, ?)").arg(kKeyTable), salt,
         saltedSha256(salt, password));
}

void Database::checkPassword(const QString& schema, const QString& password, const QString& file) {
  // The first read of the file also tells whether it is a database at all.
  if (!hasTable(kKeyTable, schema)) {
    if (password.isEmpty()) return;
    throw Error(file, QStringLiteral("数据库密码错误"));
  }
  Statement st = prepare(QStringLiteral("select salt, hash from %1.%2").arg(schema, kKeyTable));
  if (!st.next() || saltedSha256(st.text(0), password) != st.text(1))
    throw Error(file, QStringLiteral("数据库密码错误"));
}

Statement Database::prepare(const QString& sql) {
  sqlite3_stmt* raw = nullptr;
  const QByteArray u = sql.toUtf8();
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &raw, &tail);
  if (rc != SQLITE_OK) throw Error(path_, sqliteReason(db_, rc));
  Statement st(db_, raw);
  const char* end = u.constData() + u.size();
  if (tail && !onlyCommentsLeft(db_, tail, end))
    throw Error(path_, QStringLiteral("SQL 文本只能有一条语句，其后还有：") +
                           QString::fromUtf8(tail, int(end - tail)).trimmed());
  return st;
}

Statement Database::prepareKept(const QString& sql) {
  Statement st;
  if (sqlite3_stmt* raw = kept_->take(sql)) st = Statement(db_, raw);
  else st = prepare(sql);
  st.keep_ = kept_;
  st.sql_ = sql;
  return st;
}

void Database::exec(const QString& sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    const QString reason = reasonFor(rc, QString::fromUtf8(err ? err : sqlite3_errstr(rc)));
    sqlite3_free(err);
    throw Error(path_, reason);
  }
}

bool Database::hasTable(const QString& table, const QString& schema) {
  Statement st = prepareKept(QStringLiteral("select 1 from %1.sqlite_master where type in ('table','view') and "
                                        "lower(name) = lower(?)")
                             .arg(schema));
  st.bind(1, table);
  return st.next();
}

QString Database::attach(const QString& path, const QString& password) {
  const QFileInfo fi(path);
  const QString key = fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
  if (QFileInfo(path_).canonicalFilePath() == key) return QStringLiteral("main");
  if (attached_.contains(key)) return attached_.value(key);
  // An attached file opens with this connection's flags (no link followed).
  checkWritable(path);
  checkFile(path);
  const QString alias = QStringLiteral("db%1").arg(attached_.size() + 1);
  Statement st = prepare(QStringLiteral("attach database ? as %1").arg(alias));
  st.bind(1, path);
  try {
    st.run();
    st.close();
    checkPassword(alias, password, path);
  } catch (const Error& e) {
    st.close();
    try {
      exec(QStringLiteral("detach database %1").arg(alias));
    } catch (const Error&) {
      // The attach's own failure, thrown below, is the one the caller shows.
    }
    throw Error(path, e.reason);
  }
  registerStore(path);
  attached_.insert(key, alias);
  return alias;
}

QString Database::tableRef(const QString& path, const QString& password, const QString& table) {
  return attach(path, password) + "." + table;
}

qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Database::changes() const { return sqlite3_changes(db_); }

std::optional<quint32> Database::changeCounter() const {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
    return std::nullopt;
  // The header: bytes 18 and 19 say 2 in WAL mode, bytes 24 to 27 the
  // counter (big-endian).
  unsigned char header[28];
  if (file->pMethods->xRead(file, header, int(sizeof header), 0) != SQLITE_OK) return std::nullopt;
  if (header[18] == 2 || header[19] == 2) return std::nullopt;
  return quint32(header[24]) << 24 | quint32(header[25]) << 16 | quint32(header[26]) << 8 | quint32(header[27]);
}

Database::Read::Read(Database& db) : db_(db) {
  if (!sqlite3_get_autocommit(db_.handle())) return;
  db_.exec(QStringLiteral("begin"));
  began_ = true;
}

Database::Read::~Read() {
  if (!began_) return;
  // A read has nothing to keep. Its end is asked again when an interrupt
  // meant for the search's last statement stopped it: a read left open
  // would keep every writer of the file waiting.
  for (int tries = 0; tries < 2 && !sqlite3_get_autocommit(db_.handle()); ++tries)
    sqlite3_exec(db_.handle(), "rollback", nullptr, nullptr, nullptr);
}

// A transaction that writes takes the write lock as it begins. Begun
// deferred, its first read would take a read lock and its first write then
// ask for the write lock: while another connection of the program holds
// that (the index refresh, a save on a worker), SQLite refuses at once
// ("database is locked") instead of waiting out the busy timeout, since a
// reader that waits for the writer could keep that writer from committing.
// Begun immediate, it waits for the other writer holding nothing, and
// once begun, nothing else of the program can refuse its writes. A read-only
// file (a data root installed for every user) still begins: SQLite takes
// only its read lock there, and a write says the file is read-only.
//
// The stores keep the rollback journal: with a write-ahead log a
// transaction that read first is refused the same way, a read-only folder
// could not be read at all (the log's shared-memory file cannot be made
// there), and every store would gain two side files.
//
// A connection that only reads (query_only: the search's workers) begins
// deferred: its transaction is a consistent view over several statements
// and never keeps a writer out.
Database::Transaction::Transaction(Database& db) : db_(db) {
  if (readsOnly(db_.handle())) {
    db_.exec(QStringLiteral("begin"));
    return;
  }
  turns_ = WriteTurns::take(db_.handle());
  db_.exec(QStringLiteral("begin immediate"));
}

Database::Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.exec(QStringLiteral("rollback"));
    } catch (const Error&) {
      // Undoing after a failure that is on its way to the caller, who shows
      // that one; a destructor throws nothing.
    }
  }
}

void Database::Transaction::commit() {
  db_.exec(QStringLiteral("commit"));
  done_ = true;
  turns_.reset();
}

}  // namespace store
