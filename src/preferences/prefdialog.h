#pragma once
// What the six preference dialogs share: a fixed-size modeless window with a
// close box, a picture at the left, a large bold heading with a line under
// it, the choices in framed groups on the right, and at the bottom right the
// confirm button Command1 "确认" and the close button Command2. Each dialog
// exists once (shell::Form::showOnce), goes when it is closed, and reports
// a failed write in one shape, keeping itself open with the user's choices.
#include <QDialog>
#include <QPointer>
#include <set>
#include <span>

#include "shell/form.h"

namespace preferences {

class PreferenceDialog : public QDialog, public shell::Form {
  Q_OBJECT
 public:
  ~PreferenceDialog() override;

  using QDialog::hide;
  using QDialog::isVisible;
  using QDialog::setVisible;
  using QDialog::show;
  using shell::Form::layout;

 protected:
  // width, height: the window's inner size in twips; closeCaption: Command2's
  // caption. The dialog's own controls come from its tables.
  PreferenceDialog(shell::Form& host, QWidget* parent, const char* name, const QString& caption,
                   const QString& heading, int width, int height, const QString& closeCaption = QStringLiteral("返回"));
  void addTables(std::span<const shell::RectSpec> rects, std::span<const shell::ControlSpec> controls);
  // A combo box's entries, chosen from the list only.
  void fillCombo(const QString& name, const QStringList& entries);
  // Whether the write succeeded; when it did not, says so naming the file
  // (the dialog stays open, the choices on screen as the user left them).
  bool written(bool ok, const QString& doing, const QString& file, const QString& reason);
  // The checked option of an option-button array, -1 when none.
  int checkedIndex(const QString& name) const;
  bool isChecked(const QString& name, int index) const;
  // The indexes 0..count−1 of a check-box array that are ticked.
  std::set<int> tickedOf(const QString& name, int count) const;
  // Chooses option index of an option-button array (the others of its
  // group go off).
  void choose(const QString& name, int index) const;

  shell::Form& host_;
};

}  // namespace preferences
