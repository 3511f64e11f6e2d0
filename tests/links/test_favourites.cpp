// Favourites: the refusals, what is stored and read back after a restart,
// deletes among repeated names, failures that change nothing, the limit.
#include <gtest/gtest.h>

#include "links/favourites.h"
#include "linksfixture.h"

using links::Favourite;
using links::Favourites;

namespace {

// Seeds four records in three record tables: titled jszx records with an 8-digit and a 12-digit
// code, an untitled slzx record, and an spzx record that the look-up test expects to be refused.
struct FavRoot : linkstest::LinksRoot {
  FavRoot() {
    addRecord("jszx", "10264101", QStringLiteral("PHP 核心技术"));
    addRecord("jszx", "102641010001", QStringLiteral("运行机制"));
    addRecord("slzx", "10264501", "");
    addRecord("spzx", "10267101", QStringLiteral("视频"));
  }
  // Each call builds a new Favourites over the same globals, so two calls stand for two runs of
  // the program sharing one favourites file.
  Favourites favourites() { return Favourites::in(globals()); }
  // Opens the file at the path Favourites itself computes, so tests read and write its rows
  // without going through a list.
  std::unique_ptr<store::Database> file() {
    return store::Database::open(Favourites::pathIn(globals().roots), testsupport::kContentPassword);
  }
  // Rows as earlier runs left them: name, code, typed name.
  void store(const std::vector<Favourite>& rows) {
    auto db = file();
    store::Database::Transaction t(*db);
    for (const Favourite& f : rows)
      db->run("insert into cellection (name, xxbh, cellname) values (?, ?, ?)", QStringLiteral("标题"), f.code, f.name);
    t.commit();
  }
  std::vector<Favourite> rows() {
    auto db = file();
    // Ordering by rowid returns rows in the order they were inserted, so comparing with entries()
    // also checks the list's order; cellname fills Favourite's name and xxbh its code.
    store::Statement st = db->prepare("select cellname, xxbh from cellection order by rowid");
    std::vector<Favourite> r;
    while (st.next()) r.push_back({st.text(0), st.text(1)});
    return r;
  }
};

}  // namespace

// The refusal depends only on the tab and the page text: tab "2" gets kFavAppMode even with a
// proper page, tabs "0", "1" and "3" pass, a page with no line break or no page at all gets
// kFavNoPage, and a CR LF counts as a line break.
TEST(Favourites, RefusedBeforeTheRecordIsRead) {
  struct Case {
    const char* name;
    const char* activetab;
    QString body;
    QString refusal;
  } cases[] = {
      {"development-resource tab", "2", "第一行\n第二行", links::kFavAppMode},
      {"course tab", "0", "第一行\n第二行", ""},
      {"school tab", "1", "第一行\r\n第二行", ""},
      {"plug-in tab", "3", "第一行\n第二行", ""},
      {"a page without a line break", "0", "一行", links::kFavNoPage},
      {"no page shown", "0", "", links::kFavNoPage},
  };
  for (const Case& c : cases) EXPECT_EQ(links::favouriteAddRefusal(c.activetab, c.body), c.refusal) << c.name;
}

TEST(Favourites, TheRecordOnScreenIsRead) {
  FavRoot r;
  store::Database& content = *r.globals().sharedconn;
  // An empty title means no record is expected; 10264199 has an empty refusal and no record, so a
  // well-formed code that matches nothing is not refused.
  struct Case {
    const char* code;
    QString refusal;
    std::optional<QString> title;
  } cases[] = {
      {"102641010001", "", QStringLiteral("运行机制")},
      {"10264501", "", ""},
      {"10264199", "", std::nullopt},
      {"10267101", links::kFavNoPage, std::nullopt},  // videos have no table in the list
      {"1026410100' or '1'='1", links::kFavNoPage, std::nullopt},
      {"", links::kFavNoPage, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const links::RecordLookup l = links::favouriteRecord(content, QString::fromUtf8(c.code));
    EXPECT_EQ(l.refusal, c.refusal);
    ASSERT_EQ(l.record.has_value(), c.title.has_value());
    if (l.record) {
      EXPECT_EQ(l.record->title, *c.title);
      EXPECT_EQ(l.record->code, QString::fromUtf8(c.code));
    }
  }
}

TEST(Favourites, NamesAndCodesOnceThenStoredAcrossARestart) {
  FavRoot r;
  Favourites f = r.favourites();
  f.load();
  const links::FavouriteRecord core{QStringLiteral("PHP 核心技术"), "10264101"};
  const links::FavouriteRecord run{QStringLiteral("运行机制"), "102641010001"};
  const links::FavouriteRecord untitled{"", "10264501"};
  // The steps share one list, so each sees the adds accepted before it; "cancel on a listed
  // record" expects kFavRecordTaken rather than kFavEmptyName, so the listed-record check runs
  // before the empty-name check.
  struct Step {
    const char* name;
    links::FavouriteRecord record;
    QString typed;
    QString refusal;
  } steps[] = {
      {"first", core, QStringLiteral("核心"), ""},
      {"a name already listed", run, QStringLiteral("核心"), links::kFavNameTaken},
      {"a record already listed", core, QStringLiteral("别名"), links::kFavRecordTaken},
      {"cancel on a listed record", core, "", links::kFavRecordTaken},
      {"cancel on a new record", run, "", links::kFavEmptyName},
      {"a name with an apostrophe", run, QStringLiteral("O'Reilly 的 \"运行\""), ""},
      {"letter case makes another name", untitled, QStringLiteral("o'reilly 的 \"运行\""), ""},
  };
  for (const Step& s : steps) EXPECT_EQ(f.add(s.record, s.typed), s.refusal) << s.name;

  // Only the three accepted steps appear, in the order added; the last two names differ only in
  // letter case, so names are compared with case kept.
  const std::vector<Favourite> want = {{QStringLiteral("核心"), "10264101"},
                                       {QStringLiteral("O'Reilly 的 \"运行\""), "102641010001"},
                                       {QStringLiteral("o'reilly 的 \"运行\""), "10264501"}};
  EXPECT_EQ(f.entries(), want);
  // A record without a title leaves name unset.
  EXPECT_TRUE(r.file()->scalar("select 1 from cellection where xxbh = '10264501' and name is null").isValid());

  // The next start lists them, and the duplicate tests see them.
  Favourites again = r.favourites();
  again.load();
  EXPECT_EQ(again.entries(), want);
  EXPECT_EQ(again.add(core, QStringLiteral("新名")), links::kFavRecordTaken);
  // stored(i) holds for each entry whose row is still in the file; the delete test shows it
  // turning false once a row is gone.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(again.stored(i));
}

TEST(Favourites, DeleteTakesTheRowOfNameAndCode) {
  FavRoot r;
  const QString a = QStringLiteral("常用"), b = QStringLiteral("O'Reilly");
  // Each name appears with several codes, so a delete matching the name alone would take several
  // rows; only name and code together single out a row.
  r.store({{a, "10264101"}, {b, "10264102"}, {a, "10264103"}, {a, "10264104"}, {b, "10264105"}});
  Favourites f = r.favourites();
  f.load();
  ASSERT_EQ(f.entries().size(), 5u);

  // Entry 3 of 5 (the second "常用"): its own row goes, the later entries
  // move up with their codes, the earlier row of the same name stays.
  f.remove(2);
  std::vector<Favourite> want = {{a, "10264101"}, {b, "10264102"}, {a, "10264104"}, {b, "10264105"}};
  EXPECT_EQ(f.entries(), want);
  EXPECT_EQ(r.rows(), want);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(f.stored(i)) << i;

  // The last entry, a name with an apostrophe.
  f.remove(3);
  want.pop_back();
  EXPECT_EQ(f.entries(), want);
  EXPECT_EQ(r.rows(), want);

  // A row removed meanwhile: the open finds nothing, the delete drops the entry.
  r.file()->run("delete from cellection where xxbh = '10264102'");
  EXPECT_FALSE(f.stored(1));
  f.remove(1);
  want.erase(want.begin() + 1);
  EXPECT_EQ(f.entries(), want);
  EXPECT_EQ(r.rows(), want);
}

// Triggers make the file abort each delete and insert on cellection; both attempts must throw
// store::Error and leave the list and the file as they were.
TEST(Favourites, AFailedWriteChangesNothing) {
  FavRoot r;
  r.store({{QStringLiteral("甲"), "10264101"}, {QStringLiteral("乙"), "10264102"}});
  Favourites f = r.favourites();
  f.load();
  const std::vector<Favourite> before = f.entries();

  // Writes that the file refuses.
  r.file()->exec("create trigger nodelete before delete on cellection begin select raise(abort, 'refused'); end");
  r.file()->exec("create trigger noinsert before insert on cellection begin select raise(abort, 'refused'); end");
  for (auto attempt : {0, 1}) {
    try {
      if (attempt == 0) f.remove(0);
      else f.add({QStringLiteral("运行机制"), "102641010001"}, QStringLiteral("丙"));
      ADD_FAILURE() << "a refused write was taken for done";
    } catch (const store::Error& e) {
      EXPECT_TRUE(e.message().contains("109089090991.htm")) << e.message().toStdString();
    }
    EXPECT_EQ(f.entries(), before);
  }
  EXPECT_EQ(r.rows(), before);

  // A broken favourites file: the list stays as it was.
  testsupport::writeFile(Favourites::pathIn(r.globals().roots), "not a database, just text");
  EXPECT_THROW(f.load(), store::Error);
  EXPECT_EQ(f.entries(), before);
}

TEST(Favourites, The2002ndIsRefusedBeforeItIsStored) {
  FavRoot r;
  std::vector<Favourite> many;
  for (int i = 0; i < links::kMaxFavourites - 1; ++i)
    many.push_back({QStringLiteral("收藏%1").arg(i), QStringLiteral("1026410%1").arg(i, 5, 10, QChar('0'))});
  r.store(many);
  Favourites f = r.favourites();
  f.load();
  // One add is accepted and fills the list to kMaxFavourites; the next gets kFavFull and the file
  // still holds exactly the limit, so the refusal comes before any insert.
  EXPECT_EQ(f.add({"", "10264101"}, QStringLiteral("第2001个")), "");
  EXPECT_EQ(f.add({"", "102641010001"}, QStringLiteral("第2002个")), links::kFavFull);
  EXPECT_EQ(f.entries().size(), size_t(links::kMaxFavourites));
  EXPECT_EQ(r.file()->scalar("select count(*) from cellection").toInt(), links::kMaxFavourites);

  // Rows stored beside the list count too.
  Favourites stale = r.favourites();
  stale.load();
  stale.remove(5);
  r.file()->run("insert into cellection (xxbh, cellname) values ('10264102', '别处')");
  EXPECT_EQ(stale.add({"", "10264103"}, QStringLiteral("又一个")), links::kFavFull);
  EXPECT_EQ(r.file()->scalar("select count(*) from cellection").toInt(), links::kMaxFavourites);
}
