#pragma once
// Form1: the small borderless wait window of a running search. A red bar
// runs across it under the words of Label1; a double-click on Label2 (the
// right part of the window) stops the smart query's batch run (through the
// batch run service), gives the main window back to the user and unloads the
// window. However the window goes, the main window is enabled again.
#include <QPointer>
#include <QWidget>

#include "shell/form.h"

class QTimer;

namespace mainwindow {

class Form1 : public QWidget, public shell::Form {
  Q_OBJECT
 public:
  // Not parented to the main window: a disabled main window would disable
  // it too, and its double-click is the way back.
  explicit Form1(shell::Form& main);
  ~Form1() override;

  using QWidget::hide;
  using QWidget::isVisible;
  using QWidget::setVisible;
  using QWidget::show;
  using shell::Form::layout;

  // The window's size in twips.
  static constexpr int kWidth = 8025;
  static constexpr int kHeight = 390;
  // The bar's width at creation and its growth a step (twips).
  static constexpr int kBarStart = 5805;
  static constexpr int kBarGrowth = 300;
  // One step of the bar: wider by 300 twips, and back to 0 once it is
  // wider than the window plus 1000 twips.
  static int barStep(int barWidth, int formWidth);
  int barWidth() const { return barWidth_; }

 protected:
  // Unload: the main window is enabled again.
  void closeEvent(QCloseEvent* e) override;

 private:
  void Timer1_Timer();
  void Label2_DblClick();

  shell::Form& main_;
  QPointer<QWidget> mainWindow_;  // the shell may go before this window does
  int barWidth_ = kBarStart;
};

}  // namespace mainwindow
