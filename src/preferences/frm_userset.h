#pragma once
// The user settings dialog (heading "用户信息设置"): the start module and the
// start-up password. It reads the user file when it is made. "设置密码"
// writes the user file: the module, and the password typed (trimmed, as the
// start-up trims what is typed) in salted form; "取消密码" empties and
// disables the password box, so that the next "设置密码" stores no
// password. A password box left untouched while a password is stored keeps
// that password. "确认" writes the same and closes; "返回" closes without
// writing.
#include "preferences/prefdialog.h"

namespace preferences {

class frm_userset : public PreferenceDialog {
  Q_OBJECT
 public:
  frm_userset(shell::Form& host, QWidget* parent = nullptr);

  // The password as the user file stores it now (clear or salted form).
  QString storedPassword() const { return stored_; }

 private:
  void load();
  // Writes the user file from what the dialog shows; false (said, naming
  // the file) when it cannot be written.
  bool save();
  void Command5_Click();

  QString stored_;
  bool edited_ = false;  // the password box changed by the user since the load or the last save
};

}  // namespace preferences
