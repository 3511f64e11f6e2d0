#pragma once
// The content database's search index: the shared index machinery
// (store/textindex.h) over the tables the search queries test
// (catalogue.h).
#include <memory>

#include "store/textindex.h"

namespace store {
struct Globals;
}

namespace search {

using store::BuildResult;
using store::gramMatch;
using store::gramTable;
using store::gramTokens;
using store::Health;
using store::IndexState;
using store::kIndexVersion;
using store::orderIndex;
using store::registerTokenizer;
using store::titleGramMatch;
using store::titleGramTable;
using store::titleIndex;

// The content tables whose page text or titles some query tests.
store::IndexTables indexTables();

IndexState readIndexState(store::Database& db);
Health checkIndex(store::Database& db);
BuildResult buildIndex(store::Database& db, const std::function<bool()>& stop = {});
bool refreshIndex(store::Database& db, const std::function<bool()>& stop = {});

// A search worker's connection on the content database: read only, with
// the index's tokenizer. Throws store::Error as Database::open does (a
// missing password setting too).
std::unique_ptr<store::Database> openSearchReader(store::Globals& g);

}  // namespace search
