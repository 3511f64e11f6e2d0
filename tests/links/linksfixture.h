#pragma once
// A small data root with the link databases, the favourites file and the
// content database, and helpers that put rows into them as earlier runs or
// the author would have.
#include <QString>

#include "links/linkdb.h"
#include "support/fixture.h"

namespace linkstest {

struct LinkRowIn {
  QString link, name, xxbh;
  QString setx = {};
};

class LinksRoot {
 public:
  LinksRoot() {
    root.builder().writeOtherDatabases();
    for (auto which : {links::LinkDb::Technology, links::LinkDb::Instance}) links::createLinkIndexes(*open(which));
  }

  std::unique_ptr<store::Database> open(links::LinkDb which) {
    return store::Database::open(links::linkDbPath(store::Roots::forProgramFolder(root.root()), which),
                                 testsupport::kLinksPassword);
  }

  // Rows in the table that each row's link picks, in the order given.
  void addLinks(links::LinkDb which, const std::vector<LinkRowIn>& rows) {
    auto db = open(which);
    store::Database::Transaction t(*db);
    for (const LinkRowIn& r : rows)
      db->run(QStringLiteral("insert into %1 (link, name, xxbh, setx) values (?, ?, ?, ?)")
                  .arg(links::linkTable(r.link.trimmed())),
              r.link, r.name, r.xxbh, r.setx);
    t.commit();
  }

  // A content record, committed at once.
  void addRecord(const QString& table, const QString& code, const QString& name, const QMap<QString, QString>& extra = {}) {
    root.builder().addRecord(table, code, name, extra);
    root.builder().finish();
  }

  // The globals as the start-up leaves them (sharedconn on the content database).
  store::Globals& globals() {
    if (!g_.sharedconn) g_ = root.globals();
    return g_;
  }

  testsupport::DataRoot root;

 private:
  store::Globals g_;
};

}  // namespace linkstest
