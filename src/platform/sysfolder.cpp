#include "platform/sysfolder.h"

#include <QDir>

namespace platform {

QString systemFolder() {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
  const QString folder = base + QStringLiteral("/lumtrace/system");
  if (!QDir().mkpath(folder)) return QString();
  return folder;
}

}  // namespace platform
