#pragma once
// The main window's panels on the fake shell over a data root without
// databases, for the preference dialogs: the dialogs it opens, their
// settings files, and the running values they set.
#include <QCoreApplication>
#include <QPointer>
#include <memory>

#include "preferences/panel.h"
#include "store/textfile.h"
#include "support/click.h"
#include "support/fakeshell.h"
#include "support/fixture.h"

namespace prefstest {

inline void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct DialogRoot {
  testsupport::DataRoot root;
  store::Globals g;
  std::unique_ptr<testsupport::FakeShell> window;
  shell::MainState& st;

  // The preferences panel alone: the dialogs set running values and files.
  static constexpr mainwindow::PanelKinds kPanels = mainwindow::PanelKind::Preferences;

  explicit DialogRoot(bool databases = false)
      : root(databases),
        g(globalsOf(root, databases)),
        window(std::make_unique<testsupport::FakeShell>(g, kPanels)),
        st(window->state()) {}
  static store::Globals globalsOf(testsupport::DataRoot& root, bool databases) {
    if (databases) return root.globals(false);
    store::Globals g;
    g.roots = store::Roots::forProgramFolder(root.root());
    g.datafoldname = store::datafoldname;
    return g;
  }
  preferences::Panel& prefs() { return *window->panels().preferences; }
  // A settings file of the folder 5211098735.
  QString settings(const QString& name) const { return root.path("cadrum/5211098735/" + name); }
  QStringList lines(const QString& path) const { return store::readLines(path).value_or(QStringList{"(no file)"}); }
};

// Drives a dialog that is shown, as the user does.
template <class D>
struct Driver : testsupport::FormDriver {
  QPointer<D> d;
  explicit Driver(D* dialog) : d(dialog) {
    form = dynamic_cast<shell::Form*>(dialog);
    settle();
  }
  bool open() const { return !d.isNull() && d->isVisible(); }
};

}  // namespace prefstest
