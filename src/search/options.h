#pragma once
// The search-options file "rcontrolmt.ini" in the system folder: three
// lines, each "0" or "1": the scope of the multi-keyword search (0 the
// current centre, 1 all centres), the location shown in the result lines
// (0 shown, 1 not) and the search mode (0 title, 1 full text).
#include <QString>
#include <array>
#include <optional>

namespace search {

QString optionsPath(const QString& syspath);

// setdatalistviewhow: replaces line `line` (0..2) with `value` and keeps
// the other two as the file has them (a line the file lacks stays empty;
// lines after the third are dropped). A file that cannot be read takes all
// three lines from `current`, so the first change already stores every
// choice. The file is replaced atomically; false (and the reason) when it
// cannot be written, the old file left as it was.
bool setdatalistviewhow(const QString& path, int line, int value, const std::array<QString, 3>& current,
                        QString* error = nullptr);

// datalistviewhow: the scope that the first line chooses: 'a' for "1", 's'
// for any other text; nothing when the file has no line or cannot be read.
std::optional<QChar> datalistviewhow(const QString& path);

}  // namespace search
