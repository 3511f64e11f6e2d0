/*
 * Maps a record code to one of ten fixed content tables through the store's prefix lookup, and
 * opens the content database with the configured password.
 */
#include "links/recordtables.h"

#include "store/paths.h"
#include "store/recordtables.h"

namespace links {

const QStringList& recordTables() {
  static const QStringList t = {"jmzx", "jszx", "slzx", "xmzx", "fazx", "tspzx", "mkzx", "jqzx", "study", "cjxt"};
  return t;
}

QString recordTable(const QString& code) {
  if (!store::isRecordCode(code)) return {};
  const store::TablePrefix* t = store::tablePrefixOf(code);
  const QString table = t ? QString::fromLatin1(t->table) : QString();
  // A prefix the store knows but outside the ten tables also gives an empty string.
  return recordTables().contains(table) ? table : QString();
}

std::unique_ptr<store::Database> openContent(const store::Globals& g) {
  return store::Database::open(g.contentDbPath(), g.config.requirePassword(QStringLiteral("content")));
}

}  // namespace links
