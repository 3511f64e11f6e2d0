#pragma once
// Database files of the data root. Each file is an SQLite database; a
// password-protected file keeps a salted hash of its password in a table of
// its own, and opening it with another password fails.
#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>
#include <functional>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// The program's writers of the files of one connection, waiting their turn
// in the order they came (database.cpp).
class WriteTurns;
// A connection's prepared statements kept for their next use
// (Database::prepareKept).
class KeptStatements;

class Error : public std::runtime_error {
 public:
  Error(const QString& file, const QString& reason);
  QString file;
  QString reason;
  // "<reason>: <file>", for logs and a reason handed on inside a longer
  // report; the user is told through store::failureMessage (failure.h).
  QString message() const;
};

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, sqlite3_stmt* st);
  Statement(Statement&& o) noexcept;
  Statement& operator=(Statement&& o) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Binding checks SQLite's answer: an index out of range (or any other
  // refusal) throws Error naming the file.
  Statement& bind(int index, const QString& value);  // 1-based
  Statement& bind(int index, qint64 value);
  Statement& bind(int index, int value) { return bind(index, qint64(value)); }
  Statement& bind(int index, const char* value) { return bind(index, QString::fromUtf8(value)); }
  Statement& bindNull(int index);
  // A pointer for an SQL function of the program's own, of the given type
  // (sqlite3_bind_pointer): only a function that asks for that type sees it.
  Statement& bindPointer(int index, void* pointer, const char* type);
  template <class... A>
  Statement& bindAll(const A&... args) {
    int i = 1;
    (bind(i++, args), ...);
    return *this;
  }

  // Steps to the next row; false at the end. Throws on an error.
  bool next();
  // Runs a statement that returns no rows.
  void run();
  void reset();
  void close();
  bool isOpen() const { return st_ != nullptr; }

  int columnCount() const;
  int columnIndex(const QString& name) const;  // -1 when absent
  QString text(int col) const;                 // NULL gives ""
  QString text(const QString& col) const { return text(columnIndex(col)); }
  // The value's bytes as stored: a text's UTF-8 (valid or not), a blob's
  // own; NULL gives none.
  QByteArray bytes(int col) const;
  // The same bytes without a copy: SQLite's own, valid until the statement
  // steps, resets or closes, or the column is read as another type.
  QByteArrayView bytesView(int col) const;
  qint64 integer(int col) const;
  bool isNull(int col) const;
  // The storage class of the column's value in the current row: SQLITE_NULL,
  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT or SQLITE_BLOB.
  int type(int col) const;
  double real(int col) const;
  bool isNull(const QString& col) const { return isNull(columnIndex(col)); }
  QVariant value(int col) const;

 private:
  void check(int rc, int index) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
  // Whether the statement writes, known once prepared: a read steps
  // through its rows without a look at the writers' turns.
  bool writes_ = false;
  // Held while a statement that writes runs outside a transaction.
  std::shared_ptr<WriteTurns> turns_;
  // Where a kept statement goes back as it closes, under its SQL text.
  std::shared_ptr<KeptStatements> keep_;
  QString sql_;
  friend class Database;
};

// LIKE patterns from outside text, for SQL written "… like ? escape '\'":
// likeEscape puts a "\" before every "\", "%" and "_", so they match only
// themselves; likePrefix matches the values that begin with the text.
QString likeEscape(const QString& text);
QString likePrefix(const QString& text);  // likeEscape(text) + "%"

// The longest LIKE pattern, in bytes: SQLite's default limit.
inline constexpr int kLikePatternLimit = 50000;
// Why a text cannot be searched for as "%text%", "" when it can: a NUL
// character (LIKE stops reading its pattern there, the search index does
// not), or a pattern over the limit. Said before any query runs, so that
// the index and the scan give the same answer.
QString likeRefusal(const QString& text, int patternLimit = kLikePatternLimit);

class Database {
 public:
  // Opens an existing file with its password. Throws Error naming the file
  // and the reason (missing, unreadable, not a database, wrong password, or
  // refused by store::writeRefusal: no symbolic link is followed).
  static std::unique_ptr<Database> open(const QString& path, const QString& password);
  // Creates a new, empty file protected by the password ("" for none).
  // An existing file at the path is replaced; a link there is refused.
  static std::unique_ptr<Database> create(const QString& path, const QString& password);
  ~Database();
  // One connection, one owner: a copy would close the connection twice.
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // One statement; anything after it but white space and comments is
  // refused (Error naming the file).
  Statement prepare(const QString& sql);
  // The same, kept when it closes (reset, its bindings cleared) and handed
  // out again for the same text, so that what a connection runs over and
  // over is compiled once. For SQL whose text does not carry values (those
  // are bound): each distinct text is kept, up to kKeptMost of them (enough
  // for every text a search runs over a file's tables).
  Statement prepareKept(const QString& sql);
  static constexpr int kKeptMost = 256;
  void exec(const QString& sql);
  template <class... A>
  void run(const QString& sql, const A&... args) {
    prepare(sql).bindAll(args...).run();
  }
  // The first column of the first row, or an invalid QVariant.
  template <class... A>
  QVariant scalar(const QString& sql, const A&... args) {
    Statement st = prepare(sql);
    st.bindAll(args...);
    return st.next() ? st.value(0) : QVariant();
  }
  bool hasTable(const QString& table, const QString& schema = QStringLiteral("main"));

  // Attaches another file, checking its password (and store::writeRefusal),
  // under an alias of its own; a file is attached once. Returns the alias.
  QString attach(const QString& path, const QString& password);
  // "alias.table" for a table of another file (attached on first use).
  QString tableRef(const QString& path, const QString& password, const QString& table);

  QString path() const { return path_; }
  sqlite3* handle() const { return db_; }
  qint64 lastInsertId() const;
  int changes() const;
  // The main file's change counter as its header holds it now: every commit
  // moves it. Read inside a read transaction (the file locked for reading),
  // two connections that give the same value read one state of the file.
  // None for a file in WAL mode (its commits leave the header alone) or
  // when the header cannot be read.
  std::optional<quint32> changeCounter() const;

  // A look the connection's statements take every `steps` of their
  // virtual-machine steps: true stops the statement there (it fails as
  // interrupted), and so does a look that throws (what it threw goes no
  // further). One at a time: a look set takes the place of the one
  // before; progressCheck() gives the one in place (empty when none) so
  // that a look set for a while can ask it too and put it back.
  struct ProgressCheck {
    std::function<bool()> stop;
    int steps = 0;
  };
  void setProgressCheck(ProgressCheck check);
  const ProgressCheck& progressCheck() const { return progress_; }

  // One read of the file for the statements run while it stands: the file
  // is locked for reading once, at the first of them, and all read the same
  // state of it. Nothing when the connection is inside a transaction (whose
  // read holds already).
  class Read {
   public:
    explicit Read(Database& db);
    ~Read();
    // One read, one end.
    Read(const Read&) = delete;
    Read& operator=(const Read&) = delete;

   private:
    Database& db_;
    bool began_ = false;
  };

  // Rolled back unless committed. It takes the write lock of the
  // connection's files as it begins, waiting for another writer (its turn
  // among the program's writers, then the busy timeout) rather than being
  // refused at its first write; on a connection that only reads (pragma
  // query_only) it is a plain read transaction.
  class Transaction {
   public:
    explicit Transaction(Database& db);
    ~Transaction();
    // One transaction, one end: a copy would roll back or commit twice.
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

   private:
    Database& db_;
    bool done_ = false;
    std::shared_ptr<WriteTurns> turns_;
  };

 private:
  Database(sqlite3* db, QString path);
  void checkPassword(const QString& schema, const QString& password, const QString& file);
  static void writePassword(Database& db, const QString& password);

  sqlite3* db_ = nullptr;
  QString path_;
  // Shared with the statements out, which may outlive the connection: then
  // they are finalized as they close.
  std::shared_ptr<KeptStatements> kept_;
  QMap<QString, QString> attached_;  // canonical path -> alias
  ProgressCheck progress_;
};

}  // namespace store
