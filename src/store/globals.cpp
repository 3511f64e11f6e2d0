#include "store/globals.h"

namespace store {

Database& sharedConnection(Globals& g) {
  if (!g.sharedconn) throw Error(g.contentDbPath(), QStringLiteral("内容数据库没有打开"));
  return *g.sharedconn;
}

QString contentTableRef(Globals& g, const QString& table) {
  return sharedConnection(g).tableRef(g.contentDbPath(), g.config.requirePassword(QStringLiteral("content")), table);
}

QString personalTableRef(Globals& g, const QString& table) {
  const QString file = joinPath(g.roots.programFolder, personalDbRel);
  return sharedConnection(g).tableRef(file, g.config.requirePassword(QStringLiteral("content")), table);
}

}  // namespace store
