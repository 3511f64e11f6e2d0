#pragma once
// loadinfoset: the start-up reader of the settings files. The main window
// runs it once while it initialises; it fills the settings values of the
// shared state and tells which start-up actions to run. It shows no message
// and never fails: a step that fails is skipped.
#include <vector>

#include "shell/mainstate.h"
#include "store/globals.h"

namespace preferences {

// What a start-up actions text asks for.
enum class StartAction {
  FloatingWindow,  // "0": fdshellec
  TaskbarProgram,  // "1": mainshellec
  DailyTip,        // "2": the daily-tip window, once however often it comes
};
// The actions of a startactions text in order; other characters ask for nothing.
std::vector<StartAction> startActions(const QString& startactions);

// What the window does with the settings once they are read.
struct SettingsRead {
  int searchOption = 0;  // Option4(index) chosen as a click would: 0 "标题查询", 1 "全文查询"
  std::vector<StartAction> actions;
};

// Reads, in this order: the message list, the system settings file, the
// picture folder file, the start-up actions file, the message categories
// file and the web link list, into the shared state.
SettingsRead loadinfoset(shell::MainState& st, const store::Globals& g);

}  // namespace preferences
