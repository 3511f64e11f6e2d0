#include "preferences/panel.h"

#include <QRadioButton>

#include "preferences/frm_picset.h"
#include "mainwindow/mainframe.h"

namespace preferences {

namespace {
// The system menu's entry "个性设置".
constexpr int kSkinEntry = 4;
}  // namespace

Panel::Panel(shell::Form& s) : s_(s) {
  mainwindow::mainFrame(s).onMenuEntry(kSkinEntry, [this] { openSkinChooser(); });
}

void Panel::loadinfoset() {
  const SettingsRead r = preferences::loadinfoset(s_.state(), s_.globals());
  if (auto* option = s_.ctl<QRadioButton>(QStringLiteral("Option4"), r.searchOption)) option->setChecked(true);
  // The floating window, the taskbar program and the daily tip are not part
  // of this program yet: their actions are read and not run.
}

void Panel::reginpicis() { missing_ = preferences::reginpicis(s_).missingPictures; }

void Panel::setpicis() { missing_ += preferences::setpicis(s_).missingPictures; }

frm_picset* Panel::openSkinChooser() { return frm_picset::open(picset_, s_, s_.window()); }

}  // namespace preferences
