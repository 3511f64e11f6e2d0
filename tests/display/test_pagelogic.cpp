// The window-free rules of record display: the table and road of a code,
// the update section's file for a key, the code view's gathering, and the
// list files kept between openings.
#include <gtest/gtest.h>

#include <QFile>

#include "display/codeview.h"
#include "display/listcache.h"
#include "display/recordtables.h"
#include "display/updatepage.h"
#include "store/textfile.h"
#include "support/fixture.h"

using namespace display;

// Each row pins what recordTableOf, treeClickTableOf and roadOf give for one code. A code can have
// a road but no table, as 901110118801 goes to Update. Only five rows here have a table that the
// tree click also finds itself.
TEST(RecordTables, TableAndRoadByTheCodesPrefix) {
  struct Case {
    const char* code;
    const char* table;  // "" none
    // Checked against treeClickTableOf returning non-null, so it is true only where that lookup
    // finds a table of its own.
    bool ownLookup;     // the tree click looks it up itself
    Road road;
  } cases[] = {
      {"", "", false, Road::None},
      {"999999", "", false, Road::None},
      {"10264", "", false, Road::None},
      {"901110118801", "", false, Road::Update},
      {"2201318100010001", "jmzx", false, Road::Picture},
      {"10267101", "spzx", false, Road::Video},
      {"10268101", "ymzx", false, Road::Source},
      {"10264101", "jszx", false, Road::Page},
      {"10266501", "fazx", false, Road::Page},
      {"10266101", "jqzx", false, Road::Page},
      {"10261107", "study", true, Road::Page},
      {"10263139", "cjxt", true, Road::Page},
      {"10264501", "slzx", true, Road::Page},
      {"10265101", "mkzx", true, Road::Page},
      {"10265601", "xmzx", true, Road::Page},
      {"80111200", "", false, Road::None},  // plug-in records have no table of their own here
      {"101116", "", false, Road::None},    // the video centre is known only to notes and favourites
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A null table means the code has none; the next check turns it into an empty string, so rows
    // with "" match it.
    const RecordTable* t = recordTableOf(c.code);
    EXPECT_EQ(t ? QString::fromLatin1(t->table) : QString(), QString::fromLatin1(c.table));
    EXPECT_EQ(treeClickTableOf(c.code) != nullptr, c.ownLookup);
    EXPECT_EQ(roadOf(c.code), c.road);
  }
  // codeOfKey drops the leading "a" of a node key, "a10264101" giving "10264101"; a bare code and
  // the empty key come back unchanged.
  EXPECT_EQ(codeOfKey("a10264101"), "10264101");
  EXPECT_EQ(codeOfKey("10264101"), "10264101");
  EXPECT_EQ(codeOfKey(""), "");
}

// Only a lower-case "m" key picks a row by the code after it. A bare digit key is a BarePage whose
// stem is the whole key. Any other key, including "n", "M" or an empty one, falls to Placeholder
// with an empty stem. The first matching row decides, not the section: "m9011102000010001" sits
// under the 90111020 picture section yet gives ProgramPlaceholder.
TEST(UpdatePage, FirstMatchingRowOfTheKey) {
  struct Case {
    const char* key;
    UpdateRow row;
    // Empty for both placeholder rows, since they have no file of their own.
    const char* stem;
  } cases[] = {
      {"m901110118801", UpdateRow::Program, "901110118801"},  // the group node starts its own program
      {"m9011101188010001", UpdateRow::Program, "9011101188010001"},
      {"m90111020", UpdateRow::Picture, "90111020"},  // the section root shows its picture
      {"m901110200001", UpdateRow::Picture, "901110200001"},
      {"m9011102000010001", UpdateRow::ProgramPlaceholder, ""},
      {"m90111020000100010001", UpdateRow::Picture, "90111020000100010001"},
      {"m901110119901", UpdateRow::ProgramPlaceholder, ""},
      {"m9011101199010001", UpdateRow::ProgramPlaceholder, ""},
      {"m90111011990100010001", UpdateRow::Page, "90111011990100010001"},
      {"m9011101099020001", UpdateRow::ProgramPlaceholder, ""},
      {"m901110109902", UpdateRow::Page, "901110109902"},
      {"901110109902", UpdateRow::BarePage, "901110109902"},  // a bare code: the whole key
      {"9011101099020001", UpdateRow::BarePage, "9011101099020001"},
      {"n901110109902", UpdateRow::Placeholder, ""},
      {"", UpdateRow::Placeholder, ""},
      {"M901110109902", UpdateRow::Placeholder, ""},  // letter case counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const UpdateTarget t = updateTarget(c.key);
    EXPECT_EQ(t.row, c.row);
    EXPECT_EQ(t.stem, QString::fromLatin1(c.stem));
  }
}

TEST(CodeView, GathersTheKeyParagraphs) {
  // The key paragraph in encodeText's bytes, so the last case checks gathering on the page's
  // stored encoding rather than on decoded text.
  const QByteArray gb = store::encodeText(QStringLiteral("<p class=a1>代码：echo 1;</p>"));
  struct Case {
    const char* name;
    QByteArray page;
    bool found;
    // The gathered result starts with CRLF and ends each taken line with CRLF, so LF ends and a
    // missing last end come out as CRLF.
    QByteArray code;
  } cases[] = {
      {"no key paragraph", "<html>\r\n<p class=b1>text</p>\r\n</html>\r\n", false, ""},
      {"one line of class a1", "<p>x</p>\r\n<p class=a1>echo 1;</p>\r\n<p>y</p>\r\n", true,
       "\r\n<p class=a1>echo 1;</p>\r\n"},
      {"three lines up to the closing one",
       "<p class=a3>line one\r\nline two\r\nend</p>\r\nafter\r\n", true, "\r\n<p class=a3>line one\r\nline two\r\nend</p>\r\n"},
      {"every opening, in page order",
       "<p class=Ms>m</p>\r\n<p class=af>f</p>\r\n<p class=a1>1</p>\r\n", true,
       "\r\n<p class=Ms>m</p>\r\n<p class=af>f</p>\r\n<p class=a1>1</p>\r\n"},
      {"capitals and quotes are no key lines", "<P class=a1>x</P>\r\n<p class=\"a1\">y</p>\r\n<p class=A1>z</p>\r\n",
       false, ""},
      {"a line shorter than the opening", "<p class=a\r\n", false, ""},
      {"a blank after the end does not close",
       "<p class=a1>one</p> \r\ntwo\r\nthree</p>\r\nfour\r\n", true, "\r\n<p class=a1>one</p> \r\ntwo\r\nthree</p>\r\n"},
      {"a continuation that opens again is taken once",
       "<p class=a1>one\r\n<p class=a3>two</p>\r\n", true, "\r\n<p class=a1>one\r\n<p class=a3>two</p>\r\n"},
      {"LF line ends, a last line without one", "<p class=af>x\nend</p>", true, "\r\n<p class=af>x\r\nend</p>\r\n"},
      {"the page's own bytes", gb + "\r\n", true, "\r\n" + gb + "\r\n"},
  };
  // In every row here, found is false exactly when the gathered page is empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CodeGather g = gatherCode(c.page);
    EXPECT_EQ(g.found, c.found);
    EXPECT_EQ(g.page, c.code);
  }
}

TEST(ListCache, ReadsAFileOnceUntilItChanges) {
  testsupport::DataRoot root(false);
  const QString path = root.path("list.htm");
  ASSERT_TRUE(store::writeLinesAtomic(path, {"001a", "002b", "003c"}));
  ListCache cache;
  EXPECT_EQ(cache.line(path, 2), QString("002b"));
  EXPECT_EQ(cache.line(path, 3), QString("003c"));
  EXPECT_EQ(cache.line(path, 4), QString(""));
  EXPECT_EQ(cache.line(path, 0), QString(""));
  // Four lookups cost one read, because the file's lines were kept after the first.
  EXPECT_EQ(cache.reads(), 1);
  // Rewritten (another size): read again.
  ASSERT_TRUE(store::writeLinesAtomic(path, {"001a", "002bb"}));
  EXPECT_EQ(cache.line(path, 2), QString("002bb"));
  EXPECT_EQ(cache.reads(), 2);
  // Once the file is gone, its kept lines are no longer served.
  QFile::remove(path);
  EXPECT_EQ(cache.line(path, 1), std::nullopt);
  EXPECT_EQ(cache.line(root.path("none.htm"), 1), std::nullopt);
}
