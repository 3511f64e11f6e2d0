#pragma once
// The message categories dialog "软件服务信息提示": nine categories of
// service messages in three groups. It reads the message categories file
// when it is made; "确认" writes the ticked categories 0 to 8 and closes.
#include <set>

#include "preferences/prefdialog.h"

namespace preferences {

class frm_infoset : public PreferenceDialog {
  Q_OBJECT
 public:
  frm_infoset(shell::Form& host, QWidget* parent = nullptr);
  std::set<int> ticked() const;

 private:
  void load();
  void Command1_Click();
};

// The boxes that line 1 of the message categories file ticks: each
// character names the box of its digit (a character that is no digit, box 0).
std::set<int> messageCategoryBoxes(const QString& line);

}  // namespace preferences
