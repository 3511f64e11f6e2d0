#pragma once
// For the start-up benchmark: when LUMTRACE_READY_FILE names a file, the
// milliseconds from the process start until the main window is usable are
// written to it once — the window shown with its tree filled (start-up
// finished), and the event loop through its first pass after the window's
// first expose. A second line gives when the splash's ticks began and when
// the last one came: "ticks <ms> <ms>", -1 for one that did not. Without the
// variable nothing is watched.
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace mainwindow {
class frmmain;
}
namespace startup {
class Form3;
}

namespace app {

// Milliseconds since this process was started by the kernel, so that the
// loading of the libraries before main() is counted too; resolution one
// clock tick (10 ms). -1 when /proc cannot be read.
qint64 processUptimeMs();

class ReadyProbe : public QObject {
  Q_OBJECT
 public:
  // A probe for the file that LUMTRACE_READY_FILE names, or none.
  static std::unique_ptr<ReadyProbe> fromEnvironment();
  explicit ReadyProbe(QString path);

  // Watches the window from before its start-up runs.
  void watch(mainwindow::frmmain& w);
  void watchSplash(startup::Form3& splash);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void report();

  QString path_;
  QPointer<mainwindow::frmmain> window_;
  bool started_ = false;  // start-up finished
  bool exposed_ = false;
  bool written_ = false;
  qint64 ticksStarted_ = -1;
  qint64 ticksEnded_ = -1;
};

}  // namespace app
