#include "app/app.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "mainwindow/frmmain.h"
#include "platform/engineswitches.h"
#include "platform/messages.h"
#include "platform/pageview.h"
#include "platform/singleinstance.h"
#include "platform/sysfolder.h"
#include "preferences/tysm.h"
#include "startup/form3.h"
#include "startup/setuptemp.h"

namespace app {

Options parseOptions(const QStringList& args, const QString& executableFolder) {
  Options o;
  o.executableFolder = executableFolder;
  o.programFolder = executableFolder;
  for (int i = 1; i < args.size(); ++i) {
    // What follows is the page engine's.
    if (args[i] == QLatin1String("--webEngineArgs")) break;
    if (args[i] == QLatin1String("--root") && i + 1 < args.size()) {
      o.programFolder = QDir(args[++i]).absolutePath();
    } else if (args[i].startsWith(QLatin1String("--root="))) {
      o.programFolder = QDir(args[i].mid(7)).absolutePath();
    } else {
      o.error = QStringLiteral("用法：lumtrace [--root 程序文件夹]");
    }
  }
  return o;
}

struct Startup::Lock {
  explicit Lock(const QString& folder) : guard(folder) {}
  platform::SingleInstance guard;
};

Startup::Startup(Options o, std::function<void(int)> quit) : o_(std::move(o)), quit_(std::move(quit)) {}

Startup::~Startup() { delete guide_.data(); }

Startup::LockState Startup::lock() {
  if (lock_) return lock_->guard.anotherRuns() ? LockState::AnotherRuns : LockState::Held;
  // A system folder or lock file that cannot be used is said, never a silent end.
  const auto failed = [this](const QString& text) {
    platform::showMessage(nullptr, text, platform::MessageKind::Critical);
    quit_(1);
    return LockState::Failed;
  };
  if (const QString problem = platform::prepareSystemFolder(); !problem.isEmpty()) return failed(problem);
  lock_ = std::make_unique<Lock>(platform::systemFolderPath());
  if (!lock_->guard.error().isEmpty()) {
    const QString why = lock_->guard.error();
    lock_.reset();
    return failed(why);
  }
  return lock_->guard.anotherRuns() ? LockState::AnotherRuns : LockState::Held;
}

bool Startup::launch() {
  // One instance, from the first window on: a second start during the
  // usage guide ends at once.
  switch (lock()) {
    case LockState::Failed: return true;
    case LockState::AnotherRuns: return false;
    case LockState::Held: break;
  }
  const QString folder = o_.programFolder;
  if (preferences::guideSeen(preferences::guideMarkerPaths(folder))) return begin();
  auto* guide = new preferences::tysm(
      services_, folder,
      [this] {
        if (!begin()) quit_(0);
      },
      [this] { quit_(0); });
  guide_ = guide;
  guide->show();
  return true;
}

bool Startup::begin() {
  switch (lock()) {
    case LockState::Failed: return true;
    case LockState::AnotherRuns: return false;
    case LockState::Held: break;
  }
  const QString sys = platform::systemFolderPath();

  g_.executableFolder = o_.executableFolder;
  g_.roots.programFolder = o_.programFolder;
  g_.config = store::Config::locate(o_.programFolder, o_.executableFolder);

  startup::setuptemp s(o_.programFolder, sys);
  s.load();

  auto* splash = new startup::Form3(services_, *this);
  splash_ = splash;
  if (watchSplash_) watchSplash_(*splash);
  // The window thread is idle while the splash waits for its ticks: the page
  // engine starts, then the main window is made and runs its start-up,
  // hidden, so that the fourth tick only shows it.
  QObject::connect(splash, &startup::Form3::onScreen, splash, [this, splash] {
    platform::PageView::prewarm();
    platform::engineStarted();
    // On the loop's next pass, so that a tick due meanwhile is drawn first.
    QTimer::singleShot(0, splash, [this] { prepareMain(); });
  });
  splash->start();
  return true;
}

bool Startup::anotherInstance() { return lock_->guard.anotherRuns(); }

void Startup::prepareMain() {
  if (mainStart_ != MainStart::NotRun) return;
  mainStart_ = MainStart::Running;
  mainwindow::frmmain* w = mainFrame();
  if (watchMain_) watchMain_(*w);
  // At the size it is shown at, so that its start-up lays it out for that.
  if (QScreen* s = QGuiApplication::primaryScreen()) w->setGeometry(s->availableGeometry());
  // The start-up lets pending events run: the fourth tick may come meanwhile.
  const bool ok = w->startup();
  mainStart_ = ok ? MainStart::Ready : MainStart::Failed;
  if (!ok) {
    quit_(1);
    return;
  }
  // Drawn once off screen (styles, fonts, pictures), so that showing it
  // only has to paint.
  QPixmap frame(w->size());
  w->render(&frame);
  if (showAsked_) reveal();
}

bool Startup::showMain() {
  showAsked_ = true;
  // Still in its start-up: shown (and the splash closed) when that ends.
  if (mainStart_ == MainStart::Running) return false;
  // From here the splash closes itself when this returns true.
  splash_.clear();
  if (mainStart_ == MainStart::NotRun)
    prepareMain();  // shows it, once ready
  else if (mainStart_ == MainStart::Ready)
    reveal();
  return mainStart_ == MainStart::Ready;
}

void Startup::reveal() {
  mainFrame()->showMaximized();
  if (splash_) {
    splash_->close();
    splash_->deleteLater();
  }
}

mainwindow::frmmain* Startup::mainFrame() {
  if (!main_) {
    auto* w = new mainwindow::frmmain(services_);
    main_.reset(w);
    // Closing the main window ends the program, whatever other window of
    // it stands.
    QObject::connect(w, &mainwindow::frmmain::unloaded, w, [this] { quit_(0); });
  }
  return static_cast<mainwindow::frmmain*>(main_.get());
}

}  // namespace app
