#include "platform/procstat.h"

#include <QFile>
#include <unistd.h>

namespace platform {

QList<QByteArray> procStatFields(const QString& path) {
  QFile stat(path);
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  const qsizetype nameEnd = line.lastIndexOf(')');
  if (nameEnd < 0) return {};
  return line.mid(nameEnd + 2).split(' ');
}

qint64 procTicksToMs(qint64 ticks) {
  static const long hz = ::sysconf(_SC_CLK_TCK);
  return hz > 0 ? ticks * 1000 / hz : -1;
}

}  // namespace platform
