#pragma once
// The start-up chain from the process start to the main window.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

#include "startup/form3.h"
#include "shell/services.h"
#include "store/globals.h"

class QWidget;
namespace mainwindow {
class frmmain;
}

namespace app {

struct Options {
  QString programFolder;  // --root DIR, or the executable's folder
  QString executableFolder;
  QString error;          // a malformed command line
};

// The program's own options; those after "--webEngineArgs" are the page
// engine's.
Options parseOptions(const QStringList& args, const QString& executableFolder);

// Runs the start-up chain inside a running QApplication. Returns false when
// the process must end at once (another instance runs). quit ends the event
// loop with an exit code; a system folder or lock file that cannot be used
// shows its message and quits with 1. The main window is made and runs its
// start-up, hidden, while the splash waits for its ticks, and is shown at the
// last one (or as soon as its start-up ends, when that runs longer);
// mainWindow() holds it.
class Startup : public startup::Chain {
 public:
  Startup(Options o, std::function<void(int)> quit);
  ~Startup() override;
  bool begin();
  // The single-instance lock first (false when another instance runs), then
  // the usage guide, when its marker cannot be read: its enter button begins
  // the chain (its "退出", or closing it, quits with 0); otherwise begin() at
  // once. Returns what begin() does, or true while the guide shows.
  bool launch();
  QWidget* guide() const { return guide_; }
  store::Globals& globals() { return g_; }
  QWidget* mainWindow() const { return main_.get(); }
  // Called with the main window once it is made, before its start-up runs.
  void setMainWindowWatcher(std::function<void(mainwindow::frmmain&)> f) { watchMain_ = std::move(f); }
  // Called with the splash window once it is made, before it shows.
  void setSplashWatcher(std::function<void(startup::Form3&)> f) { watchSplash_ = std::move(f); }

  bool showMain() override;
  void quit(int code) override { quit_(code); }
  bool anotherInstance() override;

 private:
  // The main window, made hidden on first use (its start-up not yet run).
  mainwindow::frmmain* mainFrame();
  // The single-instance lock, taken once (before any window shows). A
  // system folder or lock file that cannot be used has been said and the
  // chain quits with 1.
  enum class LockState { Held, AnotherRuns, Failed };
  LockState lock();
  // Makes the main window and runs its start-up, hidden; once. A failed
  // start-up has said why and quits with 1.
  void prepareMain();
  // Shows the prepared main window; a splash still on screen goes.
  void reveal();
  enum class MainStart { NotRun, Running, Ready, Failed };
  MainStart mainStart_ = MainStart::NotRun;
  bool showAsked_ = false;
  QPointer<startup::Form3> splash_;
  Options o_;
  std::function<void(int)> quit_;
  store::Globals g_;
  // Program-wide, longer-lived than any window.
  shell::Services services_{g_};
  struct Lock;
  std::unique_ptr<Lock> lock_;
  std::unique_ptr<QWidget> main_;
  QPointer<QWidget> guide_;
  std::function<void(mainwindow::frmmain&)> watchMain_;
  std::function<void(startup::Form3&)> watchSplash_;
};

}  // namespace app
