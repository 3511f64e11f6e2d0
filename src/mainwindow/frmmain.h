#pragma once
// The main window "PHP  Lumtrace": a form with one panel per subsystem (the
// frame, which offers the others frame::MainFrame, first), its geometry
// rules, and the window's start-up.
#include <QWidget>
#include <memory>

#include "frame/mainlayout.h"
#include "mainwindow/panels.h"
#include "shell/form.h"

namespace mainwindow {

class frmmain : public QWidget, public shell::Form {
  Q_OBJECT
 public:
  explicit frmmain(shell::Services& services, QWidget* parent = nullptr, PanelKinds kinds = kAllPanels);
  ~frmmain() override;

  // The window's own show() and the controls' show(name) side by side.
  using QWidget::hide;
  using QWidget::isVisible;
  using QWidget::setVisible;
  using QWidget::show;
  using shell::Form::hide;
  using shell::Form::isVisible;
  using shell::Form::setVisible;
  using shell::Form::show;
  using shell::Form::window;
  using shell::Form::layout;

  // Runs the start-up of the window (creation, load, activeform and the
  // rest), as the splash window's last tick does. Returns false after a
  // failure that ends the program (a message has been shown).
  bool startup();

  Panels& panels() { return *panels_; }
  navigation::Panel& navigation() { return *panels_->navigation; }
  preferences::Panel& preferences() { return *panels_->preferences; }
  frame::MainLayout& mainLayout() { return static_cast<frame::MainLayout&>(shell::Form::layout()); }

 Q_SIGNALS:
  void startupFinished();
  // The window closed and the program ends now (once): the windows of the
  // personal store closed after it, when a save they ran had ended.
  void unloaded();

 protected:
  // The window always closes (Form_Unload); the program ends after it.
  void closeEvent(QCloseEvent* e) override;

 private:
  void loadHandler();
  void activeform();
  void readTickerTexts();

  std::unique_ptr<Panels> panels_;
  bool unloading_ = false;
};

}  // namespace mainwindow
