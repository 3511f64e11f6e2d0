#pragma once
// What the section switch and the tree builders need of the main window:
// its shared state, the program globals, the tree, its controls by name and
// a few of its procedures. The main window fills one NavHost and keeps it;
// tests fill one with plain widgets.
#include <QString>
#include <functional>

#include "mainwindow/mainstate.h"
#include "store/globals.h"

class QTimer;
class QTreeWidget;
class QWidget;

namespace navigation {

enum class Edge { Left, Top, Width, Height };

struct NavHost {
  NavHost(mainwindow::MainState& state, store::Globals& globals) : st(state), g(globals) {}

  mainwindow::MainState& st;
  store::Globals& g;
  QTreeWidget* TreeView1 = nullptr;
  QWidget* window = nullptr;  // parent of messages

  // A control by name, with its array index or -1 ("Picture16", 3).
  // nullptr when there is none: the step that uses it is skipped.
  std::function<QWidget*(const QString& name, int index)> control;
  // Timer2, Timer5, Timer6.
  std::function<QTimer*(const QString& name)> timer;
  // WebBrowser1.Navigate2 with a local path.
  std::function<void(const QString& path)> navigate;
  std::function<void()> hoverReset;        // unenableall
  std::function<void()> startform;         // refits the panes after a refill
  std::function<void(bool)> enableWindow;  // the main window's Enabled
  std::function<void()> restorePanes;      // Picture1's Left, and its Width when the window is wider than 6000
  std::function<void()> unloadThumbnails;  // unloads Image7(1..n-1), hides Image7(0)

  // Geometry in twips, relative to the control's container. When empty,
  // the widget from control() is read and moved (15 twips a pixel).
  std::function<int(const QString& name, Edge edge)> geometry;
  std::function<void(const QString& name, Edge edge, int twips)> setGeometry;

  // Set while a switch runs; a switch asked for meanwhile is ignored.
  bool busy = false;

  // Helpers over the hooks; each does nothing for a missing control.
  QWidget* ctl(const QString& name, int index = -1) const;
  void show(const QString& name, int index = -1) const;
  void hide(const QString& name, int index = -1) const;
  void enable(const QString& name, bool on, int index = -1) const;
  void setText(const QString& name, const QString& text, int index = -1) const;
  void stopTimer(const QString& name) const;
  // A control's Tag (its "Tag" property); a timer's Tag for Timer names.
  QString tag(const QString& name) const;
  void setTag(const QString& name, const QString& value) const;
  int get(const QString& name, Edge edge) const;
  void set(const QString& name, Edge edge, int twips) const;
};

}  // namespace navigation
