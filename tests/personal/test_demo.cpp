#include <gtest/gtest.h>

#include <QFileInfo>
#include <set>

#include "databuilder/personaldemo.h"
#include "personal/store.h"
#include "personalfixture.h"

// The demo store: one resource of each kind with its file, big categories
// with none, one and several sub-categories, titles sharing a beginning;
// a second run keeps what is there.
TEST(PersonalDemo, OneResourceOfEachKindWithItsFile) {
  personaltest::Store s;
  for (int run = 0; run < 2; ++run) {
    databuilder::writePersonalDemo(s.root.builder());
    std::set<QString> kinds;
    for (const personal::ListRow& r : personal::loadList(*s.db, personal::ListQuery::All).rows) {
      kinds.insert(r.cells[personal::kColKind] + u'/' + personal::extensionOf(r.cells[personal::kColBz]));
      const auto file = personal::storedFile(s.g.roots, r.cells[personal::kColBz]);
      ASSERT_TRUE(file.has_value());
      EXPECT_GT(QFileInfo(*file).size(), 0) << file->toStdString();
    }
    EXPECT_EQ(kinds, (std::set<QString>{"1/htm", "1/doc", "11/jpg", "3/wav", "2/avi", "5/pdf"})) << "run " << run;
    // Each resource's code begins with the code of the category it names,
    // one of its big category's, and its file is named by its code.
    for (const personal::ListRow& r : personal::loadList(*s.db, personal::ListQuery::All).rows) {
      const QString code = r.cells[personal::kColCode], big = r.cells[personal::kColBig];
      QString bigCode;
      for (const personal::Category& c : personal::bigCategories(*s.db))
        if (c.type.trimmed() == big) bigCode = c.numall.trimmed();
      QString categoryCode;
      for (const personal::Category& c : personal::categorySubtree(*s.db, bigCode))
        if (c.type.trimmed() == r.cells[personal::kColType]) categoryCode = c.numall.trimmed();
      EXPECT_FALSE(categoryCode.isEmpty()) << r.cells[personal::kColName].toStdString() << ": its category under " << big.toStdString();
      EXPECT_TRUE(code.startsWith(categoryCode) && code.size() == categoryCode.size() + 4)
          << r.cells[personal::kColName].toStdString() << ": code " << code.toStdString() << ", category "
          << categoryCode.toStdString();
      EXPECT_TRUE(r.cells[personal::kColBz].startsWith(big + u'/' + code + u'.')) << r.cells[personal::kColBz].toStdString();
    }
    EXPECT_TRUE(testsupport::readFile(s.folder() + QStringLiteral("/音频视频/03000200021001.avi")).startsWith("RIFF"));
    EXPECT_TRUE(QFileInfo(s.folder() + QStringLiteral("/tvqrvx.jpg")).isFile());
    std::vector<int> subs;
    for (const personal::Category& c : personal::bigCategories(*s.db))
      subs.push_back(int(personal::categorySubtree(*s.db, c.numall).size()) - 1);
    EXPECT_NE(std::find(subs.begin(), subs.end(), 0), subs.end());
    EXPECT_NE(std::find(subs.begin(), subs.end(), 1), subs.end());
    EXPECT_NE(std::find_if(subs.begin(), subs.end(), [](int n) { return n > 1; }), subs.end());
    EXPECT_EQ(personal::loadList(*s.db, personal::ListQuery::Follow, QStringLiteral("PHP 变量")).rows.size(), 2u);
    EXPECT_TRUE(store::checkIndex(*s.db, personal::indexTables()).current);
  }
}
