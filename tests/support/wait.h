#pragma once
// Waiting in tests for what arrives through the event loop: page loads,
// script answers, timers.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QVariant>

#include <cstdlib>

#include "platform/pageview.h"

namespace testsupport {

// How long a test waits for one event it expects, in ms: long enough for a
// machine under heavy load; LUMTRACE_TEST_TIME_FACTOR (a number, 1 when
// unset) scales it for a slower one. A wait that holds ends as soon as it
// holds.
inline int waitBudgetMs() {
  static const int budget = [] {
    const char* f = std::getenv("LUMTRACE_TEST_TIME_FACTOR");
    const double factor = f ? std::atof(f) : 1.0;
    return int(90000 * (factor > 0 ? factor : 1.0));
  }();
  return budget;
}

// Runs the event loop until done() holds or the time is up; whether it held.
// done() is not asked again once it held: what a page answers may change
// between two questions (a page that reloads is empty for a moment). The
// limit is for a machine under heavy load (pages loading in a busy engine):
// a wait that holds ends as soon as it holds.
template <class F>
bool waitFor(F done, int ms = waitBudgetMs()) {
  QDeadlineTimer dl(ms);
  for (;;) {
    if (done()) return true;
    if (dl.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

// Runs a script in the page and waits for its answer (invalid when none came).
inline QVariant evaluate(platform::PageView& pv, const QString& script) {
  QVariant out;
  bool answered = false;
  pv.runScript(script, [&](const QVariant& v) {
    out = v;
    answered = true;
  });
  waitFor([&] { return answered; });
  return out;
}

// The page's body text, once the page has answered.
inline QString bodyOf(platform::PageView& pv) {
  QString text;
  bool answered = false;
  pv.bodyText([&](const QString& t) {
    text = t;
    answered = true;
  });
  waitFor([&] { return answered; });
  return text;
}

// Navigates the page view and waits for the page to finish loading.
inline bool loadPage(platform::PageView& pv, const QString& path) {
  bool finished = false;
  const auto c = QObject::connect(&pv, &platform::PageView::loadFinished, [&](bool) { finished = true; });
  pv.navigate(path);
  const bool ok = waitFor([&] { return finished; });
  QObject::disconnect(c);
  return ok;
}

}  // namespace testsupport
