#pragma once
// The document manager "个人资源管理---资源管理": every resource in a grid
// (one model, its column widths kept through every reload), the row clicked
// loaded into the boxes and its file shown by its kind; the follow filter;
// the category picker (a big category in Combo23, its categories in a tree
// under the category box); the edit cycle ("添加", "修改", "保存", "取消")
// with the import of a document, picture, video or other file and its
// preview; "删除".
#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "personal/resourceedit.h"
#include "personal/store.h"
#include "personal/trees.h"
#include "shell/form.h"

namespace platform {
class MediaView;
class PageView;
class PrivateCopy;
class Worker;
}  // namespace platform

namespace personal {

// The grid's rows: the list's columns; the nine-column reloads leave the
// last three empty, so the columns and their widths stay.
class ListModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void setList(List list);
  const List& list() const { return list_; }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(list_.rows.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 12; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  // The row holding a code, -1 when none.
  int rowOf(const QString& xxbh) const;

 private:
  List list_;
};

// The list's column widths in twips: the title, the category, the attention
// and the big category show; the others are hidden.
int listColumnWidth(int column);

// The attention box: entry "*" (index 0) is 5 … "*****" (index 4) is 1.
int attentionOfIndex(int index);
int indexOfAttention(int number);  // -1 for a number outside 1..5

class frm_zygl : public QDialog, public shell::Form {
  Q_OBJECT
 public:
  // openBrowser: shows the resource browser ("浏览资源"); the manager then
  // closes itself. The window deletes itself when closed.
  frm_zygl(shell::Services& s, std::function<void()> openBrowser, QWidget* parent = nullptr);
  ~frm_zygl() override;

  using QDialog::hide;
  using QDialog::isVisible;
  using QDialog::show;
  using shell::Form::layout;

  // The steps of the window (also run by its controls).
  void activation();
  void selflexwhere();
  void loadRow(int row);  // a click on a row of the grid (-1: the header)
  void followFilter();
  void startAdding();     // "添加"
  void cancel();          // "取消"
  void combo23click();
  void pickByDoubleClick();
  void pickByKey();
  void combo23Enter();
  void combo23LostFocus();
  void text1Click();
  void import();          // "导入资源"
  void preview();         // "试播"
  void startModifying();  // "修改"
  void save();            // "保存"
  void deleteRow();       // "删除"
  // What the boxes ask the save for.
  EditRequest request() const;

  // The file the import dialog gives (tests set it; by default a file dialog).
  std::function<QString()> chooseFile;
  // Opens the category editor (set by the opener): mode "yes" for "类别管理",
  // "no" with the chosen big category's code for "新增".
  std::function<void(const QString& mode, const QString& bigCode)> openEditor;
  // A document's text is read, or an imported file converted or copied for
  // the save, off the window's thread; settled when not. Meanwhile "删除",
  // "取消", "修改" and "导入资源" ignore clicks; "保存" says that the text is
  // still being read, or is ignored while a save runs. A save says so in a
  // progress window whose "取消" stops it, storing nothing.
  enum class Work { Idle, Reading, Saving };
  Work work() const { return work_; }
  bool converting() const { return work_ != Work::Idle; }
  // The converter's program ("" finds the office suite's; tests give a fake).
  QString converterProgram;
  // Tests fail a step of the save or the deletion on purpose.
  StepCheck stepCheck;
  // The viewer on top among those shown: "web", "player", "rich" or "".
  QString shownViewer() const;

  QString editstate, filemode, rowcategory, rowcode, pickedcode, importpath;
  int attention = 0;
  // Adding or modifying: the boxes are open for a save ("添加" is greyed).
  bool editing() const { return !editstate.isEmpty(); }
  // The rows the grid shows.
  const ListModel& listModel() const { return *model; }

 Q_SIGNALS:
  void converted();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void showList(const List& l);
  void showStored(const QString& jblb, const QString& bz);
  void showOnly(QWidget* v);
  void failed(const QString& doing, const QString& file, const QString& reason);
  void warn(const QString& message);
  void finishAdd(const AddPlan& plan, const EditRequest& r, Staged& staged);
  // The stored file made on the worker, said in the progress window.
  void stageOnWorker(const AddPlan& plan, const EditRequest& r);
  void cancelSave();
  void endSaveProgress();
  // A file shown by its import class (a picture from outside the program's
  // folders from a private copy).
  void previewOf(const QString& file, bool stored);
  void showPrivately(const QString& file);
  void commonEnd();  // after a completed save
  void setWork(Work w);

  std::function<void()> openBrowser_;
  std::unique_ptr<store::Database> perconn;
  std::unique_ptr<platform::Worker> convertWorker_;
  Work work_ = Work::Idle;
  bool wholeList_ = false;  // the grid shows the list selflexwhere loads
  QPointer<QProgressDialog> saving_;
  // The picture being imported as the browser shows it: a link or copy
  // in a private folder, gone with the next one or with the window.
  std::unique_ptr<platform::PrivateCopy> previewCopy_;
  // The content box as "修改" found it: a modify stores no content.
  QString contentAtModify_;

  // The controls the window's steps use most (each registered with the form).
  QTableView* MSHFlexGrid1;
  ListModel* model;
  QLineEdit* Text21;
  QComboBox* Combo23;
  QComboBox* Combo29;
  QPushButton* Command2;
  QLineEdit* Text1;
  QTreeWidget* TreeView1;
  QPushButton* Command3;
  QComboBox* Combo24;
  QTextEdit* Text25;
  QPushButton* Command7;
  QTextEdit* RichTextBox26;
  platform::PageView* WebBrowser25;
  platform::MediaView* WindowsMediaPlayer1;
  QPushButton* Command22;
  QCheckBox* Check1;
  QPushButton* Command26;
  QPushButton* Command1;
  QPushButton* Command4;
  QPushButton* Command5;
  QPushButton* Command23;
  QPushButton* Command24;
  QPushButton* Command25;
  QPushButton* Command6;
};

}  // namespace personal
