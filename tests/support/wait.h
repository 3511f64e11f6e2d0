#pragma once
// Waiting in tests for what arrives through the event loop: page loads,
// script answers, timers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QVariant>

#include <memory>
#include <optional>
#include <ostream>
#include <source_location>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/pageview.h"
#include "platform/hangwatch.h"

namespace testsupport {

// LUMTRACE_TEST_TIME_FACTOR, which scales every time limit of the tests for
// a slower machine: a positive decimal number ("2", "1.5"); unset or
// anything else counts as 1, as in scripts/test and tests/timelimit.cmake.
inline double timeFactor() {
  static const double factor = [] {
    const QByteArray f = qgetenv("LUMTRACE_TEST_TIME_FACTOR");
    static const QRegularExpression number(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!number.match(QString::fromLatin1(f)).hasMatch()) return 1.0;
    const double v = f.toDouble();
    return v > 0 ? v : 1.0;
  }();
  return factor;
}
// How long a test waits for one event it expects, in ms. A wait that holds
// ends as soon as it holds, so the budget costs nothing in a green run; in a
// red one each missed event costs it whole, and the test ends there. It is
// long enough for an event of a few seconds' work on a machine with seven
// times its cores busy, and short enough that a suite whose every test
// misses an event still reports within its ctest limit.
inline int waitBudgetMs() {
  static const int budget = int(30000 * timeFactor());
  return budget;
}

namespace detail {
// The deadline of the wait that is running, if any: a wait inside another
// one's condition (a page asked for its text while waiting for a word in
// it) ends no later than the wait around it.
inline const QDeadlineTimer*& enclosingDeadline() {
  thread_local const QDeadlineTimer* d = nullptr;
  return d;
}
}  // namespace detail

// Runs the event loop until done() holds or the time is up; whether it held.
// done() is not asked again once it held: what a page answers may change
// between two questions (a page that reloads is empty for a moment).
template <class F>
[[nodiscard]] bool waitFor(F done, int ms = waitBudgetMs()) {
  QDeadlineTimer dl(ms);
  const QDeadlineTimer*& enclosing = detail::enclosingDeadline();
  if (enclosing && *enclosing < dl) dl = *enclosing;
  const QDeadlineTimer* outer = std::exchange(enclosing, &dl);
  struct Restore {
    const QDeadlineTimer*& slot;
    const QDeadlineTimer* outer;
    ~Restore() { slot = outer; }
  } restore{enclosing, outer};
  for (;;) {
    if (done()) return true;
    if (dl.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

// For a constructor, where ASSERT cannot be used: a missed event is a fatal
// failure there too, which ends the test (tests/support/testmain.cpp).
inline void require(bool held, const char* what, std::source_location at = std::source_location::current()) {
  if (!held)
    GTEST_MESSAGE_AT_(at.file_name(), int(at.line()), (std::string("missed: ") + what).c_str(),
                      ::testing::TestPartResult::kFatalFailure);
}

// Thrown when the value of an answer that never came is read: the test ends
// there (the test framework reports the exception and goes on with the next
// test), rather than going on with an empty value that looks like the
// page's own.
struct NoAnswer : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a page answered, or that it did not answer within the limit.
// Reading the value of an answer that never came throws NoAnswer with what
// was asked; ask `came()` first where no answer is a result.
template <class T>
class Answer {
 public:
  static Answer of(T value) { return Answer(std::move(value), {}); }
  static Answer none(std::string question) { return Answer(std::nullopt, std::move(question)); }
  bool came() const { return value_.has_value(); }
  explicit operator bool() const { return came(); }
  // ASSERT_TRUE(answer) says what was asked when none came.
  operator ::testing::AssertionResult() const {
    if (came()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << missing_;
  }
  const T& operator*() const { return get(); }
  const T* operator->() const { return &get(); }
  // Why there is no value ("" when there is).
  const std::string& missing() const { return missing_; }

 private:
  Answer(std::optional<T> v, std::string m) : value_(std::move(v)), missing_(std::move(m)) {}
  const T& get() const {
    if (!value_) throw NoAnswer(missing_);
    return *value_;
  }
  std::optional<T> value_;
  std::string missing_;
};

template <class T>
void PrintTo(const Answer<T>& a, std::ostream* os) {
  if (a) *os << ::testing::PrintToString(*a);
  else *os << "(" << a.missing() << ")";
}

namespace detail {
// Asks the page and waits for its answer; the answer may come after the
// wait gave up, so what it writes into outlives the wait.
template <class T, class Ask>
Answer<T> ask(Ask ask, const std::string& question, int ms, const std::source_location& where) {
  auto got = std::make_shared<std::optional<T>>();
  ask([got](const T& v) { *got = v; });
  if (!waitFor([&] { return got->has_value(); }, ms))
    return Answer<T>::none("no answer within " + std::to_string(ms) + " ms to " + question + ", asked at " +
                           where.file_name() + ":" + std::to_string(where.line()));
  return Answer<T>::of(**got);
}
}  // namespace detail

// Runs a script in the page and waits up to ms for its answer.
[[nodiscard]] inline Answer<QVariant> evaluate(platform::PageView& pv, const QString& script, int ms = waitBudgetMs(),
                                               std::source_location where = std::source_location::current()) {
  return detail::ask<QVariant>([&](auto done) { pv.runScript(script, done); },
                               "the script `" + script.left(200).toStdString() + "`", ms, where);
}

// The page's body text, once the page has answered (within ms).
[[nodiscard]] inline Answer<QString> bodyOf(platform::PageView& pv, int ms = waitBudgetMs(),
                                            std::source_location where = std::source_location::current()) {
  return detail::ask<QString>([&](auto done) { pv.bodyText(done); },
                              "the question for the text of " + pv.location().toStdString(), ms, where);
}

// How long a page takes at most to show after one that stopped answering:
// the view's own watch first (its limits in wall time, and the processor
// time it grants the renderer, which on a busy machine takes many times as
// long in wall time), then an ordinary load.
inline int afterHangBudgetMs() {
  return platform::HangWatch::giveWayMs + platform::HangWatch::answerMs + 2 * waitBudgetMs();
}

// Navigates the page view and waits (up to ms) for the page to finish loading.
[[nodiscard]] inline bool loadPage(platform::PageView& pv, const QString& path, int ms = waitBudgetMs()) {
  bool finished = false;
  const auto c = QObject::connect(&pv, &platform::PageView::loadFinished, [&](bool) { finished = true; });
  pv.navigate(path);
  const bool ok = waitFor([&] { return finished; }, ms);
  QObject::disconnect(c);
  return ok;
}

}  // namespace testsupport
