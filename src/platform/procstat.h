#pragma once
// The fields of a /proc stat file of a process or thread.
#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

// The fields of the stat file at path from the state on (so the state is
// [0], the parent [1], utime [11], stime [12], the start time [19]); empty
// when it cannot be read. The name before them may hold spaces and
// parentheses, so they are read from after its last ')'.
QList<QByteArray> procStatFields(const QString& path);

// Clock ticks in ms (-1 when the tick rate is unknown).
qint64 procTicksToMs(qint64 ticks);

}  // namespace platform
