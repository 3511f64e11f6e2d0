#pragma once
// The main window's frame as the panels in it see it: a narrow window
// surface to ask (the menus closed, the hover reset, the panes, the marking
// timer, the skin's pictures) and what the frame announces (the hover reset
// ran, a menu entry or page toolbar item was chosen, its timers ticked).
// Listeners connect with their own part as the context and change their own
// controls only.
#include <QObject>
#include <QPixmap>
#include <initializer_list>

#include "shell/form.h"
#include "shell/layout.h"

namespace frame {

class MainFrame : public QObject {
  Q_OBJECT
 public:
  // Named for the folder that declares it, as every service is; the main
  // window's frame (mainwindow::Frame) offers it.
  static constexpr const char* kService = "frame.mainframe";
  explicit MainFrame(QObject* parent = nullptr) : QObject(parent) {}
  ~MainFrame() override = default;

  // The drop-down panels and the title highlight hidden, and menu mode left.
  virtual void closeMenus() = 0;
  // unenableall: the menus closed, then hoverWasReset announced (the lit
  // tab and title marker go back to the open tab and section).
  virtual void hoverReset() = 0;
  // Entry n of the drop-down menus, item n of the page toolbar: the part
  // that answers a number claims it while `owner` lives, and takes its own
  // numbers from menuEntryChosen / toolbarItemChosen. A number has one
  // owner: a second claim while its owner lives is refused and reported as
  // a second handler is ("MenuEntry|4", "ToolbarItem|3"), the others of the
  // list are taken, and false is returned. Running a number announces it and
  // gives true; one that nobody claims gives false.
  virtual bool claimMenuEntries(QObject* owner, std::initializer_list<int> entries) = 0;
  virtual bool menuEntry(int n) = 0;
  virtual bool claimToolbarItems(QObject* owner, std::initializer_list<int> items) = 0;
  virtual bool toolbarItem(int n) = 0;
  // Picture n of the current skin (see skinpictures.h), decoded once per
  // skin: the hover handlers ask for it on every pointer move.
  virtual QPixmap skinPicture(int number) = 0;

  // ---- The panes, each rule laid out at once
  // The panes refitted after a tree refill.
  virtual void refitPanes() = 0;
  // The two panes back (a sub-section switch); the width only when the
  // window is wider than 6000.
  virtual void restorePanes() = 0;
  // The page toolbar's pane toggle: a full-width page, or two panes.
  virtual void togglePanes() = 0;
  // The navigation pane laid out to its size.
  virtual void fitNavigationPane() = 0;
  // The two panes' rectangles, for the panels that size to them: the
  // navigation pane (left) and the content pane.
  virtual shell::TwipRect navigationPane() = 0;
  virtual shell::TwipRect contentPane() = 0;
  // The navigation pane's height as shown, twips.
  virtual int navigationPaneHeight() = 0;
  // The content pane shows; showPanes shows the splitter before it too.
  virtual void showContentPane() = 0;
  virtual void showPanes() = 0;
  // While the wait bar runs: the two panes and the left bar off, and on
  // again after.
  virtual void lockPanes(bool locked) = 0;

  // ---- The keyword marks (the marking timer, Timer3: one tick 300 ms
  // after its start)
  // The marks of the next page held; allowMarking gives the go-ahead
  // again; whether they may be made.
  virtual void holdMarking() = 0;
  virtual void allowMarking() = 0;
  virtual bool markingAllowed() const = 0;
  // The marking timer started, stopped, running.
  virtual void startMarking() = 0;
  virtual void stopMarkingTimer() = 0;
  virtual bool markingTimerRunning() const = 0;

  // ---- The content pane's toolbar
  // The quiz feedback stopped (Timer6).
  virtual void stopQuizFeedback() = 0;
  // The toolbar's pictures 0 to 4 on or off.
  virtual void enableContentToolbar(bool on) = 0;

 Q_SIGNALS:
  // The hover reset ran, the menus closed: each listener takes its own lit
  // controls back.
  void hoverWasReset();
  // The pointer moved over the navigation frame or one of the two panes
  // (before the hover reset that a move over the navigation frame runs):
  // what the pointer lit in the navigation frame goes back.
  void panesHovered();
  // A claimed menu entry, or page toolbar item, was chosen.
  void menuEntryChosen(int entry);
  void toolbarItemChosen(int item);
  // The marking timer ticked.
  void markingTick();
  // The frame's 300 ms tick (Timer1).
  void tick();
};

// The main window's frame, for a panel of the main window.
inline MainFrame& mainFrame(shell::Form& f) { return *f.service<MainFrame>(); }

}  // namespace frame
