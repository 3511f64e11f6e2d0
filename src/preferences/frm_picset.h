#pragma once
// The skin chooser "Halmeno---个人设置": five skins with a preview; "确认"
// stores the choice in the skin file and dresses the main window in it. When
// the file cannot be written a message names it, the dialog stays open and
// the window keeps its skin.
#include <QDialog>

class QRadioButton;

#include "preferences/skin.h"
#include "shell/form.h"

namespace preferences {

class frm_picset : public QDialog, public shell::Form {
  Q_OBJECT
 public:
  // The dialog deletes itself when it is unloaded ("确认", "返回", close box).
  // host: the main window, which the dialog dresses in the chosen skin.
  frm_picset(shell::Form& host, QWidget* parent = nullptr);
  ~frm_picset() override;

  using QDialog::hide;
  using QDialog::isVisible;
  using QDialog::setVisible;
  using QDialog::show;
  using shell::Form::layout;

  // Shows the preview of skin picindex in Image1; outside 0..4 nothing.
  void setpic(int picindex);
  // The activation step, when the dialog is first shown: selects the stored
  // skin and shows its preview. A pick not yet confirmed is kept when the
  // dialog is activated again.
  void activation();
  // The skin file that the Tag of Label1 names (the data folder
  // <dbroot>/cadrum/).
  QString skinFile() const;
  // The option selected (0..4), -1 when none.
  int selectedOption() const;

 private:
  void Option1_Click(int index);
  void Command1_Click();
  void Command2_Click();
  void selectOption(int index);
  QRadioButton* option(int index) const;

  shell::Form& host_;
  bool shown_ = false;
};

}  // namespace preferences
