#pragma once
// Program-wide values fixed at start-up and shared by every part of the
// program: the system folder, the data roots and the shared connection.
#include <QString>
#include <memory>
#include <optional>

#include "store/config.h"
#include "store/database.h"
#include "store/paths.h"

namespace store {

struct Globals {
  QString executableFolder;
  Roots roots;            // programFolder, dbroot, fileroot
  QString syspath;        // the program's system folder
  QString datafoldname;   // "cadrum", set by setproductinfo
  int startsection = 0;   // start-section digit of the user file (unused)
  Config config;          // lumtrace.ini
  std::unique_ptr<Database> sharedconn;

  // The content database: <dbroot>/cadrum/9800990069/tvcd.mdb.
  QString contentDbPath() const { return roots.dbFile(QStringLiteral("9800990069/tvcd.mdb")); }
  // Opens sharedconn on the content database unless it is open on that file
  // already: once the data root is set, and again only when the data root
  // changed (or an earlier open failed). An open connection is kept, with
  // the files attached to it and the statements prepared on it. Throws Error.
  Database& openSharedConn();
};

// The personal resource database, under the program folder.
inline const QString personalDbRel = QStringLiteral("个人资源管理/per.mdb");

// sharedconn; throws Error naming the content database when it is not open.
Database& sharedConnection(Globals& g);
// "alias.table" for a table of the content database, attached to sharedconn
// whatever file that is open on. Throws Error when there is no connection or
// the file cannot be attached.
QString contentTableRef(Globals& g, const QString& table);
// "alias.table" for the content table that holds the record with this code,
// which its first six characters name (store/recordtables.h); nothing for a
// string that is no record code or whose prefix names no table. A record's
// table is found here, from its code, by whoever writes the record. Throws
// as contentTableRef.
std::optional<QString> recordTableRef(Globals& g, const QString& code);
// "alias.table" for pertype and percode of the personal database, attached
// to sharedconn. Throws Error when the file cannot be attached.
QString personalTableRef(Globals& g, const QString& table);

}  // namespace store
