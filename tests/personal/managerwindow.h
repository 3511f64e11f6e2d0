#pragma once
// The document manager on the sample store, shown and driven by clicks.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <functional>

#include "personal/frm_zygl.h"
#include "personalfixture.h"
#include "support/click.h"
#include "support/wait.h"

namespace personaltest {

// The document manager on the sample store, driven by clicks.
struct Window {
  Store s;
  shell::Services services{s.g};
  QPointer<personal::frm_zygl> m;
  // more adds to the sample store before the window lists it.
  explicit Window(const std::function<void(Store&)>& more = {}) {
    fillSample(s);
    if (more) more(s);
    m = new personal::frm_zygl(services, [] {});
    m->show();
    testsupport::require(QTest::qWaitForWindowExposed(m.data(), testsupport::waitBudgetMs()), "the window shown");
    testsupport::require(testsupport::waitFor([&] { return m->ctl<QComboBox>("Combo23")->count() > 0; }), "the categories listed");
  }
  ~Window() { delete m.data(); }
  void clickCode(const QString& code) {
    const int row = m->listModel().rowOf(code);
    ASSERT_GE(row, 0) << code.toStdString();
    QTableView* g = m->ctl<QTableView>("MSHFlexGrid1");
    testsupport::click(g->viewport(), g->visualRect(m->listModel().index(row, personal::kColName)).center());
    ASSERT_EQ(m->rowcode, code);
  }
  // A big category chosen from the list, then a category picked.
  void pick(const QString& big, const QString& category) {
    m->ctl<QComboBox>("Combo23")->setCurrentIndex(m->ctl<QComboBox>("Combo23")->findText(big));
    m->combo23click();
    ASSERT_FALSE(m->ctl<QTreeWidget>("TreeView1")->isHidden());
    const auto items = m->ctl<QTreeWidget>("TreeView1")->findItems(category, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    m->ctl<QTreeWidget>("TreeView1")->setCurrentItem(items[0]);
    m->pickByDoubleClick();
    ASSERT_EQ(m->ctl<QLineEdit>("Text1")->text(), category);
  }
  int rowsTitled(const QString& title) {
    return s.db->scalar(QStringLiteral("select count(*) from percode where name = ?"), title).toInt();
  }
  void browsing() {
    EXPECT_TRUE(m->editstate.isEmpty());
    EXPECT_EQ(m->filemode, "00");
    EXPECT_TRUE(m->ctl<QTableView>("MSHFlexGrid1")->isVisible()) << "the list shows";
    EXPECT_TRUE(m->ctl<QTableView>("MSHFlexGrid1")->isEnabled()) << "and is enabled";
    EXPECT_TRUE(m->ctl<QPushButton>("Command23")->isEnabled());
    EXPECT_FALSE(m->ctl<QPushButton>("Command24")->isEnabled());
  }
};

}  // namespace personaltest
