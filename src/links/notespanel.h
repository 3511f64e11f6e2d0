#pragma once
// The notes panel Frame24 over the page: the title and note of the record
// the note is written to (the one selected in the tree, whatever page shows),
// "添加开发心得", the list of notes to open, "删除",
// "关闭", and the check box that offers the view-note button "查看心得"
// with query results. Page-toolbar item 5 opens it.
#include <QObject>
#include <memory>
#include <optional>
#include <span>

#include "links/notes.h"
#include "shell/form.h"

namespace display {
struct OpenedRecord;
}

namespace links {

class OnceMessages;

class NotesPanel : public QObject {
  Q_OBJECT

 public:
  NotesPanel(shell::Form& s, std::shared_ptr<OnceMessages> messages);
  NotesPanel(const NotesPanel&) = delete;
  NotesPanel& operator=(const NotesPanel&) = delete;

  static std::span<const shell::ControlSpec> controls();

  // The panel shown (page-toolbar item 5), its list read the first time.
  void show();
  // The panel hidden; raised over the label panel when it shows.
  void close();
  void raiseIfShown();
  // A record opened, by any road: while the panel shows, its boxes show
  // the title and note of the record the note goes to, the one selected in
  // the tree (the record opened carries its own note when it is that one).
  void recordOpened(const display::OpenedRecord& r);
  // A node of the tree clicked: the note's record may have moved.
  void treeClicked();
  // "添加开发心得" on or off.
  void enableAdding(bool on);
  // The view-note button offered (or taken away).
  void offerNoteButton(bool on);
  // The check box of the view-note button is offered while the maintenance
  // controls show.
  void offerFlagOption(bool on);
  bool loadFlag();

  void Command44_Click();
  void Command43_Click();
  void Combo7_Click();
  void Combo7_KeyDown(int key);
  void Command42_Click();
  void Command45_Click();
  void option7_Click();

 Q_SIGNALS:
  // The panel came up: the favourites panel makes way.
  void shown();

 private:
  bool load();
  void add(const QString& bodyText);
  // The key of the node selected in the tree; none without one.
  std::optional<QString> selectedKey() const;
  // The boxes show the record the note goes to, when they show another
  // (what is typed stays while they show the same one); opened: the
  // record just opened, shown again from what it carries when it is that
  // record.
  void showNoteRecord(const display::OpenedRecord* opened);

  shell::Form& s_;
  std::shared_ptr<OnceMessages> messages_;
  Notes notes_;
  bool loaded_ = false;
  // The code of the record the boxes describe ("" for none): the tree's
  // selected record, or the record of the note opened from the list or by
  // the view-note button; the add writes only to the record shown.
  QString described_;
};

}  // namespace links
