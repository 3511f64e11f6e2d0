#pragma once
// The usage guide: a borderless picture window shown at launch, before the
// start-up chain, while the guide marker getview.ini cannot be read.
// "下一步" starts the guide program (<program folder>/cadrum/5211098735/
// 890982311231.htm, a program with a page's name) and writes the marker;
// the enter button "进入Quorvix" closes the window and hands over to the
// start-up chain; "退出", or closing the window otherwise, ends the program.
//
// The marker is written into the program folder, or, when that folder
// cannot be written (a system-wide installation), into the user's own
// system folder; a marker in either place counts.
//
// Its buttons: Command1 "下一步", Command2 "退出", Command3 "进入Quorvix"
// (shown once the guide was seen).
#include <QStringList>
#include <QWidget>
#include <functional>

#include "platform/launcher.h"
#include "shell/form.h"

namespace preferences {

inline const QString kGuideMarkerName = QStringLiteral("getview.ini");
// The marker's one line: six digits and eleven letters in double quotes.
inline const QString kGuideMarkerText = QStringLiteral("\"890982getviewdone\"");

// Where the marker may lie: the program folder's, then the user's.
QStringList guideMarkerPaths(const QString& programFolder);
// The guide counts as seen when a first line can be read from a marker: an
// empty line counts, a missing or zero-byte file does not.
bool guideSeen(const QStringList& markerPaths);
// Writes the marker atomically into the first place that takes it; the
// path written, or "" when none did.
QString writeGuideMarker(const QStringList& markerPaths);
QString guideProgramPath(const QString& programFolder);

class tysm : public QWidget, public shell::Form {
  Q_OBJECT
 public:
  // services: the program's, before any subsystem offers its own; enter:
  // the start-up chain; quit: ends the program.
  tysm(shell::Services& services, QString programFolder, std::function<void()> enter, std::function<void()> quit,
       QWidget* parent = nullptr);

  using QWidget::hide;
  using QWidget::isVisible;
  using QWidget::setVisible;
  using QWidget::show;
  using shell::Form::layout;

  // Whether the guide program started at the last "下一步".
  bool guideStarted() const { return started_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  // Closed any other way than by the enter button (the window manager's
  // close): the program ends, as "退出" ends it.
  void closeEvent(QCloseEvent* e) override;

 private:
  void Command1_Click();
  void Command3_Click();

  QString program_;
  std::function<void()> enter_, quit_;
  platform::Launcher launcher_;
  bool started_ = false;
  bool entering_ = false;
};

}  // namespace preferences
