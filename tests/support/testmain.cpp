// One QApplication for every test of an executable, offscreen.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/engineswitches.h"
#include "platform/rendering.h"
#include "support/fixture.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The page view runs its renderer without a sandbox in tests (they may run as root).
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The page engine starts as the program's does.
  platform::ConfinedEngineArguments engine(argc, argv);
  // Drawn as the program draws.
  platform::chooseSoftwareDrawing();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(engine.argc(), engine.argv());
  platform::drawingChosen();
  ::testing::InitGoogleTest(&engine.argc(), engine.argv());
  testsupport::failOnUnexpectedMessages();
  testsupport::failOnUnexpectedPageBoxes();
  // A control name that is neither registered nor waiting for its subsystem
  // is a programming error; so is asking for a service nobody provides,
  // unless its subsystem is still to come, and so is a second handler for a
  // control and event.
  testsupport::failOnUnknownNames();
  return RUN_ALL_TESTS();
}
