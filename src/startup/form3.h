#pragma once
// The splash window: fixes the data roots, opens the shared connection, asks
// for the start-up password when the user file holds one, and after four
// ticks of its timer hands over to the main window.
#include <QElapsedTimer>
#include <QWidget>

#include "shell/form.h"
#include "store/globals.h"

namespace startup {

// What the splash window hands over to: the program's start-up chain.
class Chain {
 public:
  virtual ~Chain() = default;
  // Shows the main window; runs inside the fourth tick. False when the main
  // window is not made yet (its start-up still runs): the splash then stays
  // on screen and the chain closes it once it shows the main window.
  virtual bool showMain() = 0;
  // Ends the process (or the test's event loop) with an exit code.
  virtual void quit(int code) = 0;
  // True when another instance of the program runs.
  virtual bool anotherInstance() = 0;
};

// Its controls: Label1 "正在导入数据" and the dots of Text1 that each tick
// adds; the password row (Label2, the box Text2, 登陆 Command1 and 退出
// Command2), shown when the user file asks for the start-up password; the
// ticks' timer Timer1.
class Form3 : public QWidget, public shell::Form {
  Q_OBJECT
 public:
  Form3(shell::Services& services, Chain& chain, QWidget* parent = nullptr);

  using QWidget::hide;
  using QWidget::isVisible;
  using QWidget::setVisible;
  using QWidget::show;
  using shell::Form::layout;

  // Module procedures of the start-up chain.
  void getsyspath();
  void setproductinfo();
  void flashregnow();
  QString passwordreg();

  // The window is shown and its activation step runs; the user file and the
  // content database are read there.
  void start();

  int splashticks = 0;
  static constexpr int kTickMs = 200;
  bool flashInstalled() const { return flashInstalled_; }

 Q_SIGNALS:
  // Once, when the window has been painted for the first time and the
  // event loop is free again; from here to the timer's first tick the UI
  // thread has nothing to do. Not after a start-up failure.
  void onScreen();
  // The ticks are about to start (their clock starts once this has been
  // heard); the fourth tick is due (before the hand-over).
  void ticksStarted();
  void ticksEnded();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void wire();
  void load();
  void activate();
  void setDataRoots();
  void Command1_Click();
  void Timer1_Timer();
  // Starts the ticks, each due 200 ms after the one before from now.
  void startTicks();
  void fail(const QString& text);

  store::Globals& g_;
  Chain& chain_;
  // The start-up password as the user file holds it (a salted hash, or an
  // old clear-text one).
  QString storedPassword_;
  bool flashInstalled_ = false;
  bool ended_ = false;
  bool painted_ = false;
  QElapsedTimer ticksClock_;  // since the ticks started
};

}  // namespace startup
