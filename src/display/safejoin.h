#pragma once
// STAND-IN for store::safeJoin (src/store/paths.h), which is on its way on
// another branch with exactly this signature. Every join of a path taken
// from data in display/ goes through display::safeJoin below; when the
// store's version lands, replace the body of this header with
//   namespace display { using store::safeJoin; }
// and delete safejoin.cpp.
#include <QString>
#include <optional>

namespace display {

// base joined with rel ("\" and "/" both separate), or nothing when rel is
// empty, absolute ("/x", "\x", "C:x") or holds a ".." component, or when the
// result would not lie inside base.
std::optional<QString> safeJoin(const QString& base, const QString& rel);

}  // namespace display
