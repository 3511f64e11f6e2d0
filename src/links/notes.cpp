/*
 * Reads and writes record notes kept in column bz of the content tables, through the Notes list
 * and a few free functions. load rebuilds the entry list from every record table. add and remove
 * each change rows inside a transaction and then the list. open and noteOf read a note back from
 * the first row that holds the record's code. store::encodeNote and decodeNote convert between a
 * bz value and its note text and code, and the flag helpers write the view-note switch as one
 * line.
 */
#include "links/notes.h"

#include "links/recordtables.h"
#include "store/note.h"
#include "store/textfile.h"

namespace links {

QString noteDeleteQuestion(const QString& title) {
  return QStringLiteral("确实要删除“") + title + QStringLiteral("” 心得吗 ?");
}

// Order matters: CR LF first becomes LF so the last step does not double it, a lone CR becomes LF,
// and only then every LF becomes CR LF. Example: "a\r\nb\rc" gives "a\r\nb\r\nc", length 7.
QString noteText(const QString& typed) {
  QString t = typed;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return t;
}

// The new list is built apart and moved in at the end, so a throw while reading any table leaves
// entries_ as it was. The SQL filter drops short bz values before they are decoded.
void Notes::load(store::Database& content) {
  std::vector<NoteEntry> found;
  for (const QString& table : recordTables()) {
    store::Statement st = content.prepare(
        QStringLiteral("select xxbh, name, bz from %1 where length(bz) > 8 order by rowid").arg(table));
    while (st.next()) {
      const QString code = st.text(0);
      const store::Note n = store::decodeNote(st.text(2));
      // A note whose tail names another record is not this record's note.
      if (!n.text.isEmpty() && n.code == code) found.push_back({st.text(1).trimmed(), code});
    }
  }
  entries_ = std::move(found);
}

// The checks run in a fixed order and the first that fails gives the message. From the node key
// on, recordcode is set even when a later check refuses.
NoteAddResult Notes::add(store::Database& content, const NoteAdd& in) {
  NoteAddResult r;
  auto refuse = [&](const QString& message) {
    r.message = message;
    return r;
  };
  if (in.activetab == QLatin1String("3")) return refuse(kNoteAppMode);
  const QString text = noteText(in.typed);
  if (text.size() < kNoteMinLength) return refuse(kNoteTooShort);
  if (text.size() > kNoteMaxLength) return refuse(kNoteTooLong);
  if (!in.nodekey) return refuse(kNoteNoRecord);
  // The first character of the node key is dropped: key "x123" gives code "123".
  const QString code = in.nodekey->mid(1);
  r.recordcode = code;
  if (code.isEmpty()) return refuse(kNoteChooseRecord);
  if (!in.shownCode.isEmpty() && in.shownCode != code) return refuse(kNoteChooseRecord);
  // The page view gives its body text with LF line ends: any line break counts.
  if (!in.bodyText.contains(u'\n') && !in.bodyText.contains(u'\r')) return refuse(kNoteChooseRecord);
  const QString table = recordTable(code);
  if (table.isEmpty()) return refuse(kNoteNoRecord);

  // The row read and the note written are one transaction: no other writer
  // comes between.
  store::Database::Transaction t(content);
  store::Statement st =
      content.prepare(QStringLiteral("select rowid, name from %1 where xxbh = ? order by rowid limit 1").arg(table));
  st.bind(1, code);
  // With no row for the code, or a row with an empty name, nothing is stored and no message is
  // set.
  if (!st.next()) return r;
  const qint64 rowid = st.integer(0);
  const QString name = st.text(1);
  st.close();
  if (name.isEmpty()) return r;
  if (name.trimmed().isEmpty()) return refuse(kNoteChooseRecord);
  // The cap on entries is checked only after the record's row was read.
  if (entries_.size() >= size_t(kMaxNotes)) return refuse(kNoteNoRecord);

  content.run(QStringLiteral("update %1 set bz = ? where rowid = ?").arg(table), store::encodeNote(text, code), rowid);
  // entries_ grows only after the commit, so a throw from run or commit leaves the list unchanged.
  t.commit();
  r.stored = true;
  r.message = kNoteAdded;
  r.entry = {name.trimmed(), code};
  entries_.push_back(r.entry);
  return r;
}

void Notes::remove(store::Database& content, int index) {
  if (index < 0 || size_t(index) >= entries_.size()) return;
  const QString code = entries_[size_t(index)].code;
  const QString table = recordTable(code);
  if (!table.isEmpty()) {
    store::Database::Transaction t(content);
    std::vector<qint64> rows;
    {
      // The rowids are gathered first, and this scope closes the statement before any update runs
      // on the same table.
      store::Statement st =
          content.prepare(QStringLiteral("select rowid, bz from %1 where xxbh = ? order by rowid").arg(table));
      st.bind(1, code);
      while (st.next())
        if (store::decodeNote(st.text(1)).code == code) rows.push_back(st.integer(0));
    }
    for (qint64 row : rows)
      content.run(QStringLiteral("update %1 set bz = 'e' where rowid = ?").arg(table), row);
    t.commit();
  }
  // This is also reached when the code has no table, so the entry goes without any write; a throw
  // above skips it.
  entries_.erase(entries_.begin() + index);
}

std::optional<OpenedNote> Notes::open(store::Database& content, int index) const {
  if (index < 0 || size_t(index) >= entries_.size()) return std::nullopt;
  const QString code = entries_[size_t(index)].code;
  const QString table = recordTable(code);
  if (table.isEmpty()) return std::nullopt;
  store::Statement st =
      content.prepare(QStringLiteral("select name, xxbh, bz from %1 where xxbh = ? order by rowid limit 1").arg(table));
  st.bind(1, code);
  OpenedNote o;
  // A missing row or an empty code column gives only kNoteMissing; the other fields stay empty.
  if (!st.next() || st.text(1).isEmpty()) {
    o.message = kNoteMissing;
    return o;
  }
  o.text = store::decodeNote(st.text(2)).text;
  o.name = st.text(0);
  o.code = st.text(1);
  return o;
}

std::optional<RecordNote> noteOf(store::Database& content, const QString& code) {
  const QString table = recordTable(code);
  if (table.isEmpty()) return std::nullopt;
  store::Statement st =
      content.prepare(QStringLiteral("select name, bz from %1 where xxbh = ? order by rowid limit 1").arg(table));
  st.bind(1, code);
  if (!st.next()) return std::nullopt;
  return RecordNote{st.text(0), store::decodeNote(st.text(1)).text};
}

QString noteFlagPath(const store::Roots& roots) {
  return roots.dataFile(QStringLiteral("1997258251/779809876576.htm"));
}

bool writeNoteFlag(const store::Roots& roots, bool on, QString* error) {
  // Writes "1\n" when on and "0\n" otherwise.
  return store::writeFileAtomic(noteFlagPath(roots), on ? QStringLiteral("1\n") : QStringLiteral("0\n"), error);
}

}  // namespace links
