/*
 * Checks the personal store's free functions against a fixture database filled through
 * personaltest::Store. The areas covered are mapping a path to its extension, kind, import class
 * and title; choosing the next resource code under a category; searching text with and without the
 * built index; and listing categories, resources and stored files. Each test builds its own Store
 * and adds categories (Cat) and resources (Res). Some tests also edit rows with raw SQL to reach
 * states add cannot make. Table cases carry a why text that is streamed into every failed
 * expectation, so a failure names the rule it broke.
 */
#include <gtest/gtest.h>

#include "personal/store.h"
#include "personalfixture.h"

using namespace personal;
using personaltest::Cat;
using personaltest::Res;

// Each case sends the path through extensionOf, then passes only that extension to typeres and
// ressavehow. Kind and import class are therefore checked as functions of the extension alone,
// while titleFromPath gets the whole path.
TEST(PersonalStore, KindAndImportClassByExtension) {
  struct Case {
    const char* path;
    const char* ext;
    // A nullptr kind means typeres must return std::nullopt, not an empty string.
    const char* kind;  // nullptr: none
    const char* importClass;
    const char* title;
    const char* why;
  } cases[] = {
      {"/pics/IMG.JPG", "jpg", "11", "2", "IMG", "upper case is the same extension"},
      {"/pics/photo.jpeg", "jpeg", nullptr, "5", "photo", "four letters: the extension after the dot, no kind"},
      {"/web/a.html", "html", nullptr, "5", "a", "html is not htm"},
      {"/docs/report.doc", "doc", "1", "1", "report", "a Word document"},
      {"/docs/REPORT.DOC", "doc", "1", "1", "REPORT", "case-blind, not class 5"},
      {"/cfg/set.ini", "ini", nullptr, "1", "set", "an ini file is read as a document"},
      {"/v/clip.avi", "avi", "2", "3", "clip", "a video"},
      {"/v/clip.rm", "rm", "2", "4", "clip", "two letters"},
      {"/s/a.mp3", "mp3", "3", "5", "a", "sound"},
      {"/p/a.pdf", "pdf", "5", "4", "a", "pdf"},
      {"/pics/a.b/photo", "", nullptr, "5", "photo", "a dot in a folder name is no extension"},
      {"C:\\pics\\a.b\\photo.gif", "gif", "11", "2", "photo", "backslashes separate"},
      {"noext", "", nullptr, "5", "noext", "no dot at all"},
  };
  for (const Case& c : cases) {
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(extensionOf(path), QString::fromUtf8(c.ext)) << c.why;
    // The expected optional is built per case: a null kind compares against std::nullopt, and any
    // other kind against its text.
    EXPECT_EQ(typeres(extensionOf(path)), c.kind ? std::optional<QString>(QString::fromUtf8(c.kind)) : std::nullopt) << c.why;
    EXPECT_EQ(ressavehow(extensionOf(path)), QString::fromUtf8(c.importClass)) << c.why;
    // The title is the part after the last slash or backslash with its extension dropped, so
    // "C:\\pics\\a.b\\photo.gif" gives "photo" and "/pics/a.b/photo" keeps "photo" whole.
    EXPECT_EQ(titleFromPath(path), QString::fromUtf8(c.title)) << c.why;
  }
}

// A code is the picked category code followed by a four-digit serial starting at 1001. For
// example, picking 0100010001 first gives 01000100011001. The cases share one store and run in
// order, so each before step changes what later cases see. The two resources added in the second
// case are why the rename case still expects serial 1003.
TEST(PersonalStore, NextCodeFollowsTheCategoryCodeNotItsName) {
  personaltest::Store s;
  s.add({Cat{"01", "资料"}, Cat{"010001", "文档"}, Cat{"0100010001", "同名"}, Cat{"0100010002", "同名"},
         Cat{"0100011001", "占用"}, Cat{"010002", "满"}});
  struct Case {
    const char* why;
    std::function<void()> before;
    const char* picked;
    // An empty code means refused; the loop also checks that a refusal carries a non-empty reason
    // and a success carries an empty one.
    const char* code;  // "" refused
  } cases[] = {
      {"the first resource", [] {}, "0100010001", "01000100011001"},
      {"after two stored",
       [&] { s.add({Res{"01000100011001", "a", "文档"}, Res{"01000100011002", "b", "文档"}}); }, "0100010001",
       "01000100011003"},
      {"a category of the same name starts its own serials", [] {}, "0100010002", "01000100021001"},
      {"after a rename the serials go on",
       [&] { s.db->exec(QStringLiteral("update pertype set type = '改名' where numall = '0100010001'")); }, "0100010001",
       "01000100011003"},
      {"a serial a sub-category holds is passed over", [] {}, "010001", "0100011002"},
      {"past 9999 refused", [&] { s.add({Res{"0100029999", "z", "满"}}); }, "010002", ""},
      {"an empty category refused", [] {}, "", ""},
      {"an unknown category refused", [] {}, "0100019999", ""},
  };
  // Each before lambda that captures s by reference mutates the shared store ahead of its case.
  for (const Case& c : cases) {
    c.before();
    // Category 010001 has the sub-category 0100011001, which holds serial 1001 at that level, so
    // its next code is 0100011002. Storing 0100029999 under 010002 leaves no serial below 10000,
    // so 010002 is refused.
    const NextCode n = nextrescode(*s.db, QString::fromUtf8(c.picked));
    EXPECT_EQ(n.code, QString::fromUtf8(c.code)) << c.why;
    EXPECT_EQ(n.reason.isEmpty(), *c.code != 0) << c.why;
  }
  // The new code's file already there: refused, not overwritten.
  const NextCode n = nextrescode(*s.db, QStringLiteral("0100010002"), [](const QString& code) {
    return code == QLatin1String("01000100021001");
  });
  EXPECT_TRUE(n.code.isEmpty());
}

// Results are expected in ascending code order. The same cases run first as a plain scan and then
// through the index.
TEST(PersonalStore, SearchTakesTheTextLiterallyAndTheIndexGivesTheScansRows) {
  personaltest::Store s;
  s.add({Res{"0100011001", "PHP 变量", "a", "1", "", "变量以美元符号开头"},
         Res{"0100011002", "it's 100%", "a", "1", "", "apostrophe and percent"},
         Res{"0100011003", "a_b", "a", "1", "", "underscore"},
         Res{"0100011004", "只有标题", "a", "1", "", ""},
         Res{"0100011005", "美元", "a", "1", "", "MixedCase Text"},
         Res{"0100010998", "", "a", "1", "", "只有正文无题"}, Res{"0100010999", "", "a", "1", "", ""}});
  // Raw SQL sets the text (mark) or title (name) to NULL, which add cannot do. After this,
  // 0100011004 has only a title, 0100010998 only text, and 0100010999 neither, so 0100010999
  // appears in no result, not even the empty search.
  s.db->exec(QStringLiteral("update percode set mark = null where xxbh in ('0100011004', '0100010999')"));
  s.db->exec(QStringLiteral("update percode set name = null where xxbh in ('0100010998', '0100010999')"));
  struct Case {
    const char* text;
    std::vector<const char*> codes;
    const char* why;
  } cases[] = {
      {"  变量 ", {"0100011001"}, "trimmed"},
      {"",
       {"0100010998", "0100011001", "0100011002", "0100011003", "0100011004", "0100011005"},
       "empty lists every resource with a text or a title, one without a title too"},
      {"无题", {"0100010998"}, "a text without a title"},
      {"it's", {"0100011002"}, "an apostrophe is text"},
      {"100%", {"0100011002"}, "a percent sign is text"},
      {"a_b", {"0100011003"}, "an underscore is text"},
      {"美元", {"0100011001", "0100011005"}, "text or title"},
      {"mixedcase", {"0100011005"}, "letters compare as LIKE does"},
      {"无此内容", {}, "nothing"},
  };
  // The indexed round adds 0100011006 after buildIndex, so the index must also answer from rows
  // changed since the build.
  for (bool indexed : {false, true}) {
    if (indexed) store::buildIndex(*s.db, indexTables());
    // A row added after the build is found through the changed rows.
    if (indexed) s.add({Res{"0100011006", "新加的变量", "a", "1", "", "x"}});
    for (const Case& c : cases) {
      std::vector<QString> want;
      for (const char* code : c.codes) want.push_back(QString::fromLatin1(code));
      // That row's code sorts last, so it is appended to the expected list for every text
      // containing 变量 and for the empty text.
      if (indexed && (std::string(c.text).find("变量") != std::string::npos || !*c.text)) want.push_back("0100011006");
      std::vector<QString> got;
      // "mixedcase" finding "MixedCase Text" shows ASCII letters compare case-blind, as LIKE does.
      for (const Hit& h : search(*s.db, QString::fromUtf8(c.text), indexed)) got.push_back(h.xxbh);
      EXPECT_EQ(got, want) << c.why << (indexed ? " (index)" : " (scan)");
    }
  }
}

// Values an outside tool wrote: the live search through the index answers
// what the plain query answers, and refuses what it cannot answer alike.
TEST(PersonalStore, TheIndexAnswersWhatThePlainQueryAnswersForOutsideValues) {
  personaltest::Store s;
  s.add({Res{"0100011001", "普通", "a", "1", "", "数组变量"}, Res{"0100011002", "块", "a", "1", "", ""},
         Res{"0100011003", "越界", "a", "1", "", ""}, Res{"0100011004", "空字符", "a", "1", "", ""},
         Res{"0100011005", "块标题", "a", "1", "", "正文"}});
  // A text stored as a blob (LIKE never matches one), a code point past
  // U+10FFFF (LIKE reads it as itself, no keyword holds it), a NUL (LIKE
  // reads up to it), a title as a blob.
  s.db->exec(QStringLiteral("update percode set mark = x'e695b0e7bb84e58f98e9878f' where xxbh = '0100011002'"));
  // The cast keeps these bytes stored as text rather than as a blob.
  s.db->exec(QStringLiteral("update percode set mark = cast(x'f4908080e695b0e7bb84' as text) where xxbh = '0100011003'"));
  s.db->exec(QStringLiteral("update percode set mark = '数组' || char(0) || '之后的字' where xxbh = '0100011004'"));
  s.db->exec(QStringLiteral("update percode set name = x'e6a087e9a298' where xxbh = '0100011005'"));
  // The index is built after the raw updates, and checkIndex must report it current. The
  // comparisons therefore test how the index reads these values, not stale rows.
  store::buildIndex(*s.db, indexTables());
  ASSERT_TRUE(store::checkIndex(*s.db, indexTables()).current);
  struct Case {
    const char* why;
    QString text;
    // The refused text is a fragment expected inside the reason of the store::Error that both
    // search paths throw.
    const char* refused;  // a part of the reason; nullptr: answered
  } cases[] = {
      {"a blob's bytes are no text", QStringLiteral("组变"), nullptr},
      {"a blob title is no title", QStringLiteral("标题"), nullptr},
      {"past U+10FFFF is not U+FFFD", QString(QChar(0xFFFD)) + QStringLiteral("数"), nullptr},
      {"past U+10FFFF, four characters", QString(QChar(0xFFFD)) + QStringLiteral("数组"), nullptr},
      {"the text before a NUL", QStringLiteral("数组"), nullptr},
      {"the text after a NUL", QStringLiteral("之后"), nullptr},
      {"a NUL in the text searched for", QStringLiteral("数组") + QChar(0) + QStringLiteral("之后"), "空字符"},
      {"over the pattern limit", QString(store::kLikePatternLimit, QChar('a')), "太长"},
      {"over the limit by its escapes", QString(store::kLikePatternLimit / 2, QChar('%')), "太长"},
  };
  for (const Case& c : cases) {
    // Twice: a search that works once is not enough.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(c.why);
      std::vector<QString> plain, indexed;
      QString plainError, indexError;
      // Each path's store::Error is caught separately so the reasons can be compared as well as
      // the rows. A path that throws leaves its vector empty and its reason set.
      try {
        for (const Hit& h : search(*s.db, c.text, false)) plain.push_back(h.xxbh);
      } catch (const store::Error& e) {
        plainError = e.reason;
      }
      try {
        for (const Hit& h : search(*s.db, c.text, true)) indexed.push_back(h.xxbh);
      } catch (const store::Error& e) {
        indexError = e.reason;
      }
      EXPECT_EQ(indexed, plain);
      EXPECT_EQ(indexError, plainError);
      // A refusal must match the expected fragment; an answered case must leave the index reason
      // empty.
      if (c.refused) EXPECT_TRUE(indexError.contains(QString::fromUtf8(c.refused))) << indexError.toStdString();
      else EXPECT_TRUE(indexError.isEmpty()) << indexError.toStdString();
    }
  }
  // The answers themselves: the plain text is found, the rest is not.
  std::vector<QString> found;
  // 0100011001 is found by its text, 0100011004 by the text before its NUL, and 0100011003 despite
  // the code point stored ahead of its text. The blob 0100011002 is not found.
  for (const Hit& h : search(*s.db, QStringLiteral("数组"), true)) found.push_back(h.xxbh);
  EXPECT_EQ(found, (std::vector<QString>{"0100011001", "0100011003", "0100011004"}));
}

TEST(PersonalStore, ListsAndLookups) {
  personaltest::Store s;
  // Cat fields after code and name feed the ordering fields (numtype, perorder) named in the
  // messages below. 010003 has a null name, and 0100010001 is a level-3 code.
  s.add({Cat{"01", "资料", "", "01"}, Cat{"010002", "乙", "2", "0002"}, Cat{"010001", "甲", "1", "0001"},
         Cat{"010003", nullptr, "0", "0003"}, Cat{"0100010001", "下级"}});
  std::vector<QString> big;
  for (const Category& c : bigCategories(*s.db)) big.push_back(c.numall);
  // bigCategories returns the six-character codes ordered by perorder 0001 then 0002, leaving out
  // the nameless 010003.
  EXPECT_EQ(big, (std::vector<QString>{"010001", "010002"})) << "by perorder, a category without a name left out";
  std::vector<QString> browser;
  for (const Category& c : browserCategories(*s.db)) browser.push_back(c.numall);
  // browserCategories also omits the nameless 010003 and the level-3 0100010001.
  EXPECT_EQ(browser, (std::vector<QString>{"01", "010002", "010001"})) << "levels 1 and 2 by numtype, highest first";
  // The seventh Res field is the attention value that ranks 长码 first in the All list.
  s.add({Res{"0100011001", "短码", "甲"}, Res{"01000100011001", "长码", "甲", "1", "甲/x.htm", "", 2}, Res{"0100010", "八位", "甲"}});
  const List all = loadList(*s.db, ListQuery::All);
  // The seven-character code 0100010 is left out of All but counted by Everything, which returns
  // three rows.
  ASSERT_EQ(all.rows.size(), 2u) << "codes of 8 characters or fewer are not listed";
  // All and Follow return different column sets: twelve headers and nine.
  EXPECT_EQ(all.headers.size(), 12);
  EXPECT_EQ(all.rows[0].cells[kColName], "长码") << "by attention";
  EXPECT_EQ(all.rows[0].cells[kColMark], "") << "the list reads no text";
  const List follow = loadList(*s.db, ListQuery::Follow, QStringLiteral("长"));
  ASSERT_EQ(follow.rows.size(), 1u);
  EXPECT_EQ(follow.headers.size(), 9);
  EXPECT_EQ(loadList(*s.db, ListQuery::Everything).rows.size(), 3u);
  // resourceByCode trims the surrounding spaces; a category code yields no value.
  EXPECT_EQ(resourceByCode(*s.db, QStringLiteral(" 01000100011001 "))->name, "长码");
  EXPECT_FALSE(resourceByCode(*s.db, QStringLiteral("010001")).has_value());
  // A stored path stays inside the personal folder.
  EXPECT_TRUE(storedFile(s.g.roots, QStringLiteral("甲/x.htm")).has_value());
  EXPECT_FALSE(storedFile(s.g.roots, QStringLiteral("../../etc/passwd")).has_value());
  EXPECT_FALSE(storedFile(s.g.roots, QString()).has_value());
}
