#pragma once
// Program-wide values fixed at start-up and shared by every part of the
// program: the system folder, the data roots and the shared connection.
#include <QString>
#include <memory>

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
  // Opens (or reopens) sharedconn on the content database; throws Error.
  void openSharedConn() {
    sharedconn.reset();
    sharedconn = Database::open(contentDbPath(), config.requirePassword(QStringLiteral("content")));
  }
};

}  // namespace store
