#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/app.h"

int main(int argc, char** argv) {
  QApplication a(argc, argv);
  a.setQuitOnLastWindowClosed(true);
  const app::Options o = app::parseOptions(a.arguments(), QCoreApplication::applicationDirPath());
  if (!o.error.isEmpty()) {
    std::fprintf(stderr, "%s\n", o.error.toLocal8Bit().constData());
    return 2;
  }
  app::Startup s(o, [](int code) { QCoreApplication::exit(code); });
  bool ended = false;
  int code = 0;
  QTimer::singleShot(0, [&] {
    if (!s.begin()) {
      ended = true;
      QCoreApplication::exit(0);
    }
  });
  code = a.exec();
  (void)ended;
  return code;
}
