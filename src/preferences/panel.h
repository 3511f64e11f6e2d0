#pragma once
// The preferences panel: the skin at start-up and from the system menu's
// "个性设置", and the settings files read when the window starts.
#include <QPointer>

#include "preferences/frm_picset.h"
#include "preferences/loadinfoset.h"
#include "preferences/skin.h"
#include "shell/form.h"

namespace preferences {

class Panel {
 public:
  explicit Panel(shell::Form& s);
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // The settings files read into the shared state; the search option chosen.
  void loadinfoset();
  // The skin file read and the skin's first pictures shown.
  void reginpicis();
  // The window dressed in the current skin.
  void setpicis();
  // The skin chooser, opened once and brought to the front when asked again.
  frm_picset* openSkinChooser();
  // The skin pictures that the dressings since start-up could not find.
  QStringList missingSkinPictures() const { return missing_; }

 private:
  shell::Form& s_;
  QStringList missing_;
  QPointer<frm_picset> picset_;
};

}  // namespace preferences
