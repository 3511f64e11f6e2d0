// lumtrace-mkvideo OUT.ogv TITLE [SUBTITLE [CODE LINE …]]
// Draws a short video of our own (the title slides in, the code lines are
// typed in) and encodes it as Ogg/Theora with gst-launch-1.0.
#include <QGuiApplication>
#include <cstdio>

#include "mediamaker/paint.h"
#include "mediamaker/video.h"

int main(int argc, char** argv) {
  // Drawing needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 3 || args.at(1).isEmpty()) {
    std::fprintf(stderr, "usage: lumtrace-mkvideo OUT.ogv TITLE [SUBTITLE [CODE LINE ...]]\n");
    return 2;
  }
  QString error;
  if (!mediamaker::fontsAvailable(&error)) {
    std::fprintf(stderr, "lumtrace-mkvideo: %s\n", qPrintable(error));
    return 1;
  }
  mediamaker::VideoJob job;
  job.out = args.at(1);
  job.script.title = args.at(2);
  job.script.subtitle = args.value(3);
  job.script.lines = args.mid(4);
  const QStringList errors = mediamaker::encodeVideos({job});
  for (const QString& e : errors) std::fprintf(stderr, "lumtrace-mkvideo: %s\n", qPrintable(e));
  return errors.isEmpty() ? 0 : 1;
}
