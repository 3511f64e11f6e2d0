#pragma once
// What the kernel says of a process or one of its threads under /proc.
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The fields of a stat file (/proc/<pid>/stat, /proc/<pid>/task/<tid>/stat)
// that the program reads.
struct ProcStat {
  // R runs or waits for a processor, S sleeps (waits for an event: a
  // message, a lock, an answer), D waits uninterruptibly (a disk read,
  // paging in), Z ended and not yet reaped, T stopped.
  char state = '?';
  qint64 parent = 0;
  // Processor time had in user and in kernel mode, in clock ticks.
  qint64 userTicks = 0;
  qint64 systemTicks = 0;
  // When it started, in clock ticks after boot (the clock CLOCK_BOOTTIME
  // reads).
  qint64 startTicks = 0;
};

// The scheduler's account of a thread (/proc/<pid>/task/<tid>/schedstat).
struct SchedStat {
  // Time on a processor.
  qint64 ranNs = 0;
  // Time runnable and waiting for a processor (the run-queue delay): what
  // a busy machine costs the thread.
  qint64 queuedNs = 0;
  // Times it was given a processor.
  qint64 slices = 0;
};

// The file at path read and parsed; nothing when it cannot be, and then why
// (naming the file) in *why.
std::optional<ProcStat> readProcStat(const QString& path, QString* why = nullptr);
std::optional<SchedStat> readSchedStat(const QString& path, QString* why = nullptr);
// The same from a file's text. The name in a stat file may hold spaces and
// parentheses: the fields are read from after its last ')'.
std::optional<ProcStat> parseProcStat(const QByteArray& text);
std::optional<SchedStat> parseSchedStat(const QByteArray& text);

// Clock ticks in ms (-1 when the tick rate is unknown).
qint64 procTicksToMs(qint64 ticks);

}  // namespace platform
