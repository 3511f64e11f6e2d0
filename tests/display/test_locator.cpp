// The locator mapping: constants, names from valid material, refusals, the
// 10/12-digit guarantee, and the lookup through the list files.
#include <gtest/gtest.h>

#include <QSet>
#include <functional>
#include <random>

#include "store/locator.h"
#include "displayfixture.h"

using namespace store::locator;
using displaytest::samplePage;

namespace {

// True only when s has exactly n characters and each lies in the ASCII range '0' to '9'; a
// full-width digit or any other character that QChar::isDigit would accept still fails this range
// check.
bool digits(const QString& s, int n) {
  if (s.size() != n) return false;
  for (QChar c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Every guarantee of a successful mapping.
void expectSound(const TableLocator& t, const PageNames& n) {
  // A sound page lives in its table's own page folder. Each part's folder starts with the table's
  // type code and is never a page folder, and no part may equal the page, so a decoded part can
  // never take the page's place.
  EXPECT_TRUE(digits(n.page.folder, 10)) << n.page.folder.toStdString();
  EXPECT_TRUE(digits(n.page.name, 12)) << n.page.name.toStdString();
  EXPECT_EQ(n.page.folder, t.pageFolder);
  for (const FileName& p : n.parts) {
    EXPECT_TRUE(digits(p.folder, 10)) << p.folder.toStdString();
    EXPECT_TRUE(digits(p.name, 12)) << p.name.toStdString();
    EXPECT_EQ(p.folder[0], t.typeCode);
    EXPECT_FALSE(isPageFolder(p.folder));
    EXPECT_NE(p, n.page);
  }
}

}  // namespace

// Each of the eight tables with pages must be found by name and again by its prefix plus a
// six-character tail. Each table has two list files, and the set must end with sixteen distinct
// names, so no two tables share a list file.
TEST(Locator, TablesListFilesAndPageFolders) {
  const QStringList withPages = {"jszx", "slzx", "xmzx", "fazx", "mkzx", "jqzx", "study", "cjxt"};
  QSet<QString> listFiles;
  for (const QString& table : withPages) {
    SCOPED_TRACE(table.toStdString());
    const TableLocator* t = forTable(table);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(forCode(t->prefix + "010001"), t);
    EXPECT_TRUE(t->typeCode.isDigit());
    for (const QString& f : {t->listFile1, t->listFile2}) {
      // chopped(4) drops the four characters of ".htm", leaving the stem that must be twelve
      // digits.
      EXPECT_TRUE(digits(f.chopped(4), 12) && f.endsWith(".htm")) << f.toStdString();
      listFiles.insert(f);
    }
    EXPECT_TRUE(isPageFolder(t->pageFolder));
  }
  EXPECT_EQ(listFiles.size(), 16);
  EXPECT_EQ(pageTables().size(), 8u);
  // The record opener's four shared type code.
  EXPECT_EQ(forTable("jszx")->typeCode, forTable("fazx")->typeCode);
  EXPECT_EQ(forTable("slzx")->typeCode, forTable("xmzx")->typeCode);
  // Names outside the eight tables, and codes whose start matches no prefix, give null rather than
  // some default locator; the empty string is refused both ways.
  for (const char* none : {"jmzx", "spzx", "ymzx", "manth", ""}) EXPECT_EQ(forTable(none), nullptr) << none;
  for (const char* code : {"22013111", "10267101", "10268101", "901110", "10264", ""})
    EXPECT_EQ(forCode(code), nullptr) << code;

  // The page folders are folders of their own, none of the data root's.
  testsupport::DataRoot root;
  for (const QString& f : pageFolders()) {
    EXPECT_TRUE(digits(f, 10));
    EXPECT_FALSE(QFileInfo::exists(root.path("cadrum/" + f))) << f.toStdString();
  }
}

// Round trip for every table. encodePage turns sample names and the line numbers {17, 40213} into
// four columns and two list lines. lineNumbers reads both numbers back from the columns alone, and
// pageNames rebuilds the same page and parts from columns plus list lines.
TEST(Locator, MaterialNamesItsFilesBothWays) {
  for (const TableLocator& t : pageTables()) {
    SCOPED_TRACE(t.table.toStdString());
    const PageNames names = samplePage(t, "7031");
    const auto m = encodePage(t, names, {17, 40213}, 5);
    ASSERT_TRUE(m);
    // The widths come out the same for every table: eee 53, ggg 52, fff 25 and hhh 28 characters,
    // and 39 for each list line.
    EXPECT_EQ(m->columns.eee.size(), 53);
    EXPECT_EQ(m->columns.ggg.size(), 52);
    EXPECT_EQ(m->columns.fff.size(), 25);
    EXPECT_EQ(m->columns.hhh.size(), 28);
    EXPECT_EQ(m->line1.size(), 39);
    EXPECT_EQ(m->line2.size(), 39);
    const auto lines = lineNumbers(m->columns);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines.value.first, 17);
    EXPECT_EQ(lines.value.second, 40213);
    const auto got = pageNames(t, m->columns, m->line1, m->line2);
    ASSERT_TRUE(got);
    EXPECT_EQ(got.value.page, names.page);
    EXPECT_EQ(got.value.parts, names.parts);
    expectSound(t, got.value);
    // Characters past those read change nothing.
    Columns longer = m->columns;
    longer.eee += "../x";
    longer.hhh += "/etc";
    EXPECT_EQ(pageNames(t, longer, m->line1 + "../..", m->line2 + "abc").value.page, names.page);
  }

  // Media names decode from the columns alone. Folder, name and extension must come back equal,
  // and fileName() joins name and extension with one dot.
  struct Media {
    const char* name;
    MediaFile file;
  } media[] = {
      {"jpg picture", {"5999282828", "220131110001", "jpg"}},
      {"png picture", {"1234567890", "000000000001", "png"}},
      {"gif picture", {"0000000001", "999999999999", "gif"}},
      {"mkv video", {"8765653231", "102671010001", "mkv"}},
      {"ogv video", {"8765653231", "102671010002", "ogv"}},
      {"mpg video", {"8765653231", "102671010003", "mpg"}},
      {"mov video", {"8765653231", "102671010004", "mov"}},
  };
  for (const Media& c : media) {
    SCOPED_TRACE(c.name);
    const auto cols = encodeMedia(c.file, 9);
    ASSERT_TRUE(cols);
    const auto got = mediaFile(*cols);
    ASSERT_TRUE(got);
    EXPECT_EQ(got.value, c.file);
    EXPECT_EQ(got.value.fileName(), c.file.name + "." + c.file.extension);
  }
  // Letters that the digit table does not have cannot be encoded.
  for (const char* ext : {"htm", "exe", "mp4", "jp", "jpeg"})
    EXPECT_FALSE(encodeMedia({"5999282828", "220131110001", ext})) << ext;
}

// Each case damages one piece of a valid jqzx page. Only an empty eee or an empty first list line
// counts as NoPage; every other damage, including an empty second line, is Damaged.
TEST(Locator, MaterialThatGivesNoNames) {
  const TableLocator& t = *forTable("jqzx");
  const auto good = *encodePage(t, samplePage(t), {3, 8});
  // Positions are 1-based, so setAt(s, 6, 'a') replaces s[5]; the string is taken by value and the
  // changed copy is returned.
  auto setAt = [](QString s, int pos, QChar c) {
    s[pos - 1] = c;
    return s;
  };
  struct Case {
    const char* name;
    std::function<void(Columns&, QString& line1, QString& line2)> change;
    Fault fault;
  } cases[] = {
      {"empty eee: no page", [](Columns& c, QString&, QString&) { c.eee.clear(); }, Fault::NoPage},
      {"empty first list line: no page", [](Columns&, QString& l1, QString&) { l1.clear(); }, Fault::NoPage},
      {"empty second list line", [](Columns&, QString&, QString& l2) { l2.clear(); }, Fault::Damaged},
      {"eee too short for its line number", [](Columns& c, QString&, QString&) { c.eee.truncate(48); },
       Fault::Damaged},
      {"ggg too short for its line number", [](Columns& c, QString&, QString&) { c.ggg.truncate(47); },
       Fault::Damaged},
      {"fff one short", [](Columns& c, QString&, QString&) { c.fff.chop(1); }, Fault::Damaged},
      {"hhh one short: page name of 11", [](Columns& c, QString&, QString&) { c.hhh.chop(1); }, Fault::Damaged},
      {"first list line one short: folder of 9", [](Columns&, QString& l1, QString&) { l1.chop(1); },
       Fault::Damaged},
      {"second list line one short", [](Columns&, QString&, QString& l2) { l2.chop(1); }, Fault::Damaged},
      {"letter in a line-number digit of eee", [&](Columns& c, QString&, QString&) { c.eee = setAt(c.eee, 6, 'a'); },
       Fault::Damaged},
      {"dot in the page name", [&](Columns& c, QString&, QString&) { c.hhh = setAt(c.hhh, 28, '.'); },
       Fault::Damaged},
      {"slash in a part name tail", [&](Columns& c, QString&, QString&) { c.fff = setAt(c.fff, 25, '/'); },
       Fault::Damaged},
      {"full-width digit in a part folder",
       [&](Columns&, QString& l1, QString&) { l1 = setAt(l1, 10, QChar(0xFF15)); }, Fault::Damaged},
      {"'..' in a part folder", [](Columns&, QString& l1, QString&) { l1.replace(3, 9, "../../../"); },
       Fault::Damaged},
      {"absolute folder in a list line", [](Columns&, QString& l1, QString&) { l1.replace(3, 9, "/etc/xyz/"); },
       Fault::Damaged},
      {"line of another number (shifted list file)",
       [](Columns&, QString& l1, QString&) { l1.replace(0, 3, "004"); }, Fault::Damaged},
      {"part folder is the page folder: the page would be a part",
       [&](Columns&, QString& l1, QString&) { l1.replace(3, 9, t.pageFolder.mid(1)); }, Fault::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from fresh copies of the good material, so one case's damage never carries
    // into the next.
    Columns cols = good.columns;
    QString l1 = good.line1, l2 = good.line2;
    c.change(cols, l1, l2);
    const auto got = pageNames(t, cols, l1, l2);
    EXPECT_EQ(got.fault, c.fault);
    EXPECT_FALSE(got);
  }

  // Blanking position 33 turns jpg into jg with no fault, so a blank extension place is skipped
  // rather than refused. Replacing positions 11, 33 and 53 leaves no extension digit at all, and
  // that is Damaged.
  const Columns media = *encodeMedia({"5999282828", "220131110001", "jpg"});
  struct MediaCase {
    const char* name;
    std::function<void(Columns&)> change;
    Fault fault;
    QString extension;
  } mediaCases[] = {
      {"empty eee: no file", [](Columns& c) { c.eee.clear(); }, Fault::NoPage, ""},
      {"a blank in an extension place adds nothing", [&](Columns& c) { c.eee = setAt(c.eee, 33, ' '); },
       Fault::None, "jg"},
      {"no extension digit at all",
       [&](Columns& c) { c.eee = setAt(setAt(setAt(c.eee, 11, ' '), 33, '.'), 53, '/'); }, Fault::Damaged, ""},
      {"eee without its last extension place", [](Columns& c) { c.eee.chop(1); }, Fault::Damaged, ""},
      {"'..' in the folder", [&](Columns& c) { c.eee = setAt(setAt(c.eee, 2, '.'), 5, '.'); }, Fault::Damaged, ""},
      {"ggg too short: name of 11", [](Columns& c) { c.ggg.chop(1); }, Fault::Damaged, ""},
      {"slash in the name", [&](Columns& c) { c.ggg = setAt(c.ggg, 1, '/'); }, Fault::Damaged, ""},
  };
  for (const MediaCase& c : mediaCases) {
    SCOPED_TRACE(c.name);
    Columns cols = media;
    c.change(cols);
    const auto got = mediaFile(cols);
    EXPECT_EQ(got.fault, c.fault);
    // The extension is compared only when decoding succeeded; refused cases carry an empty
    // expected extension that is never read.
    if (got) {
      EXPECT_EQ(got.value.extension, c.extension);
    }
  }
}

// Random damage to valid material: whatever comes out is 10 or 12 digits,
// the page lies in its reserved folder and no part in one.
TEST(Locator, EveryNameThatComesOutIsTenOrTwelveDigits) {
  // The fixed seed makes all 4000 rounds repeat identically, so any failure shows up again on the
  // next run.
  std::mt19937 rng(20240611);
  const QString alphabet = QStringLiteral("0123456789./\\ a中:");
  // kind draws one of six: 0 keeps the string whole, 1 cuts it to a random prefix (possibly
  // empty), and 2 to 5 overwrite one to three random characters. That makes two thirds of the
  // damage substitutions from a mix of digits, separators, a blank, a letter, a non-ASCII
  // character and a colon.
  auto damage = [&](QString s) {
    std::uniform_int_distribution<int> kind(0, 5);
    switch (kind(rng)) {
      case 0:
        return s;
      case 1:
        return s.left(std::uniform_int_distribution<int>(0, s.size())(rng));
      default: {
        const int n = std::uniform_int_distribution<int>(1, 3)(rng);
        // The isEmpty test stops substitution on an empty string, where the index range 0..size-1
        // would be empty.
        for (int i = 0; i < n && !s.isEmpty(); ++i)
          s[std::uniform_int_distribution<int>(0, s.size() - 1)(rng)] =
              alphabet[std::uniform_int_distribution<int>(0, alphabet.size() - 1)(rng)];
        return s;
      }
    }
  };
  int pages = 0, refused = 0, media = 0;
  for (int round = 0; round < 4000; ++round) {
    // The tables rotate with the round. The sample stem is round mod 10000, padded to four digits,
    // and the line numbers run 1..500 and 1..700, so each table meets many different inputs.
    const TableLocator& t = pageTables()[round % pageTables().size()];
    const auto m = *encodePage(t, samplePage(t, QStringLiteral("%1").arg(round % 10000, 4, 10, QChar('0'))),
                               {round % 500 + 1, round % 700 + 1}, round);
    // Each column and each list line is damaged on its own, so one round can mix intact and
    // damaged pieces.
    Columns c{damage(m.columns.eee), damage(m.columns.fff), damage(m.columns.ggg), damage(m.columns.hhh)};
    const auto got = pageNames(t, c, damage(m.line1), damage(m.line2));
    if (got) {
      ++pages;
      expectSound(t, got.value);
    } else {
      ++refused;
    }
    // The same damaged page columns also go to mediaFile. Anything it decodes must still be a
    // ten-digit folder and a twelve-digit name, with one to three extension letters drawn only
    // from those of jpg, png, gif, mkv, ogv, mpg and mov.
    const auto file = mediaFile(c);
    if (file) {
      ++media;
      EXPECT_TRUE(digits(file.value.folder, 10));
      EXPECT_TRUE(digits(file.value.name, 12));
      EXPECT_TRUE(file.value.extension.size() >= 1 && file.value.extension.size() <= 3);
      for (QChar l : file.value.extension) EXPECT_TRUE(QStringLiteral("pjgnifovmk").contains(l));
    }
  }
  // These lower bounds make sure both outcomes really occur, so the soundness checks are not run
  // on an empty set.
  EXPECT_GT(pages, 100);
  EXPECT_GT(refused, 100);
  EXPECT_GT(media, 100);
}

// The page and its list files are written through writePage with lines {5, 2}. locatePage must
// then read both list lines from disk itself and reach the same names.
TEST(Locator, LookupReadsTheTwoListLines) {
  testsupport::DataRoot root;
  const QString content = root.path("cadrum");
  const TableLocator& t = *forTable("slzx");
  const auto page = displaytest::writePage(content, t, samplePage(t), {5, 2}, {"a\r\n", "b\r\n", "c\r\n", "d\r\n"});
  const auto got = locatePage(content, t, page.columns);
  ASSERT_TRUE(got);
  EXPECT_EQ(got.value.parts, page.names.parts);
  EXPECT_EQ(got.value.page, page.names.page);
  // The content path joins the content root, the table's page folder and the twelve-digit page
  // name with .htm.
  EXPECT_EQ(*contentPath(content, got.value.page), content + "/" + t.pageFolder + "/" + page.names.page.name + ".htm");

  // A first line past the end of its file: no page, and no message.
  Columns past = page.columns;
  past.eee = encodePage(t, samplePage(t), {900, 2})->columns.eee;
  EXPECT_EQ(locatePage(content, t, past).fault, Fault::NoPage);

  // A missing list file is named.
  QFile::remove(content + "/" + listFolder + "/" + t.listFile2);
  // Only listFile2 is removed, which shows the second list file is opened as well. The fault's
  // file field carries its path.
  const auto missing = locatePage(content, t, page.columns);
  EXPECT_EQ(missing.fault, Fault::MissingListFile);
  EXPECT_TRUE(missing.file.endsWith(listFolder + "/" + t.listFile2)) << missing.file.toStdString();
}
