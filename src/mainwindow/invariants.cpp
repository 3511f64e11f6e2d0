/*
 * Checks the shared main state against the rules in invariants.h and returns one message for each
 * rule that fails, or an empty list when all of them hold.
 */
#include "mainwindow/invariants.h"

#include "frame/tabs.h"
#include "store/database.h"

namespace mainwindow {

QStringList checkInvariants(const MainState& st, store::Database* conn) {
  QStringList out;
  // Only a single character '0'..'3' counts as a tab; "10" or "" fails.
  const bool tabOpen = st.activetab.size() == 1 && st.activetab[0] >= '0' && st.activetab[0] <= '3';
  if (!tabOpen) out << QStringLiteral("activetab \"%1\" is no tab").arg(st.activetab);
  const int base = frame::hoverBaseOf(st.activetab);
  // Only the first two characters are compared: with a base of 850, a hoverbase of "851" passes
  // and "821" fails. An empty hoverbase is not checked.
  if (tabOpen && !st.hoverbase.isEmpty() && st.hoverbase.left(2) != QString::number(base).left(2))
    out << QStringLiteral("hoverbase %1 does not belong to tab %2").arg(st.hoverbase, st.activetab);
  if (st.historypos < 0 || st.historypos > st.historycount || st.historycount > kHistoryMax)
    out << QStringLiteral("history position %1 of %2").arg(st.historypos).arg(st.historycount);
  if (st.historylist.size() > kHistoryMax) out << QStringLiteral("history holds %1 entries").arg(st.historylist.size());
  const int dot = int(st.tableref.indexOf('.'));
  // Checked only for "alias.table" with a non-empty alias. A leading dot or no dot skips the
  // check.
  if (conn && dot > 0) {
    const QString alias = st.tableref.left(dot);
    bool attached = false;
    store::Statement list = conn->prepare(QStringLiteral("pragma database_list"));
    const int name = list.columnIndex(QStringLiteral("name"));
    while (list.next())
      if (list.text(name) == alias) attached = true;
    if (!attached) out << QStringLiteral("tableref %1 names no attached database").arg(st.tableref);
  }
  return out;
}

}  // namespace mainwindow
