/*
 * Maps each link database to its file and opens it, and names the 27 letter tables and the queries
 * run on them. The table is always derived from the keyword through linkTable, so every look-up
 * and index uses the same fixed set of names.
 */
#include "links/linkdb.h"

namespace links {

QString linkDbRel(LinkDb which) {
  return which == LinkDb::Technology ? QStringLiteral("2167167235/97208978563.mdb")
                                     : QStringLiteral("2687091153/936532879876.mdb");
}

QString linkDbPath(const store::Roots& roots, LinkDb which) { return roots.dbFile(linkDbRel(which)); }

std::unique_ptr<store::Database> openLinkDb(const store::Globals& g, LinkDb which) {
  return store::Database::open(linkDbPath(g.roots, which), g.config.requirePassword(QStringLiteral("links")));
}

const QStringList& linkTables() {
  // Built once on the first call and shared after that; the order is atv to ztv, then othertv.
  static const QStringList t = [] {
    QStringList l;
    for (char c = 'a'; c <= 'z'; ++c) l << QString(QChar(c)) + QStringLiteral("tv");
    l << QStringLiteral("othertv");
    return l;
  }();
  return t;
}

QString linkTable(const QString& keyword) {
  if (keyword.isEmpty()) return QStringLiteral("othertv");
  // Only the first UTF-16 unit counts: "Beta" goes to btv, while "éclair" goes to othertv because
  // é lies outside a to z, and so does "1x".
  const QChar c = keyword.front().toLower();
  if (c >= u'a' && c <= u'z') return QString(c) + QStringLiteral("tv");
  return QStringLiteral("othertv");
}

void createLinkIndexes(store::Database& db) {
  // One transaction covers all 54 indexes; a failure stops before the commit.
  store::Database::Transaction t(db);
  for (const QString& table : linkTables()) {
    db.exec(QStringLiteral("create index if not exists %1_link_nocase on %1 (link collate nocase)").arg(table));
    db.exec(QStringLiteral("create index if not exists %1_name_nocase on %1 (name collate nocase)").arg(table));
  }
  t.commit();
}

std::vector<LinkRow> keywordRows(store::Database& db, const QString& keyword) {
  // The table name comes from linkTables(), never from the keyword itself.
  store::Statement st = db.prepare(
      QStringLiteral("select link, name, xxbh, setx from %1 where link = ? collate nocase order by rowid")
          .arg(linkTable(keyword)));
  st.bind(1, keyword);
  std::vector<LinkRow> rows;
  while (st.next()) rows.push_back({st.text(0), st.text(1), st.text(2), st.text(3)});
  return rows;
}

// The keyword's table is searched, not the title's: with keyword "alpha" and title "Zeta", the atv
// rows are searched for a name equal to Zeta.
std::optional<QString> titleCode(store::Database& db, const QString& keyword, const QString& title) {
  store::Statement st = db.prepare(
      QStringLiteral("select xxbh from %1 where name = ? collate nocase order by rowid limit 1").arg(linkTable(keyword)));
  st.bind(1, title);
  if (!st.next()) return std::nullopt;
  return st.text(0);
}

}  // namespace links
