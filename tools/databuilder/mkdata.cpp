// lumtrace-mkdata: writes a data root.
//   lumtrace-mkdata --out DIR [--demo DEMO_DIR] [--synthetic N] [--ini FILE]
// The passwords come from the ini file (default: lumtrace.ini beside this
// program); the data root gets a copy of them in its own lumtrace.ini.
// --demo DIR writes the demo content of DIR (databuilder/democontent.h):
// records, pages, pictures, videos, source folders, the update section and
// the settings files.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "databuilder/databuilder.h"
#include "databuilder/democontent.h"
#include "databuilder/demoresources.h"
#include "databuilder/personaldemo.h"
#include "databuilder/plugindemo.h"
#include "search/index.h"
#include "store/config.h"

int main(int argc, char** argv) {
  // The pictures and video frames are drawn without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QString out, demo, ini = QCoreApplication::applicationDirPath() + "/lumtrace.ini";
  int synthetic = 0;
  const QStringList a = app.arguments();
  for (int i = 1; i < a.size(); ++i) {
    if (a[i] == "--out" && i + 1 < a.size()) out = a[++i];
    else if (a[i] == "--demo" && i + 1 < a.size()) demo = a[++i];
    else if (a[i] == "--ini" && i + 1 < a.size()) ini = a[++i];
    else if (a[i] == "--synthetic" && i + 1 < a.size()) synthetic = a[++i].toInt();
    else {
      std::fprintf(stderr, "usage: lumtrace-mkdata --out DIR [--demo DIR] [--synthetic N] [--ini FILE]\n");
      return 2;
    }
  }
  if (out.isEmpty()) {
    std::fprintf(stderr, "lumtrace-mkdata: --out is required\n");
    return 2;
  }
  try {
    const store::Config cfg = store::Config::fromFile(ini);
    databuilder::Passwords pw{cfg.requirePassword("content"), cfg.requirePassword("links")};
    databuilder::DataRootBuilder b(QDir(out).absolutePath(), pw);
    b.writeSkeleton();
    b.content();
    b.writeOtherDatabases();
    int rows = 0;
    QStringList report;
    if (!demo.isEmpty()) {
      const databuilder::DemoSummary s = databuilder::writeDemo(b, demo);
      rows += s.records;
      report = s.lines();
      const databuilder::ResourcesSummary r = databuilder::writeDemoResources(b);
      rows += r.records;
      report << r.lines();
      report << databuilder::writePersonalDemo(b);  // the personal resource manager's demo
      report << databuilder::writePluginDemo(b);    // the plug-in manager's demo
    }
    if (synthetic > 0) rows += b.addSynthetic(synthetic);
    b.finish();
    search::buildIndex(b.content());
    std::printf("data root %s: %d records\n", qPrintable(QDir(out).absolutePath()), rows);
    for (const QString& l : report) std::printf("  %s\n", qPrintable(l));
  } catch (const store::Error& e) {
    std::fprintf(stderr, "lumtrace-mkdata: %s\n", qPrintable(e.message()));
    return 1;
  }
  return 0;
}
