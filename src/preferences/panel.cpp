#include "preferences/panel.h"

#include <QRadioButton>

#include "mainwindow/mainframe.h"

namespace preferences {

namespace {
// The system menu's entries.
constexpr int kSystemSettingsEntry = 0;
constexpr int kPictureFolderEntry = 1;
constexpr int kUpdateSettingsEntry = 2;
constexpr int kStartSettingsEntry = 3;
constexpr int kSkinEntry = 4;
constexpr int kUserSettingsEntry = 5;
constexpr int kMessageCategoriesEntry = 6;
}  // namespace

Panel::Panel(shell::Form& s) : s_(s) {
  mainwindow::MainFrame& frame = mainwindow::mainFrame(s);
  frame.onMenuEntry(kSystemSettingsEntry, [this] { openSystemSettings(); });
  frame.onMenuEntry(kPictureFolderEntry, [this] { openPictureFolder(); });
  frame.onMenuEntry(kUpdateSettingsEntry, [this] { openUpdateSettings(); });
  frame.onMenuEntry(kStartSettingsEntry, [this] { openStartSettings(); });
  frame.onMenuEntry(kSkinEntry, [this] { openSkinChooser(); });
  frame.onMenuEntry(kUserSettingsEntry, [this] { openUserSettings(); });
  frame.onMenuEntry(kMessageCategoriesEntry, [this] { openMessageCategories(); });
}

void Panel::loadinfoset() {
  const SettingsRead r = preferences::loadinfoset(s_.state(), s_.globals());
  if (auto* option = s_.ctl<QRadioButton>(QStringLiteral("Option4"), r.searchOption)) option->setChecked(true);
  // The floating window and the taskbar program are not part of this
  // program: their actions start nothing.
  // The daily tip shows with the main window: it is read while the window,
  // still hidden, runs its start-up behind the splash. It is made now
  // (hidden), so that showing it costs the window's first showing little.
  for (StartAction a : r.actions) {
    if (a != StartAction::DailyTip) continue;
    if (!tip_) tip_ = makeDailyTip();
    s_.whenShown([this] { openDailyTip(); });
  }
}

void Panel::reginpicis() { missing_ = preferences::reginpicis(s_).missingPictures; }

void Panel::setpicis() { missing_ += preferences::setpicis(s_).missingPictures; }

template <class D>
D* Panel::openDialog(QPointer<D>& slot) {
  return shell::Form::showOnce(slot, [this] { return new D(s_, s_.window()); });
}

frm_picset* Panel::openSkinChooser() { return frm_picset::open(picset_, s_, s_.window()); }

frm_sysset* Panel::openSystemSettings() { return openDialog(sysset_); }

frm_picupdate* Panel::openPictureFolder() { return openDialog(picupdate_); }

frm_updatei* Panel::openUpdateSettings() { return openDialog(updatei_); }

frm_loginset* Panel::openStartSettings() { return openDialog(loginset_); }

frm_userset* Panel::openUserSettings() { return openDialog(userset_); }

frm_infoset* Panel::openMessageCategories() { return openDialog(infoset_); }

Form4* Panel::makeDailyTip() { return new Form4(s_.services(), s_.window()); }

Form4* Panel::openDailyTip() {
  return shell::Form::showOnce(tip_, [this] { return makeDailyTip(); });
}

}  // namespace preferences
