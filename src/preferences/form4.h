#pragma once
// The daily tip "每日一贴": a top-most window that shows one picture of the
// tip folder (<fileroot>/cadrum/5211309562, its *.jpg files, letter case
// ignored, sorted by name ignoring case) and steps to the previous or the
// next one. Each time it becomes the active window it reads the folder
// again and shows a picture drawn at random; both buttons go round the
// whole list. With no picture it shows nothing.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

#include "shell/form.h"

namespace platform {
class PageView;
}

namespace preferences {

// The tip folder's pictures, as the window lists them.
QStringList tipPictures(const QString& folder);

// The stepping through a list of n pictures: a random start anywhere in
// 0..n−1, and "下一帖"/"上一帖" going round. Nothing to show when n is 0.
class TipSteps {
 public:
  // draw(n) gives a whole number in 0..n−1 (n ≥ 1).
  using Draw = std::function<int(int n)>;
  explicit TipSteps(Draw draw = {});
  void start(int n);
  void next();
  void previous();
  std::optional<int> current() const;

 private:
  Draw draw_;
  int n_ = 0;
  int index_ = 0;
};

class Form4 : public QDialog, public shell::Form {
  Q_OBJECT
 public:
  // The window deletes itself when it is closed.
  explicit Form4(shell::Services& services, QWidget* parent = nullptr, TipSteps::Draw draw = {});
  ~Form4() override;

  using QDialog::hide;
  using QDialog::isVisible;
  using QDialog::setVisible;
  using QDialog::show;
  using shell::Form::layout;

  // The activation step: the list read again and a random picture shown.
  void activation();
  QString tipFolder() const { return folder_; }
  // The picture last shown ("" when none).
  QString tippath() const { return tippath_; }
  const QStringList& pictures() const { return pictures_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void showTip();

  platform::PageView* WebBrowser1;
  QString folder_;
  TipSteps steps_;
  QStringList pictures_;
  QString tippath_;
  bool shown_ = false;
  bool shownNotActivated_ = false;  // shown, its first activation still to come
};

}  // namespace preferences
