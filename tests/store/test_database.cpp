#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>

#include "store/database.h"
#include "support/fixture.h"
#include "support/wait.h"
#include "support/writelock.h"

// A connection and a transaction have one owner each: a copy would close the
// connection, or end the transaction, twice.
static_assert(!std::is_copy_constructible_v<store::Database> && !std::is_copy_assignable_v<store::Database>);
static_assert(!std::is_move_constructible_v<store::Database> && !std::is_move_assignable_v<store::Database>);
static_assert(!std::is_copy_constructible_v<store::Database::Transaction> &&
              !std::is_copy_assignable_v<store::Database::Transaction>);
static_assert(!std::is_move_constructible_v<store::Database::Transaction>);

namespace {
struct Dbs {
  QTemporaryDir dir;
  QString a = dir.path() + "/a.mdb";
  QString b = dir.path() + "/b.htm";
  Dbs() {
    auto da = store::Database::create(a, "pw-a");
    da->exec("create table t (xxbh text, name text)");
    auto db = store::Database::create(b, "pw-b");
    db->exec("create table cellection (name text, xxbh text, cellname text)");
    db->run("insert into cellection values (?, ?, ?)", "标题", "10264501", "收藏一");
  }
};
}  // namespace

TEST(Database, OpenChecksThePassword) {
  Dbs d;
  EXPECT_NO_THROW(store::Database::open(d.a, "pw-a"));
  const QString empty = d.dir.path() + "/empty.mdb";
  testsupport::writeFile(empty, QByteArray());
  struct Case {
    QString path;
    QString password;
    const char* reason;
  } cases[] = {
      {d.a, "wrong", "数据库密码错误"},
      {d.a, "", "数据库密码错误"},
      {d.dir.path() + "/missing.mdb", "pw-a", "文件不存在"},
      // SQLite takes a 0-byte file for an empty database; it is an empty file.
      {empty, "pw-a", "文件是空的（0 字节），不是数据库文件"},
      {empty, "", "文件是空的（0 字节），不是数据库文件"},
  };
  for (const auto& c : cases) {
    try {
      store::Database::open(c.path, c.password);
      ADD_FAILURE() << "opened " << c.path.toStdString() << " with " << c.password.toStdString();
    } catch (const store::Error& e) {
      EXPECT_EQ(e.reason, QString::fromUtf8(c.reason));
      EXPECT_EQ(e.file, c.path);
    }
  }
  testsupport::writeFile(d.dir.path() + "/junk.mdb", QByteArray(4096, 'j'));
  try {
    store::Database::open(d.dir.path() + "/junk.mdb", "pw");
    ADD_FAILURE() << "opened a file that is not a database";
  } catch (const store::Error& e) {
    EXPECT_EQ(e.reason, QStringLiteral("不是数据库文件"));
  }
}

TEST(Database, BoundValuesAndTransactions) {
  Dbs d;
  auto db = store::Database::open(d.a, "pw-a");
  const QString quoted = "O'Reilly \" ; drop table t; --";
  db->run("insert into t values (?, ?)", "1", quoted);
  EXPECT_EQ(db->scalar("select name from t where xxbh = ?", "1").toString(), quoted);
  {
    store::Database::Transaction tr(*db);
    db->run("insert into t values (?, ?)", "2", "rolled back");
  }
  EXPECT_EQ(db->scalar("select count(*) from t").toInt(), 1);
  {
    store::Database::Transaction tr(*db);
    db->run("insert into t values (?, ?)", "3", "kept");
    tr.commit();
  }
  EXPECT_EQ(db->scalar("select count(*) from t").toInt(), 2);
  EXPECT_THROW(db->prepare("select nonsense from nowhere"), store::Error);
}

TEST(Database, AttachesAnotherFileOnceAndChecksItsPassword) {
  Dbs d;
  auto db = store::Database::open(d.a, "pw-a");
  EXPECT_THROW(db->attach(d.b, "pw-a"), store::Error);
  testsupport::writeFile(d.dir.path() + "/empty.htm", QByteArray());
  try {
    db->attach(d.dir.path() + "/empty.htm", "");
    ADD_FAILURE() << "attached an empty file";
  } catch (const store::Error& e) {
    EXPECT_EQ(e.reason, QStringLiteral("文件是空的（0 字节），不是数据库文件"));
  }
  const QString ref = db->tableRef(d.b, "pw-b", "cellection");
  EXPECT_EQ(db->tableRef(d.b, "pw-b", "cellection"), ref);
  EXPECT_EQ(db->scalar("select cellname from " + ref + " where xxbh = ?", "10264501").toString(),
            QStringLiteral("收藏一"));
  // The connection's own file needs no attachment.
  EXPECT_EQ(db->tableRef(d.a, "pw-a", "t"), "main.t");
}

TEST(Database, KeepsTheStoredPasswordFormat) {
  // The key table as files already written hold it: salt "0011223344556677",
  // hash = SHA-256 of salt + password ("pw-a").
  QTemporaryDir dir;
  const QString path = dir.path() + "/old.mdb";
  {
    auto db = store::Database::create(path, "other");
    db->exec("delete from lumtrace_key");
    db->run("insert into lumtrace_key (salt, hash) values (?, ?)", "0011223344556677",
            "ccdce320c4f7f9ad5139bd36b0b79d3f957d153088728dec487fd7f4e2fd29e2");
  }
  EXPECT_NO_THROW(store::Database::open(path, "pw-a"));
  EXPECT_THROW(store::Database::open(path, "other"), store::Error);
}

TEST(Database, MisuseThrowsAChineseReasonNamingTheFile) {
  Dbs d;
  auto db = store::Database::open(d.a, "pw-a");
  struct Case {
    const char* name;
    std::function<void(store::Database&)> act;
    const char* reasonStart;  // in Chinese
    const char* detail;       // SQLite's own words, kept after it
  } cases[] = {
      {"bind past the last parameter", [](store::Database& db) { db.prepare("select * from t where xxbh = ?").bind(2, "x"); },
       "无法绑定第 2 个参数：参数序号超出范围", "out of range"},
      {"bind index 0", [](store::Database& db) { db.prepare("select * from t where xxbh = ?").bind(0, 5); },
       "无法绑定第 0 个参数：参数序号超出范围", "out of range"},
      {"bindNull on a statement without parameters", [](store::Database& db) { db.prepare("select 1").bindNull(1); },
       "无法绑定第 1 个参数", "out of range"},
      {"too many values for bindAll",
       [](store::Database& db) { db.run("insert into t values (?, ?)", "1", "a", "extra"); }, "无法绑定第 3 个参数", ""},
      {"a second statement", [](store::Database& db) { db.prepare("select 1; delete from t"); },
       "SQL 文本只能有一条语句", "delete from t"},
      {"a statement after a comment", [](store::Database& db) { db.prepare("select 1; /* x */ delete from t"); },
       "SQL 文本只能有一条语句", "delete from t"},
      {"an unknown table", [](store::Database& db) { db.prepare("select nonsense from nowhere"); }, "SQL 语句有误",
       "no such table"},
      {"exec of a table that exists", [](store::Database& db) { db.exec("create table t (x)"); }, "SQL 语句有误",
       "already exists"},
  };
  for (const auto& c : cases) {
    try {
      c.act(*db);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const store::Error& e) {
      EXPECT_TRUE(e.reason.startsWith(QString::fromUtf8(c.reasonStart))) << c.name << ": " << e.reason.toStdString();
      EXPECT_TRUE(e.reason.contains(QString::fromUtf8(c.detail))) << c.name << ": " << e.reason.toStdString();
      EXPECT_EQ(QFileInfo(e.file).canonicalFilePath(), QFileInfo(d.a).canonicalFilePath()) << c.name;
    }
  }
  EXPECT_EQ(db->scalar("select count(*) from t").toInt(), 0) << "nothing after the first statement ran";
  // White space, comments and empty statements after the statement are fine.
  for (const char* sql : {"select 7;", "select 7; -- note", "select 7 /* a */ ;\n  /* b */ ", "select 7;;  "})
    EXPECT_EQ(db->scalar(sql).toInt(), 7) << sql;
}

TEST(Database, LikePatternsMatchWildcardsLiterally) {
  Dbs d;
  auto db = store::Database::open(d.a, "pw-a");
  for (const char* code : {"10%01", "10_01", "10\\01", "10a01", "10001", "1x%01", "2010"})
    db->run("insert into t values (?, ?)", code, code);
  EXPECT_EQ(store::likeEscape("a%b_c\\d"), "a\\%b\\_c\\\\d");
  EXPECT_EQ(store::likePrefix("10%"), "10\\%%");
  struct Case {
    QString pattern;
    QStringList rows;
  } cases[] = {
      {store::likePrefix("10%"), {"10%01"}},
      {store::likePrefix("10_"), {"10_01"}},
      {store::likePrefix("10\\"), {"10\\01"}},
      {store::likePrefix("10"), {"10%01", "10001", "10\\01", "10_01", "10a01"}},
      {store::likePrefix(""), {"10%01", "10001", "10\\01", "10_01", "1x%01", "2010", "10a01"}},
      {"%" + store::likeEscape("%01"), {"10%01", "1x%01"}},
  };
  for (const auto& c : cases) {
    store::Statement st = db->prepare("select xxbh from t where xxbh like ? escape '\\' order by xxbh");
    st.bind(1, c.pattern);
    QStringList rows;
    while (st.next()) rows << st.text(0);
    QStringList expected = c.rows;
    expected.sort();
    EXPECT_EQ(rows, expected) << c.pattern.toStdString();
  }
}

// Another connection of the program (the index refresh, a save on a worker)
// holds a file's write lock mid-transaction; a write of this connection
// waits for it rather than failing with "database is locked", and every
// case meets the lock (the holder lets go once it has refused it).
TEST(Database, AWriteWaitsForTheProgramsOtherWriter) {
  Dbs d;
  testsupport::WriteLockHolder::watch();
  auto db = store::Database::open(d.a, "pw-a");
  db->run("insert into t values (?, ?)", "1", "旧名");
  const QString b = db->attach(d.b, "pw-b");
  struct Case {
    const char* name;
    bool onAttached;  // the other writer holds b.htm, not a.mdb
    std::function<void(store::Database&)> write;
  } cases[] = {
      {"a transaction that reads, then writes",
       false,
       [](store::Database& db) {
         store::Database::Transaction t(db);
         if (db.scalar("select count(*) from t where xxbh = ?", "1").toInt() == 1)
           db.run("update t set name = ? where xxbh = ?", "新名", "1");
         t.commit();
       }},
      {"a transaction that writes first",
       false,
       [](store::Database& db) {
         store::Database::Transaction t(db);
         db.run("insert into t values (?, ?)", "2", "二");
         t.commit();
       }},
      {"one statement, no transaction", false,
       [](store::Database& db) { db.run("insert into t values (?, ?)", "3", "三"); }},
      {"a transaction that reads, then writes, in an attached file",
       true,
       [b](store::Database& db) {
         store::Database::Transaction t(db);
         const qint64 n = db.scalar("select count(*) from " + b + ".cellection").toLongLong();
         db.run("insert into " + b + ".cellection values (?, ?, ?)", "标题", "10264502", QString("收藏%1").arg(n + 1));
         t.commit();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteLockHolder other(c.onAttached ? d.b : d.a, c.onAttached ? "pw-b" : "pw-a");
    ASSERT_TRUE(other.held());
    EXPECT_NO_THROW(c.write(*db));
    EXPECT_GE(other.refusals(), 1) << "the write never met the other writer's lock";
  }
  EXPECT_EQ(db->scalar("select name from t where xxbh = ?", "1").toString(), QStringLiteral("新名"));
  EXPECT_EQ(db->scalar("select count(*) from t").toInt(), 3);
  EXPECT_EQ(db->scalar("select cellname from " + b + ".cellection order by rowid desc limit 1").toString(),
            QStringLiteral("收藏2"));
}

// The index refresh writes a batch per transaction, one after another: a
// writer that comes meanwhile gets its turn after the batch under way,
// rather than retrying until its busy timeout ends while every retry finds
// the next batch begun. A transaction and a statement of its own, twice.
TEST(Database, AWriterGetsItsTurnBetweenAnotherWritersBatches) {
  Dbs d;
  std::atomic<bool> stop{false};
  std::atomic<int> batches{0};
  QString refreshFailure;
  std::thread refresh([&] {
    try {
      auto db = store::Database::open(d.a, "pw-a");
      // Ends with the test; the limit only stops a test that lost its way.
      const QDeadlineTimer limit(4 * testsupport::waitBudgetMs());
      while (!stop && !limit.hasExpired()) {
        store::Database::Transaction t(*db);
        db->run("insert into t values (?, ?)", "批", "一批");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the batch's work
        t.commit();
        ++batches;
      }
    } catch (const store::Error& e) {
      refreshFailure = e.message();
    }
  });
  const QDeadlineTimer started(testsupport::waitBudgetMs());
  while (batches == 0 && !started.hasExpired()) std::this_thread::yield();
  auto db = store::Database::open(d.a, "pw-a");
  for (int run = 0; run < 2; ++run) {
    try {
      store::Database::Transaction t(*db);
      const int n = db->scalar("select count(*) from t where xxbh = ?", "存").toInt();
      db->run("insert into t values (?, ?)", "存", QString::number(n + 1));
      t.commit();
      db->run("insert into t values (?, ?)", "句", QString::number(run));
    } catch (const store::Error& e) {
      ADD_FAILURE() << e.message().toStdString();
    }
  }
  const int during = batches;
  stop = true;
  refresh.join();
  EXPECT_TRUE(refreshFailure.isEmpty()) << refreshFailure.toStdString();
  EXPECT_GE(during, 1);
  EXPECT_EQ(db->scalar("select group_concat(name) from t where xxbh = ?", "存").toString(), "1,2");
  EXPECT_EQ(db->scalar("select count(*) from t where xxbh = ?", "句").toInt(), 2);
}

// A connection told to read only (the search's workers) still has its
// transactions, a consistent view over several statements, while another
// connection writes: it takes no write lock, so it neither fails nor keeps
// the writer waiting.
TEST(Database, AReadOnlyConnectionsTransactionTakesNoWriteLock) {
  Dbs d;
  auto reader = store::Database::open(d.a, "pw-a");
  reader->exec("pragma query_only = 1");
  for (int run = 0; run < 2; ++run) {
    testsupport::WriteLockHolder other(d.a, "pw-a",
                                       [](store::Database& db) { db.run("insert into t values (?, ?)", "9", "未提交"); });
    ASSERT_TRUE(other.held());
    try {
      store::Database::Transaction t(*reader);
      EXPECT_EQ(reader->scalar("select count(*) from t").toInt(), run) << "only what was committed";
      t.commit();
    } catch (const store::Error& e) {
      ADD_FAILURE() << e.message().toStdString();
    }
    EXPECT_EQ(other.refusals(), 0);
  }
}

// A read takes no turn among the program's writers: while another
// connection of the program holds its turn and the write lock
// mid-transaction (on this very thread, so a read that waited for that turn
// would wait out the busy timeout and fail), every kind of read answers with
// what was committed.
TEST(Database, AReadWaitsForNoWriterOfTheProgram) {
  Dbs d;
  auto writer = store::Database::open(d.a, "pw-a");
  auto reader = store::Database::open(d.a, "pw-a");
  auto readsOnly = store::Database::open(d.a, "pw-a");
  readsOnly->exec("pragma query_only = 1");
  const auto count = [](store::Database& db) {
    store::Statement st = db.prepare("select xxbh from t");
    int n = 0;
    while (st.next()) ++n;
    return n;
  };
  struct Case {
    const char* name;
    std::function<int()> read;
  } cases[] = {
      {"a statement of a connection that also writes", [&] { return count(*reader); }},
      {"one value of a connection that also writes", [&] { return reader->scalar("select count(*) from t").toInt(); }},
      {"a transaction of a connection that only reads",
       [&] {
         store::Database::Transaction t(*readsOnly);
         const int n = count(*readsOnly);
         t.commit();
         return n;
       }},
  };
  for (int run = 0; run < 2; ++run) {
    store::Database::Transaction held(*writer);
    writer->run("insert into t values (?, ?)", QString::number(run), "未提交");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      try {
        EXPECT_EQ(c.read(), run) << "only what was committed";
      } catch (const store::Error& e) {
        ADD_FAILURE() << e.message().toStdString();
      }
    }
    held.commit();
  }
  EXPECT_EQ(count(*reader), 2);
}

// A data root installed for every user: its files open read-only. A
// transaction still begins and reads; a write says the file is read-only.
TEST(Database, AReadOnlyFileBeginsATransactionAndReads) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only files; this case needs an ordinary user";
  Dbs d;
  {
    auto db = store::Database::open(d.a, "pw-a");
    db->run("insert into t values (?, ?)", "1", "一");
  }
  QFile::setPermissions(d.a, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  QFile::setPermissions(d.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const auto restore = qScopeGuard([&] {
    QFile::setPermissions(d.dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  });
  auto db = store::Database::open(d.a, "pw-a");
  {
    store::Database::Transaction t(*db);
    EXPECT_EQ(db->scalar("select name from t where xxbh = ?", "1").toString(), QStringLiteral("一"));
    try {
      db->run("update t set name = ? where xxbh = ?", "二", "1");
      ADD_FAILURE() << "wrote a read-only file";
    } catch (const store::Error& e) {
      EXPECT_TRUE(e.reason.startsWith(QStringLiteral("数据库文件只读"))) << e.reason.toStdString();
    }
  }
  // Nothing beside the file: no journal could be made, none is left.
  EXPECT_EQ(QDir(d.dir.path()).entryList(QDir::Files), QStringList({"a.mdb", "b.htm"}));
}

// Two connections reading one state of a file give one change counter; a
// commit between two reads moves it; a file in WAL mode gives none (its
// commits leave the header alone).
TEST(Database, TheChangeCounterTellsWhetherTwoReadsShareOneState) {
  Dbs d;
  auto one = store::Database::open(d.a, "pw-a"), two = store::Database::open(d.a, "pw-a"),
       writer = store::Database::open(d.a, "pw-a");
  auto read = [](store::Database& db) {
    db.exec("begin");
    db.scalar("select count(*) from t");
    return db.changeCounter();
  };
  const std::optional<quint32> first = read(*one);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(read(*two), first);
  one->exec("rollback");
  two->exec("rollback");
  for (int time = 0; time < 2; ++time) {
    const std::optional<quint32> before = read(*one);
    one->exec("rollback");
    writer->run("insert into t values (?, ?)", "10264501", "标题");
    EXPECT_NE(read(*two), before) << "time " << time + 1;
    two->exec("rollback");
  }
  writer->exec("pragma journal_mode = wal");
  EXPECT_EQ(read(*one), std::nullopt);
  one->exec("rollback");
}

// A read holds one state of the file for its statements and leaves nothing
// open when it goes, an interrupted one as well: another connection writes
// right after. Inside a transaction it neither begins nor ends anything.
TEST(Database, AReadHoldsOneStateAndLeavesNothingOpen) {
  Dbs d;
  auto reader = store::Database::open(d.a, "pw-a");
  auto writer = store::Database::open(d.a, "pw-a");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      const store::Database::Read read(*reader);
      EXPECT_FALSE(sqlite3_get_autocommit(reader->handle()));
      const int before = reader->scalar("select count(*) from t").toInt();
      EXPECT_EQ(reader->scalar("select count(*) from t").toInt(), before);
    }
    EXPECT_TRUE(sqlite3_get_autocommit(reader->handle()));
    writer->run("insert into t values (?, ?)", "1", "读完之后写");
    {
      const store::Database::Read read(*reader);
      store::Statement st = reader->prepare("select xxbh from t");
      ASSERT_TRUE(st.next());
      sqlite3_interrupt(reader->handle());
      EXPECT_THROW(while (st.next()) {}, store::Error);
    }
    EXPECT_TRUE(sqlite3_get_autocommit(reader->handle())) << "an interrupted read left open";
    writer->run("insert into t values (?, ?)", "2", "中断之后写");
  }
  store::Database::Transaction t(*reader);
  {
    const store::Database::Read read(*reader);
  }
  EXPECT_FALSE(sqlite3_get_autocommit(reader->handle())) << "the transaction ended by a read inside it";
  t.commit();
}

// A look between a statement's steps that says stop, or that throws
// (nothing may unwind through SQLite's frames), stops the statement as
// interrupted; the next statement is looked at again, and once the look is
// gone the connection runs a statement to its end.
TEST(Database, ALookThatThrowsStopsTheStatementAsOneThatSaysStop) {
  Dbs d;
  auto db = store::Database::open(d.a, "pw-a");
  const QString endless = QStringLiteral(
      "with recursive n(v) as (select 1 union all select v + 1 from n where v < 2000000000) select count(*) from n");
  struct Case {
    const char* name;
    std::function<bool()> look;
  };
  const Case cases[] = {
      {"says stop", [] { return true; }},
      {"throws an exception", []() -> bool { throw std::runtime_error("the look failed"); }},
      {"throws something else", []() -> bool { throw 7; }},
  };
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round + 1));
      int asked = 0;
      db->setProgressCheck({[&] {
                              ++asked;
                              return c.look();
                            },
                            100});
      EXPECT_THROW(db->scalar(endless), store::Error);
      EXPECT_EQ(asked, 1);
      EXPECT_THROW(db->scalar(endless), store::Error);
      EXPECT_EQ(asked, 2);
      db->setProgressCheck({});
      EXPECT_EQ(db->scalar("with recursive n(v) as (select 1 union all select v + 1 from n where v < 1000) "
                           "select count(*) from n")
                    .toInt(),
                1000);
    }
}

namespace {

// The statements a connection holds prepared now, kept ones among them.
int preparedOn(store::Database& db) {
  int n = 0;
  for (sqlite3_stmt* s = sqlite3_next_stmt(db.handle(), nullptr); s; s = sqlite3_next_stmt(db.handle(), s)) ++n;
  return n;
}

}  // namespace

// A kept statement comes back as new: its bindings cleared, its read of the
// file ended (another connection writes at once), though it closed in the
// middle of its rows. Two out at once for one text are two statements, one
// kept after; distinct texts are kept up to a bound; one that outlives its
// connection closes without harm.
TEST(Database, AKeptStatementComesBackAsNewAndNothingIsKeptPastItsConnection) {
  Dbs d;
  auto db = store::Database::open(d.a, "pw-a");
  auto writer = store::Database::open(d.a, "pw-a");
  writer->run("insert into t values (?, ?)", "1", "一");
  writer->run("insert into t values (?, ?)", "2", "二");
  const QString sql = QStringLiteral("select xxbh, ?1 from t order by xxbh");
  // Those its opening kept.
  const int opened = preparedOn(*db);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      store::Statement st = db->prepareKept(sql);
      st.bind(1, "绑定的值");
      ASSERT_TRUE(st.next());
      EXPECT_EQ(st.text(1), "绑定的值");
    }
    EXPECT_TRUE(sqlite3_get_autocommit(db->handle()));
    writer->run("insert into t values (?, ?)", QStringLiteral("w%1").arg(round), "写");
    store::Statement again = db->prepareKept(sql);
    ASSERT_TRUE(again.next());
    EXPECT_TRUE(again.isNull(1)) << "a binding of the statement's last use is left";
    store::Statement second = db->prepareKept(sql);
    ASSERT_TRUE(second.next());
    EXPECT_TRUE(again.next());
    again.close();
    second.close();
    EXPECT_EQ(preparedOn(*db), opened + 1);
  }
  std::vector<store::Statement> many;
  for (int i = 0; i < 300; ++i) many.push_back(db->prepareKept(QStringLiteral("select %1").arg(i)));
  many.clear();
  EXPECT_EQ(preparedOn(*db), store::Database::kKeptMost);
  store::Statement outlives = db->prepareKept(sql);
  ASSERT_TRUE(outlives.next());
  db.reset();
  outlives.close();
  writer->run("insert into t values (?, ?)", "3", "连接关闭之后写");
}
