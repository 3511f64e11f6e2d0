#pragma once
// A click as the user makes it: at a point of the control in its window,
// delivered to whatever widget the window has at that point. A control
// that another widget covers there cannot be clicked, and the click fails
// the test naming both (a covered button is a fault a user meets).
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "shell/form.h"

namespace testsupport {

// "Command3", "Label8(2)": a control's name and index, or its class.
inline std::string describe(const QWidget* w) {
  if (!w) return "(nothing)";
  QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  const QVariant index = w->property("index");
  if (index.isValid()) name += QStringLiteral("(%1)").arg(index.toInt());
  return name.toStdString();
}

// The widget of control's window that takes the pointer at `at` (pixels in
// the control, its centre when null); nullptr when that is the control itself
// or one of its children (a scroll area's viewport among them), else the
// widget over it.
inline QWidget* coverAt(QWidget* control, QPoint at = {}) {
  QWidget* top = control->window();
  const QPoint p = control->mapTo(top, at.isNull() ? control->rect().center() : at);
  QWidget* hit = top->childAt(p);
  if (!hit) hit = top;
  return hit == control || control->isAncestorOf(hit) ? nullptr : hit;
}

// Clicks control at `at` (its centre when null) through the widget its
// window has there. Fails, without a click, when the control is hidden or
// another widget covers that point.
inline void click(QWidget* control, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton) {
  if (!control) {
    ADD_FAILURE() << "click on a control that does not exist";
    return;
  }
  if (!control->isVisible()) {
    const QWidget* hidden = control;
    while (hidden && !hidden->isHidden()) hidden = hidden->parentWidget();
    ADD_FAILURE() << describe(control) << " is not shown (" << describe(hidden) << " is hidden): nobody can click it";
    return;
  }
  if (at.isNull()) at = control->rect().center();
  QWidget* top = control->window();
  const QPoint p = control->mapTo(top, at);
  if (!top->rect().contains(p)) {
    ADD_FAILURE() << describe(control) << " lies outside its window at its point (" << at.x() << "," << at.y()
                  << "), (" << p.x() << "," << p.y() << ") in a window of " << top->width() << "x" << top->height();
    return;
  }
  if (QWidget* cover = coverAt(control, at)) {
    ADD_FAILURE() << describe(cover) << " covers " << describe(control) << " at its point (" << at.x() << ","
                  << at.y() << "), (" << p.x() << "," << p.y() << ") in a window of " << top->width() << "x"
                  << top->height();
    return;
  }
  QWidget* hit = top->childAt(p);
  if (!hit) hit = top;
  QTest::mouseClick(hit, button, {}, hit->mapFrom(top, p));
}

// A form's control by name and index.
inline void click(const shell::Form& form, const QString& name, int index = -1) {
  click(form.control(name, index));
}

}  // namespace testsupport

namespace testsupport {

// What a fixture over a form offers its tests: the form's controls by name,
// and clicks on them as the user makes them (the window shown).
struct FormDriver {
  shell::Form* form = nullptr;

  template <class T = QWidget>
  T* c(const QString& name, int index = -1) const {
    return form->ctl<T>(name, index);
  }
  void click(const QString& name, int index = -1) const { testsupport::click(*form, name, index); }
};

}  // namespace testsupport
