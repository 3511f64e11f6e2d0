#include "search/index.h"

#include "search/catalogue.h"

namespace search {

store::IndexTables indexTables() { return {contentTables(), titleTables()}; }

IndexState readIndexState(store::Database& db) { return store::readIndexState(db, indexTables()); }
Health checkIndex(store::Database& db) { return store::checkIndex(db, indexTables()); }
BuildResult buildIndex(store::Database& db, const std::function<bool()>& stop) {
  return store::buildIndex(db, indexTables(), stop);
}
bool refreshIndex(store::Database& db, const std::function<bool()>& stop) {
  return store::refreshIndex(db, indexTables(), stop);
}

}  // namespace search
