#pragma once
#include <optional>
// The frame of the main window: its background, the menu row with the
// drop-down menus, the two panes with the splitter between them, the
// content pane's button bar, the hover states that the frame takes back,
// the status line (ticker and update notice) and the window's timers. It
// offers the panels frame::MainFrame: the procedures on its controls, and
// its announcements.
#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <span>

#include "frame/mainframe.h"
#include "frame/mainlayout.h"
#include "shell/form.h"

namespace platform {
class Launcher;
}

namespace mainwindow {

class Frame : public frame::MainFrame {
 public:
  // The first panel: every other lies in its panes, and asks it.
  explicit Frame(shell::Form& s);
  ~Frame() override;
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  static std::span<const shell::ControlSpec> controls();
  static std::span<const shell::RectSpec> rects();

  // The drop-down panels and the title highlight hidden (menu mode stays).
  void hideMenuPanels();

  // frame::MainFrame.
  void closeMenus() override;
  void hoverReset() override;
  bool claimMenuEntries(QObject* owner, std::initializer_list<int> entries) override;
  bool menuEntry(int n) override;
  bool claimToolbarItems(QObject* owner, std::initializer_list<int> items) override;
  bool toolbarItem(int n) override;
  QPixmap skinPicture(int number) override;
  void refitPanes() override;
  void restorePanes() override;
  void togglePanes() override;
  void fitNavigationPane() override;
  shell::TwipRect navigationPane() override;
  shell::TwipRect contentPane() override;
  int navigationPaneHeight() override;
  void showContentPane() override;
  void showPanes() override;
  void lockPanes(bool locked) override;
  void holdMarking() override;
  void allowMarking() override;
  bool markingAllowed() const override;
  void startMarking() override;
  void stopMarkingTimer() override;
  bool markingTimerRunning() const override;
  void stopQuizFeedback() override;
  void enableContentToolbar(bool on) override;

  // ---- The menu row
  void Label8_Click(int title);
  void Label8_MouseMove(int title);
  void Label28_Click(int entry);
  void Label28_MouseMove(int entry);
  void Picture9_MouseMove(QPoint pos);

  // ---- The status line and the page view
  void Timer4_Timer();
  // Reads the update notice into Label35 (once, at start-up).
  void setlinknet();
  void Label35_Click();
  void pageLoaded();
  void pageFocused();

 private:
  void openMenuPanel(int title);
  void stopAutoReading();
  // The ticker's text and how many ticks it has stood unchanged.
  std::optional<QString> tickerText_;
  int tickerShown_ = 0;
  void startIfIdle(const QString& timer);
  void Timer1_Timer();
  int cursorX() const;
  frame::MainLayout& layout() const;

  shell::Form& s_;
  // The owners of the claimed menu entries and toolbar items, by number.
  QHash<int, QPointer<QObject>> menuEntryOwners_, toolbarItemOwners_;
  // Starts the update program; made at the first click on the notice.
  std::unique_ptr<platform::Launcher> launcher_;
};

}  // namespace mainwindow
