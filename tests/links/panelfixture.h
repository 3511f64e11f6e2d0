#pragma once
// The main window's panels on the fake shell over a small data root with
// link rows, shown for real input, and helpers to drive the links panel.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "support/wait.h"
#include "links/authoringpanel.h"
#include "links/favouritespanel.h"
#include "links/notespanel.h"
#include "links/panel.h"
#include "links/relatedpanel.h"
#include "linksfixture.h"
#include "platform/pageview.h"
#include "support/click.h"
#include "support/fakeshell.h"
#include "support/invariants.h"

namespace linkstest {

using testsupport::waitFor;

struct PanelWindow : testsupport::FormDriver {
  LinksRoot root;
  store::Globals g;
  std::unique_ptr<testsupport::FakeShell> shell;

  explicit PanelWindow(const std::function<void(LinksRoot&)>& fill = {}) {
    if (fill) fill(root);
    start();
  }
  // A start of the program over the same data root (the last one ends).
  void start() {
    shell.reset();
    g = root.root.globals();
    shell = std::make_unique<testsupport::FakeShell>(g, mainwindow::PanelKind::Links);
    form = shell.get();
    shell::MainState& s = st();
    s.activetab = "0";
    s.browsermode = "11";
    for (const char* c : {"usekz", "WebBrowser1"}) shell->show(QString::fromLatin1(c));
  }
  // The window as the user sees it, for input.
  void showForInput() {
    shell->show();
    shell->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get(), testsupport::waitBudgetMs()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get(), testsupport::waitBudgetMs()));
  }

  links::Panel& panel() { return *shell->panels().links; }
  shell::MainState& st() { return shell->state(); }
  bool shown(const QString& name, int index = -1) { return shell->isVisible(name, index); }
  shell::TwipRect rect(const QString& key) { return shell->layout().r(key); }
  QStringList labels() {
    QStringList out;
    for (int i : shell->indexes("Label32"))
      if (shown("Label32", i)) out << c<QLabel>("Label32", i)->text();
    return out;
  }
  QStringList items(const QString& list) {
    QStringList out;
    auto* l = c<QListWidget>(list);
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  QStringList comboItems() {
    QStringList out;
    auto* combo = c<QComboBox>("Combo7");
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }
  // The code that the record opener pushed last.
  QString lastOpened() { return st().historylist.isEmpty() ? QString() : st().historylist.last(); }

  // WebBrowser1 shows a page with this body, written into the data root.
  void showPage(const QString& name, const QByteArray& body) {
    const QString path = root.root.path("cadrum/" + name);
    testsupport::writeFile(path, "<html><head><meta charset=utf-8></head><body>" + body + "</body></html>");
    auto* page = c<platform::PageView>("WebBrowser1");
    QSignalSpy loaded(page, &platform::PageView::loadFinished);
    page->navigate(path);
    ASSERT_TRUE(loaded.wait(testsupport::waitBudgetMs()));
  }
  // A click on an entry of a list.
  void clickItem(const QString& list, int row) {
    auto* l = c<QListWidget>(list);
    testsupport::click(l->viewport(), l->visualItemRect(l->item(row)).center());
  }
  // A button whose click waits for the page's answer: disabled until then.
  void clickAndWait(const QString& button) {
    click(button);
    EXPECT_FALSE(c(button)->isEnabled()) << button.toStdString() << " waits for the page";
    ASSERT_TRUE(waitFor([&] { return c(button)->isEnabled(); })) << button.toStdString();
  }
};

}  // namespace linkstest
