// The queries of the keyword search by scope and mode, the keyword as a
// literal, the type-ahead and the input check, each through the index and
// as the plain scan.
#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>

#include "search/executor.h"
#include "searchfixture.h"

namespace {

using search::Hit;
using search::Hits;
using search::Path;

const QMap<QString, QString> kPrefix = {{"study", "102611"}, {"cjxt", "102631"}, {"jszx", "102641"}, {"slzx", "102645"},
                                        {"mkzx", "102651"},  {"xmzx", "102656"}, {"jqzx", "102661"}, {"fazx", "102665"},
                                        {"spzx", "102671"},  {"ymzx", "102681"}, {"jmzx", "220131"}, {"tspzx", "101116"}};

// Six rows in every table, for the keyword "数组", in this stored order:
// T the title matches (with a page), C only the page text matches, N the
// title matches but the record has no page and no text, E the text matches
// and the title is empty, B both match, K the title matches and the record
// has text but no page.
struct Kind {
  char letter;
  std::optional<QString> name, eee, mark;
};
const std::vector<Kind>& kinds() {
  static const std::vector<Kind> k = {
      {'T', QStringLiteral("数组T"), QStringLiteral("1"), QStringLiteral("无关")},
      {'C', QStringLiteral("其他C"), QStringLiteral("1"), QStringLiteral("讲数组")},
      {'N', QStringLiteral("数组N"), std::nullopt, std::nullopt},
      {'E', QString(), QStringLiteral("1"), QStringLiteral("数组E")},
      {'B', QStringLiteral("数组B"), QStringLiteral("1"), QStringLiteral("数组")},
      {'K', QStringLiteral("数组K"), std::nullopt, QStringLiteral("其他")},
  };
  return k;
}

QString codeOf(const QString& table, char kind) {
  return kPrefix.value(table) + QStringLiteral("0%1").arg(QChar::fromLatin1(kind));
}

void fillKinds(databuilder::DataRootBuilder& b) {
  std::vector<searchtest::Row> rows;
  for (auto it = kPrefix.begin(); it != kPrefix.end(); ++it)
    for (const Kind& k : kinds()) rows.push_back({it.key(), codeOf(it.key(), k.letter), k.name, k.eee, k.mark});
  searchtest::addRows(b, rows);
}

// "table:KINDS table:KINDS …" to rows: in stored order for one table, else
// each once by name, then code.
Hits expected(const QString& spec, bool ordered) {
  Hits out;
  for (const QString& item : spec.split(u' ', Qt::SkipEmptyParts)) {
    const QString table = item.section(u':', 0, 0);
    const QString letters = item.section(u':', 1, 1);
    for (const Kind& k : kinds())
      if (letters.contains(QChar::fromLatin1(k.letter))) out.push_back({k.name.value_or(QString()), codeOf(table, k.letter)});
  }
  if (ordered)
    std::sort(out.begin(), out.end(), [](const Hit& a, const Hit& b) {
      return std::pair(a.name.toUtf8(), a.code.toUtf8()) < std::pair(b.name.toUtf8(), b.code.toUtf8());
    });
  return out;
}

struct Fixture {
  testsupport::DataRoot root;
  std::unique_ptr<store::Database> db;
  std::unique_ptr<search::Executor> ex;
  explicit Fixture(const std::function<void(databuilder::DataRootBuilder&)>& fill) {
    fill(root.builder());
    db = searchtest::openContent(root);
    search::buildIndex(*db);
    ex = std::make_unique<search::Executor>(*db);
  }
  void expectBothPaths(const search::Query& q, const QString& kw, const Hits& want) {
    EXPECT_EQ(ex->run(q, kw, Path::Scan), want);
    EXPECT_EQ(ex->run(q, kw, Path::Index), want);
  }
};

}  // namespace

TEST(Catalogue, ScopeAndModeTable) {
  const QString groupTitles = "study:TB cjxt:TB jszx:TB slzx:TB xmzx:TB fazx:TB jmzx:TB spzx:TB jqzx:TB mkzx:TB ymzx:TB";
  struct Case {
    const char* scope;
    bool fullText;
    QString rows;
  } cases[] = {
      {"所有内容", false, groupTitles},
      // jqzx and mkzx by title only; the video and source libraries by title without the page condition.
      {"所有内容", true,
       "study:TCEB cjxt:TCEB jszx:TCEB slzx:TCEB xmzx:TCEB fazx:TCEB jmzx:TB jqzx:TB mkzx:TB spzx:TNBK ymzx:TNBK"},
      {"编程训练营", false, "study:TB"},
      {"编程训练营", true, "study:TCEB"},
      // Title search here asks for text instead of a page; full text asks for a page.
      {"超级学习课堂", false, "cjxt:TBK"},
      {"超级学习课堂", true, "cjxt:TCEB"},
      {"Lumtrace", false, "jszx:TB slzx:TB xmzx:TB fazx:TB jmzx:TB spzx:TB jqzx:TB mkzx:TB ymzx:TB"},
      {"Lumtrace", true,
       "jszx:TCEB slzx:TCEB xmzx:TCEB fazx:TCEB jmzx:TB jqzx:TCEB mkzx:TCEB spzx:TNBK ymzx:TNBK"},
      {"技术资源库", false, "jszx:TB"},
      {"技术资源库", true, "jszx:TCEB"},
      {"实例资源库", false, "slzx:TB"},
      {"实例资源库", true, "slzx:TCEB"},
      {"模块资源库", false, "mkzx:TB"},
      {"模块资源库", true, "mkzx:TCEB"},
      {"项目资源库", false, "xmzx:TB"},
      {"项目资源库", true, "xmzx:TCEB"},
      {"方案资源库", false, "fazx:TB"},
      {"方案资源库", true, "fazx:TCEB"},
      {"技巧资源库", false, "jqzx:TB"},
      {"技巧资源库", true, "jqzx:TCEB"},
      {"界面资源库", false, "jmzx:TB"},
      {"界面资源库", true, "jmzx:TB"},
      {"视频资源库", false, "spzx:TB"},
      {"视频资源库", true, "spzx:TB"},
      {"源码资源库", false, "ymzx:TB"},
      {"源码资源库", true, "ymzx:TB"},
  };
  Fixture f(fillKinds);
  ASSERT_EQ(search::scopes().size(), 13);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scope) + (c.fullText ? " full text" : " title"));
    const std::optional<search::Query> q = search::keywordQuery(QString::fromUtf8(c.scope), c.fullText);
    ASSERT_TRUE(q);
    f.expectBothPaths(*q, QStringLiteral("数组"), expected(c.rows, q->parts.size() > 1));
  }
  // A text that is no entry has no query; entries are compared whole.
  for (const char* other : {"", "所有", "所有内容 ", "lumtrace"})
    EXPECT_FALSE(search::keywordQuery(QString::fromUtf8(other), true)) << other;
}

TEST(Catalogue, TheKeywordIsALiteral) {
  const QStringList names = {"sql group", "sql and group", "a_b", "axb", "100%", "100 percent", "C:\\www", "Array",
                             "ARRAY", "äö", "ÄÖ", " leading", "leading", ""};
  Fixture f([&](databuilder::DataRootBuilder& b) {
    std::vector<searchtest::Row> rows;
    int i = 0;
    for (const QString& n : names)
      rows.push_back({"spzx", QStringLiteral("102671%1").arg(++i, 2, 10, QChar('0')), n, QStringLiteral("1"), n});
    rows.push_back({"spzx", "10267199", std::nullopt, QStringLiteral("1"), QStringLiteral("无标题")});
    searchtest::addRows(b, rows);
  });
  auto titles = [&](const Hits& hits) {
    QStringList out;
    for (const Hit& h : hits) out << h.name;
    return out;
  };
  struct Case {
    const char* why;
    QString keyword;
    QStringList contains;  // title search, stored order
    QStringList prefix;    // type-ahead, by name
  } cases[] = {
      {"a blank is part of the keyword", "sql group", {"sql group"}, {"sql group"}},
      {"_ is no wildcard", "a_b", {"a_b"}, {"a_b"}},
      {"% is no wildcard", "100%", {"100%"}, {"100%"}},
      {"\\ is no escape", "C:\\", {"C:\\www"}, {"C:\\www"}},
      {"ASCII letters of either case", "array", {"Array", "ARRAY"}, {"ARRAY", "Array"}},
      {"other letters as typed", "äö", {"äö"}, {"äö"}},
      {"not trimmed", " leading", {" leading"}, {" leading"}},
      {"inside or at the start", "leading", {" leading", "leading"}, {"leading"}},
      {"empty: every title that is not NULL", "", names, {}},
  };
  const search::Query titleQuery = *search::keywordQuery(QStringLiteral("视频资源库"), false);
  // The type-ahead's shape (titles that begin with the text, several parts) over these rows.
  search::Query prefixQuery = search::typeaheadQuery();
  prefixQuery.parts = {{QStringLiteral("spzx"), search::Field::Title, search::Condition::None},
                       {QStringLiteral("jszx"), search::Field::Title, search::Condition::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    for (Path p : {Path::Scan, Path::Index}) {
      EXPECT_EQ(titles(f.ex->run(titleQuery, c.keyword, p)), c.contains);
      if (!c.keyword.isEmpty()) {
        EXPECT_EQ(titles(f.ex->run(prefixQuery, c.keyword, p)), c.prefix);
      }
    }
  }
}

TEST(Catalogue, TypeaheadAndPersonalQueries) {
  Fixture f([](databuilder::DataRootBuilder& b) {
    b.writeOtherDatabases();
    searchtest::addRows(b, {{"jszx", "1026410101", "PHP 核心", "1", std::nullopt},
                            {"slzx", "1026450101", "php 实例", std::nullopt, std::nullopt},
                            {"tspzx", "1011160101", "PHP 视频", std::nullopt, std::nullopt},
                            {"jmzx", "2201310101", "界面 PHP", "1", std::nullopt},
                            {"study", "1026110101", "PHP 课程", "1", std::nullopt}});
  });
  // Titles of six tables that begin with the text, any page or none, by name.
  const Hits want = {{"PHP 核心", "1026410101"}, {"PHP 视频", "1011160101"}, {"php 实例", "1026450101"}};
  f.expectBothPaths(search::typeaheadQuery(), QStringLiteral("php"), want);
  EXPECT_EQ(f.ex->run(search::typeaheadQuery(), QStringLiteral("php"), Path::Index, 2), Hits(want.begin(), want.begin() + 2));
  // The personal-code lookup: title or text of percode, by name.
  auto per = store::Database::open(f.root.path("个人资源管理/per.mdb"), testsupport::kContentPassword);
  per->exec("insert into percode (name, xxbh, mark) values ('b 排序', 'k2', '冒泡'), ('a 查找', 'k1', '二分 冒泡'), "
            "('c 其他', 'k3', null)");
  search::Executor ex(*f.db, f.root.path("个人资源管理/per.mdb"), testsupport::kContentPassword);
  EXPECT_EQ(ex.run(search::personalQuery(), QStringLiteral("冒泡")), (Hits{{"a 查找", "k1"}, {"b 排序", "k2"}}));
  EXPECT_EQ(ex.run(search::personalQuery(), QStringLiteral("其他")), (Hits{{"c 其他", "k3"}}));
}

TEST(Catalogue, InputCheckRefusesFiveCharactersExactly) {
  struct Case {
    const char* text;
    const char* answer;
  } cases[] = {
      {"", "ok"},           {"数组", "ok"},       {"it's", "exit"},     {"a[0]", "exit"}, {"’", "exit"},
      {"［", "exit"},       {"100%", "exit"},     {"＇", "ok"},         {"‘", "ok"},      {"]", "ok"},
      {"％", "ok"},         {"a_b \\ \"", "ok"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(search::strdeloption(QString::fromUtf8(c.text)), QString::fromLatin1(c.answer)) << c.text;
}
