#pragma once
// The page toolbar's rules that need no window: a step of the back/forward
// walk over the history, what a history entry shows, and the colours of
// the search in the page.
#include <QString>
#include <QStringList>
#include <optional>

namespace display {

// One step of the walk. rows holds history rows 1 to historycount (row i
// is rows[i - 1]); pos is historypos before the step.
struct WalkStep {
  int pos = 0;        // historypos after the step
  QString entry;      // the entry to show; "" when the step shows nothing
  // Label30(0) (back) and Label30(1) (forward) enabled or disabled; left as
  // they are when empty.
  std::optional<bool> back, forward;
  bool operator==(const WalkStep&) const = default;
};
WalkStep stepBack(int pos, const QStringList& rows);
WalkStep stepForward(int pos, int count, const QStringList& rows);

// What a history entry shows. The tree click pushes node keys of the five
// tables it looks up itself, whose record page it showed; the record opener
// pushes bare record codes, which it opens again.
struct EntryTarget {
  enum class Kind { None, RecordPage, Opener };
  Kind kind = Kind::None;
  QString code;  // the record code
  bool operator==(const EntryTarget&) const = default;
};
EntryTarget entryTarget(const QString& entry);

// findcolorindex: rises by one before each search, back to 1 after 15.
int nextFindColorIndex(int findcolorindex);
// The background of the marks of a search with that index (1 to 15); ""
// for any other index.
QString findColour(int findcolorindex);

}  // namespace display
