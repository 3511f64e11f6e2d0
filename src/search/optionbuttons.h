#pragma once
// The search options: the search row's mode buttons (Option4, 标题查询 and
// 全文查询) and the scope and location options that are never shown
// (Option8/Option9 in Frame8(1), Option1/Option2 in Frame8(3)). A choice the
// user makes is kept in the search options file (options.h); the scope is
// read back from it at start.
#include <QObject>
#include <QString>

#include "shell/form.h"

namespace search {

class OptionButtons : public QObject {
 public:
  explicit OptionButtons(shell::Form& s);
  OptionButtons(const OptionButtons&) = delete;
  OptionButtons& operator=(const OptionButtons&) = delete;

  // The search options file: one line replaced; the start-up reader.
  void setdatalistviewhow(int setdatalistviewhowis, int setdatalistviewhowwhere);
  void datalistviewhow();

  // The location choice ("v" shown, "n" not) and the scope ("s" the
  // current centre, "a" all centres) chosen last.
  QString searchwhere() const { return searchwhere_; }
  QString searchscope() const { return searchscope_; }

 private:
  void wire();

  shell::Form& s_;
  QString searchwhere_, searchscope_;
};

}  // namespace search
