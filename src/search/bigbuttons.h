#pragma once
// The big buttons of the navigation frame (数据智能查询 Command27, 自动批量数据
// 检索 Command14, 自动提取关键数据 Command15) wear their picture at rest, and
// the lit one while the pointer is over them; the pointer over the frame or
// the panes (as the frame announces it) puts the lit one back at rest.
#include <QObject>

#include "shell/form.h"

namespace search {

class BigButtons : public QObject {
 public:
  explicit BigButtons(shell::Form& s);
  BigButtons(const BigButtons&) = delete;
  BigButtons& operator=(const BigButtons&) = delete;

  // The pointer over big button `number`: it is lit, the one lit before is
  // at rest again.
  void bigButtonHover(int number);
  // The lit one back at rest.
  void setcommandchange();
  // The number of the big button lit by the pointer, 0 when none is.
  int litBigButton() const { return litBigButton_; }

 private:
  shell::Form& s_;
  int litBigButton_ = 0;
};

}  // namespace search
