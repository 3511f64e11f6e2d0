/*
 * Opens and hands out the one shared database connection, and builds qualified table references
 * through it. openSharedConn must run first; the other functions throw an Error while no
 * connection is open. Each reference attaches a content or personal database file to that
 * connection with the content password.
 */
#include "store/globals.h"

#include <QFileInfo>

#include "store/recordtables.h"

namespace store {

Database& Globals::openSharedConn() {
  const QString path = contentDbPath();
  // Paths are compared in absolute form, so a relative and an absolute spelling of the same file
  // keep the connection.
  if (sharedconn && QFileInfo(sharedconn->path()).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
    return *sharedconn;
  // Reset first so the old connection closes before the new one opens. If the open throws,
  // sharedconn stays empty and the next call tries again.
  sharedconn.reset();
  sharedconn = Database::open(path, config.requirePassword(QStringLiteral("content")));
  return *sharedconn;
}

Database& sharedConnection(Globals& g) {
  if (!g.sharedconn) throw Error(g.contentDbPath(), QStringLiteral("内容数据库没有打开"));
  return *g.sharedconn;
}

QString contentTableRef(Globals& g, const QString& table) {
  return sharedConnection(g).tableRef(g.contentDbPath(), g.config.requirePassword(QStringLiteral("content")), table);
}

std::optional<QString> recordTableRef(Globals& g, const QString& code) {
  // isRecordCode is tested first, so tablePrefixOf sees only record codes.
  const TablePrefix* t = isRecordCode(code) ? tablePrefixOf(code) : nullptr;
  if (!t) return std::nullopt;
  return contentTableRef(g, QString::fromLatin1(t->table));
}

QString personalTableRef(Globals& g, const QString& table) {
  const QString file = joinPath(g.roots.programFolder, personalDbRel);
  return sharedConnection(g).tableRef(file, g.config.requirePassword(QStringLiteral("content")), table);
}

}  // namespace store
