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

frm_browser* Panel::openBrowser() {
  try {
    return shell::Form::showOnce(browser_, [&] {
      return new frm_browser(s_.services(), [this] { openManager(); });
    });
  } catch (const store::Error& e) {
    platform::showMessage(s_.window(), store::failureMessage(QStringLiteral("打开个人资源库"), e),
                          platform::MessageKind::Warning);
    return nullptr;
  }
}

frm_zygl* Panel::openManager() {
  try {
    return shell::Form::showOnce(manager_, [&] {
      return new frm_zygl(s_.services(), [this] { openBrowser(); });
    });
  } catch (const store::Error& e) {
    platform::showMessage(s_.window(), store::failureMessage(QStringLiteral("打开个人资源库"), e),
                          platform::MessageKind::Warning);
    return nullptr;
  }
}

}  // namespace personal
