#pragma once
// Automatic reading, driven by Timer2: each tick either steps the
// navigation tree on to the next node and shows its record page (the
// advance, scrolloff 1), or scrolls the page shown a little further than
// the tick before (scrolling, scrolloff 0). Command91 starts and stops the
// advance, Check6 and its caption check6label switch scrolling.
//
// The rules work on a ReadingWindow (the timer, the tree, the page, the
// two controls), so that they can be driven tick by tick.
#include <QString>
#include <optional>

#include "shell/mainstate.h"

namespace display {

// Captions of Command91.
inline const QString kRunIdle = QStringLiteral("自动执行");
inline const QString kRunStop = QStringLiteral("停止运行");
inline const QString kRunScrolling = QStringLiteral("自动运行");

// What automatic reading acts on.
class ReadingWindow {
 public:
  virtual ~ReadingWindow() = default;

  // Timer2: on or off, and the interval of its next tick in ms (always > 0).
  virtual bool timerOn() const = 0;
  virtual void setTimerOn(bool on) = 0;
  virtual void setInterval(int ms) = 0;

  // Check6. A change of its state runs AutoReader::Check6_Click, whoever
  // makes it.
  virtual bool check6() const = 0;
  virtual void setCheck6(bool ticked) = 0;
  // Command91's caption.
  virtual void setCaption(const QString& caption) = 0;

  // The tree, in the order its nodes were added: a parent before its
  // children, siblings in the order of their codes.
  struct Node {
    QString key;
    bool hasChildren = false;
  };
  virtual bool hasNodes() const = 0;
  virtual bool hasSelection() const = 0;
  virtual void selectFirst() = 0;
  // Selects the node after the selected one; nothing (and no change) when
  // no node is selected or the selected one is the last.
  virtual std::optional<Node> selectNext() = 0;

  // WebBrowser1: a page being loaded, the element count of the page loaded
  // last (-1: none), and what the ticks do to it.
  virtual bool pageLoading() const = 0;
  virtual int elementCount() const = 0;
  virtual void scrollBy(int dy) = 0;
  // Shows the record page of the code (its file: path) in WebBrowser1 as
  // the record on screen, and makes the browser visible.
  virtual void showPage(const QString& code, const QString& path) = 0;
  // Opens the record through the record opener, with no history entry, as
  // the record on screen.
  virtual void openRecord(const QString& code) = 0;
};

class AutoReader {
 public:
  // recordPages: the folder of the record pages, <program folder>/cadrum/7078991652.
  AutoReader(shell::MainState& st, ReadingWindow& w, QString recordPages);

  // A tick of Timer2. A tick that comes while the page loads waits for it:
  // pageLoaded() runs it.
  void Timer2_Timer();
  void pageLoaded();
  bool waiting() const { return waiting_; }

  void Command91_Click();
  // The run ends as the run button ends it: Timer2 off, the caption says
  // so; while Check6 is ticked, the next record opened scrolls again.
  void stopRun();
  // The state of Check6 changed.
  void Check6_Click();
  void check6label_Click();

  // Pages of more than this many elements scroll.
  static constexpr int kScrollMinElements = 100;
  static constexpr int kScrollStep = 30;

 private:
  void tick();
  void advance();
  void scroll();
  // Ends the run: Timer2 off, the caption says so.
  void stop();

  shell::MainState& st_;
  ReadingWindow& w_;
  QString recordPages_;
  bool waiting_ = false;
  // Check6 is being unticked by the advance itself.
  bool quiet_ = false;
};

}  // namespace display
