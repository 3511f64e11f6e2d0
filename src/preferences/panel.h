#pragma once
// The preferences panel: the skin at start-up and from the system menu's
// "个性设置", the preference dialogs of the system menu, the settings files
// read when the window starts and the daily tip that they may ask for.
#include <QObject>
#include <QPointer>
#include <functional>

#include "preferences/form4.h"
#include "preferences/frm_infoset.h"
#include "preferences/frm_loginset.h"
#include "preferences/frm_picset.h"
#include "preferences/frm_picupdate.h"
#include "preferences/frm_sysset.h"
#include "preferences/frm_updatei.h"
#include "preferences/frm_userset.h"
#include "preferences/loadinfoset.h"
#include "preferences/skin.h"
#include "shell/form.h"

namespace preferences {

class Panel : public QObject {
 public:
  explicit Panel(shell::Form& s);
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // The settings files read into the shared state; the search option
  // chosen; the daily tip shown when the start-up actions ask for it.
  void loadinfoset();
  // The skin file read and the skin's first pictures shown.
  void reginpicis();
  // The window dressed in the current skin.
  void setpicis();
  // The skin chooser, opened once and brought to the front when asked again.
  frm_picset* openSkinChooser();
  // The dialogs of the system menu, each opened once and brought to the
  // front when asked again.
  frm_sysset* openSystemSettings();
  frm_picupdate* openPictureFolder();
  frm_updatei* openUpdateSettings();
  frm_loginset* openStartSettings();
  frm_userset* openUserSettings();
  frm_infoset* openMessageCategories();
  // The daily tip, made once and shown.
  Form4* openDailyTip();
  Form4* dailyTip() const { return tip_; }
  // The skin pictures that the dressings since start-up could not find.
  QStringList missingSkinPictures() const { return missing_; }

 private:
  // What makes a preference dialog of the main window (each is made once,
  // by shell::Form::showOnce).
  template <class D>
  std::function<D*()> maker();

  shell::Form& s_;
  QStringList missing_;
  QPointer<frm_picset> picset_;
  QPointer<frm_sysset> sysset_;
  QPointer<frm_picupdate> picupdate_;
  QPointer<frm_updatei> updatei_;
  QPointer<frm_loginset> loginset_;
  QPointer<frm_userset> userset_;
  QPointer<frm_infoset> infoset_;
  QPointer<Form4> tip_;
  Form4* makeDailyTip();
};

}  // namespace preferences
