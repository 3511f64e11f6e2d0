// Page assembly: the merge over bytes, the page written only into its
// reserved folder, refusals that leave every file untouched, and the
// assembler touching no file but its own page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "display/assembly.h"
#include "displayfixture.h"

using namespace display;
using namespace store::locator;
using displaytest::samplePage;
using displaytest::snapshot;
using testsupport::readFile;
using testsupport::writeFile;

// The cases show how the merge builds a page: round by round it takes the next line of part 1,
// then parts 2, 3 and 4. It stops when part 1 runs out. Every line it writes ends in CRLF,
// whatever ending the part used.
TEST(Merge, LinesOfTheFourPartsInTurn) {
  // Encoded non-ASCII text, used to show that such bytes pass through the merge unchanged.
  const QByteArray gb = store::encodeText(QStringLiteral("中文页面"));
  struct Case {
    const char* name;
    std::array<QByteArray, 4> parts;
    QByteArray page;
    // True when part 1 still had lines but a later part had none. Trace for the shorter case: part
    // 1 has 3 lines, so 3 rounds give 12 lines; part 3 supplies only the 3rd, and empty lines take
    // its place at the 7th and 11th.
    bool readPastEnd;
  } cases[] = {
      {"part 1 empty: an empty page", {"", "a\r\n", "b\r\n", "c\r\n"}, "", false},
      {"two full rounds",
       {"1\r\n5\r\n", "2\r\n6\r\n", "3\r\n7\r\n", "4\r\n8\r\n"},
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n",
       false},
      {"part 2 longer: its extra lines are not used",
       {"1\r\n", "2\r\nextra\r\nmore\r\n", "3\r\n", "4\r\n"},
       "1\r\n2\r\n3\r\n4\r\n",
       false},
      {"part 3 shorter: empty lines where it ran out",
       {"1\r\n5\r\n9\r\n", "2\r\n6\r\n10\r\n", "3\r\n", "4\r\n8\r\n12\r\n"},
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\r\n8\r\n9\r\n10\r\n\r\n12\r\n",
       true},
      {"LF line ends and a last line without one",
       {"1\n5", "2\n6\n", "3\r\n7", "4\n8"},
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n",
       false},
      {"empty lines count as lines", {"\r\n\r\n", "\r\n\r\n", "\r\n\r\n", "\r\n\r\n"}, QByteArray("\r\n").repeated(8),
       false},
      {"undecodable bytes and a lone CR are kept as they are",
       {gb + "\r\n", QByteArray("\xff\xfe\x80\x00z", 5) + "\n", "a\rb\r\n", QByteArray("\x81\x30", 2) + "\r\n"},
       gb + "\r\n" + QByteArray("\xff\xfe\x80\x00z", 5) + "\r\na\rb\r\n" + QByteArray("\x81\x30", 2) + "\r\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case merges its own four byte arrays; no file is read.
    const Merged m = mergeParts(c.parts);
    EXPECT_EQ(m.page, c.page);
    EXPECT_EQ(m.readPastEnd, c.readPastEnd);
  }
}

namespace {

// A data root with a content folder and the page names of the jszx table built by samplePage with
// stem 1234. Each test gets a fresh root.
struct AssemblyRoot {
  testsupport::DataRoot root;
  QString content = root.path("cadrum");
  // Dereferenced without a check, so the jszx locator must exist.
  const TableLocator& t = *forTable("jszx");
  PageNames names = samplePage(t);
  // Writes or overwrites the four part files at their relative paths under the content folder.
  void writeParts(const std::array<QByteArray, 4>& parts) {
    for (int i = 0; i < 4; ++i) writeFile(content + "/" + names.parts[i].rel(), parts[i]);
  }
};

}  // namespace

TEST(Assembler, WritesThePageIntoItsReservedFolderOnly) {
  AssemblyRoot r;
  r.writeParts({"<html>\r\n</html>\r\n", "<body>\r\n", "text\r\n", "</body>\r\n"});
  const auto before = snapshot(r.content);

  PageAssembler a(r.content);
  const MergeResult m = a.gotofilefind(r.names);
  ASSERT_TRUE(m.written()) << m.message.toStdString();
  EXPECT_EQ(m.page.folder, r.content + "/" + r.t.pageFolder);
  EXPECT_EQ(m.page.name, r.names.page.name + ".htm");
  // Part 1 has two lines and the others one each, so the second round reads past their end.
  EXPECT_TRUE(m.readPastEnd);
  EXPECT_TRUE(m.message.isEmpty());
  // Round one gives the html, body, text and closing body lines. Round two gives the closing html
  // line and then three empty lines for parts 2 to 4.
  EXPECT_EQ(readFile(m.page.path()), QByteArray("<html>\r\n<body>\r\ntext\r\n</body>\r\n</html>\r\n\r\n\r\n\r\n"));
  EXPECT_EQ(a.temppage(), m.page);

  // The page (and its folder) is all that is new: no temporary file is left.
  auto after = snapshot(r.content);
  // The snapshot is keyed by relative path. After the new page file and its folder are dropped,
  // any leftover temporary file would make the maps differ.
  after.remove(r.t.pageFolder + "/" + m.page.name);
  after.remove(r.t.pageFolder);
  EXPECT_EQ(after, before);

  // A second assembly of the same page replaces it.
  r.writeParts({"x\r\n", "y\r\n", "z\r\n", "w\r\n"});
  // The same assembler writes again to the same place, and the content check reads the old path.
  ASSERT_TRUE(a.gotofilefind(r.names).written());
  EXPECT_EQ(readFile(m.page.path()), QByteArray("x\r\ny\r\nz\r\nw\r\n"));
}

TEST(Assembler, RefusalsWriteNothing) {
  AssemblyRoot r;
  r.writeParts({"1\r\n", "2\r\n", "3\r\n", "4\r\n"});
  // Files a damaged locator could name: the user file and another page.
  writeFile(r.content + "/5211098735/982612741317.htm", "user file\r\n");
  const PageNames good = r.names;
  struct Case {
    const char* name;
    std::function<void(PageNames&)> change;
    MergeResult::Status status;
  } cases[] = {
      {"a part missing", [](PageNames& n) { n.parts[2].name = "000000000000"; }, MergeResult::Status::MissingPart},
      {"page name of 11 digits", [](PageNames& n) { n.page.name.chop(1); }, MergeResult::Status::Damaged},
      {"page folder of 9 digits", [](PageNames& n) { n.page.folder.chop(1); }, MergeResult::Status::Damaged},
      {"part name of 11 digits", [](PageNames& n) { n.parts[0].name.chop(1); }, MergeResult::Status::Damaged},
      {"page outside the reserved folders, on the user file",
       [](PageNames& n) { n.page = {"5211098735", "982612741317"}; }, MergeResult::Status::Damaged},
      {"page is one of its parts", [](PageNames& n) { n.page = n.parts[1]; }, MergeResult::Status::Damaged},
      {"a part in a page folder, the page itself", [](PageNames& n) { n.parts[3] = n.page; },
       MergeResult::Status::Damaged},
      {"'..' in the page folder", [](PageNames& n) { n.page.folder = "../../tmp1"; }, MergeResult::Status::Damaged},
      {"absolute page folder", [](PageNames& n) { n.page.folder = "/tmp/xxxxx"; }, MergeResult::Status::Damaged},
      {"'..' in a part", [](PageNames& n) { n.parts[0] = {"..", "../../../lumtrace"}; },
       MergeResult::Status::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The snapshot covers the folder above the data root, so a write that escapes the root also
    // shows up.
    const auto before = snapshot(QFileInfo(r.root.root()).path());
    // Each case changes a fresh copy of the good names, so exactly one fault is present.
    PageNames n = good;
    c.change(n);
    // A fresh assembler per case, so temppage can only be set by this call.
    PageAssembler a(r.content);
    const MergeResult m = a.gotofilefind(n);
    EXPECT_EQ(m.status, c.status);
    EXPECT_FALSE(m.written());
    EXPECT_FALSE(a.temppage());
    if (c.status == MergeResult::Status::Damaged) {
      EXPECT_EQ(m.message, damagedMessage);
    }
    if (c.status == MergeResult::Status::MissingPart) {
      // The changed part is index 2, so both the file path and the message must name the third
      // part.
      EXPECT_TRUE(m.file.endsWith(n.parts[2].rel()));
      EXPECT_TRUE(m.message.contains(n.parts[2].name)) << m.message.toStdString();
    }
    EXPECT_EQ(snapshot(QFileInfo(r.root.root()).path()), before);
  }
}

TEST(Assembler, AFailedWriteNamesThePage) {
  AssemblyRoot r;
  r.writeParts({"1\r\n", "2\r\n", "3\r\n", "4\r\n"});
  // A plain file occupies the page folder's path, so the folder cannot be created and the write
  // fails.
  writeFile(r.content + "/" + r.t.pageFolder, "a file where the page folder belongs");
  PageAssembler a(r.content);
  const MergeResult m = a.gotofilefind(r.names);
  EXPECT_EQ(m.status, MergeResult::Status::WriteFailed);
  EXPECT_TRUE(m.message.contains(r.names.page.name)) << m.message.toStdString();
  EXPECT_FALSE(a.temppage());
}

// Pages are a cache: where the data root cannot be written they go to the
// same names under the cache root, with their picture folder; a refusal of
// the guard goes nowhere else.
TEST(Assembler, APageTheRootCannotTakeGoesToTheCache) {
  AssemblyRoot r;
  r.writeParts({"1\r\n", "2\r\n", "3\r\n", "4\r\n"});
  const QString pageFolder = r.content + "/" + r.t.pageFolder;
  // The picture folder named after the page with a .files suffix. The cache must receive a copy of
  // it.
  writeFile(pageFolder + "/" + r.names.page.name + ".files/pic.png", "png");
  // A folder where the page belongs: it cannot be written there.
  QDir().mkpath(r.content + "/" + r.names.page.rel());
  // The cache root lies beside the data root, not inside it, so the content snapshot ignores it.
  const QString cache = QFileInfo(r.root.root()).path() + "/cache/pages/root1";
  const auto before = snapshot(r.content);
  PageAssembler a(r.content, cache);
  const MergeResult m = a.gotofilefind(r.names);
  ASSERT_TRUE(m.written()) << m.message.toStdString();
  EXPECT_EQ(m.page.path(), cache + "/" + r.names.page.rel());
  EXPECT_EQ(readFile(m.page.path()), "1\r\n2\r\n3\r\n4\r\n");
  EXPECT_EQ(readFile(cache + "/" + r.t.pageFolder + "/" + r.names.page.name + ".files/pic.png"), "png");
  EXPECT_EQ(a.temppage(), m.page);
  // The content folder is unchanged, including its .files folder: the picture was copied, not
  // moved.
  EXPECT_EQ(snapshot(r.content), before);
  EXPECT_TRUE(a.killfilefun(m.page));
  EXPECT_FALSE(QFileInfo::exists(m.page.path()));

  // A link in the page's place is refused, not sent to the cache.
  QDir(r.content + "/" + r.names.page.rel()).removeRecursively();
  // A link at the page path pointing at part 1. Writing through it would overwrite that part.
  ASSERT_TRUE(QFile::link(r.content + "/" + r.names.parts[0].rel(), r.content + "/" + r.names.page.rel()));
  const MergeResult refused = a.gotofilefind(r.names);
  EXPECT_EQ(refused.status, MergeResult::Status::WriteFailed);
  // The link is reported as WriteFailed carrying the damaged text, and the cache is not used as a
  // fallback.
  EXPECT_TRUE(refused.message.contains(damagedMessage)) << refused.message.toStdString();
  EXPECT_FALSE(QFileInfo::exists(m.page.path()));
  EXPECT_EQ(readFile(r.content + "/" + r.names.parts[0].rel()), "1\r\n");
}

TEST(Assembler, OnlyItsOwnPageIsReplacedOrDeleted) {
  AssemblyRoot r;
  r.writeParts({"1\r\n", "2\r\n", "3\r\n", "4\r\n"});
  const QString blank = r.content + "/01.htm";
  writeFile(blank, "<html></html>\r\n");

  PageAssembler a(r.content);
  // With no page written, replacing succeeds and creates nothing; the page folder gets no snapshot
  // entry.
  EXPECT_TRUE(a.replaceTemppage(blank));  // nothing written yet: nothing to do
  EXPECT_EQ(snapshot(r.content).count(r.t.pageFolder), 0);

  // Another page in the same folder that this assembler did not write.
  const PagePlace other{r.content + "/" + r.t.pageFolder, "555555555555.htm"};
  writeFile(other.path(), "someone else's page");

  const MergeResult m = a.gotofilefind(r.names);
  ASSERT_TRUE(m.written());
  // The other page is in the same folder but was not written by this assembler, so deletion is
  // refused.
  EXPECT_FALSE(a.killfilefun(other));
  EXPECT_EQ(readFile(other.path()), QByteArray("someone else's page"));

  // The blank's bytes replace only this assembler's own page.
  EXPECT_TRUE(a.replaceTemppage(blank));
  EXPECT_EQ(readFile(m.page.path()), readFile(blank));
  EXPECT_EQ(readFile(other.path()), QByteArray("someone else's page"));

  // Another assembler did not write it either.
  PageAssembler stranger(r.content);
  // Ownership belongs to each assembler, so another instance on the same root cannot delete the
  // page.
  EXPECT_FALSE(stranger.killfilefun(m.page));
  EXPECT_TRUE(QFileInfo::exists(m.page.path()));

  EXPECT_TRUE(a.killfilefun(m.page));
  EXPECT_FALSE(QFileInfo::exists(m.page.path()));
  // Deleting the page clears temppage, so a second delete fails.
  EXPECT_FALSE(a.temppage());
  EXPECT_FALSE(a.killfilefun(m.page));

  // A missing blank page: the page goes, and the message names the blank.
  ASSERT_TRUE(a.gotofilefind(r.names).written());
  QString message;
  // When the blank is missing, the call fails, puts the blank's name in the message, and still
  // removes the page.
  EXPECT_FALSE(a.replaceTemppage(r.content + "/missing.htm", &message));
  EXPECT_TRUE(message.contains("missing.htm")) << message.toStdString();
  EXPECT_FALSE(QFileInfo::exists(m.page.path()));
  EXPECT_TRUE(QFileInfo::exists(other.path()));
}

// Escapes in list lines and columns: the lookup refuses them and not one
// file of the data root (or beside it) changes.
TEST(Assembler, EscapesInListLinesAndColumnsTouchNothing) {
  AssemblyRoot r;
  const auto page = displaytest::writePage(r.content, r.t, r.names, {4, 6}, {"1\r\n", "2\r\n", "3\r\n", "4\r\n"});
  writeFile(r.content + "/5211098735/982612741317.htm", "user file\r\n");
  const QString list1 = r.content + "/" + listFolder + "/" + r.t.listFile1;
  const QString list2 = r.content + "/" + listFolder + "/" + r.t.listFile2;
  // Dereferenced without a check; writePage has just created both list files.
  const QStringList good1 = *store::readLines(list1), good2 = *store::readLines(list2);

  struct Case {
    const char* name;
    QString line1, line2;  // replacing lines 4 and 6 ("" keeps them)
    std::function<void(Columns&)> change;
  } cases[] = {
      {"'..' folders in the first list line", "004../../../../../../../../../../../../..", "", {}},
      {"absolute path in the first list line", "004/etc/passwd/etc/passwd/etc/passwd/etc/pa", "", {}},
      {"backslash escape in the second list line", "", "006..\\..\\5211098735\\982612741317........", {}},
      {"'..' in hhh, the page name", "", "", [](Columns& c) { c.hhh = "/../../../5211098735/98261274131"; }},
      {"absolute hhh", "", "", [](Columns& c) { c.hhh = "/tmp/lumtrace-escape-test-page-x"; }},
      {"'..' in fff", "", "", [](Columns& c) { c.fff = "../../../../../../../../../"; }},
      {"'..' in eee", "", "", [](Columns& c) { c.eee = "../" + c.eee; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList l1 = good1, l2 = good2;
    if (!c.line1.isEmpty()) l1[3] = c.line1;
    if (!c.line2.isEmpty()) l2[5] = c.line2;
    store::writeLinesAtomic(list1, l1);
    store::writeLinesAtomic(list2, l2);
    Columns cols = page.columns;
    if (c.change) c.change(cols);
    const auto before = snapshot(QFileInfo(r.root.root()).path());

    const auto names = locatePage(r.content, r.t, cols);
    EXPECT_FALSE(names);
    // The list files were found and read, so the refusal comes from the edited content, not from a
    // missing file.
    EXPECT_NE(names.fault, Fault::MissingListFile);
    PageAssembler a(r.content);
    // This runs only if the lookup wrongly succeeds, so such a success still has to leave the
    // snapshot unchanged.
    if (names) a.gotofilefind(names.value);
    EXPECT_EQ(snapshot(QFileInfo(r.root.root()).path()), before);
  }
  // The same root with its own lines assembles the page.
  store::writeLinesAtomic(list1, good1);
  store::writeLinesAtomic(list2, good2);
  const auto names = locatePage(r.content, r.t, page.columns);
  ASSERT_TRUE(names);
  EXPECT_TRUE(PageAssembler(r.content).gotofilefind(names.value).written());
}
