#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "store/database.h"
#include "support/fixture.h"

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
  struct Case {
    QString path;
    QString password;
    const char* reason;
  } cases[] = {
      {d.a, "wrong", "数据库密码错误"},
      {d.a, "", "数据库密码错误"},
      {d.dir.path() + "/missing.mdb", "pw-a", "文件不存在"},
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
  const QString ref = db->tableRef(d.b, "pw-b", "cellection");
  EXPECT_EQ(db->tableRef(d.b, "pw-b", "cellection"), ref);
  EXPECT_EQ(db->scalar("select cellname from " + ref + " where xxbh = ?", "10264501").toString(),
            QStringLiteral("收藏一"));
  // The connection's own file needs no attachment.
  EXPECT_EQ(db->tableRef(d.a, "pw-a", "t"), "main.t");
}
