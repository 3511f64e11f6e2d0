#pragma once
// The resource browser "个人资源管理---浏览查询": the user's categories as a
// tree (two-level or detailed, of all categories or one), a live search over
// the resources' text and titles whose hits replace the tree, the resource
// clicked shown by its kind (page or picture, document text, sound or
// video, the path of other files), and its copy-out into a folder the user
// picks from a volume list and a folder tree.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>
#include <optional>

#include "personal/resourceedit.h"
#include "personal/store.h"
#include "personal/trees.h"
#include "shell/form.h"

class QFileSystemModel;
class QTemporaryDir;

namespace platform {
class MediaView;
class PageView;
class Worker;
}  // namespace platform

namespace personal {

class frm_zygl;

// The browser's panes for a window size and splitter place (twips).
struct BrowserLayout {
  shell::TwipRect combo1, tree, check1, splitter, web, player, rich, command1, command2;
};
// The window rules: the tree on the left of the bar, the viewers right of
// it; sizes below zero become zero.
BrowserLayout browserLayout(int width, int height, int treeWidth);
// movebutton: the tree's width after the bar is released at barLeft, or
// nothing when that place is refused (the bar goes back beside the tree).
std::optional<int> movebutton(int width, int barLeft, int barWidth, int treeLeft);

// What the copy-out writes for a resource: through the converter (kind "1":
// <destination>/<title>.doc) or as a copy (<destination>/个人资源管理/<title>.<extension>);
// nothing for a kind outside the list. The title becomes a safe file name.
struct CopyPlan {
  enum class Way { None, Convert, Copy } way = Way::None;
  QString target;
};
CopyPlan copyPlan(const Resource& r, const QString& destination);
// A title as a file name: no separators or characters a file system refuses,
// no leading dots, at most 120 characters; "资源" when nothing is left.
QString safeFileName(const QString& title);

class frm_browser : public QDialog, public shell::Form {
  Q_OBJECT
 public:
  // openManager: shows the document manager ("资源管理"); the browser then
  // closes itself. The window deletes itself when closed.
  frm_browser(shell::Services& s, std::function<void()> openManager, QWidget* parent = nullptr);
  ~frm_browser() override;

  using QDialog::hide;
  using QDialog::isVisible;
  using QDialog::show;
  using shell::Form::layout;

  // The steps of the window (also run by its controls).
  void categoryChoice();     // Combo1's choice
  void detailSwitch();       // Check1's click
  void liveSearch();         // Text1's change
  void showResource(const QString& key);  // a node clicked
  void copyOut();            // Command4
  // The search hits arrive from the worker; a newer keystroke drops an
  // older one's. Settled when no search is running.
  bool searching() const { return searching_; }
  // The resource shown now (the row the node click read).
  const std::optional<Resource>& current() const { return current_; }
  // Which viewer the user sees: "web", "player", "rich" or "".
  QString shownViewer() const;
  // Sets the copy destination as the folder tree would.
  void setDestination(const QString& folder);
  // A copy-out runs on the worker (a copy, said in the progress window whose
  // "取消" stops it and leaves nothing new, or a conversion); settled when
  // not. Meanwhile "文件拷贝" is greyed.
  bool copying() const { return copying_; }
  // Tests hold or fail a copy: asked "copy" on the worker after each piece
  // copied (an answer fails the copy with it), and "handed" once the copy
  // is handed to the window to be put in place (the answer is not read).
  StepCheck stepCheck;
  // The converter's program ("" finds the office suite's; tests give a fake).
  QString converterProgram;
  // A document copied out is converted in a folder of its own in the
  // temporary folder, whose name begins so.
  static constexpr const char* kConvertedFolderPrefix = "lumtrace-copyout-";

 Q_SIGNALS:
  // A search's hits are in the tree.
  void searched();
  // A document's text or a copy-out's conversion is done.
  void converted();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void start();
  void fillTree(Filler f, const QString& type, const QString& code);
  void relayout();
  void hideLists();
  void showViewer(QWidget* v);
  void Text2_Click();
  void Drive1_Change();
  void showFolders();  // Dir1 at Drive1's drive, shown
  void Command3_Up(int x);  // x: the pointer across the window at the release (pixels)
  void failed(const QString& doing, const QString& file, const QString& reason);
  // A stored file copied out on the worker, then put in place here.
  void copyOnWorker(const QString& source, const QString& target);
  void copyProgress(qint64 done, qint64 all);
  void placeCopy(QTemporaryDir& stage, const QString& staged, const QString& target);
  void cancelCopy();
  void endCopy();

  std::function<void()> openManager_;
  std::unique_ptr<store::Database> db_;
  std::unique_ptr<platform::Worker> searchWorker_;
  std::unique_ptr<platform::Worker> convertWorker_;  // a document's text
  std::unique_ptr<platform::Worker> copyWorker_;     // a copy-out's copy or conversion
  QFileSystemModel* folders_;
  std::optional<Resource> current_;
  QString copypath;
  int treeWidth_ = 2985;
  int downx_ = 0;
  bool searching_ = false;
  bool copying_ = false;
  QPointer<QProgressDialog> progress_;  // a copy-out's

  // The controls the window's steps use most (each registered with the form).
  QComboBox* Combo1;
  QComboBox* Combo2;
  QTreeWidget* TreeView1;
  QCheckBox* Check1;
  QLineEdit* Text1;
  QPushButton* Command3;
  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* Command4;
  QLineEdit* Text2;
  QComboBox* Drive1;
  QTreeView* Dir1;
  platform::PageView* WebBrowser25;
  QTextEdit* RichTextBox26;
  platform::MediaView* WindowsMediaPlayer1;
};

}  // namespace personal
