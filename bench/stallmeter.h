#pragma once
// The window thread's longest stall: the largest gap between the ticks of a
// 5 ms timer while the event loop runs.
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace bench {

class StallMeter {
 public:
  using Clock = std::chrono::steady_clock;
  StallMeter() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const Clock::time_point now = Clock::now();
      worst_ = std::max(worst_, msBetween(last_, now));
      last_ = now;
    });
  }
  void start() {
    worst_ = 0;
    last_ = Clock::now();
    timer_.start();
  }
  // The gap up to now counts too (a stall at the very end).
  double stop() {
    worst_ = std::max(worst_, msBetween(last_, Clock::now()));
    timer_.stop();
    return worst_;
  }

 private:
  static double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  }
  QTimer timer_;
  Clock::time_point last_;
  double worst_ = 0;
};

}  // namespace bench
