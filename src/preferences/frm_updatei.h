#pragma once
// The update settings dialog "Quorvix---升级设置" (heading "升级设置"): the
// update mode and the weekday of a staged update. It reads the update
// settings file each time it becomes the active window; "确认" writes the
// file and closes. Nothing else reads the file.
#include "preferences/prefdialog.h"
#include "preferences/settingsfiles.h"

namespace preferences {

class frm_updatei : public PreferenceDialog {
  Q_OBJECT
 public:
  frm_updatei(shell::Form& host, QWidget* parent = nullptr);

  // The activation step: the file's line on screen (a missing file or a
  // line without such digits leaves the combos as they are).
  void activation();
  UpdateSettings choice() const;

 private:
  void Combo1_Click();
  void Command1_Click();
};

}  // namespace preferences
