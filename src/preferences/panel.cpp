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
  for (StartAction a : r.actions)
    if (a == StartAction::DailyTip) openDailyTip();
}

void Panel::reginpicis() { missing_ = preferences::reginpicis(s_).missingPictures; }

void Panel::setpicis() { missing_ += preferences::setpicis(s_).missingPictures; }

frm_picset* Panel::openSkinChooser() { return frm_picset::open(picset_, s_, s_.window()); }

frm_sysset* Panel::openSystemSettings() {
  return shell::Form::showOnce(sysset_, [this] { return new frm_sysset(s_, s_.window()); });
}

frm_picupdate* Panel::openPictureFolder() {
  return shell::Form::showOnce(picupdate_, [this] { return new frm_picupdate(s_, s_.window()); });
}

frm_updatei* Panel::openUpdateSettings() {
  return shell::Form::showOnce(updatei_, [this] { return new frm_updatei(s_, s_.window()); });
}

frm_loginset* Panel::openStartSettings() {
  return shell::Form::showOnce(loginset_, [this] { return new frm_loginset(s_, s_.window()); });
}

frm_userset* Panel::openUserSettings() {
  return shell::Form::showOnce(userset_, [this] { return new frm_userset(s_, s_.window()); });
}

frm_infoset* Panel::openMessageCategories() {
  return shell::Form::showOnce(infoset_, [this] { return new frm_infoset(s_, s_.window()); });
}

Form4* Panel::openDailyTip() {
  return shell::Form::showOnce(tip_, [this] { return new Form4(s_.services(), s_.window()); });
}

}  // namespace preferences
