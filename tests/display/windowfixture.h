#pragma once
// The main window's panels on the fake shell over a small data root, set up
// as the window's start-up leaves them, with the resources subsystem's
// hooks recording what they are asked.
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "display/opener.h"
#include "display/panel.h"
#include "displayfixture.h"
#include "platform/pageview.h"
#include "resources/panel.h"
#include "resources/service.h"
#include "resources/toolbar.h"
#include "support/click.h"
#include "support/fakeshell.h"
#include "support/invariants.h"

namespace displaytest {

// A record with an assembled page: its list lines and part files are
// written through the mapping, and the row carries the locator columns.
inline void addPageRecord(databuilder::DataRootBuilder& b, const QString& table, const QString& code,
                          const QString& name, const PageNames& names, LineNumbers lines,
                          const std::array<QByteArray, 4>& parts, QMap<QString, QString> extra = {}) {
  const TableLocator* t = forTable(table);
  const PageFixture f = writePage(b.root() + "/cadrum", *t, names, lines, parts);
  extra.insert("eee", f.columns.eee);
  extra.insert("fff", f.columns.fff);
  extra.insert("ggg", f.columns.ggg);
  extra.insert("hhh", f.columns.hhh);
  b.addRecord(table, code, name, extra);
}

// A picture or video record and its file.
inline QString addMediaRecord(databuilder::DataRootBuilder& b, const QString& table, const QString& code,
                              const MediaFile& file, const QByteArray& bytes) {
  const auto c = encodeMedia(file);
  b.addRecord(table, code, "m" + code, {{"eee", c->eee}, {"ggg", c->ggg}});
  const QString path = b.dataPath(file.rel());
  testsupport::writeFile(path, bytes);
  return path;
}

struct Window : testsupport::FormDriver {
  testsupport::DataRoot root;
  store::Globals g;
  std::unique_ptr<testsupport::FakeShell> shell;
  display::Opener* opener = nullptr;
  // What the hooks were asked.
  QStringList folders, programs;
  bool programsStart = true;

  // The record roads and those who hear of each record opened: links (with
  // the display, search and resources panels it lies over and with) and
  // navigation's tree; neither the preferences nor the personal manager.
  static constexpr mainwindow::PanelKinds kPanels = mainwindow::PanelKind::Links | mainwindow::PanelKind::Navigation;

  // kinds: the panels composed.
  explicit Window(const std::function<void(databuilder::DataRootBuilder&)>& fill = {},
                  mainwindow::PanelKinds kinds = kPanels) {
    testsupport::writeFile(root.path("cadrum/01.htm"), "<html><body></body></html>\r\n");
    if (fill) fill(root.builder());
    g = root.globals();
    shell = std::make_unique<testsupport::FakeShell>(g, kinds);
    form = shell.get();
    opener = &shell->panels().display->opener();
    shell::MainState& s = st();
    s.activetab = "2";
    s.browsermode = "11";
    s.contentroot = root.path("cadrum");
    s.sourcefold = root.path("源码文件夹");
    shell->services().provide<resources::Resources>(&resources);
  }
  ~Window() { shell->services().withdraw<resources::Resources>(&resources); }

  // Records what the opener asks of the resources subsystem; its controls
  // are the real panel's.
  struct RecordingResources : resources::Resources {
    explicit RecordingResources(Window& w) : w(w) {}
    Window& w;
    resources::Resources& real() { return *w.shell->panels().resources; }
    const resources::Resources& real() const { return *w.shell->panels().resources; }
    void openfold(const QString& fold, const QString& mark, int n) override {
      w.folders << fold + " > " + mark + " #" + QString::number(n);
    }
    void markfoldis(const QString& mark) override { real().markfoldis(mark); }
    platform::Launcher::Started startProgram(const QString& path) override {
      w.programs << path;
      platform::Launcher::Started r;
      r.ok = w.programsStart;
      if (!r.ok) r.message = platform::fileMissingMessage;
      return r;
    }
    void killprocessbyname(const QString& fileName) override { real().killprocessbyname(fileName); }
    void toolbarAtStart() override { real().toolbarAtStart(); }
    void enableToolbar(bool on) override { real().enableToolbar(on); }
    void hideRecordBars() override { real().hideRecordBars(); }
    void stopQuizFeedback() override { real().stopQuizFeedback(); }
    QString linkEditorText() const override { return real().linkEditorText(); }
    void enableExport(bool on) override { real().enableExport(on); }
    void showMaintenanceTools(bool shown) override { real().showMaintenanceTools(shown); }
    int toolbarButtonsRight() const override { return real().toolbarButtonsRight(); }
    bool showsThumbnails(const QString& key) const override { return real().showsThumbnails(key); }
  } resources{*this};

  shell::MainState& st() { return shell->state(); }
  display::Overlays& overlays() { return shell->panels().display->overlays(); }
  // The source and video codes the resources' toolbar keeps for the record on screen.
  QString linkedSource() { return shell->panels().resources->toolbar().linkedSource(); }
  QString linkedVideo() { return shell->panels().resources->toolbar().linkedVideo(); }
  QStringList& navigated() { return shell->navigated; }
  bool shown(const QString& name, int index = -1) { return !c(name, index)->isHidden(); }
  QString tag(const QString& name, int index = -1) { return shell->tag(name, index); }
  bool active(const QString& timer) { return shell->timer(timer)->isActive(); }
  QString location(const QString& view) { return c<platform::PageView>(view)->location(); }
  QString data(const QString& rel) { return root.path("cadrum/" + rel); }
  QTreeWidget* tree() { return c<QTreeWidget>("TreeView1"); }

  // A tree of (key, title, parent key) nodes, as the builders fill it.
  void fillTree(const std::vector<std::array<QString, 3>>& nodes) {
    tree()->clear();
    std::map<QString, QTreeWidgetItem*> items;
    for (const auto& [key, title, parent] : nodes) {
      auto* item = parent.isEmpty() ? new QTreeWidgetItem(tree()) : new QTreeWidgetItem(items.at(parent));
      item->setText(0, title);
      item->setData(0, Qt::UserRole, key);
      items[key] = item;
    }
  }
  // A click on the node: selected first, as the tree does, then the form's
  // node click, which navigation hands to the tree click with the node as
  // it finds it and then announces (the window need not be shown).
  void clickNode(const QString& key) {
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString() == key) tree()->setCurrentItem(*it);
    shell::Input in;
    in.text = key;
    if (!shell->dispatch(shell::Event::NodeClick, QStringLiteral("TreeView1"), in))
      shell->panels().display->treeClick().TreeView1_NodeClick(key, std::nullopt);
  }
  QTreeWidgetItem* node(const QString& key) {
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
    return nullptr;
  }
};

}  // namespace displaytest
