/*
 * Binds the shared store index functions to the tables that search queries test, and opens the
 * read-only connection each search worker uses; every wrapper takes its table set from
 * indexTables(), so building, checking and refreshing cover the same tables.
 */
#include "search/index.h"

#include "search/catalogue.h"
#include "store/globals.h"

namespace search {

store::IndexTables indexTables() {
  // Built on the first call, which C++ makes thread-safe; each later call returns a copy of it.
  static const store::IndexTables tables{contentTables(), titleTables()};
  return tables;
}

IndexState readIndexState(store::Database& db) { return store::readIndexState(db, indexTables()); }
Health checkIndex(store::Database& db) { return store::checkIndex(db, indexTables()); }
BuildResult buildIndex(store::Database& db, const std::function<bool()>& stop) {
  return store::buildIndex(db, indexTables(), stop);
}
bool refreshIndex(store::Database& db, const std::function<bool()>& stop) {
  return store::refreshIndex(db, indexTables(), stop);
}

std::unique_ptr<store::Database> openSearchReader(store::Globals& g) {
  std::unique_ptr<store::Database> db =
      store::Database::open(g.contentDbPath(), g.config.requirePassword(QStringLiteral("content")));
  registerTokenizer(*db);
  // The tokenizer is registered before any query runs; query_only then makes the connection refuse
  // writes.
  db->exec(QStringLiteral("pragma query_only = 1"));
  db->exec(QStringLiteral("pragma cache_size = -65536"));
  return db;
}

}  // namespace search
