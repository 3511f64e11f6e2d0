// The search index: the grams a text gives, the MATCH text of a keyword,
// and when the index counts as present and current.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QRandomGenerator>

#include "search/executor.h"
#include "searchfixture.h"
#include "store/textindex.h"

namespace {

QList<QByteArray> grams(const char* utf8) { return search::gramTokens(QByteArray(utf8)); }

struct Indexed {
  testsupport::DataRoot root;
  std::unique_ptr<store::Database> db;
  Indexed() {
    searchtest::addGenerated(root.builder(), 300, 9);
    db = searchtest::openContent(root);
  }
};

}  // namespace

TEST(TextIndex, GramsOfAText) {
  struct Case {
    const char* why;
    QByteArray text;
    QList<QByteArray> want;
    bool singles = false;  // as the title tables index it
  } cases[] = {
      {"grams of two to four, A-Z folded", "AbCd", {"ab", "abc", "abcd", "bc", "bcd", "cd"}},
      {"each distinct gram once", "aaaaa", {"aa", "aaa", "aaaa"}},
      {"other letters keep their case", "ÄB", {"Äb"}},
      {"blanks and LIKE's special characters are characters", "a_ %", {"a_", "a_ ", "a_ %", "_ ", "_ %", " %"}},
      {"one character gives nothing", "数", {}},
      {"Chinese", "数组和", {"数组", "数组和", "组和"}},
      // A stray continuation byte is a character of its own (U+0080 here),
      // as SQLite's LIKE reads it.
      {"bytes that are no UTF-8", QByteArray("\x80" "ab", 3), {"\xC2\x80" "a", "\xC2\x80" "ab", "ab"}},
      {"a title's one character is a token", "数", {"数"}, true},
      {"a title's each distinct character once, A-Z folded", "AbA", {"a", "ab", "aba", "b", "ba"}, true},
      // LIKE reads a value up to its first NUL.
      {"nothing after a NUL", QByteArray("ab\0cd", 5), {"ab"}},
      // Past U+10FFFF LIKE keeps the code point: no keyword holds it.
      {"no gram holds a code point past U+10FFFF", QByteArray("a\xF4\x90\x80\x80" "bc", 7), {"bc"}},
  };
  for (const Case& c : cases) EXPECT_EQ(search::gramTokens(c.text, c.singles), c.want) << c.why;
  EXPECT_EQ(grams("").size(), 0);
}

TEST(TextIndex, MatchTextOfAKeyword) {
  struct Case {
    const char* keyword;
    const char* match;
  } cases[] = {
      {"", ""},
      {"数", ""},
      {"数组", "\"数组\""},
      {"AB", "\"ab\""},
      {"abc", "\"abc\""},
      {"abab", "\"abab\""},
      {"a\"b", "\"a\"\"b\""},
      {"abcab", "\"abca\" AND \"bcab\""},
      {"ababab", "\"abab\" AND \"baba\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(search::gramMatch(QString::fromUtf8(c.keyword)), QString::fromUtf8(c.match)) << c.keyword;
  // The title tables take one character too; the rest as above.
  const Case titles[] = {
      {"", ""}, {"数", "\"数\""}, {"A", "\"a\""}, {"\"", "\"\"\"\""}, {"数组", "\"数组\""}, {"ababa", "\"abab\" AND \"baba\""},
  };
  for (const Case& c : titles)
    EXPECT_EQ(search::titleGramMatch(QString::fromUtf8(c.keyword)), QString::fromUtf8(c.match)) << c.keyword;
}

// A long keyword asks for a few of its grams: every text that holds the
// keyword holds them all, and the fewer terms the cheaper the look-up.
TEST(TextIndex, TheGramsALongKeywordAsksFor) {
  struct Case {
    const char* why;
    QString keyword;
    int most;
    QStringList want;
  } cases[] = {
      {"four characters or fewer ask for themselves, not for grams", "abcd", 12, {}},
      {"up to most + 3 characters: every distinct gram, in order", "abcdef", 3, {"abcd", "bcde", "cdef"}},
      {"a repeated gram once", "ababab", 3, {"abab", "baba"}},
      {"A-Z folded as LIKE folds them", "ABCDE", 3, {"abcd", "bcde"}},
      {"one from each stretch, spread over the keyword", "abcdefghijklmnopqrst", 4, {"abcd", "efgh", "ijkl", "mnop"}},
      {"each stretch gives one, however rare another's grams", "abcdefgh;;;;;;;;", 2, {"abcd", "gh;;"}},
      {"letters over blanks", "  ab cdefg", 1, {"cdef"}},
      {"letters over digits and punctuation", "12;4x;5678abcd9", 1, {"abcd"}},
      {"ideographs count as letters, their punctuation does not", "数组，的。函数变量", 1, {"函数变量"}},
      {"repeated characters count once", "aaaabcab", 1, {"aabc"}},
      {"a keyword that repeats two grams has no more to give", QStringLiteral("ab").repeated(20), 4, {"abab", "baba"}},
      {"one character over and over", QString(30, u'a'), 4, {"aaaa"}},
  };
  for (const Case& c : cases) EXPECT_EQ(store::keywordGrams(c.keyword, c.most), c.want) << c.why;

  // Keywords up to the pattern limit ask for at most kMostGrams of their
  // own grams, each a piece of the keyword (A-Z folded).
  QRandomGenerator rng(5);
  for (int length : {1000, 20000, search::kLikePatternLimit - 2}) {
    const QString text = searchtest::randomText(rng, length / 3).left(length);
    const QStringList grams = store::keywordGrams(text);
    EXPECT_EQ(grams.size(), store::kMostGrams) << length;
    const QString folded = text.toLower();
    for (const QString& g : grams) EXPECT_TRUE(folded.contains(g.toLower())) << length << " " << g.toStdString();
    EXPECT_EQ(search::gramMatch(text).count(QStringLiteral(" AND ")), store::kMostGrams - 1) << length;
  }
}

TEST(TextIndex, TextThatIsNoUtf8IsFoundAsLikeFindsIt) {
  Indexed f;
  // LIKE reads a stray continuation byte as a character of its own, and
  // lets a lead byte take every continuation byte after it ("数" with one
  // more is no "璀").
  f.db->exec("update slzx set mark = cast('a' || x'80' || 'b璀' || x'e7928080' || '璨z' as text) "
             "where rowid = (select min(rowid) from slzx)");
  search::buildIndex(*f.db);
  search::Executor ex(*f.db);
  const search::Query q = *search::keywordQuery(QStringLiteral("实例资源库"), true);
  struct Case {
    QString keyword;
    bool found;
  } cases[] = {{"a\u0080b", true}, {"\u0080b璀", true}, {"璨z", true}, {"璀璨", false}, {"b璀璨", false}};
  for (const Case& c : cases) {
    const search::Hits scan = ex.run(q, c.keyword, search::Path::Scan);
    EXPECT_EQ(!scan.empty(), c.found) << c.keyword.toStdString();
    EXPECT_EQ(ex.run(q, c.keyword, search::Path::Index), scan) << c.keyword.toStdString();
  }
}

// lum_contains against LIKE itself, on one connection: texts of any bytes
// (malformed UTF-8, NUL, letters of both cases, LIKE's special characters),
// blobs, numbers and NULL.
class Contains {
 public:
  Contains() : db_(store::Database::create(dir_.path() + QStringLiteral("/c.db"), QString())) {
    store::registerContains(*db_);
    sqlite3_prepare_v2(db_->handle(), "select lum_contains(?1, ?2), ?1 like ?3 escape '\\'", -1, &st_, nullptr);
  }
  ~Contains() { sqlite3_finalize(st_); }
  // The two answers for a text of these bytes (bound as text, or as it is
  // when `value` binds it otherwise); -1 for NULL.
  std::pair<int, int> answers(const QByteArray& text, const QString& keyword,
                              const std::function<void(sqlite3_stmt*)>& value = {}) {
    sqlite3_reset(st_);
    if (value) value(st_);
    else sqlite3_bind_text(st_, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    const QByteArray k = keyword.toUtf8(), pattern = (u'%' + store::likeEscape(keyword) + u'%').toUtf8();
    sqlite3_bind_text(st_, 2, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st_, 3, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st_) != SQLITE_ROW) return {-2, -2};
    auto of = [&](int col) { return sqlite3_column_type(st_, col) == SQLITE_NULL ? -1 : sqlite3_column_int(st_, col); };
    return {of(0), of(1)};
  }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<store::Database> db_;
  sqlite3_stmt* st_ = nullptr;
};

TEST(TextIndex, ContainsAnswersAsLikeDoes) {
  Contains c;
  const QByteArray longText = QString(3000, QChar(u'数')).toUtf8();
  struct Case {
    const char* why;
    QByteArray text;
    QString keyword;
    int found;
  } cases[] = {
      {"Chinese", "在数组的中", "数组", 1},
      {"not there", "在数组的中", "组数", 0},
      {"A-Z folded both ways", "an ArRaY", "aRRay", 1},
      {"other letters keep their case", "ÄB", "äb", 0},
      {"LIKE's special characters are themselves", "a%b_c\\d", "%b_c\\", 1},
      {"a wildcard in the keyword matches only itself", "axb", "a_b", 0},
      {"the empty text", "", "a", 0},
      {"the empty keyword", "abc", "", 1},
      {"nothing after a NUL", QByteArray("ab\0cd", 5), "cd", 0},
      {"a stray continuation byte is a character", QByteArray("a\x80" "b", 3), QString::fromUtf8("a\u0080b"), 1},
      {"a lead byte takes every continuation byte after it", "b\xe7\x92\x80\x80", "b璀", 0},
      {"a lead byte with too few continuation bytes", "\xe5\x8f" "a", QString::fromUtf8("\u014fa"), 1},
      {"an overlong form as LIKE reads it", "\xe0\x9f\xbf", QString::fromUtf8("\u07ff"), 1},
      {"an overlong pair is U+FFFD", "x\xc0\x80", QString::fromUtf8("x\ufffd"), 1},
      {"a surrogate is U+FFFD", "x\xed\xa0\x80", QString::fromUtf8("x\ufffd"), 1},
      {"U+FFFE is U+FFFD", "\xef\xbf\xbe", QString::fromUtf8("\ufffd"), 1},
      {"past U+10FFFF", "a\xf4\x90\x80\x80" "b", "ab", 0},
      {"a keyword of four bytes", "x\xf0\x9f\x98\x80y", QString::fromUtf8("\U0001F600y"), 1},
      {"a long text, found at its end", longText + "Key", "数KEY", 1},
      {"a long text broken at its end", longText + "\xe4\xb8", "数数", 1},
      {"a long text broken in its middle", longText + "a\x80" + longText, QString::fromUtf8("a\u0080数"), 1},
  };
  for (const Case& k : cases) {
    const auto [contains, like] = c.answers(k.text, k.keyword);
    EXPECT_EQ(like, k.found) << k.why << " (the case itself)";
    EXPECT_EQ(contains, like) << k.why;
  }
  // NULL, a number, a blob.
  EXPECT_EQ(c.answers({}, "a", [](sqlite3_stmt* st) { sqlite3_bind_null(st, 1); }), std::make_pair(-1, -1));
  auto number = [](sqlite3_stmt* st) { sqlite3_bind_int(st, 1, 1234); };
  EXPECT_EQ(c.answers({}, "23", number), std::make_pair(1, 1));
  auto blob = [](sqlite3_stmt* st) { sqlite3_bind_blob(st, 1, "xab", 3, SQLITE_STATIC); };
  const auto [blobContains, blobLike] = c.answers({}, "ab", blob);
  EXPECT_EQ(blobContains, blobLike) << "a blob";

  // Random texts of the bytes that make UTF-8 and break it, around pieces
  // of random keywords: every answer as LIKE's.
  const char16_t* pieces[] = {u"a", u"A", u"z", u"%", u"_", u"\\", u"é", u"数", u"\uFFFD", u"\u0080", u"\u07FF",
                              u"\u4E00", u"\U0001F600", u" "};
  const unsigned char bytes[] = {'a', 'A', 'Z', '%', 0x80, 0x8f, 0xa0, 0xbf, 0xbe, 0xc0, 0xc1, 0xc3, 0xdf,
                                 0xe0, 0xe4, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff, 0x00, 0xb8};
  QRandomGenerator rng(7);
  int found = 0;
  for (int round = 0; round < 4000; ++round) {
    QString keyword;
    for (int i = int(rng.bounded(1, 4)); i > 0; --i) keyword += QString::fromUtf16(pieces[rng.bounded(int(std::size(pieces)))]);
    QByteArray text;
    const int length = round % 10 == 0 ? int(rng.bounded(100, 300)) : int(rng.bounded(0, 40));
    while (text.size() < length) {
      if (rng.bounded(4) == 0) text += keyword.toUtf8().left(int(rng.bounded(1, int(keyword.toUtf8().size()) + 1)));
      else if (rng.bounded(3) == 0) text += QString::fromUtf16(pieces[rng.bounded(int(std::size(pieces)))]).toUtf8();
      else text += char(bytes[rng.bounded(int(std::size(bytes)))]);
    }
    const auto [contains, like] = c.answers(text, keyword);
    found += like == 1;
    ASSERT_EQ(contains, like) << "text " << text.toHex().toStdString() << ", keyword " << keyword.toStdString();
  }
  EXPECT_GT(found, 400);  // the rounds found something often
}

TEST(TextIndex, PresentAndCurrent) {
  Indexed f;
  store::Database& db = *f.db;
  // The builder gives the record tables an INTEGER PRIMARY KEY.
  EXPECT_EQ(db.scalar("select type from pragma_table_info('slzx') where pk = 1").toString(), "INTEGER");
  struct Step {
    const char* what;
    std::function<void()> act;
    bool current;
  } steps[] = {
      {"no index", [] {}, false},
      {"built", [&] { search::buildIndex(db); }, true},
      {"a few rows written since", [&] { db.exec("update jszx set mark = 'x' where rowid in (select rowid from jszx limit 5)"); }, true},
      {"many rows written since", [&] { db.exec("with recursive n(v) as (select 100000 union all select v + 1 from n where v < 101500) "
                                                             "insert into lum_search_dirty select 'slzx', v from n"); }, false},
      {"built again", [&] { search::buildIndex(db); }, true},
      {"a trigger dropped", [&] { db.exec("drop trigger lum_jszx_upd"); }, false},
      {"built again", [&] { search::buildIndex(db); }, true},
      {"another version", [&] { db.exec("update lum_search_meta set value = '0' where key = 'version'"); }, false},
      {"built again", [&] { search::buildIndex(db); }, true},
      {"a title index dropped", [&] { db.exec("drop index lum_spzx_title"); }, false},
      {"built again", [&] { search::buildIndex(db); }, true},
      {"an order index dropped: searches scan", [&] {
         db.exec("drop index lum_jszx_order");
         EXPECT_FALSE(search::readIndexState(db).ready);
       }, false},
      {"refreshed", [&] { EXPECT_TRUE(search::refreshIndex(db)); }, true},
      {"refreshed when current", [&] { EXPECT_FALSE(search::refreshIndex(db)); }, true},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(search::checkIndex(db).current, s.current) << s.what << ": " << search::checkIndex(db).why.toStdString();
  }
  // A table whose trigger is gone is not served, the others are.
  db.exec("drop trigger lum_jszx_ins");
  const search::IndexState state = search::readIndexState(db);
  EXPECT_TRUE(state.ready);
  EXPECT_FALSE(state.serves("jszx"));
  EXPECT_TRUE(state.serves("slzx"));
}
