#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "app/app.h"
#include "app/readyprobe.h"
#include "platform/engineswitches.h"
#include "platform/rendering.h"
#include "platform/translations.h"

int main(int argc, char** argv) {
  // The page renderer refuses to start its sandbox as root.
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The page engine reaches the network only through the program's own
  // gate, which nothing in the data root opens.
  platform::ConfinedEngineArguments engine(argc, argv);
  platform::chooseSoftwareDrawing();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication a(engine.argc(), engine.argv());
  platform::drawingChosen();
  a.setQuitOnLastWindowClosed(true);
  platform::installTranslations(a);
  const app::Options o = app::parseOptions(a.arguments(), QCoreApplication::applicationDirPath());
  if (!o.error.isEmpty()) {
    std::fprintf(stderr, "%s\n", o.error.toLocal8Bit().constData());
    return 2;
  }
  const std::unique_ptr<app::ReadyProbe> probe = app::ReadyProbe::fromEnvironment();
  app::Startup s(o, [](int code) { QCoreApplication::exit(code); });
  if (probe) {
    s.setMainWindowWatcher([&probe](mainwindow::frmmain& w) { probe->watch(w); });
    s.setSplashWatcher([&probe](startup::Form3& f) { probe->watchSplash(f); });
  }
  QTimer::singleShot(0, [&] {
    // The usage guide first when it was not seen yet (preferences/tysm.h).
    if (!s.launch()) QCoreApplication::exit(0);
  });
  return a.exec();
}
