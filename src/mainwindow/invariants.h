#pragma once
// What always holds of the shared state between two handlers, once the main
// window has started:
//  - activetab is a tab, "0".."3";
//  - the title marker's picture base belongs to that tab (82x, 85x, 90x, 93x);
//  - 0 <= historypos <= historycount <= 30, and the list holds historycount entries;
//  - tableref, when it names "alias.table", names an alias attached on the
//    content connection.
#include <QStringList>

#include "shell/mainstate.h"

namespace store {
class Database;
}

namespace mainwindow {

using shell::MainState;
using shell::kHistoryMax;

// The invariants that do not hold, one line each ("" none). conn: the
// content connection the table references are checked against (none: not
// checked).
QStringList checkInvariants(const MainState& st, store::Database* conn = nullptr);

}  // namespace mainwindow
