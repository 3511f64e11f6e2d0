#pragma once
// The personal resource manager's way in from the main window: the system
// menu's entry "个人资源管理" opens the resource browser. The browser and the
// document manager open one another, and both open the category editor;
// one window of each at a time.
// On the plug-in tab, "添加插件" opens the plug-in manager.
#include <QObject>
#include <QPointer>
#include <functional>

#include "shell/form.h"

namespace personal {

class frm_browser;
class frm_type;
class frm_zygl;
class frm_cjgl;

class Panel : public QObject {
  Q_OBJECT

 public:
  // A child of the form's widget; it listens to navigation's tree and
  // its plug-in button.
  explicit Panel(shell::Form& s);
  ~Panel() override;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  frm_browser* openBrowser();
  frm_zygl* openManager();
  // The category editor: mode "yes" (category management) or "no" (a child
  // of the big category bigCode, the manager staying open).
  frm_type* openEditor(const QString& mode, const QString& bigCode = {});
  // The main window closes and the program ends: the store's windows close
  // too, the document manager once a save it runs has ended (stored, failed
  // or cancelled in its progress window, never half written); what it had
  // not saved is dropped, as its own close drops it. then runs once they
  // are closed.
  void closeWindows(std::function<void()> then);

  // ---- The plug-in library
  // "添加插件" (Commandcj1): the plug-in manager for the open group, over
  // the main window, which takes no input until it closes.
  frm_cjgl* openPlugins();
  // treeviewchaage: the tab's tree rebuilt for the group the manager was
  // opened on (the tree shown in every case).
  void treeviewchaage();
  // A click on a plug-in's leaf: its title and text in the page.
  void showPlugin(const QString& key);
  // The manager deleted the user's record with this code: the page made
  // for it goes, and the page shown is emptied when it shows it.
  void pluginDeleted(const QString& code);
  // The index of the group the manager was opened on last ("" before).
  QString pluginTag() const { return pluginTag_; }

 private:
  template <class Open>
  auto storeWindow(Open open) -> decltype(open());
  shell::Form& s_;
  QPointer<frm_browser> browser_;
  QPointer<frm_zygl> manager_;
  QPointer<frm_type> editor_;
  QPointer<frm_cjgl> plugins_;
  QString pluginTag_;
  // The code of the record whose page showPlugin made last ("" when none
  // was made since the start: the page may hold an earlier run's).
  QString pluginPageHolds_;
};

}  // namespace personal
