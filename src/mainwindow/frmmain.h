#pragma once
// The main window "PHP  Lumtrace": the frame with its panels, and the
// window's start-up.
#include <memory>

#include "mainwindow/panels.h"
#include "shell/window.h"

namespace mainwindow {

class frmmain : public shell::Window {
  Q_OBJECT
 public:
  explicit frmmain(store::Globals& g, QWidget* parent = nullptr);
  ~frmmain() override;

  // Runs the start-up of the window (creation, load, activeform and the
  // rest), as the splash window's last tick does. Returns false after a
  // failure that ends the program (a message has been shown).
  bool startup();

  Panels& panels() { return panels_; }
  navigation::Panel& navigation() { return *panels_.navigation; }
  preferences::Panel& preferences() { return *panels_.preferences; }

 Q_SIGNALS:
  void startupFinished();

 private:
  void loadHandler();
  void activeform();
  void readTickerTexts();

  Panels panels_;
  std::unique_ptr<store::Database> formcnn_;
};

}  // namespace mainwindow
