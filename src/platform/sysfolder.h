#pragma once
#include <QString>

namespace platform {

// The program's per-user system folder, $XDG_DATA_HOME/lumtrace/system
// (~/.local/share/lumtrace/system by default; a relative XDG_DATA_HOME is
// ignored, as the XDG rules say). It takes the place of the system folder
// where components and markers were kept.
QString systemFolderPath();

// Makes the system folder when it is missing and checks that a file can be
// written in it. Empty when it can be used; otherwise the start-up message
// (Chinese, naming the folder).
QString prepareSystemFolder();

// The system folder, created on demand; empty when it cannot be created.
QString systemFolder();

// The program's per-user cache folder, $XDG_CACHE_HOME/lumtrace
// (~/.cache/lumtrace by default; a relative XDG_CACHE_HOME is ignored).
// Pages made from a data root that cannot be written go there.
QString cacheFolderPath();

}  // namespace platform
