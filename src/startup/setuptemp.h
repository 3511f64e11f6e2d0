#pragma once
// The invisible start-up step: the first-run installation of the program's
// components into its system folder, decided by a marker file there.
#include <QString>

#include "platform/components.h"

namespace startup {

enum class MarkerState {
  Installed,     // first line exactly "all"
  NotInstalled,  // missing, unreadable or empty
  Other,         // any other first line
};

MarkerState readMarker(const QString& markerPath);

class setuptemp {
 public:
  setuptemp(QString programFolder, QString systemFolder);

  // winpathsys: the system folder the installation writes into.
  QString winpathsys() const { return system_; }
  QString markerPath() const;
  // setregmore: copies and registers the twelve component sets in order.
  void setregmore();
  // The load step after the instance check: reads the marker and installs
  // when needed. Returns the marker state that was read.
  MarkerState load();

  bool installed() const { return installed_; }
  bool markerWritten() const { return markerWritten_; }
  const platform::ComponentInstaller& installer() const { return installer_; }

 private:
  QString program_;
  QString system_;
  platform::ComponentInstaller installer_;
  bool installed_ = false;
  bool markerWritten_ = false;
};

}  // namespace startup
