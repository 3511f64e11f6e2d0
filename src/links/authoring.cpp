/*
 * Opens the link database chosen by the author mode or by howdec, then either reads keyword and
 * name lists from it or writes a link row. The three listing functions return nullopt without
 * opening anything when the mode has no database. addmainlinkdec checks its inputs before opening
 * any file. When it must write the keyword, it attaches the content file so the content update and
 * the link insert share one transaction.
 */
#include "links/authoring.h"

#include "store/paths.h"
#include "store/recordtables.h"

namespace links {

namespace {

// Rows with an empty name are skipped, so the list can be shorter than the rows.
QStringList namesOf(const std::vector<LinkRow>& rows) {
  QStringList names;
  for (const LinkRow& r : rows)
    if (!r.name.isEmpty()) names << r.name;
  return names;
}

}  // namespace

std::optional<LinkDb> modeDb(int authormode) {
  if (authormode == 1) return LinkDb::Technology;
  if (authormode == 2) return LinkDb::Instance;
  return std::nullopt;
}

std::optional<QStringList> viewmaindec(const store::Globals& g, int authormode, const QStringList& tables) {
  const auto which = modeDb(authormode);
  if (!which) return std::nullopt;
  auto db = openLinkDb(g, *which);
  QStringList keywords;
  // Each table gets its own query, so a keyword used in two tables appears once for each table.
  // Grouping without regard to case keeps one spelling of each keyword per table.
  for (const QString& table : tables) {
    // Only the link tables' own names ever become part of the SQL text.
    if (!linkTables().contains(table))
      throw store::Error(db->path(), QStringLiteral("关键字数据库中没有这个表：") + table);
    store::Statement st = db->prepare(
        QStringLiteral("select min(link) from %1 where link <> '' group by link collate nocase "
                       "order by link collate nocase")
            .arg(table));
    while (st.next()) keywords << st.text(0);
  }
  return keywords;
}

std::optional<KeywordEntries> findlinkdec(const store::Globals& g, int authormode, const QString& keywordBox,
                                          const QString& techBox, const QString& instBox) {
  const auto which = modeDb(authormode);
  if (!which) return std::nullopt;
  auto db = openLinkDb(g, *which);
  // The keyword box wins whenever it holds text. For example, with that box empty in mode 2, the
  // instance box is used.
  const QString box = !keywordBox.isEmpty() ? keywordBox : authormode == 1 ? techBox : instBox;
  const std::vector<LinkRow> rows = keywordRows(*db, box.toLower().trimmed());
  KeywordEntries e;
  // Eleven or more rows set enough; ten do not.
  e.enough = rows.size() > size_t(kEnoughLinks);
  if (!rows.empty()) e.names = namesOf(rows);
  return e;
}

std::optional<QStringList> viewlist7is(const store::Globals& g, int authormode, const QString& isfromlist7) {
  const auto which = modeDb(authormode);
  if (!which) return std::nullopt;
  auto db = openLinkDb(g, *which);
  // The picked keyword is passed as it stands. Unlike findlinkdec, it is not lower-cased or
  // trimmed.
  return namesOf(keywordRows(*db, isfromlist7));
}

LinkAddResult addmainlinkdec(const store::Globals& g, const QString& howdec, const LinkAdd& in) {
  using Outcome = LinkAddResult::Outcome;
  // This check runs before any database opens, so empty input never throws.
  if (in.text16.isEmpty() || in.nameBox.isEmpty() || in.keywordBox.isEmpty() || in.text17.isEmpty())
    return {Outcome::EmptyInput, kLinkEmptyInput};
  const LinkAddResult noRecord{Outcome::NoRecord, kLinkNoRecord};

  bool number = false;
  // " 1 " and "1.0" both parse to 1 and pick the technology database. "2", "" and any non-number
  // pick the instance database.
  const double mode = howdec.trimmed().toDouble(&number);
  const bool technology = number && mode == 1;

  // Text16 also holds titles and other text at times: only a record code is
  // ever written, and with the check box only to the record found by it.
  const QString code = in.text16.trimmed();
  if (!store::isRecordCode(code)) return noRecord;
  QString table;
  if (in.writeKeyword) {
    // Only a record table of the content names the record's table.
    table = in.centreTable;
    // Text16 must equal its trimmed form here, so a code with blanks around it is refused when
    // writing the keyword, though it is accepted without the check box.
    if (!store::isRecordTable(table) || in.text16 != code) return noRecord;
  }

  const QString keyword = in.keywordBox.trimmed();
  auto db = openLinkDb(g, technology ? LinkDb::Technology : LinkDb::Instance);
  // Both files take part in one transaction: the content file is attached
  // to the link database's connection first.
  const QString content =
      in.writeKeyword
          ? db->tableRef(g.contentDbPath(), g.config.requirePassword(QStringLiteral("content")), table)
          : QString();
  store::Database::Transaction t(*db);
  if (in.writeKeyword) {
    // A limit of 2 is enough to tell one match from several. Zero rows and two rows both end as
    // NoRecord, before anything is written.
    store::Statement st = db->prepare(QStringLiteral("select rowid from %1 where xxbh = ? limit 2").arg(content));
    st.bind(1, code);
    std::vector<qint64> rows;
    while (st.next()) rows.push_back(st.integer(0));
    if (rows.size() != 1) return noRecord;
    // Technology writes the keyword into jbmc and instance into jbnr, on the single row found
    // above.
    db->run(QStringLiteral("update %1 set %2 = ? where rowid = ?").arg(content, technology ? QStringLiteral("jbmc") : QStringLiteral("jbnr")),
            keyword, rows.front());
  }
  // linkTable picks the link table from the keyword. The name and setx are stored trimmed, and the
  // code is stored as checked.
  db->run(QStringLiteral("insert into %1 (link, name, setx, xxbh) values (?, ?, ?, ?)").arg(linkTable(keyword)),
          keyword, in.nameBox.trimmed(), in.text17.trimmed(), code);
  t.commit();
  // The default result is Added with an empty message.
  return {};
}

}  // namespace links
