#pragma once
// loadinfoset: the start-up reader of the settings files. The main window
// runs it once while it initialises; it fills the settings values of the
// shared state and runs the chosen start-up actions. It shows no message
// and never fails: a step that fails is skipped.
#include <functional>

#include "mainwindow/mainstate.h"
#include "store/globals.h"

namespace preferences {

// What the reader needs of the main window. Empty functions are skipped.
struct SettingsHooks {
  // Chooses the search option button Option4(index) as a click would
  // (0 "标题查询", 1 "全文查询").
  std::function<void(int index)> chooseSearchOption;
  std::function<void()> fdshellec;     // start-up action "0": the floating window
  std::function<void()> mainshellec;   // start-up action "1": the taskbar program
  std::function<void()> showDailyTip;  // start-up action "2": the daily-tip window Form4
};

// Reads, in this order: the message list, the system settings file, the
// picture folder file, the start-up actions file (and runs the actions),
// the message categories file and the web link list.
void loadinfoset(mainwindow::MainState& st, const store::Globals& g, const SettingsHooks& hooks = {});

// Runs the actions of a startactions text: "0" fdshellec, "1" mainshellec,
// "2" the daily tip (once, however often it comes); other characters
// nothing.
void runStartActions(const QString& startactions, const SettingsHooks& hooks);

}  // namespace preferences
