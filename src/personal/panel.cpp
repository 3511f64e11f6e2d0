#include "personal/panel.h"

#include "mainwindow/mainframe.h"
#include "personal/frm_browser.h"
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
  return openOnce(manager_, [this] { return new frm_zygl(s_.services(), [this] { openBrowser(); }); });
}

}  // namespace personal
