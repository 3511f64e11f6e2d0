#include "startup/setuptemp.h"

#include "store/paths.h"
#include "store/textfile.h"

namespace startup {

MarkerState readMarker(const QString& markerPath) {
  const auto lines = store::readLines(markerPath);
  if (!lines || lines->isEmpty()) return MarkerState::NotInstalled;
  return lines->first() == QLatin1String("all") ? MarkerState::Installed : MarkerState::Other;
}

setuptemp::setuptemp(QString programFolder, QString systemFolder)
    : program_(std::move(programFolder)),
      system_(std::move(systemFolder)),
      installer_(store::joinPath(program_, QStringLiteral("dll")), system_) {}

QString setuptemp::markerPath() const { return system_ + QStringLiteral("/tvc#allins.itv"); }

void setuptemp::setregmore() { installer_.runInstallation(); }

MarkerState setuptemp::load() {
  const MarkerState state = readMarker(markerPath());
  if (state == MarkerState::Installed) return state;
  // A marker with any other first line is taken as "not installed": the
  // installation runs again and the marker is rewritten, so that the
  // program always goes on to the splash window.
  setregmore();
  installed_ = true;
  markerWritten_ = !system_.isEmpty() && store::writeLinesAtomic(markerPath(), {QStringLiteral("all")});
  return state;
}

}  // namespace startup
