#pragma once
// The category editor "个人资源管理---类别设置": the whole category tree, the
// category clicked in six boxes, and two tabs of buttons: "添加本级" adds a
// sibling of the shown category, "添加下级" a child; each tab modifies (a
// new name), saves, cancels, deletes and closes. Opened for category
// management (Tag "yes") or, from the document manager's "新增", to add a
// child of its big category at once (Tag "no").
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <memory>

#include "personal/categories.h"
#include "shell/form.h"

namespace personal {

// The windows the editor leads to.
struct EditorLinks {
  std::function<void()> openBrowser;    // "浏览资源"
  std::function<void()> openManager;    // "资源管理"
  std::function<void()> refreshPicker;  // tab 1's "关闭": the manager's picker, when it is adding or modifying
};

class frm_type : public QDialog, public shell::Form {
  Q_OBJECT
 public:
  // The window deletes itself when closed.
  frm_type(shell::Services& s, EditorLinks links, QWidget* parent = nullptr);
  ~frm_type() override;

  using QDialog::hide;
  using QDialog::isVisible;
  using QDialog::show;
  using shell::Form::layout;

  enum Tab { Sibling = 0, Child = 1 };
  enum class Edit { None, Adding, Modifying };

  // "新增" of the document manager: direct add under the big category of
  // that code (tab 1, its node selected, the tree given the focus); the
  // activation step then prepares the child.
  void startDirectAdd(const QString& bigCode);

  // The steps of the window (also run by its controls).
  void activation();
  void nodeClick(const QString& key);
  void add(Tab t);
  void modify(Tab t);
  void save(Tab t);
  void cancel(Tab t);
  void remove(Tab t);
  void orderFilter();
  // The tree cleared, refilled from the store and expanded (creation, the
  // saves and the deletes).
  void refillTree();

  // What the six boxes show, and the code of the stored category they were
  // read from (what adds, modify and delete start from).
  CategoryBoxes boxes() const;
  QString selectedCode() const { return Text2->text(); }
  Edit editing(Tab t) const { return edit_[t]; }

  // "yes": category management; "no": direct add.
  QString Tag = QStringLiteral("yes");

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct TabButtons {
    QPushButton *add, *modify, *save, *cancel, *remove, *exit;
  };
  TabButtons buttons(Tab t) const;
  // A tab's browsing state (add, delete, modify on; save, cancel off) or
  // its editing state.
  void setEditing(Tab t, bool editing);
  void showBoxes(const CategoryBoxes& b);
  void showRead(const std::function<std::optional<CategoryBoxes>(store::Database&)>& read);
  void showStored(const QString& code);
  void say(const QString& text);
  void failed(const store::Error& e);

  EditorLinks links_;
  std::unique_ptr<store::Database> db_;
  std::array<Edit, 2> edit_{Edit::None, Edit::None};

  // The controls the window's steps use most (each registered with the form).
  QTreeWidget* TreeView1;
  QGroupBox* Frame2;
  std::array<QLineEdit*, 5> Text1{};  // boxes 0 to 4; box 5 is the remark
  QPlainTextEdit* remarkBox;           // Text1(5)
  QTabWidget* SSTab1;
  QLineEdit* Text2;
};

}  // namespace personal
