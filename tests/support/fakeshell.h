#pragma once
// The main window's shell with every panel composed, as the window has
// them, whose page view, window lock and messages record what they are
// asked instead of acting (messages go through platform's, which tests
// record). Tests and benchmarks drive panels through it.
#include <QStringList>
#include <vector>

#include "mainwindow/panels.h"
#include "shell/window.h"

namespace testsupport {

class FakeShell : public shell::Window {
 public:
  explicit FakeShell(store::Globals& g);
  ~FakeShell() override;

  void navigate(const QString& path) override { navigated << path; }
  void enableWindow(bool on) override {
    enables.push_back(on);
    shell::Window::enableWindow(on);
    if (onEnableWindow) onEnableWindow(on);
  }

  QStringList navigated;
  std::vector<bool> enables;
  std::function<void(bool)> onEnableWindow;  // runs after each enableWindow
  mainwindow::Panels panels;
};

// The layout with every panel's design rectangles, before the window starts.
shell::Layout designLayout();

}  // namespace testsupport
