#pragma once
// The source and video link editor Frame6, a maintenance panel of the main
// window (shown by the maintenance shortcut): links the selected record to
// a source or video record, clears a link, corrects the record's title.
#include <QObject>
#include <QString>
#include <optional>
#include <span>

#include "resources/linkeditor.h"
#include "shell/form.h"

class QGroupBox;

namespace resources {

class LinkEditor : public QObject {
 public:
  explicit LinkEditor(shell::Form& s);
  static std::span<const shell::ControlSpec> controls();

  // The handlers.
  void Command11_Click() { setMode(LinkMode::Source); }
  void Command13_Click() { setMode(LinkMode::Video); }
  void TreeView2_NodeClick();
  void Check2_Click();
  void Check3_Click();
  void Command5_Click();
  void Command10_Click();
  void Command6_Click();
  void Command7_Click();

  LinkMode mode() const { return mode_; }
  // The panel's caption: the mode.
  QString caption() const;

 private:
  void setMode(LinkMode mode);
  // setsource: the picker tree for the mode.
  void setsource();
  // The record on screen: its code and its table's reference on sharedconn;
  // nothing (after telling why) when no record is on screen or it is not
  // the selected node's record.
  struct Target {
    QString code, table;
  };
  std::optional<Target> target();
  // The picked record's code; "" when none is picked.
  QString pick() const;
  void failed(const store::Error& e);

  shell::Form& s_;
  QGroupBox* frame_ = nullptr;
  LinkMode mode_ = LinkMode::Source;
  // The record whose opening put Text16's text there; nothing once the
  // maintainer types into it.
  std::optional<QString> text16For_;
};

}  // namespace resources
