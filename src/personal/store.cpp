/*
 * Opens the personal store and reads its categories (pertype) and resources (percode) for the
 * lists, the trees, the search and the edits. openStore adds covering indexes when the store can
 * be written, and search and loadList read through them where they can. The path helpers turn
 * backslashes into slashes before taking a name, and typeres and ressavehow map a file extension
 * to a kind code. nextrescode finds the next free resource code under a category, asking the
 * caller whether a file with that code already exists.
 */
#include "personal/store.h"

#include <QFileInfo>

#include "store/paths.h"

namespace personal {

namespace {

const QString kFolder = QStringLiteral("个人资源管理");

// Every LIKE here uses a backslash as its escape, so callers bind likePrefix or likeEscape
// patterns in which "%" and "_" from the user's text match only themselves.
QString like() { return QStringLiteral(" like ? escape '\\'"); }

}  // namespace

QString personalFolder(const store::Roots& roots) { return store::joinPath(roots.programFolder, kFolder); }

std::unique_ptr<store::Database> openStore(const store::Globals& g) {
  auto db = store::Database::open(store::joinPath(g.roots.programFolder, store::personalDbRel),
                                  g.config.requirePassword(QStringLiteral("content")));
  // The lists and the trees read their columns from these indexes alone,
  // never the rows, whose text (mark) lies before bz, jbbh and jblb.
  try {
    db->exec(QStringLiteral("create index if not exists lum_percode_list on percode "
                            "(number, xxbh, name, pertype, jbmc, option, bz, jbbh, jblb)"));
    db->exec(QStringLiteral("create index if not exists lum_percode_tree on percode (xxbh, jbmc, name)"));
    db->exec(QStringLiteral("create index if not exists lum_percode_follow on percode "
                            "(name collate nocase, number, xxbh, pertype, jbmc, option, bz)"));
  } catch (const store::Error&) {
    // A store that cannot be written is read without them, more slowly.
  }
  return db;
}

store::IndexTables indexTables() { return {{QStringLiteral("percode")}, {QStringLiteral("percode")}}; }

// Backslashes become slashes so a Windows path still yields its file name. "C:\a\Report.DOC" gives
// "doc", a name without a dot gives "", and ".ini" gives "ini".
QString extensionOf(const QString& path) {
  const QString name = QFileInfo(QString(path).replace(u'\\', u'/')).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// The title keeps every dot but the last: "C:\docs\report.v2.doc" gives "report.v2", and a name
// without a dot is returned whole.
QString titleFromPath(const QString& path) {
  const QString name = QFileInfo(QString(path).replace(u'\\', u'/')).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

// The extension is compared lowercased, so "PDF" gives "5". An extension in no list gives nothing
// rather than a default kind.
std::optional<QString> typeres(const QString& extension) {
  static const std::pair<const char*, QStringList> kinds[] = {
      {"1", {"doc", "rtf", "txt", "htm"}}, {"2", {"avi", "mpg", "rm"}}, {"3", {"mp3", "wav"}},
      {"5", {"ppt", "pdf"}},               {"6", {"acv"}},              {"11", {"jpg", "bmp", "gif"}},
  };
  const QString e = extension.toLower();
  for (const auto& [kind, extensions] : kinds)
    if (extensions.contains(e)) return QString::fromLatin1(kind);
  return std::nullopt;
}

// Unlike typeres, an unlisted or empty extension falls to "5": "zip" gives "5", and "INI" gives
// "1".
QString ressavehow(const QString& extension) {
  static const std::pair<const char*, QStringList> classes[] = {
      {"1", {"doc", "rtf", "txt", "ini"}},
      {"2", {"jpg", "bmp", "gif"}},
      {"3", {"avi", "mpg"}},
      {"4", {"rm", "ppt", "pdf", "mdb", "xml", "xls", "rar"}},
  };
  const QString e = extension.toLower();
  for (const auto& [c, extensions] : classes)
    if (extensions.contains(e)) return QString::fromLatin1(c);
  return QStringLiteral("5");
}

namespace {

// A NULL type column comes back as an empty name instead of failing the read.
std::vector<Category> categories(store::Statement st) {
  std::vector<Category> out;
  while (st.next())
    out.push_back({st.text(0), st.isNull(1) ? QString() : st.text(1)});
  return out;
}

}  // namespace

// Big categories are the six-character codes, in perorder order. perorder is selected but never
// read, and rows whose type is empty are dropped.
std::vector<Category> bigCategories(store::Database& db) {
  std::vector<Category> out;
  store::Statement st =
      db.prepare(QStringLiteral("select numall, type, perorder from pertype where length(numall) = 6 order by perorder"));
  while (st.next())
    if (!st.text(1).isEmpty()) out.push_back({st.text(0), st.text(1)});
  return out;
}

// Codes shorter than seven characters, highest numtype first. A row missing either its code or its
// name is skipped.
std::vector<Category> browserCategories(store::Database& db) {
  std::vector<Category> out;
  store::Statement st =
      db.prepare(QStringLiteral("select numall, type from pertype where length(numall) < 7 order by numtype desc"));
  while (st.next())
    if (!st.text(0).isEmpty() && !st.text(1).isEmpty()) out.push_back({st.text(0), st.text(1)});
  return out;
}

// likePrefix matches the code itself and every code that begins with it, so a category comes back
// with its whole subtree, in code order.
std::vector<Category> categorySubtree(store::Database& db, const QString& code) {
  store::Statement st =
      db.prepare(QStringLiteral("select numall, type from pertype where numall") + like() + QStringLiteral(" order by numall"));
  st.bind(1, store::likePrefix(code));
  return categories(std::move(st));
}

namespace {

const QString kResourceColumns =
    QStringLiteral("ID, name, pertype, number, jbmc, option, xxbh, mark, bz, jbbh, jblb");

// The indexes follow kResourceColumns: ID sits at column 0, and the ten text fields sit at columns
// 1 to 10 in the order of the fields array.
Resource resourceOf(const store::Statement& st) {
  Resource r;
  r.id = st.integer(0);
  QString* fields[] = {&r.name, &r.pertype, &r.number, &r.jbmc, &r.option, &r.xxbh, &r.mark, &r.bz, &r.jbbh, &r.jblb};
  for (int i = 0; i < 10; ++i) *fields[i] = st.text(i + 1);
  return r;
}

}  // namespace

// The code is trimmed before the lookup. When several rows share it, only the first row the query
// yields is returned.
std::optional<Resource> resourceByCode(store::Database& db, const QString& xxbh) {
  store::Statement st =
      db.prepare(QStringLiteral("select ") + kResourceColumns + QStringLiteral(" from percode where xxbh = ?"));
  st.bind(1, xxbh.trimmed());
  if (!st.next()) return std::nullopt;
  return resourceOf(st);
}

// A blank bz means the resource has no stored file. Otherwise the trimmed bz is joined to the
// personal folder through safeJoin.
std::optional<QString> storedFile(const store::Roots& roots, const QString& bz) {
  if (bz.trimmed().isEmpty()) return std::nullopt;
  return store::safeJoin(personalFolder(roots), bz.trimmed());
}

std::vector<Hit> search(store::Database& db, const QString& text, bool useIndex) {
  const QString t = text.trimmed();
  // Refused before any query, so that the index and the scan answer alike.
  if (const QString why = store::likeRefusal(t); !why.isEmpty()) throw store::Error(db.path(), why);
  std::vector<Hit> out;
  QString sql;
  QString grams;
  // The tree index holds the code and the title in code order: rows read
  // through it need no look at the table, whose rows carry the long texts
  // (a page of the file each), where the store has it.
  const auto treeWalk = [&db] {
    return db.scalar(QStringLiteral("select count(*) from sqlite_master where name = 'lum_percode_tree'")).toLongLong()
               ? QStringLiteral(" indexed by lum_percode_tree")
               : QString();
  };
  // Empty text lists every row with a title or a text, the same rows that LIKE '%%' would match on
  // either column.
  if (t.isEmpty()) {
    // LIKE '%%' holds for every value that is not NULL; the text is read
    // only for a row without a title.
    sql = QStringLiteral("select xxbh, name from percode%1 where name is not null or mark is not null order by xxbh")
              .arg(useIndex ? treeWalk() : QString());
  } else {
    sql = QStringLiteral("select xxbh, name from percode where (mark") + like() + QStringLiteral(" or name") + like() +
          QStringLiteral(")");
    // The gram index is used only when the caller asks for it and gramMatch yields a match
    // expression; an empty result leaves the plain LIKE scan.
    if (useIndex) grams = store::gramMatch(t);
    if (!grams.isEmpty()) {
      const store::IndexState state = store::readIndexState(db, indexTables());
      // Both the content and the title gram tables must serve percode. Otherwise grams is cleared,
      // so ?3 is never bound and the scan answers.
      if (state.serves(QStringLiteral("percode")) && state.servesTitles(QStringLiteral("percode"))) {
        const QString indexed = QStringLiteral("select rowid from %1 where %1 match ?3 union select rowid from %2 where %2 match ?3")
                                    .arg(store::gramTable(QStringLiteral("percode")), store::titleGramTable(QStringLiteral("percode")));
        // Rows recorded in lum_search_dirty have changed since the index was built, so the index
        // cannot vouch for them either way.
        const QString changed = QStringLiteral("select rid from lum_search_dirty where tab = 'percode'");
        // The hits come in code order from the tree index (many hits).
        const QString walk = treeWalk();
        if (store::answersAlone(t)) {
          // Two to four characters: the text holds the keyword exactly when
          // the index holds its one gram (folded as LIKE folds), so
          // the indexed rows need no LIKE; rows changed since the build are
          // tested as the scan tests them.
          sql = QStringLiteral("select xxbh, name from percode%3 where rowid in (%1) and rowid not in (%2) "
                               "union all select xxbh, name from percode where rowid in (%2) and "
                               "(mark like ?1 escape '\\' or name like ?2 escape '\\')")
                    .arg(indexed, changed, walk);
        } else {
          // For longer text the index only narrows the candidates to the indexed hits plus the
          // changed rows; LIKE on mark and name still decides each row.
          sql += QStringLiteral(" and rowid in (%1 union %2)").arg(indexed, changed);
        }
      } else {
        grams.clear();
      }
    }
    sql += QStringLiteral(" order by xxbh");
  }
  store::Statement st = db.prepare(sql);
  if (!t.isEmpty()) {
    // The same pattern, the escaped text between two "%", is bound to ?1 and ?2, so the keyword
    // may sit anywhere in the text or in the title.
    const QString pattern = u'%' + store::likeEscape(t) + u'%';
    st.bind(1, pattern).bind(2, pattern);
    if (!grams.isEmpty()) st.bind(3, grams);
  }
  while (st.next()) out.push_back({st.text(0).trimmed(), st.text(1).trimmed()});
  return out;
}

List loadList(store::Database& db, ListQuery q, const QString& prefix) {
  List list;
  list.headers = {QStringLiteral("序号"), QStringLiteral("名字"), QStringLiteral("类型"), QStringLiteral("排序"),
                  QStringLiteral("关键字"), QStringLiteral("说明"), QStringLiteral("xxbh"), QStringLiteral("mark"),
                  QStringLiteral("bz")};
  // mark is selected as an empty string in every list, so the long page text is never read for a
  // list.
  QString sql = QStringLiteral("select ID, name, pertype, number, jbmc, option, xxbh, '' as mark, bz");
  switch (q) {
    case ListQuery::All:
      list.headers << QStringLiteral("jbbh") << QStringLiteral("jblb") << QStringLiteral("jblb");
      sql += QStringLiteral(", jbbh, jblb, jblb from percode where length(xxbh) > 8 order by number");
      break;
    // Follow lists the rows whose title begins with prefix. All keeps only codes longer than eight
    // characters and adds jbbh and jblb.
    case ListQuery::Follow: sql += QStringLiteral(" from percode where name") + like() + QStringLiteral(" order by number"); break;
    case ListQuery::Everything: sql += QStringLiteral(" from percode order by number"); break;
  }
  store::Statement st = db.prepare(sql);
  if (q == ListQuery::Follow) st.bind(1, store::likePrefix(prefix));
  const int n = int(list.headers.size());
  // The whole list names jblb twice: the second cell shares the first's text.
  const int repeated = q == ListQuery::All ? n - 1 : -1;
  while (st.next()) {
    ListRow r;
    r.cells.reserve(n);
    for (int c = 0; c < n; ++c) r.cells << (c == repeated ? r.cells.at(c - 1) : st.text(c));
    list.rows.push_back(std::move(r));
  }
  return list;
}

NextCode nextrescode(store::Database& db, const QString& pickedcode,
                     const std::function<bool(const QString& code)>& exists) {
  const QString c = pickedcode.trimmed();
  if (c.isEmpty()) return {{}, QStringLiteral("没有选择分类")};
  if (!db.scalar(QStringLiteral("select count(*) from pertype where numall = ?"), c).toLongLong())
    return {{}, QStringLiteral("分类不存在：") + c};
  // The highest four-digit serial stored under the category's own code.
  int serial = 1000;
  store::Statement st = db.prepare(QStringLiteral("select xxbh from percode where xxbh") + like() +
                                   QStringLiteral(" and length(xxbh) = ?"));
  // Each "_" matches one character, and the length test keeps only codes exactly four characters
  // past the category's. Tails that do not parse as numbers are ignored.
  st.bind(1, store::likeEscape(c) + QStringLiteral("____")).bind(2, int(c.size()) + 4);
  while (st.next()) {
    bool ok = false;
    const int s = st.text(0).mid(c.size()).toInt(&ok);
    if (ok && s > serial) serial = s;
  }
  store::Statement held = db.prepare(QStringLiteral("select count(*) from pertype where numall = ?"));
  // Candidates run from the highest serial plus one up to 9999. A code taken by a sub-category is
  // skipped, but an existing file stops the search with a message.
  for (++serial; serial <= 9999; ++serial) {
    const QString code = c + QStringLiteral("%1").arg(serial, 4, 10, QChar(u'0'));
    // The one count statement is reset before each new bind so it can be reused for every
    // candidate.
    held.reset();
    held.bind(1, code);
    held.next();
    if (held.integer(0) > 0) continue;  // a sub-category holds this code
    if (exists && exists(code)) return {{}, QStringLiteral("资源文件已存在：") + code};
    return {code, {}};
  }
  // Serials 1001 to 9999 allow 8999 codes per category, the number the message gives.
  return {{}, QStringLiteral("该分类的资源已满（最多 8999 个）")};
}

}  // namespace personal
