#pragma once
// The personal resource manager's way in from the main window: the system
// menu's entry "个人资源管理" opens the resource browser. The browser and the
// document manager open one another, one window of each at a time.
#include <QPointer>

#include "shell/form.h"

namespace personal {

class frm_browser;
class frm_zygl;

class Panel {
 public:
  explicit Panel(shell::Form& s);
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  frm_browser* openBrowser();
  frm_zygl* openManager();

 private:
  template <class W, class Make>
  W* openOnce(QPointer<W>& slot, Make make);
  shell::Form& s_;
  QPointer<frm_browser> browser_;
  QPointer<frm_zygl> manager_;
};

}  // namespace personal
