#pragma once
// The keyword-link authoring tools, shown with the maintenance controls:
// "导航技术关键字" and "导航实例关键字" open the authoring panel on the
// technology or the instance link database, where the author looks up a
// keyword's links and adds a record to them.
#include <QObject>
#include <QPointer>
#include <span>

#include "shell/form.h"

namespace links {

class RelatedPanel;

class AuthoringPanel : public QObject {
  Q_OBJECT

 public:
  // The keywords the panel starts from are those of the related links.
  AuthoringPanel(shell::Form& s, const RelatedPanel& related);
  AuthoringPanel(const AuthoringPanel&) = delete;
  AuthoringPanel& operator=(const AuthoringPanel&) = delete;

  static std::span<const shell::ControlSpec> controls();

  // The record just opened: its title and its keywords in the panel.
  void recordShown();

  void Command56_Click();
  void Command57_Click();
  void Command16_Click();
  void viewmaindec();
  void findlinkdec();
  void viewlist7is(const QString& isfromlist7);
  void addmainlinkdec(const QString& howdec);
  int authormode() const { return authormode_; }
  // The maintenance shortcut: shows or hides every maintenance control.
  void toggleMaintenance();

 Q_SIGNALS:
  // The maintenance controls came up or went.
  void maintenanceChanged(bool shown);

 private:
  void authoringMode(int mode);
  QString techkeyword() const;
  QString instkeyword() const;

  shell::Form& s_;
  QPointer<const RelatedPanel> related_;
  int authormode_ = 0;
  bool maintenance_ = false;
};

}  // namespace links
