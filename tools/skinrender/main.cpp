// lumtrace-skinrender --root DIR   draws skins 1 to 4, the toolbar buttons, the
//                                  skin previews and the start pictures into the
//                                  program folder DIR
// lumtrace-skinrender --skin0 DIR  draws the built-in pictures into DIR with
//                                  the resource file skin0.qrc
#include <QGuiApplication>
#include <cstdio>

#include "skinrender/skinrender.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: lumtrace-skinrender --root DIR | --skin0 DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3 || args.at(2).isEmpty()) return usage();
  const QString option = args.at(1);
  const QString dir = args.at(2);
  QString error;
  bool ok = false;
  if (option == QLatin1String("--root")) ok = skinrender::writeProgramFolder(dir, &error);
  else if (option == QLatin1String("--skin0")) ok = skinrender::writeSkin0(dir, &error);
  else return usage();
  if (!ok) {
    std::fprintf(stderr, "lumtrace-skinrender: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
