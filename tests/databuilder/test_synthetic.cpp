// The synthetic data root of the benchmarks: every record of the tables
// with assembled pages has a page locator that resolves to part files; a few
// records own part files and the rest share them, each with its own list
// lines and page name, and no page path is a stored file.
#include <gtest/gtest.h>

#include "databuilder/pagestore.h"
#include "resolve.h"

namespace {

using namespace store::locator;

TEST(SyntheticRoot, EveryRecordWithAPageLocatorResolves) {
  testsupport::DataRoot root;
  const int added = root.builder().addSynthetic(900);
  root.builder().finish();
  ASSERT_EQ(added, 900);
  auto db = store::Database::open(root.path("cadrum/9800990069/tvcd.mdb"), testsupport::kContentPassword);

  int pageRecords = 0;
  QSet<QString> pages, parts;
  for (const TableLocator& t : pageTables()) {
    store::Statement st = db->prepare(QStringLiteral("select eee, fff, ggg, hhh from %1").arg(t.table));
    while (st.next()) {
      ++pageRecords;
      const auto names = locatePage(root.path("cadrum"), t, {st.text(0), st.text(1), st.text(2), st.text(3)});
      ASSERT_TRUE(names) << t.table.toStdString();
      pages.insert(names.value.page.rel());
      for (const FileName& p : names.value.parts) parts.insert(p.rel());
    }
  }
  ASSERT_GT(pageRecords, 600);
  EXPECT_EQ(pages.size(), pageRecords);   // each record its own page name
  EXPECT_LT(parts.size(), pageRecords);   // part files are shared
  EXPECT_EQ(parts.size(), 8 * 8 * 4);     // eight pages of their own per table

  // The same checks as on the demo root, except what only the demo's pages
  // have (shared pages show the title of the record that owns them).
  const dbtest::Resolution r = dbtest::resolveAll(root.root(), *db, {.titles = false, .longPages = false, .recordPages = false});
  QStringList pageProblems;  // the other tables' synthetic records have no files
  for (const QString& p : r.problems)
    if (forCode(p.section(QLatin1Char(':'), 0, 0))) pageProblems << p;
  EXPECT_TRUE(pageProblems.isEmpty()) << pageProblems.mid(0, 20).join('\n').toStdString();
  EXPECT_EQ(r.roads.at(QStringLiteral("assembled page")), pageRecords);
}

TEST(SyntheticRoot, DemoAndSyntheticPagesShareTheListFiles) {
  // mkdata --demo … --synthetic N writes both into one root: the synthetic
  // records continue the list files after the demo's lines.
  testsupport::DataRoot root;
  databuilder::DataRootBuilder& b = root.builder();
  const TableLocator& t = *forTable(QStringLiteral("jqzx"));
  const QMap<QString, QString> first = b.pages().storePage(t, QStringLiteral("102661010001"), {"<html>", "</html>"});
  b.addRecord(QStringLiteral("jqzx"), QStringLiteral("102661010001"), QStringLiteral("第一条"), first);
  b.finish();  // writes the list files once …
  b.addSynthetic(120);
  b.finish();  // … and again with the synthetic lines after the first
  auto db = store::Database::open(root.path("cadrum/9800990069/tvcd.mdb"), testsupport::kContentPassword);
  store::Statement st = db->prepare(QStringLiteral("select xxbh, eee, fff, ggg, hhh from jqzx"));
  int rows = 0;
  while (st.next()) {
    ++rows;
    EXPECT_TRUE(locatePage(root.path("cadrum"), t, {st.text(1), st.text(2), st.text(3), st.text(4)}))
        << st.text(0).toStdString();
  }
  EXPECT_GT(rows, 5);
}

}  // namespace
