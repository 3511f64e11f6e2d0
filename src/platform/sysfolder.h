#pragma once
#include <QString>

namespace platform {

// The program's per-user system folder, $XDG_DATA_HOME/lumtrace/system
// (~/.local/share/lumtrace/system by default), created on demand. It takes
// the place of the system folder where components and markers were kept.
// Empty when it cannot be created.
QString systemFolder();

}  // namespace platform
