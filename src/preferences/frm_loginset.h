#pragma once
// The start-up settings dialog "Quorvix---程序启动设置": which actions run
// when the main program starts (the floating window, the taskbar program,
// the daily tip) and when the system starts (the taskbar program, the
// floating query window). It reads the start-up actions file each time it
// becomes the active window; "确认" writes the file and closes.
#include <set>

#include "preferences/prefdialog.h"

namespace preferences {

class frm_loginset : public PreferenceDialog {
  Q_OBJECT
 public:
  frm_loginset(shell::Form& host, QWidget* parent = nullptr);

  // The activation step: every box unticked, then the file's lines tick
  // theirs.
  void activation();
  // The boxes ticked, by index (the action digit).
  std::set<int> ticked() const;

 private:
  void Command1_Click();
};

// The boxes that the start-up actions file's lines tick: each line that is
// not empty ticks the box its leading number names; a line that names no
// box (0..4) ends the reading.
std::set<int> startActionBoxes(const QStringList& lines);

}  // namespace preferences
