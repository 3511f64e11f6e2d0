#pragma once
// What the main window's frame offers the panels in it: the drop-down
// menus, the hover reset, the page toolbar's items, the skin's pictures and
// the window's geometry rules.
#include <QPixmap>
#include <functional>

#include "frame/mainlayout.h"
#include "shell/form.h"

namespace frame {

class MainFrame {
 public:
  static constexpr const char* kService = "mainwindow.frame";
  virtual ~MainFrame() = default;

  // The drop-down panels and the title highlight hidden; closeMenus also
  // leaves menu mode.
  virtual void hideMenuPanels() = 0;
  virtual void closeMenus() = 0;
  // unenableall: menus closed, the lit tab and title marker back on the
  // open tab and section. A panel adds its part; the parts run in the order
  // they were added.
  virtual void hoverReset() = 0;
  virtual void onHoverReset(std::function<void()> h) = 0;
  // Entry n of the drop-down menus, and item n of the page toolbar; running
  // one gives false when nothing is registered for n.
  virtual void onMenuEntry(int n, std::function<void()> h) = 0;
  virtual bool menuEntry(int n) = 0;
  virtual void onToolbarItem(int n, std::function<void()> h) = 0;
  virtual bool toolbarItem(int n) = 0;
  // Picture n of the current skin (see skinpictures.h), decoded once per
  // skin: the hover handlers ask for it on every pointer move.
  virtual QPixmap skinPicture(int number) = 0;
  // The window's geometry rules (the panes, the refit after a tree refill).
  virtual MainLayout& mainLayout() = 0;

  // ---- For the search views and the wait bar ----
  // The keyword marks of the next page held (allowMarking below gives the
  // go-ahead again); whether they may be made.
  virtual void holdMarking() = 0;
  virtual bool markingAllowed() const = 0;
  // The marking timer (Timer3, one tick 300 ms after its start; startMarking
  // below starts it, the count from then): its tick handled by `h` with
  // `context` as the connection's context; stopped; running.
  virtual void onMarkingTick(QObject* context, std::function<void()> h) = 0;
  virtual void stopMarkingTimer() = 0;
  virtual bool markingTimerRunning() const = 0;
  // The quiz feedback stopped (Timer6).
  virtual void stopQuizFeedback() = 0;
  // The content pane's toolbar pictures 0 to 4 on or off.
  virtual void enableContentToolbar(bool on) = 0;
  // While the wait bar runs: the two panes and the left bar off, and on
  // again after.
  virtual void lockPanes(bool locked) = 0;

  // ---- The frame's controls as the panels need them changed.
  // The keywords may be marked in the page shown (the marking timer's
  // go-ahead); startMarking starts that timer.
  virtual void allowMarking() = 0;
  virtual void startMarking() = 0;
  // The content pane shows; showPanes shows the splitter before it too.
  virtual void showContentPane() = 0;
  virtual void showPanes() = 0;
  // The navigation pane's height, twips.
  virtual int navigationPaneHeight() = 0;
  // The frame's 300 ms tick: a panel adds its part.
  virtual void onTick(std::function<void()> h) = 0;
};

// The main window's frame, for a panel of the main window.
inline MainFrame& mainFrame(shell::Form& f) { return *f.service<MainFrame>(); }

}  // namespace frame
