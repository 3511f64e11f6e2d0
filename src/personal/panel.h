#pragma once
// The personal resource manager's way in from the main window: the system
// menu's entry "个人资源管理" opens the resource browser. The browser and the
// document manager open one another, and both open the category editor;
// one window of each at a time.
#include <QPointer>

#include "shell/form.h"

namespace personal {

class frm_browser;
class frm_type;
class frm_zygl;

class Panel {
 public:
  explicit Panel(shell::Form& s);
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  frm_browser* openBrowser();
  frm_zygl* openManager();
  // The category editor: mode "yes" (category management) or "no" (a child
  // of the big category bigCode, the manager staying open).
  frm_type* openEditor(const QString& mode, const QString& bigCode = {});

 private:
  template <class W, class Make>
  W* openOnce(QPointer<W>& slot, Make make);
  shell::Form& s_;
  QPointer<frm_browser> browser_;
  QPointer<frm_zygl> manager_;
  QPointer<frm_type> editor_;
};

}  // namespace personal
