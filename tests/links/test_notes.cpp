// Notes: the refusals and length limits, the bz format written and read
// back, the list loaded from the record tables, deletes by code, failures
// that change nothing, and the note-button flag file.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "links/notes.h"
#include "linksfixture.h"
#include "store/note.h"
#include "support/filesizelimit.h"

using links::NoteEntry;

namespace {

// Titles here test trimming: one padded and holding an apostrophe and quotes, one empty, one of
// blanks; the spzx record is one that note adds refuse.
struct NotesRoot : linkstest::LinksRoot {
  NotesRoot() {
    addRecord("jszx", "10264101", QStringLiteral("PHP 核心技术"));
    addRecord("jszx", "102641010001", QStringLiteral(" O'Neil 的 \"运行\" 机制 "));
    addRecord("slzx", "10264501", "");
    addRecord("slzx", "10264502", "   ");
    addRecord("spzx", "10267101", QStringLiteral("视频"));
  }
  store::Database& content() { return *globals().sharedconn; }
  // The table name goes into the SQL text and the code is bound; a null bz reads back as an empty
  // string.
  QString bz(const QString& table, const QString& code) {
    return content().scalar(QStringLiteral("select bz from %1 where xxbh = ?").arg(table), code).toString();
  }
};

// Fields in order: tab, typed text, node key, page text and the code the panel shows; the key is a
// one-letter prefix then the code, and the default text is long enough to be accepted.
links::NoteAdd request(const QString& code, const QString& typed = QStringLiteral("先看运行机制，再看示例。")) {
  return {"0", typed, "a" + code, QStringLiteral("页面第一行\n第二行"), QString()};
}

}  // namespace

// A line break counts as two and the accepted length is 9 to 220 after that count: 4 + 3
// characters with one break make 9 and pass, 3 + 3 make 8 and fail.
TEST(Notes, LengthLimitsCountALineBreakAsTwo) {
  NotesRoot r;
  struct Case {
    const char* name;
    QString typed;
    QString message;
  } cases[] = {
      {"8 characters", QString(8, u'记'), links::kNoteTooShort},
      {"9 characters", QString(9, u'记'), links::kNoteAdded},
      {"220 characters", QString(220, u'记'), links::kNoteAdded},
      {"221 characters", QString(221, u'记'), links::kNoteTooLong},
      {"7 and a line break make 9", QString(4, u'记') + "\n" + QString(3, u'记'), links::kNoteAdded},
      {"6 and a line break make 8", QString(3, u'记') + "\n" + QString(3, u'记'), links::kNoteTooShort},
      {"218 and a line break make 220", QString(100, u'记') + "\n" + QString(118, u'记'), links::kNoteAdded},
      {"219 and a line break make 221", QString(100, u'记') + "\n" + QString(119, u'记'), links::kNoteTooLong},
      {"a typed CR LF counts 2 too", QString(100, u'记') + "\r\n" + QString(119, u'记'), links::kNoteTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    links::Notes notes;
    const links::NoteAddResult a = notes.add(r.content(), request("10264101", c.typed));
    EXPECT_EQ(a.message, c.message);
    EXPECT_EQ(a.stored, c.message == links::kNoteAdded);
    if (a.stored) {
      // Stored with CR LF line ends, read back as stored.
      const QString text = links::noteText(c.typed);
      // The pattern finds a CR without an LF after it or an LF without a CR before it, so it must
      // not match text holding only CR LF.
      EXPECT_FALSE(text.contains(QRegularExpression("\r(?!\n)|(?<!\r)\n")));
      // bz is the text, then the code, then the code's length in two digits: "10264101" has 8
      // characters, so the tail is "1026410108".
      EXPECT_EQ(r.bz("jszx", "10264101"), text + "1026410108");
      EXPECT_EQ(store::decodeNote(r.bz("jszx", "10264101")).text, text);
    }
  }
}

TEST(Notes, AddRefusalsAndTheRecordWritten) {
  NotesRoot r;
  struct Case {
    const char* name;
    links::NoteAdd in;
    QString message;
    std::optional<QString> recordcode;
  } cases[] = {
      {"plug-in tab", {"3", "九个字符的心得文本", "a10264101", "一\n二", ""}, links::kNoteAppMode, std::nullopt},
      {"no node selected", {"0", "九个字符的心得文本", std::nullopt, "一\n二", ""}, links::kNoteNoRecord, std::nullopt},
      {"a node key without a code", {"0", "九个字符的心得文本", "a", "一\n二", ""}, links::kNoteChooseRecord, ""},
      {"a page without a line break", {"0", "九个字符的心得文本", "a10264101", "一二", ""}, links::kNoteChooseRecord,
       "10264101"},
      {"a code outside the record-table list", {"0", "九个字符的心得文本", "a10267101", "一\n二", ""},
       links::kNoteNoRecord, "10267101"},
      {"a key that is no code", {"0", "九个字符的心得文本", "a1026' or '1", "一\n二", ""}, links::kNoteNoRecord,
       "1026' or '1"},
      {"no such record: nothing said", {"0", "九个字符的心得文本", "a10264199", "一\n二", ""}, "", "10264199"},
      {"an empty title: nothing said", {"1", "九个字符的心得文本", "l10264501", "一\n二", ""}, "", "10264501"},
      {"a title of blanks", {"2", "九个字符的心得文本", "a10264502", "一\n二", ""}, links::kNoteChooseRecord,
       "10264502"},
      {"the panel shows another record than the tree's",
       {"0", "九个字符的心得文本", "a102641010001", "一\n二", "1026410108"}, links::kNoteChooseRecord,
       "102641010001"},
  };
  // No case stores: tab "3" stops before the key is read, so no code is reported; a missing key,
  // an spzx code or a key that is no code gets kNoteNoRecord; a bare prefix, a page without a line
  // break, a title of blanks or a panel showing another record gets kNoteChooseRecord; an absent
  // record or an empty title gets no message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    links::Notes notes;
    const links::NoteAddResult a = notes.add(r.content(), c.in);
    EXPECT_EQ(a.message, c.message);
    EXPECT_FALSE(a.stored);
    EXPECT_EQ(a.recordcode, c.recordcode);
    EXPECT_TRUE(notes.entries().empty());
  }
  // None of the refused cases wrote a note into either table.
  EXPECT_FALSE(r.content().scalar("select 1 from jszx where bz is not null").isValid());
  EXPECT_FALSE(r.content().scalar("select 1 from slzx where bz is not null").isValid());

  // The note goes to the record of the node, and the list shows its title
  // trimmed; the panel shows that record, or none.
  links::Notes notes;
  links::NoteAdd in = request("102641010001");
  in.shownCode = "102641010001";
  const links::NoteAddResult a = notes.add(r.content(), in);
  ASSERT_TRUE(a.stored);
  EXPECT_EQ(a.recordcode, "102641010001");
  const NoteEntry e{QStringLiteral("O'Neil 的 \"运行\" 机制"), "102641010001"};
  // The entry's title has its outer blanks trimmed while its apostrophe and quotes are kept.
  EXPECT_EQ(a.entry, e);
  EXPECT_EQ(notes.entries(), std::vector<NoteEntry>{e});
}

TEST(Notes, BzRoundTripForEightAndTwelveDigitCodes) {
  for (const QString& code : {QStringLiteral("10264101"), QStringLiteral("102641010001")}) {
    const QString text = QStringLiteral("第一行\r\n第二行，九个字以上");
    const QString bz = store::encodeNote(text, code);
    // With the tail made of the code and its two-digit length, a 12-digit code ends in "12" and an
    // 8-digit one in "08", and both decode to the same text and code.
    EXPECT_EQ(bz, text + code + QString::number(code.size()).rightJustified(2, u'0'));
    const store::Note n = store::decodeNote(bz);
    EXPECT_EQ(n.text, text);
    EXPECT_EQ(n.code, code);
  }
  // A one-character text still gets the tail, so the 9-character minimum is checked by Notes::add
  // and not by the encoding.
  EXPECT_TRUE(store::encodeNote("x", "10264101").endsWith("1026410108"));
}

TEST(Notes, ListLoadedFromTheTenTables) {
  NotesRoot r;
  const QString note = QStringLiteral("九个字符的心得文本");
  r.addRecord("study", "10261101", QStringLiteral(" 课程 "), {{"bz", store::encodeNote(note, "10261101")}});
  r.addRecord("jmzx", "22013101", QStringLiteral("界面"), {{"bz", store::encodeNote(note, "22013101")}});
  r.addRecord("jmzx", "22013102", QStringLiteral("删了的"), {{"bz", "e"}});
  // Only notes whose tail names their own record are listed: bz "e", 22013103's note naming
  // 22013101 and a bare "12345678" are skipped, the spzx table is not read, and " 课程 " is listed
  // trimmed.
  r.addRecord("jmzx", "22013103", QStringLiteral("别人的"), {{"bz", store::encodeNote(note, "22013101")}});
  r.addRecord("jmzx", "22013104", QStringLiteral("短的"), {{"bz", "12345678"}});
  r.addRecord("spzx", "10267102", QStringLiteral("视频"), {{"bz", store::encodeNote(note, "10267102")}});
  r.addRecord("tspzx", "10111601", QStringLiteral("视频中心"), {{"bz", store::encodeNote(note, "10111601")}});
  links::Notes notes;
  notes.load(r.content());
  // The record-table list's order: jmzx first, … tspzx before study.
  const std::vector<NoteEntry> want = {{QStringLiteral("界面"), "22013101"},
                                       {QStringLiteral("视频中心"), "10111601"},
                                       {QStringLiteral("课程"), "10261101"}};
  EXPECT_EQ(notes.entries(), want);
}

TEST(Notes, DeleteByCodeAndOpen) {
  NotesRoot r;
  links::Notes notes;
  ASSERT_TRUE(notes.add(r.content(), request("102641010001")).stored);
  ASSERT_TRUE(notes.add(r.content(), request("10264101", QStringLiteral("第二条\n心得，九个字以上"))).stored);
  // A second add on the same record replaces its note and lists it twice.
  ASSERT_TRUE(notes.add(r.content(), request("10264101", QStringLiteral("第三条\n心得，九个字以上"))).stored);
  ASSERT_EQ(notes.entries().size(), 3u);

  // Entry 1 is the second add on 10264101, and opening it reads the record's current note, the
  // third text, with its line end stored as CR LF.
  std::optional<links::OpenedNote> o = notes.open(r.content(), 1);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->message, "");
  EXPECT_EQ(o->text, QStringLiteral("第三条\r\n心得，九个字以上"));
  EXPECT_EQ(o->name, QStringLiteral("PHP 核心技术"));
  EXPECT_EQ(o->code, "10264101");

  // The title with blanks, an apostrophe and quotes is deleted by its code.
  notes.remove(r.content(), 0);
  // The delete writes "e", the same bz value the list load skips.
  EXPECT_EQ(r.bz("jszx", "102641010001"), "e");
  ASSERT_EQ(notes.entries().size(), 2u);
  EXPECT_EQ(notes.entries()[0].code, "10264101");

  // One of the two entries of one record: its note goes; the other then opens an empty note.
  notes.remove(r.content(), 0);
  EXPECT_EQ(r.bz("jszx", "10264101"), "e");
  o = notes.open(r.content(), 0);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->text, "");
  EXPECT_EQ(o->name, QStringLiteral("PHP 核心技术"));
  notes.remove(r.content(), 0);
  EXPECT_TRUE(notes.entries().empty());

  // A note whose tail names another record is left alone.
  ASSERT_TRUE(notes.add(r.content(), request("10264101")).stored);
  r.content().run("update jszx set bz = ? where xxbh = '10264101'", store::encodeNote("别的记录的心得文本", "102641010001"));
  notes.remove(r.content(), 0);
  EXPECT_EQ(store::decodeNote(r.bz("jszx", "10264101")).code, "102641010001");

  // A record that is gone.
  ASSERT_TRUE(notes.add(r.content(), request("10264101")).stored);
  r.content().run("delete from jszx where xxbh = '10264101'");
  o = notes.open(r.content(), 0);
  ASSERT_TRUE(o);
  // Open still returns a result for the vanished record, carrying kNoteMissing.
  EXPECT_EQ(o->message, links::kNoteMissing);
}

TEST(Notes, AFailedWriteChangesNothing) {
  NotesRoot r;
  links::Notes notes;
  ASSERT_TRUE(notes.add(r.content(), request("10264101")).stored);
  const QString before = r.bz("jszx", "10264101");

  // The trigger aborts every update on jszx; remove must throw with the fixed file name in its
  // message, and add fails the same way, so notes are written by update; neither failure changes
  // the list or either bz.
  r.content().exec("create trigger refused before update on jszx begin select raise(abort, 'refused'); end");
  try {
    notes.remove(r.content(), 0);
    ADD_FAILURE() << "a refused write was taken for done";
  } catch (const store::Error& e) {
    EXPECT_TRUE(e.message().contains("tvcd.mdb")) << e.message().toStdString();
  }
  EXPECT_EQ(notes.entries().size(), 1u);
  EXPECT_THROW(notes.add(r.content(), request("102641010001")), store::Error);
  EXPECT_EQ(notes.entries().size(), 1u);
  EXPECT_EQ(r.bz("jszx", "10264101"), before);
  EXPECT_EQ(r.bz("jszx", "102641010001"), "");
}

TEST(Notes, The2002ndIsRefusedBeforeItIsStored) {
  NotesRoot r;
  for (int i = 0; i < links::kMaxNotes; ++i) {
    // Codes are "1026450" plus i + 10 padded to five digits, e.g. i = 0 gives "102645000010",
    // distinct from the fixture's 8-digit codes; finish() runs before the list is loaded.
    const QString code = QStringLiteral("1026450%1").arg(i + 10, 5, 10, QChar('0'));
    r.root.builder().addRecord("slzx", code, QStringLiteral("实例%1").arg(i), {{"bz", store::encodeNote("九个字符的心得文本", code)}});
  }
  r.root.builder().finish();
  links::Notes notes;
  notes.load(r.content());
  ASSERT_EQ(notes.entries().size(), size_t(links::kMaxNotes));
  // With kMaxNotes entries listed the add gets kNoteNoRecord rather than a message of its own, and
  // nothing reaches the record's bz.
  const links::NoteAddResult a = notes.add(r.content(), request("10264101"));
  EXPECT_EQ(a.message, links::kNoteNoRecord);
  EXPECT_FALSE(a.stored);
  EXPECT_EQ(r.bz("jszx", "10264101"), "");
}

TEST(NoteFlag, WrittenWholeOrNotAtAll) {
  NotesRoot r;
  const store::Roots roots = r.globals().roots;
  const QString path = links::noteFlagPath(roots);
  // Each write leaves the file holding just the digit and a CR LF.
  EXPECT_TRUE(links::writeNoteFlag(roots, true));
  EXPECT_EQ(testsupport::readFile(path), "1\r\n");
  EXPECT_TRUE(links::writeNoteFlag(roots, false));
  EXPECT_EQ(testsupport::readFile(path), "0\r\n");

  // A write that fails half-way keeps the old file and gives the reason.
  QString why;
  {
    // The limit object is confined to this block, so the read-back below runs after it is gone.
    testsupport::FileSizeLimit none(0);
    EXPECT_FALSE(links::writeNoteFlag(roots, true, &why));
  }
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(testsupport::readFile(path), "0\r\n");
}
