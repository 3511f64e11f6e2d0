#pragma once
// The system settings dialog "系统设置": the search field and the two
// reading intervals. It reads the system settings file when it is made;
// "确认" writes the file, sets the two intervals of the running window at
// once (the search field takes effect at the next start) and closes.
#include "preferences/prefdialog.h"
#include "preferences/settingsfiles.h"

namespace preferences {

class frm_sysset : public PreferenceDialog {
  Q_OBJECT
 public:
  frm_sysset(shell::Form& host, QWidget* parent = nullptr);

  // The choices on screen, and putting choices on screen.
  SystemSettings choices() const;
  void showChoices(const SystemSettings& s);

 private:
  void load();
  void Command1_Click();
};

}  // namespace preferences
