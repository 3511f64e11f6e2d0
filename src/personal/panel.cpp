#include "personal/panel.h"

#include "mainwindow/mainframe.h"
#include "personal/frm_browser.h"
#include "personal/frm_type.h"
#include "personal/frm_zygl.h"
#include "platform/messages.h"
#include "store/failure.h"

namespace personal {

namespace {
// The system menu's entry "个人资源管理".
constexpr int kBrowserEntry = 7;
}  // namespace

Panel::Panel(shell::Form& s) : s_(s) {
  mainwindow::mainFrame(s).onMenuEntry(kBrowserEntry, [this] { openBrowser(); });
}

Panel::~Panel() {
  delete browser_.data();
  delete manager_.data();
  delete editor_.data();
}

// One window of a kind at a time; a store that cannot be opened is said,
// naming the file.
template <class W, class Make>
W* Panel::openOnce(QPointer<W>& slot, Make make) {
  try {
    return shell::Form::showOnce(slot, make);
  } catch (const store::Error& e) {
    platform::showMessage(s_.window(), store::failureMessage(QStringLiteral("打开个人资源库"), e),
                          platform::MessageKind::Warning);
    return nullptr;
  }
}

frm_browser* Panel::openBrowser() {
  return openOnce(browser_, [this] { return new frm_browser(s_.services(), [this] { openManager(); }); });
}

frm_zygl* Panel::openManager() {
  frm_zygl* m = openOnce(manager_, [this] { return new frm_zygl(s_.services(), [this] { openBrowser(); }); });
  if (m) m->openEditor = [this](const QString& mode, const QString& bigCode) { openEditor(mode, bigCode); };
  return m;
}

frm_type* Panel::openEditor(const QString& mode, const QString& bigCode) {
  frm_type* e = openOnce(editor_, [this] {
    EditorLinks links;
    links.openBrowser = [this] { openBrowser(); };
    links.openManager = [this] { openManager(); };
    // Tab 1's "关闭": a category added there can be picked at once while
    // the manager is adding or modifying.
    links.refreshPicker = [this] {
      if (manager_ && !manager_->Command23->isEnabled()) manager_->combo23click();
    };
    return new frm_type(s_.services(), std::move(links));
  });
  if (!e) return nullptr;
  e->Tag = mode;
  if (mode == QLatin1String("no")) e->startDirectAdd(bigCode);
  return e;
}

}  // namespace personal
