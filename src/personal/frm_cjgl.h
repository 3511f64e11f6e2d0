#pragma once
// The plug-in manager "数字插件": the records of the plug-in group open on
// the main window's plug-in tab, listed by title; a record added from an
// imported file (a document's text read into the content box), saved under
// the group's next code; the user's own records deleted. Shown over the
// main window, which it blocks while it is open; closing it hands back to
// the main window (its tree rebuilt for the group).
#include <QAbstractTableModel>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <vector>

#include "personal/plugins.h"
#include "shell/form.h"

namespace platform {
class Worker;
}

namespace personal {

// The list's rows: the six columns of the group's records; only the title
// shows.
class PluginListModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void setRows(std::vector<PluginRow> rows);
  const std::vector<PluginRow>& rows() const { return rows_; }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

 private:
  std::vector<PluginRow> rows_;
};

class frm_cjgl : public QDialog, public shell::Form {
  Q_OBJECT
 public:
  // parent: the main window, blocked while this window is open. closed:
  // runs once when the window closes. The window deletes itself when closed.
  // Throws store::Error when the content database cannot be reached.
  frm_cjgl(shell::Services& s, QWidget* parent, std::function<void()> closed);
  ~frm_cjgl() override;

  using QDialog::isVisible;
  using QDialog::show;
  using shell::Form::layout;

  // The steps of the window (also run by its controls).
  void activation();
  void selflexwhere();
  void listClick(int row);
  void import();  // "导入资源"
  void save();    // "保存"
  void cancel();  // "取消"
  void remove();  // "删除"

  // The file the import dialog gives (tests set it; by default a file dialog).
  std::function<QString()> chooseFile;
  // The document converter's program ("" finds it on PATH; tests set one).
  QString converterProgram;
  // A document's text is read off the window's thread; settled when not.
  bool converting() const { return converting_; }

  QString selectedcode, markpath, linkext;
  // The rows the grid shows.
  const PluginListModel& listModel() const { return *model; }

 Q_SIGNALS:
  void converted();
  // The user's record with this code was deleted.
  void pluginDeleted(const QString& code);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // Escape closes the window as its close box does.
  void reject() override { close(); }

 private:
  // The rest of an import once the file's text is in (or needs none).
  void imported(const QString& path);
  void failed(const QString& doing, const store::Error& e);
  store::Database& db();

  std::function<void()> closed_;
  QString manth_;  // the table reference of manth on the shared connection
  std::unique_ptr<platform::Worker> convertWorker_;
  bool converting_ = false;

  // The controls the window's steps use most (each registered with the form).
  QTableView* MSHFlexGrid1;
  PluginListModel* model;
  QLineEdit* Text21;
  QLineEdit* Text1;
  QTextEdit* RichTextBox26;
  QPushButton* Command2;
  QPushButton* Command26;
  QPushButton* Command24;
  QPushButton* Command25;
  QPushButton* Command6;
};

}  // namespace personal
