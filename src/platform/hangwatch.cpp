#include "platform/hangwatch.h"

#include <algorithm>

namespace platform {

HangWatch::~HangWatch() { forgetEnded(); }

void HangWatch::forgetEnded() {
  if (ended_ > 0) shared_.ended.remove(ended_);
  ended_ = 0;
}

void HangWatch::idle() {
  host_.stopTimer();
  state_ = State::Idle;
}

void HangWatch::stepAsked() {
  onItsWay_ = true;
  if (state_ != State::Idle && state_ != State::Told) return;
  forgetEnded();
  state_ = State::WaitingForStep;
  host_.startTimer(giveWayMs);
}

void HangWatch::stepArrived() {
  onItsWay_ = false;
  if (state_ == State::Ended) return;
  ++probe_;
  idle();
}

void HangWatch::answered(int probe) {
  // The renderer answers: the page asked for is only slow to come.
  if (state_ == State::Probing && probe == probe_) idle();
}

void HangWatch::timerFired() {
  if (state_ == State::WaitingForStep) probe();
  else if (state_ == State::Probing) read();
}

void HangWatch::probe() {
  // Nothing to watch while no renderer holds the view (a view that has
  // shown nothing yet).
  const qint64 pid = host_.renderer();
  if (pid <= 0) return idle();
  QString why;
  const std::optional<SchedStat> at = host_.mainThread(pid, &why);
  if (!at) {
    if (!shared_.saidBlind) host_.blind(why);
    shared_.saidBlind = true;
    return idle();
  }
  probed_ = pid;
  askedAtMs_ = host_.nowMs();
  queuedAtAskNs_ = at->queuedNs;
  const std::optional<SchedStat> program = host_.programThread();
  programQueuedAtAskNs_ = program ? std::optional<qint64>(program->queuedNs) : std::nullopt;
  state_ = State::Probing;
  host_.startTimer(readEveryMs);
  host_.ask(++probe_);
}

void HangWatch::read() {
  // Another renderer took the view meanwhile: the page shown gave way.
  const qint64 pid = host_.renderer();
  if (pid != probed_) return idle();
  QString why;
  const std::optional<SchedStat> now = host_.mainThread(pid, &why);
  if (!now) {
    if (!shared_.saidBlind) host_.blind(why);
    shared_.saidBlind = true;
    return idle();
  }
  qint64 queuedMs = (now->queuedNs - queuedAtAskNs_) / 1000000;
  if (programQueuedAtAskNs_)
    if (const std::optional<SchedStat> program = host_.programThread())
      queuedMs = std::max(queuedMs, (program->queuedNs - *programQueuedAtAskNs_) / 1000000);
  if (!holdsView(host_.nowMs() - askedAtMs_, queuedMs)) return host_.startTimer(readEveryMs);
  host_.stopTimer();
  // Ended already by another view's watch: its end is on its way.
  if (shared_.ended.contains(pid)) return;
  if (!host_.end(pid)) return idle();
  shared_.ended.insert(pid);
  ended_ = pid;
  state_ = State::Ended;
}

HangWatch::Ending HangWatch::rendererEnded(qint64 pid) {
  host_.stopTimer();
  ++probe_;
  const bool here = state_ == State::Ended && pid == ended_;
  if (here || shared_.ended.contains(pid)) {
    state_ = State::Told;
    return here ? Ending::Here : Ending::WithAnother;
  }
  state_ = State::Idle;
  return Ending::Unexpected;
}

}  // namespace platform
