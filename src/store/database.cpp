#include "store/database.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace store {

namespace {
const char* kKeyTable = "lumtrace_key";

QString hashPassword(const QString& salt, const QString& password) {
  return QString::fromLatin1(
      QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString newSalt() {
  QByteArray b(16, 0);
  for (auto& c : b) c = char(QRandomGenerator::system()->bounded(256));
  return QString::fromLatin1(b.toHex());
}

QString sqliteReason(sqlite3* db, int rc) {
  if (rc == SQLITE_NOTADB) return QStringLiteral("不是数据库文件");
  if (rc == SQLITE_CORRUPT) return QStringLiteral("数据库文件已损坏");
  if (rc == SQLITE_CANTOPEN) return QStringLiteral("文件无法打开");
  return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}
}  // namespace

Error::Error(const QString& f, const QString& r)
    : std::runtime_error((r + ": " + f).toStdString()), file(f), reason(r) {}

QString Error::message() const { return reason + ": " + file; }

// ---- Statement ----

Statement::Statement(Statement&& o) noexcept : db_(o.db_), st_(o.st_) { o.st_ = nullptr; }

Statement& Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    close();
    db_ = o.db_;
    st_ = o.st_;
    o.st_ = nullptr;
  }
  return *this;
}

Statement::~Statement() { close(); }

void Statement::close() {
  if (st_) sqlite3_finalize(st_);
  st_ = nullptr;
}

Statement& Statement::bind(int index, const QString& value) {
  const QByteArray u = value.toUtf8();
  sqlite3_bind_text(st_, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bind(int index, qint64 value) {
  sqlite3_bind_int64(st_, index, value);
  return *this;
}

Statement& Statement::bindNull(int index) {
  sqlite3_bind_null(st_, index);
  return *this;
}

bool Statement::next() {
  if (!st_) return false;
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const QString reason = sqliteReason(db_, rc);
  const char* file = sqlite3_db_filename(db_, "main");
  throw Error(QString::fromUtf8(file ? file : ""), reason);
}

void Statement::run() {
  while (next()) {
  }
}

void Statement::reset() {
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

qint64 Statement::integer(int col) const { return (st_ && col >= 0) ? sqlite3_column_int64(st_, col) : 0; }

bool Statement::isNull(int col) const {
  return !st_ || col < 0 || sqlite3_column_type(st_, col) == SQLITE_NULL;
}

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

std::unique_ptr<Database> Database::open(const QString& path, const QString& password) {
  QFileInfo fi(path);
  if (!fi.exists()) throw Error(path, QStringLiteral("文件不存在"));
  if (!fi.isFile() || !fi.isReadable()) throw Error(path, QStringLiteral("文件无法读取"));
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    const QString reason = sqliteReason(raw, rc);
    sqlite3_close(raw);
    throw Error(path, reason);
  }
  std::unique_ptr<Database> db(new Database(raw, path));
  sqlite3_busy_timeout(raw, 2000);
  try {
    db->checkPassword(QStringLiteral("main"), password, path);
  } catch (const Error& e) {
    throw Error(path, e.reason);
  }
  return db;
}

std::unique_ptr<Database> Database::create(const QString& path, const QString& password) {
  QFile::remove(path);
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    const QString reason = sqliteReason(raw, rc);
    sqlite3_close(raw);
    throw Error(path, reason);
  }
  std::unique_ptr<Database> db(new Database(raw, path));
  writePassword(*db, password);
  return db;
}

Database::~Database() {
  if (db_) sqlite3_close_v2(db_);
}

void Database::writePassword(Database& db, const QString& password) {
  db.exec(QStringLiteral("create table %1 (salt text not null, hash text not null)").arg(kKeyTable));
  const QString salt = newSalt();
  db.run(QStringLiteral("insert into %1 (salt, hash) values (?, ?)").arg(kKeyTable), salt,
         hashPassword(salt, password));
}

void Database::checkPassword(const QString& schema, const QString& password, const QString& file) {
  // The first read of the file also tells whether it is a database at all.
  if (!hasTable(kKeyTable, schema)) {
    if (password.isEmpty()) return;
    throw Error(file, QStringLiteral("数据库密码错误"));
  }
  Statement st = prepare(QStringLiteral("select salt, hash from %1.%2").arg(schema, kKeyTable));
  if (!st.next() || hashPassword(st.text(0), password) != st.text(1))
    throw Error(file, QStringLiteral("数据库密码错误"));
}

Statement Database::prepare(const QString& sql) {
  sqlite3_stmt* st = nullptr;
  const QByteArray u = sql.toUtf8();
  const int rc = sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &st, nullptr);
  if (rc != SQLITE_OK) throw Error(path_, sqliteReason(db_, rc));
  return Statement(db_, st);
}

void Database::exec(const QString& sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    QString reason = rc == SQLITE_NOTADB ? sqliteReason(db_, rc) : QString::fromUtf8(err ? err : "");
    sqlite3_free(err);
    throw Error(path_, reason);
  }
}

bool Database::hasTable(const QString& table, const QString& schema) {
  Statement st = prepare(QStringLiteral("select 1 from %1.sqlite_master where type in ('table','view') and "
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
  if (!fi.exists()) throw Error(path, QStringLiteral("文件不存在"));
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
    }
    throw Error(path, e.reason);
  }
  attached_.insert(key, alias);
  return alias;
}

QString Database::tableRef(const QString& path, const QString& password, const QString& table) {
  return attach(path, password) + "." + table;
}

qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Database::changes() const { return sqlite3_changes(db_); }

Database::Transaction::Transaction(Database& db) : db_(db) { db_.exec(QStringLiteral("begin")); }

Database::Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.exec(QStringLiteral("rollback"));
    } catch (const Error&) {
    }
  }
}

void Database::Transaction::commit() {
  db_.exec(QStringLiteral("commit"));
  done_ = true;
}

}  // namespace store
