#pragma once
// Watches that the page a view shows gives way to the step the view was
// asked for (a page, a picture, a reload, the program's own page), and ends
// the renderer process that holds the view when it does not answer. Fed by
// its view (a step asked, the step's page reported, an answer, the timer,
// the renderer's end); the view owns the one timer the watch starts,
// restarts and stops, and does what the watch decides.
#include <QSet>
#include <QString>
#include <optional>

#include "platform/procstat.h"

namespace platform {

class HangWatch {
 public:
  // A renderer that has not reported the step's page after giveWayMs is
  // asked to run a trivial script. It holds the view when it has not
  // answered after answerMs, and its main thread spent heldMs of that time
  // other than waiting for a processor: running (a page that spins), or
  // waiting for an event (a synchronous request, a dialog's answer) or
  // uninterruptibly (paging in, a disk read). A renderer the machine gives
  // little processor time (a hidden view's on a busy machine) waits in the
  // run queue, which the kernel counts apart (SchedStat::queuedNs), and is
  // waited for: its time there counts for nothing. So does the time the
  // program's own main thread, which takes the answer, waited for a
  // processor (the program starved on a busy machine): the larger of the
  // two is taken off.
  static constexpr int giveWayMs = 2000;
  static constexpr int answerMs = 4000;
  static constexpr int heldMs = 3000;
  // How often the renderer's main thread is read while it is asked.
  static constexpr int readEveryMs = 250;

  // The sign, from the time since the renderer was asked and the part of it
  // its main thread (or the program's, when longer) spent waiting for a
  // processor.
  static bool holdsView(qint64 sinceAskedMs, qint64 queuedMs) {
    return sinceAskedMs >= answerMs && sinceAskedMs - queuedMs >= heldMs;
  }

  enum class State {
    // No step on its way, or its renderer answered (the page is only slow
    // to come).
    Idle,
    // A step asked, its page not reported yet: the timer runs giveWayMs.
    WaitingForStep,
    // The renderer asked to answer: the timer reads its main thread every
    // readEveryMs.
    Probing,
    // The renderer ended by this watch, its end not reported yet.
    Ended,
    // Its end reported and the user told (or, for a renderer that another
    // view's watch ended, the view's page asked again). The step asked again
    // is not watched: a page that stops answering again as it loads holds
    // the view until the next step, never ended over and over.
    Told,
  };

  // What every watch of the program shares: the renderers the program has
  // ended (so that a view whose page went with another's knows why), and
  // whether the reason the watch cannot read a renderer was said.
  struct Shared {
    QSet<qint64> ended;
    bool saidBlind = false;
  };

  // What the watch needs of its view.
  class Host {
   public:
    virtual ~Host() = default;
    // The view's timer: fires once after ms ((re)started), or stopped.
    virtual void startTimer(int ms) = 0;
    virtual void stopTimer() = 0;
    // The renderer process that holds the view (0 while none does).
    virtual qint64 renderer() const = 0;
    // Asks the renderer to run a trivial script: answered(probe) follows
    // when it does.
    virtual void ask(int probe) = 0;
    // Ends the renderer (only a process of the program's own page engine);
    // whether it was ended.
    virtual bool end(qint64 pid) = 0;
    // A monotonic clock, in ms.
    virtual qint64 nowMs() const = 0;
    // What the kernel says of the renderer's main thread; nothing, and why,
    // when it cannot be read.
    virtual std::optional<SchedStat> mainThread(qint64 pid, QString* why) const = 0;
    // The same of the program's own main thread (nothing when it cannot be
    // read: then only the renderer's waiting counts).
    virtual std::optional<SchedStat> programThread() const = 0;
    // Says why no renderer can be watched (once for the program).
    virtual void blind(const QString& why) = 0;
  };

  HangWatch(Host& host, Shared& shared) : host_(host), shared_(shared) {}
  HangWatch(const HangWatch&) = delete;
  HangWatch& operator=(const HangWatch&) = delete;

  State state() const { return state_; }

  // The view handed the engine a step. Steps asked while one is watched
  // (quick clicks) do not put the watch off.
  void stepAsked();
  // The renderer reported the step's page (its load moving on, its arrival):
  // the page shown gave way.
  void stepArrived();
  // The renderer answered the probe.
  void answered(int probe);
  // The view's timer fired.
  void timerFired();

  // How the view takes the end of its renderer.
  enum class Ending {
    // This watch ended it: ask the step again and say pageStoppedMessage.
    Here,
    // Another view's watch ended it (the pages lived in the same process):
    // ask again the step on its way, or say why the page went.
    WithAnother,
    // It ended by itself or from outside (a crash, no memory left, killed):
    // say so, and ask nothing again (the page may end it again).
    Unexpected,
  };
  // The engine reported that the view's renderer (pid) ended.
  Ending rendererEnded(qint64 pid);
  // Whether a step asked has not arrived (its page not reported).
  bool stepOnItsWay() const { return onItsWay_; }

  ~HangWatch();

 private:
  void probe();
  void read();
  void idle();
  // The renderer this watch ended is forgotten once the view moves on: its
  // process id may be given to another process.
  void forgetEnded();
  Host& host_;
  Shared& shared_;
  State state_ = State::Idle;
  bool onItsWay_ = false;
  // The probe out (an answer counts only while it is the latest).
  int probe_ = 0;
  qint64 probed_ = 0;
  qint64 askedAtMs_ = 0;
  qint64 queuedAtAskNs_ = 0;
  std::optional<qint64> programQueuedAtAskNs_;
  // The renderer this watch ended.
  qint64 ended_ = 0;
};

}  // namespace platform
