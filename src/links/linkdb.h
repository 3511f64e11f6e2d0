#pragma once
// The two keyword-link databases: one row per keyword and related record,
// in 27 tables per file (atv … ztv by the keyword's first letter, othertv
// for everything else). Look-ups compare the whole value, letter case
// ignored (SQLite's NOCASE: the Latin letters A-Z); a "%" or "_" in a
// keyword is an ordinary character.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "store/database.h"
#include "store/globals.h"

namespace links {

enum class LinkDb {
  Technology,  // <dbroot>/cadrum/2167167235/97208978563.mdb
  Instance,    // <dbroot>/cadrum/2687091153/936532879876.mdb
};

// The file under the data folder ("2167167235/97208978563.mdb" …).
QString linkDbRel(LinkDb which);
QString linkDbPath(const store::Roots& roots, LinkDb which);

// Opens a link database with the link-database password of lumtrace.ini.
// Throws store::Error naming the file (missing, broken, wrong password) or
// naming lumtrace.ini when the password setting is missing.
std::unique_ptr<store::Database> openLinkDb(const store::Globals& g, LinkDb which);

// The 27 tables of a link database, atv … ztv, then othertv.
const QStringList& linkTables();

// The table of a keyword: its first character lower-cased picks the letter
// table when it is "a" … "z"; anything else, and the empty keyword, gives
// othertv. The keyword is taken as it is (not trimmed).
QString linkTable(const QString& keyword);

// The indexes that the look-ups use (letter case ignored on link and name),
// for every table of a link database, made with the tables by the
// data-root builder. Running it again changes nothing.
void createLinkIndexes(store::Database& db);

struct LinkRow {
  QString link, name, xxbh, setx;  // NULL reads as ""
};

// Keyword look-up: the rows of the keyword's table whose link equals the
// keyword, letter case ignored, in stored order.
std::vector<LinkRow> keywordRows(store::Database& db, const QString& keyword);

// Title look-up in the table that keyword picks: xxbh of the first stored
// row whose name equals title, letter case ignored; nothing without one.
std::optional<QString> titleCode(store::Database& db, const QString& keyword, const QString& title);

}  // namespace links
