// One QApplication for every test of an executable, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>

#include <exception>

#include "platform/engineswitches.h"
#include "platform/rendering.h"
#include "support/fixture.h"

namespace {

// The application, counting the events it is delivering: a failure inside
// one is reported where it happened, and the test goes on as far as the
// event loop lets it.
class TestApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    ++delivering;
    struct Done {
      ~Done() { --delivering; }
    } done;
    return QApplication::notify(receiver, event);
  }
  static inline int delivering = 0;
};

// A fatal failure ends its test wherever it happened: in a helper, a lambda
// or a fixture's constructor as in the test's own body (an ASSERT there
// otherwise only returns from the helper, and the test goes on into waits
// that can only run out). The framework takes the exception as the end of
// the test, already reported, and goes on with the next. Not thrown on
// another thread, nor out of an event being delivered (it would unwind the
// toolkit's own frames), nor while an exception is being handled (the
// framework reporting one that ended the test already).
class EndTestOnFatalFailure : public ::testing::EmptyTestEventListener {
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.type() != ::testing::TestPartResult::kFatalFailure) return;
    if (QThread::currentThread() != qApp->thread() || TestApplication::delivering > 0) return;
    if (std::current_exception()) return;
    throw ::testing::AssertionException(result);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The page view runs its renderer without a sandbox in tests (they may run as root).
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The page engine starts as the program's does.
  platform::ConfinedEngineArguments engine(argc, argv);
  // Drawn as the program draws.
  platform::chooseSoftwareDrawing();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  TestApplication app(engine.argc(), engine.argv());
  platform::drawingChosen();
  ::testing::InitGoogleTest(&engine.argc(), engine.argv());
  // Last in the list: the failure is printed before the test ends.
  ::testing::UnitTest::GetInstance()->listeners().Append(new EndTestOnFatalFailure);
  testsupport::failOnUnexpectedMessages();
  testsupport::failOnUnexpectedPageBoxes();
  // A control name that is neither registered nor waiting for its subsystem
  // is a programming error; so is asking for a service nobody provides,
  // unless its subsystem is still to come, and so is a second handler for a
  // control and event.
  testsupport::failOnUnknownNames();
  return RUN_ALL_TESTS();
}
