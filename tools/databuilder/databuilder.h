#pragma once
// Writes a whole data root: the database files with their tables, the
// settings files, the component folders and the numbered data folders.
// The demo data root, the synthetic benchmark root and the tests' fixtures
// are all made with it.
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "store/database.h"

namespace databuilder {

class PageStore;

// One row of a content table as a source gives it.
struct Row {
  QString table;
  QString code;
  QString name;
  QMap<QString, QString> extra;  // further columns by name
};

// Every <table>.tsv of a folder (header line of column names, "#" comments),
// in file order. A file that cannot be read throws store::Error.
std::vector<Row> readTsvFolder(const QString& folder);

// Column lists of every table, by database.
const QStringList& contentTables();       // the tables with the record columns
const QStringList& contentColumns();      // xxbh, name, eee … link2
QStringList columnsOf(const QString& table);  // any table of the content database

struct Passwords {
  QString content;
  QString links;
};

class DataRootBuilder {
 public:
  // root: the program folder to fill.
  DataRootBuilder(QString root, Passwords passwords);
  ~DataRootBuilder();

  QString root() const { return root_; }
  // <root>/cadrum/<rel>
  QString dataPath(const QString& rel) const;

  // The numbered folders of the data folder, the component folders with
  // placeholder files, and lumtrace.ini with the passwords.
  void writeSkeleton();
  void writeIni();
  void writeComponents();

  // The content database with every table (created on first use).
  store::Database& content();
  // Adds one row to a table of the content database; columns not given
  // stay NULL.
  void addRecord(const QString& table, const QString& code, const QString& name,
                 const QMap<QString, QString>& extra = {});
  void addRow(const Row& row) { addRecord(row.table, row.code, row.name, row.extra); }
  // Reads every <table>.tsv of a folder into the content database. Returns
  // the rows added.
  int loadTsvFolder(const QString& folder);
  // Adds n synthetic records spread over the record tables, several levels
  // deep, for measurements. The records of the tables with assembled pages
  // get pages: each its own list lines and page name, the part files shared
  // by a few records at a time.
  int addSynthetic(int n);

  // The pages of the tables with assembled pages (part files, list files).
  PageStore& pages();

  // The other database files, with their tables and no rows; a file that
  // already exists is left as it is.
  void writeOtherDatabases();
  // Whether writeOtherDatabases made this file (a path under the data
  // folder, relative to it) while this builder lives: a new file, not one
  // holding the user's rows.
  bool madeNow(const QString& rel) const { return made_.contains(dataPath(rel)); }
  // The two keyword-link databases made anew, empty: the author's rows
  // replace whatever they held.
  void writeLinkDatabases();
  // A database file under the data folder, opened with its password (the
  // link databases' for those two, the content database's for the others).
  std::unique_ptr<store::Database> openData(const QString& rel) const;

  // A text file under the data folder, GB18030 with CR LF.
  void writeDataFile(const QString& rel, const QStringList& lines);
  // Any file under the data folder, as it is.
  void writeDataBytes(const QString& rel, const QByteArray& bytes);
  void writeUserFile(const QStringList& lines) { writeDataFile(QStringLiteral("5211098735/982612741317.htm"), lines); }
  // Copies every file under folder into <root>/cadrum/<same relative path>;
  // UTF-8 text becomes GB18030 with CR LF line ends, anything else is
  // copied as it is. Returns the number of files written.
  int loadSettingsFolder(const QString& folder);

  // Finishes the open databases (commits pending rows) and writes the list
  // files of the pages stored so far.
  void finish();

 private:
  void beginBatch();
  QString root_;
  Passwords pw_;
  std::unique_ptr<store::Database> content_;
  std::unique_ptr<PageStore> pages_;
  bool inBatch_ = false;
  QSet<QString> made_;
};

}  // namespace databuilder
