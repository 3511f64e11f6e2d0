/*
 * Keeps the in-memory favourites list in step with the table cellection, and checks and reads the
 * record that an add would store. favouriteAddRefusal and favouriteRecord run first, on the page
 * and on the content database. Favourites holds the list: load fills it from the table, and add
 * and remove change it only after their transaction commits, so after a store::Error the list
 * still matches the table. Each method opens the favourites file afresh with the stored path and
 * password and keeps no connection.
 */
#include "links/favourites.h"

#include <algorithm>

#include "links/recordtables.h"

namespace links {

QString favouriteAddRefusal(const QString& activetab, const QString& bodyText) {
  if (activetab == QLatin1String("2")) return kFavAppMode;
  // The page view gives its body text with LF line ends: any line break counts.
  if (!bodyText.contains(u'\n') && !bodyText.contains(u'\r')) return kFavNoPage;
  return {};
}

// recordTable gives "" for a code that belongs to no record table. The table name goes into the
// SQL text, while the code is bound; of several rows with the code, the first stored one is taken.
RecordLookup favouriteRecord(store::Database& content, const QString& code) {
  const QString table = recordTable(code);
  if (table.isEmpty()) return {kFavNoPage, std::nullopt};
  store::Statement st =
      content.prepare(QStringLiteral("select name, xxbh from %1 where xxbh = ? order by rowid limit 1").arg(table));
  st.bind(1, code);
  // No row gives an empty refusal and no record, so the caller stops without a message.
  if (!st.next()) return {};
  return {{}, FavouriteRecord{st.text(0), st.text(1)}};
}

Favourites::Favourites(QString path, QString password) : path_(std::move(path)), password_(std::move(password)) {}

Favourites Favourites::in(const store::Globals& g) {
  return Favourites(pathIn(g.roots), g.config.requirePassword(QStringLiteral("content")));
}

QString Favourites::pathIn(const store::Roots& roots) {
  return roots.dbFile(QStringLiteral("5678909090/109089090991.htm"));
}

std::unique_ptr<store::Database> Favourites::open() { return store::Database::open(path_, password_); }

void Favourites::load() {
  auto db = open();
  store::Statement st = db->prepare(QStringLiteral("select cellname, xxbh from cellection order by rowid"));
  std::vector<Favourite> rows;
  while (st.next()) rows.push_back({st.text(0), st.text(1)});
  entries_ = std::move(rows);
}

QString Favourites::add(const FavouriteRecord& record, const QString& name) {
  // member points to a Favourite field, so one helper checks either the name or the code; the
  // comparison is exact, so "Abc" and "abc" count as different names.
  auto listed = [&](auto member, const QString& value) {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Favourite& f) { return f.*member == value; });
  };
  if (listed(&Favourite::name, name)) return kFavNameTaken;
  if (listed(&Favourite::code, record.code)) return kFavRecordTaken;
  if (name.isEmpty()) return kFavEmptyName;
  // The list size is checked first without touching the file; the table's own count is then
  // checked inside the transaction, so the insert cannot push the table past kMaxFavourites.
  if (entries_.size() >= size_t(kMaxFavourites)) return kFavFull;

  auto db = open();
  store::Database::Transaction t(*db);
  // Rows stored beside this list (another copy of the program) count too.
  if (db->scalar(QStringLiteral("select count(*) from cellection")).toLongLong() >= kMaxFavourites) return kFavFull;
  store::Statement st = db->prepare(QStringLiteral("insert into cellection (name, xxbh, cellname) values (?, ?, ?)"));
  // An empty title or code leaves its column unset.
  if (record.title.isEmpty()) st.bindNull(1);
  else st.bind(1, record.title);
  if (record.code.isEmpty()) st.bindNull(2);
  else st.bind(2, record.code);
  st.bind(3, name);
  st.run();
  // The entry is appended only after the commit, so entries_ is untouched when run or commit
  // throws.
  t.commit();
  entries_.push_back({name, record.code});
  return {};
}

void Favourites::remove(int index) {
  // An index out of range, such as -1 from a list with no row chosen, does nothing.
  if (index < 0 || size_t(index) >= entries_.size()) return;
  const Favourite& f = entries_[size_t(index)];
  auto db = open();
  // ifnull lets a NULL column match "", which is what an entry holds for an unset title or code.
  // When nothing matches, nothing is deleted and the entry still goes.
  store::Database::Transaction t(*db);
  // One row: the first stored with this name and this code.
  db->run(QStringLiteral("delete from cellection where rowid = (select rowid from cellection where "
                         "ifnull(cellname, '') = ? and ifnull(xxbh, '') = ? order by rowid limit 1)"),
          f.name, f.code);
  t.commit();
  entries_.erase(entries_.begin() + index);
}

bool Favourites::stored(int index) {
  if (index < 0 || size_t(index) >= entries_.size()) return false;
  auto db = open();
  // xxbh = ? is plain SQL equality, so a row whose xxbh is NULL never matches.
  return db->scalar(QStringLiteral("select 1 from cellection where xxbh = ? limit 1"), entries_[size_t(index)].code)
      .isValid();
}

}  // namespace links
