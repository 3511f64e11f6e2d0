/*
 * Works out the toolbar's rules without a window: one back or forward move over 1-based history
 * rows, the target that a history entry opens, and the search colour cycle.
 */
#include "display/toolbarlogic.h"

#include "display/recordtables.h"
#include "store/paths.h"

namespace display {

namespace {
// Out of range, including 0, gives an empty entry, for which walk shows nothing.
QString rowOf(const QStringList& rows, int i) { return i >= 1 && i <= rows.size() ? rows[i - 1] : QString(); }
}  // namespace

WalkStep stepBack(int pos, const QStringList& rows) {
  WalkStep s;
  s.pos = pos;
  if (pos <= 1) {
    s.back = false;
    return s;
  }
  s.pos = pos - 1;
  s.entry = rowOf(rows, s.pos);
  s.forward = true;
  // From pos 3 the step gives pos 2, rows[1], forward on and back left as is; from pos 2 it
  // reaches row 1 and turns back off.
  if (s.pos == 1) s.back = false;
  return s;
}

WalkStep stepForward(int pos, int count, const QStringList& rows) {
  WalkStep s;
  s.pos = pos;
  if (count <= 0) return s;
  if (pos >= count) {
    s.forward = false;
    return s;
  }
  s.pos = pos + 1;
  s.entry = rowOf(rows, s.pos);
  s.back = true;
  if (s.pos == count) s.forward = false;
  return s;
}

EntryTarget entryTarget(const QString& entry) {
  if (store::isRecordCode(entry)) return {EntryTarget::Kind::Opener, entry};
  // A prefixed key needs a leading letter and at least one more character; anything else opens
  // nothing.
  if (entry.size() < 2 || !entry.at(0).isLetter()) return {};
  const QString code = entry.mid(1);
  if (!store::isRecordCode(code)) return {};
  // A key of another table opens through the record opener as well.
  return {treeClickTableOf(code) ? EntryTarget::Kind::RecordPage : EntryTarget::Kind::Opener, code};
}

int nextFindColorIndex(int findcolorindex) {
  const int next = findcolorindex + 1;
  // 15 wraps to 1, and 0 or any negative index also gives 1.
  return next > 15 || next < 1 ? 1 : next;
}

QString findColour(int findcolorindex) {
  static const char* const colours[] = {"green", "blue", "Yellow", "Magenta", "Cyan",
                                        "lightskyblue", "coral", "plum", "peru", "Gray"};
  if (findcolorindex >= 1 && findcolorindex <= 10) return QString::fromLatin1(colours[findcolorindex - 1]);
  if (findcolorindex >= 11 && findcolorindex <= 15) return QStringLiteral("lime");
  return {};
}

}  // namespace display
