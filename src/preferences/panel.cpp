#include "preferences/panel.h"


#include "frame/mainframe.h"
#include "search/service.h"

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

Panel::Panel(shell::Form& s) : QObject(s.window()), s_(s) {
  frame::MainFrame& frame = frame::mainFrame(s);
  frame.claimMenuEntries(this, {kSystemSettingsEntry, kPictureFolderEntry, kUpdateSettingsEntry, kStartSettingsEntry,
                                kSkinEntry, kUserSettingsEntry, kMessageCategoriesEntry});
  connect(&frame, &frame::MainFrame::menuEntryChosen, this, [this](int entry) {
    switch (entry) {
      case kSystemSettingsEntry: openSystemSettings(); break;
      case kPictureFolderEntry: openPictureFolder(); break;
      case kUpdateSettingsEntry: openUpdateSettings(); break;
      case kStartSettingsEntry: openStartSettings(); break;
      case kSkinEntry: openSkinChooser(); break;
      case kUserSettingsEntry: openUserSettings(); break;
      case kMessageCategoriesEntry: openMessageCategories(); break;
      default: break;
    }
  });
}

void Panel::loadinfoset() {
  const SettingsRead r = preferences::loadinfoset(s_.state(), s_.globals());
  // The search row is search's: it chooses the mode itself.
  if (s_.services().has<search::Views>()) s_.services().get<search::Views>()->chooseKeywordMode(r.searchOption);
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
std::function<D*()> Panel::maker() {
  return [this] { return new D(s_, s_.window()); };
}

frm_picset* Panel::openSkinChooser() { return shell::Form::showOnce(picset_, maker<frm_picset>()); }

frm_sysset* Panel::openSystemSettings() { return shell::Form::showOnce(sysset_, maker<frm_sysset>()); }

frm_picupdate* Panel::openPictureFolder() { return shell::Form::showOnce(picupdate_, maker<frm_picupdate>()); }

frm_updatei* Panel::openUpdateSettings() { return shell::Form::showOnce(updatei_, maker<frm_updatei>()); }

frm_loginset* Panel::openStartSettings() { return shell::Form::showOnce(loginset_, maker<frm_loginset>()); }

frm_userset* Panel::openUserSettings() { return shell::Form::showOnce(userset_, maker<frm_userset>()); }

frm_infoset* Panel::openMessageCategories() { return shell::Form::showOnce(infoset_, maker<frm_infoset>()); }

Form4* Panel::makeDailyTip() { return new Form4(s_.services(), s_.window()); }

Form4* Panel::openDailyTip() {
  return shell::Form::showOnce(tip_, [this] { return makeDailyTip(); });
}

}  // namespace preferences
