/*
 * This reads a /proc stat or schedstat file as text, hands it to the matching parser and turns a
 * failed read or parse into a message in *why. The parsers split on single spaces and reject short
 * or non-numeric lines. procTicksToMs turns tick counts into ms with the system's tick rate.
 */
#include "platform/procstat.h"

#include <QFile>
#include <QList>
#include <unistd.h>

namespace platform {

namespace {

// The file's text; nothing, and why, when it cannot be read.
std::optional<QByteArray> readProcFile(const QString& path, QString* why) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (why) *why = QStringLiteral("%1: %2").arg(path, f.errorString());
    return std::nullopt;
  }
  return f.readAll();
}

// A whole number field; false when it is none.
bool number(const QByteArray& field, qint64* out) {
  bool ok = false;
  *out = field.toLongLong(&ok);
  return ok;
}

}  // namespace

std::optional<ProcStat> parseProcStat(const QByteArray& text) {
  // The last ')' ends the name even when the name holds one. For "7 (a) b) S 1 …" it is the ')'
  // just before " S".
  const qsizetype nameEnd = text.lastIndexOf(')');
  if (nameEnd < 0) return std::nullopt;
  // From the state on: state [0], parent [1], utime [11], stime [12],
  // start time [19].
  const QList<QByteArray> f = text.mid(nameEnd + 2).trimmed().split(' ');
  // The state must be a single character, and fewer than 20 fields means the start time is
  // missing.
  if (f.size() < 20 || f[0].size() != 1) return std::nullopt;
  ProcStat s;
  s.state = f[0][0];
  if (!number(f[1], &s.parent) || !number(f[11], &s.userTicks) || !number(f[12], &s.systemTicks) ||
      !number(f[19], &s.startTicks))
    return std::nullopt;
  return s;
}

std::optional<SchedStat> parseSchedStat(const QByteArray& text) {
  const QList<QByteArray> f = text.trimmed().split(' ');
  SchedStat s;
  // The fields are, in order, time ran, time queued and slices.
  if (f.size() < 3 || !number(f[0], &s.ranNs) || !number(f[1], &s.queuedNs) || !number(f[2], &s.slices))
    return std::nullopt;
  return s;
}

std::optional<ProcStat> readProcStat(const QString& path, QString* why) {
  const std::optional<QByteArray> text = readProcFile(path, why);
  if (!text) return std::nullopt;
  std::optional<ProcStat> s = parseProcStat(*text);
  // A failed read has already set *why in readProcFile; this covers only text that does not parse.
  if (!s && why) *why = QStringLiteral("%1: not a stat line").arg(path);
  return s;
}

std::optional<SchedStat> readSchedStat(const QString& path, QString* why) {
  const std::optional<QByteArray> text = readProcFile(path, why);
  if (!text) return std::nullopt;
  std::optional<SchedStat> s = parseSchedStat(*text);
  if (!s && why) *why = QStringLiteral("%1: not a schedstat line").arg(path);
  return s;
}

qint64 procTicksToMs(qint64 ticks) {
  const long hz = ::sysconf(_SC_CLK_TCK);
  // Multiplying before dividing keeps part-tick precision. At 100 ticks a second, 250 ticks give
  // 250*1000/100 = 2500 ms.
  return hz > 0 ? ticks * 1000 / hz : -1;
}

}  // namespace platform
