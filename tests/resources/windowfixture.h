#pragma once
// The resources panel in the main window on the fake shell over a small
// data root, set up as the window's start-up leaves it.
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "navigation/panel.h"
#include "resources/export.h"
#include "resources/library.h"
#include "resources/linkpanel.h"
#include "resources/panel.h"
#include "resources/programs.h"
#include "resources/quiz.h"
#include "resources/sourcecopy.h"
#include "store/locator.h"
#include "support/click.h"
#include "support/fakeshell.h"
#include "support/fixture.h"
#include "support/wait.h"

namespace restest {

struct Window : testsupport::FormDriver {
  testsupport::DataRoot root;
  store::Globals g;
  std::unique_ptr<testsupport::FakeShell> shell;
  resources::Panel* panel = nullptr;

  // The resources panel with the tree it fills and the page it shows in.
  static constexpr mainwindow::PanelKinds kPanels =
      mainwindow::PanelKind::Resources | mainwindow::PanelKind::Navigation | mainwindow::PanelKind::Display;

  // kinds: the panels composed.
  explicit Window(const std::function<void(databuilder::DataRootBuilder&)>& fill = {},
                  mainwindow::PanelKinds kinds = kPanels) {
    if (fill) fill(root.builder());
    root.builder().finish();
    g = root.globals();
    shell = std::make_unique<testsupport::FakeShell>(g, kinds);
    form = shell.get();
    panel = shell->panels().resources;
    shell::MainState& s = st();
    s.activetab = "2";
    s.browsermode = "11";
    s.contentroot = root.path("cadrum");
  }

  shell::MainState& st() { return shell->state(); }
  QStringList& navigated() { return shell->navigated; }
  bool shown(const QString& name, int index = -1) { return !c(name, index)->isHidden(); }
  bool enabled(const QString& name, int index = -1) { return c(name, index)->isEnabled(); }
  QString text(const QString& name, int index = -1) { return shell->text(name, index); }
  QString tag(const QString& name, int index = -1) { return shell->tag(name, index); }
  QString data(const QString& rel) { return root.path("cadrum/" + rel); }
  QTreeWidget* tree() { return c<QTreeWidget>("TreeView1"); }
  // The window shown at its design size and laid out for it, as the user
  // sees it after the start-up.
  void showWindow() {
    shell->resize(1016, 734);
    shell->show();
    shell->relayout();
    c("usekz")->show();
    QCoreApplication::processEvents();
  }
  // A sub-section switch as the user makes it: a click on a tab other than
  // the open one, which opens that tab's first sub-section.
  void switchSection() {
    shell->panels().navigation->setlabelall();
    click("Image9", st().activetab == "1" ? 2 : 1);
  }
  // The tree's nodes in order: key and text, indented by level.
  QStringList treeLines() {
    QStringList out;
    for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
      int depth = 0;
      for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
      out << QString(depth * 2, ' ') + (*it)->data(0, Qt::UserRole).toString() + " " + (*it)->text(0);
    }
    return out;
  }
  void select(const QString& key) {
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString() == key) tree()->setCurrentItem(*it);
  }
  QTreeWidgetItem* node(const QString& key) {
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
    return nullptr;
  }
  // A click on the node's text, as the user makes it (its parents opened
  // and the node scrolled into view first).
  void clickNode(const QString& key) {
    QTreeWidgetItem* item = node(key);
    ASSERT_TRUE(item) << key.toStdString();
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
    tree()->scrollToItem(item);
    QCoreApplication::processEvents();
    testsupport::click(tree()->viewport(), tree()->visualItemRect(item).center());
  }
  // A double-click at the control's place, through whatever the window has
  // there (a covered control fails the test).
  void doubleClick(const QString& name, int index = -1) {
    QWidget* w = c(name, index);
    ASSERT_TRUE(w && w->isVisible()) << name.toStdString();
    ASSERT_EQ(testsupport::coverAt(w), nullptr) << testsupport::describe(testsupport::coverAt(w)) << " covers "
                                                << testsupport::describe(w);
    QTest::mouseDClick(w, Qt::LeftButton, {}, w->rect().center());
  }
  // The pointer moved onto the control's centre.
  void moveOnto(const QString& name, int index = -1) {
    QWidget* w = c(name, index);
    QWidget* top = w->window();
    QTest::mouseMove(top, w->mapTo(top, w->rect().center()));
    QCoreApplication::processEvents();
  }
};

// A picture record and its file (a real picture, so that it decodes).
inline QString addPicture(databuilder::DataRootBuilder& b, const QString& code, int n) {
  using store::locator::MediaFile;
  const MediaFile f{"7215503311", QStringLiteral("%1").arg(n, 12, 10, QChar('0')), "jpg"};
  const auto c = store::locator::encodeMedia(f);
  b.addRecord("jmzx", code, "图" + QString::number(n), {{"eee", c->eee}, {"ggg", c->ggg}});
  QImage img(64, 48, QImage::Format_RGB32);
  img.fill(QColor::fromHsv((n * 37) % 360, 200, 200));
  const QString path = b.dataPath(f.rel());
  QDir().mkpath(QFileInfo(path).absolutePath());
  img.save(path);
  return path;
}

}  // namespace restest
