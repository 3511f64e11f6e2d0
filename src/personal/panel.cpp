#include "personal/panel.h"

#include "frame/mainframe.h"
#include "personal/frm_browser.h"
#include "personal/frm_type.h"
#include "personal/frm_zygl.h"
#include "platform/messages.h"
#include "store/failure.h"

// The plug-in library.
#include <QDir>
#include <QFileInfo>
#include <array>
#include <memory>
#include <utility>

#include "display/service.h"
#include "navigation/service.h"
#include "personal/frm_cjgl.h"
#include "personal/plugins.h"
#include "platform/sysfolder.h"
#include "store/guard.h"
#include "store/textfile.h"

namespace personal {

namespace {
// The system menu's entry "个人资源管理".
constexpr int kBrowserEntry = 7;

// The page that shows a plug-in's title and text: one for all, remade at
// each click.
QString pluginPagePath() { return platform::cacheFolderPath() + QStringLiteral("/plugins/plugin.htm"); }
}  // namespace

Panel::Panel(shell::Form& s) : QObject(s.window()), s_(s) {
  frame::mainFrame(s).claimMenuEntries(this, {kBrowserEntry});
  connect(&frame::mainFrame(s), &frame::MainFrame::menuEntryChosen, this, [this](int entry) {
    if (entry == kBrowserEntry) openBrowser();
  });
  // The plug-in library: navigation's button under the tree opens the
  // manager, and a plug-in's leaf shows its text.
  if (auto* sections = s.service<navigation::Sections>()) {
    connect(sections, &navigation::Sections::pluginManagerAsked, this, [this] { openPlugins(); });
    connect(sections, &navigation::Sections::nodeClicked, this, &Panel::showPlugin);
  }
}

// The plug-in manager is a child of the main window, which deletes it. The
// three store windows are windows of their own, beside the main window (no
// parent keeps them above it): they go with the panel whose procedures they
// call.
Panel::~Panel() {
  delete browser_.data();
  delete manager_.data();
  delete editor_.data();
}

// Opens a window of the personal store; a store that cannot be opened is
// said, naming the file, and nothing opens.
template <class Open>
auto Panel::storeWindow(Open open) -> decltype(open()) {
  try {
    return open();
  } catch (const store::Error& e) {
    platform::showMessage(s_.window(), store::failureMessage(QStringLiteral("打开个人资源库"), e),
                          platform::MessageKind::Warning);
    return nullptr;
  }
}

frm_browser* Panel::openBrowser() {
  return storeWindow([this] {
    return shell::Form::showOnce(browser_, [this] { return new frm_browser(s_.services(), [this] { openManager(); }); });
  });
}

frm_zygl* Panel::openManager() {
  frm_zygl* m = storeWindow([this] {
    return shell::Form::showOnce(manager_, [this] { return new frm_zygl(s_.services(), [this] { openBrowser(); }); });
  });
  if (m) m->openEditor = [this](const QString& mode, const QString& bigCode) { openEditor(mode, bigCode); };
  return m;
}

frm_type* Panel::openEditor(const QString& mode, const QString& bigCode) {
  frm_type* e = storeWindow([this] {
    return shell::Form::showOnce(editor_, [this] {
      EditorLinks links;
      links.openBrowser = [this] { openBrowser(); };
      links.openManager = [this] { openManager(); };
      // Tab 1's "关闭": a category added there can be picked at once while
      // the manager is adding or modifying.
      links.refreshPicker = [this] {
        if (manager_ && manager_->editing()) manager_->combo23click();
      };
      return new frm_type(s_.services(), std::move(links));
    });
  });
  if (!e) return nullptr;
  e->Tag = mode;
  if (mode == QLatin1String("no")) e->startDirectAdd(bigCode);
  return e;
}

void Panel::closeWindows(std::function<void()> then) {
  if (manager_ && manager_->work() == frm_zygl::Work::Saving) {
    // Heard once: the save ended, whatever its end (or its window went).
    struct Waiting {
      std::array<QMetaObject::Connection, 2> heard;
      std::function<void()> then;
      bool ended = false;
    };
    auto w = std::make_shared<Waiting>();
    w->then = std::move(then);
    const auto ended = [this, w] {
      if (std::exchange(w->ended, true)) return;
      for (const QMetaObject::Connection& c : w->heard) disconnect(c);
      closeWindows(std::move(w->then));
    };
    w->heard[0] = connect(manager_, &frm_zygl::converted, this, ended);
    w->heard[1] = connect(manager_, &QObject::destroyed, this, ended);
    return;
  }
  for (QWidget* w : {static_cast<QWidget*>(browser_.data()), static_cast<QWidget*>(manager_.data()),
                     static_cast<QWidget*>(editor_.data())})
    if (w) w->close();
  if (then) then();
}

// ---- The plug-in library

frm_cjgl* Panel::openPlugins() {
  const QString group = s_.state().plugingroup;
  // The button shows on the plug-in tab only, where a group is open.
  if (pluginGroupIndex(group) < 0) return nullptr;
  pluginTag_ = group.right(1);
  try {
    return shell::Form::showOnce(plugins_, [this] {
      auto* manager = new frm_cjgl(s_.services(), s_.window(), [this] {
        s_.enableWindow(true);
        treeviewchaage();
      });
      connect(manager, &frm_cjgl::pluginDeleted, this, &Panel::pluginDeleted);
      return manager;
    });
  } catch (const store::Error& e) {
    platform::showMessage(s_.window(), store::failureMessage(QStringLiteral("打开插件库"), s_.globals().contentDbPath(), e.reason),
                          platform::MessageKind::Warning);
    return nullptr;
  }
}

void Panel::treeviewchaage() {
  auto* sections = s_.service<navigation::Sections>();
  if (!sections) return;
  // The Tag names a sub-section "0" to "6"; any other leaves the tree.
  const int index = pluginTag_.size() == 1 && pluginTag_[0] >= u'0' && pluginTag_[0] <= u'6' ? pluginTag_[0].unicode() - u'0' : -1;
  if (index < 0) return sections->showTree(true);
  const QString group = pluginGroupOfIndex(index);
  s_.state().plugingroup = group;
  std::vector<PluginRow> rows;
  try {
    store::Globals& g = s_.globals();
    rows = pluginTreeRows(store::sharedConnection(g), store::contentTableRef(g, QStringLiteral("manth")), group);
  } catch (const store::Error&) {
    // The tree ends empty (the rebuild says nothing).
    rows.clear();
  }
  const std::vector<navigation::TreeNode> nodes = pluginTreeNodes(rows);
  if (nodes.empty()) {
    sections->clearTree();
    return sections->showTree(true);
  }
  // Hidden while it is filled, shown once.
  sections->showTree(false);
  sections->treeFromNodes(nodes, false, pluginGroupSelectsFirst(index) ? 0 : -1);
  sections->showTree(true);
  // Node 1 open.
  if (const auto first = sections->findNode(nodes.front().key); first && first->children > 0)
    sections->toggleNode(nodes.front().key);
}

void Panel::showPlugin(const QString& key) {
  if (s_.state().activetab != QLatin1String("3") || !key.startsWith(u'a')) return;
  const QString code = key.mid(1);
  // A plug-in: a group's code followed by its serial (the group's root is
  // no plug-in).
  if (code.size() <= 8 || pluginGroupIndex(code.left(8)) < 0) return;
  auto* sections = s_.service<navigation::Sections>();
  const auto node = sections ? sections->findNode(key) : std::nullopt;
  if (!node || node->children > 0) return;
  store::Globals& g = s_.globals();
  std::optional<PluginRow> record;
  try {
    record = pluginRecord(store::sharedConnection(g), store::contentTableRef(g, QStringLiteral("manth")), code);
  } catch (const store::Error& e) {
    s_.message(store::failureMessage(QStringLiteral("读取插件记录"), g.contentDbPath(), e.reason),
               platform::MessageKind::Warning);
    return;
  }
  if (!record) return;
  // The page is ours, in the per-user cache (the data root may be read
  // only); the file the record names is never opened.
  const QString page = pluginPagePath();
  const QString folder = QFileInfo(page).absolutePath();
  QString why;
  if (!QDir().mkpath(folder) || !store::writeBytesAtomic(page, pluginPage(record->name.trimmed(), record->goback), &why)) {
    s_.message(store::failureMessage(QStringLiteral("写入页面"), page, why.isEmpty() ? QStringLiteral("无法建立文件夹") : why),
               platform::MessageKind::Warning);
    return;
  }
  pluginPageHolds_ = code;
  if (auto* pages = s_.service<display::Pages>()) pages->navigate(page);
}

void Panel::pluginDeleted(const QString& code) {
  // The page holds another record's text: it stays, and so does the page
  // shown.
  if (!pluginPageHolds_.isEmpty() && pluginPageHolds_ != code) return;
  const QString page = pluginPagePath();
  // Only a page made since the start can be shown.
  auto* pages = s_.service<display::Pages>();
  if (pluginPageHolds_ == code && pages) pages->clearPageShowing(page);
  pluginPageHolds_.clear();
  if (QString why; !store::removeFile(page, &why))
    s_.message(store::failureMessage(QStringLiteral("删除页面"), page, why), platform::MessageKind::Warning);
}

}  // namespace personal
