#pragma once
// The main window on a small data root, started as the splash window starts
// it, and helpers to drive it with real input.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

#include "support/wait.h"
#include "mainwindow/frmmain.h"
#include "support/click.h"
#include "support/fixture.h"
#include "support/invariants.h"

namespace maintest {

struct Window : testsupport::FormDriver {
  testsupport::DataRoot root;
  store::Globals g;
  std::unique_ptr<shell::Services> services;
  std::unique_ptr<mainwindow::frmmain> w;
  explicit Window(const std::function<void(testsupport::DataRoot&)>& prepare = {}) {
    if (prepare) prepare(root);
    g = root.globals();
    services = std::make_unique<shell::Services>(g);
    w = std::make_unique<mainwindow::frmmain>(*services);
    form = w.get();
  }
  bool start() { return w->startup(); }
  shell::MainState& st() { return w->state(); }
  navigation::Panel& nav() { return w->navigation(); }
  mainwindow::Frame& frame() { return *w->panels().frame; }
  bool lit(int tab) { return !w->ctl<QLabel>("Image9", tab)->pixmap().isNull(); }
  // Shows the window, as the user sees it, for input.
  void showForInput() {
    w->resize(1100, 760);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), testsupport::waitBudgetMs()));
  }
  QPoint centre(const QString& name, int index = -1) {
    QWidget* c = w->control(name, index);
    return c->mapTo(w.get(), c->rect().center());
  }
  // The pointer moved onto a control, as the user moves it.
  void moveTo(const QString& name, int index = -1) { QTest::mouseMove(w.get(), centre(name, index)); }
  bool shown(const QString& name, int index = -1) { return w->control(name, index)->isVisible(); }
  // A point of the window where the control itself, not one of its
  // children or a control over it, takes the pointer.
  QPoint bare(const QString& name, int index = -1) {
    QWidget* c = w->control(name, index);
    // A scroll area takes the pointer through its viewport.
    QWidget* taker = c;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(c)) taker = area->viewport();
    for (int y = 1; y < c->height(); y += 2)
      for (int x = 1; x < c->width(); x += 2) {
        const QPoint p = c->mapTo(w.get(), QPoint(x, y));
        if (w->childAt(p) == taker) return p;
      }
    ADD_FAILURE() << "no bare point on " << name.toStdString();
    return {};
  }
  // A click on such a point.
  void clickBare(const QString& name, int index = -1) {
    QWidget* c = w->control(name, index);
    testsupport::click(c, c->mapFrom(w.get(), bare(name, index)));
  }
};

using testsupport::waitFor;

}  // namespace maintest
