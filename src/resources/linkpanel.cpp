#include "resources/linkpanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QTreeWidget>

#include "display/service.h"
#include "navigation/service.h"
#include "store/database.h"
#include "store/failure.h"
#include "store/globals.h"
#include "store/paths.h"

namespace resources {

namespace {

using shell::Kind;

// The fourth tab holds the plug-in library's sections.
constexpr int kPluginTab = 3;

constexpr shell::ControlSpec kControls[] = {
    {"Command11", -1, Kind::Button, "Frame6", "连接源码", true},
    {"Command13", -1, Kind::Button, "Frame6", "连接视频", true},
    {"Command7", -1, Kind::Button, "Frame6", "隐藏", true},
    {"Label22", -1, Kind::Text, "Frame6", "文档位置", true},
    {"Text5", -1, Kind::Edit, "Frame6", "", true},
    {"Label31", -1, Kind::Text, "Frame6", "源码位置", true},
    {"Text13", -1, Kind::Edit, "Frame6", "", true},
    {"TreeView2", -1, Kind::Tree, "Frame6", "", true},
    {"Check2", -1, Kind::Check, "Frame6", "名称同步", true},
    {"Check3", -1, Kind::Check, "Frame6", "向下关联", true},
    {"Command5", -1, Kind::Button, "Frame6", "保存", true},
    {"Command10", -1, Kind::Button, "Frame6", "清除对应关系", true},
    {"Text16", -1, Kind::Edit, "Frame6", "Text16", true},
    {"Command6", -1, Kind::Button, "Frame6", "修正数据", true},
};

constexpr shell::RectSpec kRects[] = {
    {"Frame6", {7730, 2600, 7110, 8070}},
    {"Command11", {120, 260, 1300, 330}},
    {"Command13", {1500, 260, 1300, 330}},
    {"Command7", {6150, 240, 840, 330}},
    {"Label22", {120, 740, 900, 255}},
    {"Text5", {1080, 700, 5910, 330}},
    {"Label31", {120, 1140, 900, 255}},
    {"Text13", {1080, 1100, 5910, 330}},
    {"TreeView2", {120, 1530, 6870, 4560}},
    {"Check2", {120, 6220, 1400, 300}},
    {"Check3", {1580, 6220, 1400, 300}},
    {"Command5", {3100, 6200, 1200, 330}},
    {"Command10", {4400, 6200, 2590, 330}},
    {"Text16", {120, 6720, 5000, 330}},
    {"Command6", {5240, 6720, 1750, 330}},
};

const QString kFrame = QStringLiteral("Frame6");
constexpr int kCollapsed = 600, kExpanded = 7905;

}  // namespace

std::span<const shell::ControlSpec> LinkEditor::controls() { return kControls; }

LinkEditor::LinkEditor(shell::Form& s) : QObject(s.window()), s_(s) {
  using shell::Event;
  s.addRects(kRects);
  // The caption is the mode; it changes, so the frame is a box of its own.
  frame_ = new QGroupBox(QString::fromUtf8(linkMode(mode_).caption));
  s.addControl(frame_, kFrame, -1, s.window())->hide();
  s.addControls(kControls);
  frame_->setAutoFillBackground(true);
  // It starts collapsed: shown by the maintenance shortcut, it would cover
  // the notes frame's maintenance check box; the maintainer expands it.
  Command7_Click();
  // Each record opened, by the record opener or as a tree leaf's record
  // page, puts its code into Text16, or its title while a source link shows
  // and the editor is open.
  if (auto* records = s.service<display::Records>())
    connect(records, &display::Records::recordOpened, this, [this](const display::OpenedRecord& r) {
      s_.setText(QStringLiteral("Text16"), r.code);
      text16For_ = r.code;
      if (r.offScreen || r.source.isEmpty()) return;
      if (s_.isVisible(kFrame)) s_.setText(QStringLiteral("Text16"), r.title);
    });
  // What the maintainer types is for the record on screen.
  if (auto* box = s.ctl<QLineEdit>(QStringLiteral("Text16")))
    connect(box, &QLineEdit::textEdited, this, [this] { text16For_.reset(); });

  s.on(Event::Click, QStringLiteral("Command11"), [this](const shell::Input&) { Command11_Click(); });
  s.on(Event::Click, QStringLiteral("Command13"), [this](const shell::Input&) { Command13_Click(); });
  s.on(Event::NodeClick, QStringLiteral("TreeView2"), [this](const shell::Input&) { TreeView2_NodeClick(); });
  s.on(Event::Click, QStringLiteral("Check2"), [this](const shell::Input&) { Check2_Click(); });
  s.on(Event::Click, QStringLiteral("Check3"), [this](const shell::Input&) { Check3_Click(); });
  s.on(Event::Click, QStringLiteral("Command5"), [this](const shell::Input&) { Command5_Click(); });
  s.on(Event::Click, QStringLiteral("Command10"), [this](const shell::Input&) { Command10_Click(); });
  s.on(Event::Click, QStringLiteral("Command6"), [this](const shell::Input&) { Command6_Click(); });
  s.on(Event::Click, QStringLiteral("Command7"), [this](const shell::Input&) { Command7_Click(); });
}

QString LinkEditor::caption() const { return frame_->title(); }

void LinkEditor::failed(const store::Error& e) {
  s_.message(store::failureMessage(QStringLiteral("保存连接"), e), platform::MessageKind::Warning);
}

void LinkEditor::setMode(LinkMode mode) {
  mode_ = mode;
  frame_->setTitle(QString::fromUtf8(linkMode(mode).caption));
  setsource();
}

void LinkEditor::setsource() {
  std::vector<PickerRow> rows;
  try {
    store::Globals& g = s_.globals();
    g.openSharedConn();
    rows = pickerRows(*g.sharedconn, store::contentTableRef(g, QString::fromLatin1(linkMode(mode_).table)), mode_);
  } catch (const store::Error& e) {
    return s_.message(store::failureMessage(QStringLiteral("读取连接列表"), e), platform::MessageKind::Warning);
  }
  // A fill that finds no row keeps the nodes there are.
  if (rows.empty()) return;
  auto* tree = s_.ctl<QTreeWidget>(QStringLiteral("TreeView2"));
  tree->clear();
  const auto nodes = pickerTree(rows, mode_);
  std::vector<QTreeWidgetItem*> items;
  items.reserve(nodes.size());
  const QIcon folder = tree->style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon open = tree->style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon leaf = tree->style()->standardIcon(QStyle::SP_FileIcon);
  for (const auto& n : nodes) {
    auto* item = n.parent < 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(items[size_t(n.parent)]);
    item->setText(0, n.text);
    item->setData(0, shell::kNodeKeyRole, n.key);
    item->setIcon(0, n.image == 2 ? folder : n.image == 3 ? open : leaf);
    items.push_back(item);
  }
  // The whole list is new: its view is repainted whole. The tree lays out
  // its new rows only as the next paint begins, and the update that layout
  // asks for comes too late to be painted when the row of the node picked
  // before (its selection going) is already waiting to be painted: every
  // other row of the old list would stay on screen.
  tree->viewport()->update();
}

void LinkEditor::TreeView2_NodeClick() {
  auto* tree = s_.ctl<QTreeWidget>(QStringLiteral("TreeView2"));
  if (QTreeWidgetItem* item = tree->currentItem()) s_.setText(QStringLiteral("Text13"), item->text(0));
}

void LinkEditor::Check2_Click() {
  if (s_.ctl<QCheckBox>(QStringLiteral("Check2"))->isChecked()) s_.setChecked(QStringLiteral("Check3"), false);
}

void LinkEditor::Check3_Click() {
  if (s_.ctl<QCheckBox>(QStringLiteral("Check3"))->isChecked()) s_.setChecked(QStringLiteral("Check2"), false);
}

QString LinkEditor::pick() const {
  auto* tree = s_.ctl<QTreeWidget>(QStringLiteral("TreeView2"));
  QTreeWidgetItem* item = tree->currentItem();
  return item ? item->data(0, shell::kNodeKeyRole).toString().mid(1) : QString();
}

std::optional<LinkEditor::Target> LinkEditor::target() {
  const shell::MainState& st = s_.state();
  // The record of the tree's selected node (the node clicked, or the leaf
  // automatic reading reached), in the table its code names.
  const QString code = st.nodekey.mid(1);
  const bool chosen = store::isRecordCode(code);
  // A group opens no page when it is clicked: the editor acts on it (a
  // branch link from it) whatever the page shows, while the tree shows it
  // selected. A leaf is acted on only while its page is the one on screen:
  // a search hit, a favourite or a step back may show another record while
  // the tree keeps the leaf.
  const auto* tree = s_.service<navigation::Sections>();
  const int current = tree ? tree->currentTreeNode() : 0;
  const bool selected = chosen && current > 0 && tree->treeNode(current).key == st.nodekey;
  // A plug-in's node, group or leaf, is selected: its records have no link
  // columns.
  if (selected && tree->openView().tab == kPluginTab) {
    s_.message(kPluginNotLinked, platform::MessageKind::Warning);
    return std::nullopt;
  }
  const std::optional<navigation::NodeInfo> node = selected ? tree->findNode(st.nodekey) : std::nullopt;
  const bool group = node && node->children > 0;
  if (!group && !(chosen && st.shownrecord == code)) {
    const QString why = !st.shownrecord.isEmpty() ? kOtherRecordShown : chosen ? kNoRecordShown : kNoRecordChosen;
    s_.message(why, platform::MessageKind::Warning);
    return std::nullopt;
  }
  store::Globals& g = s_.globals();
  g.openSharedConn();
  const std::optional<QString> table = store::recordTableRef(g, code);
  if (!table) {
    s_.message(kNoRecordShown, platform::MessageKind::Warning);
    return std::nullopt;
  }
  return Target{code, *table};
}

void LinkEditor::Command5_Click() {
  const bool agree = s_.text(QStringLiteral("Text13")) == s_.text(QStringLiteral("Text5"));
  const bool downward = s_.ctl<QCheckBox>(QStringLiteral("Check3"))->isChecked();
  const bool nameSync = s_.ctl<QCheckBox>(QStringLiteral("Check2"))->isChecked();
  const SaveAction action = saveAction(mode_, agree, downward, nameSync);
  if (action == SaveAction::NamesDiffer) return s_.message(kNamesDiffer);
  const QString picked = pick();
  if (!store::isRecordCode(picked)) return s_.message(kNoPick, platform::MessageKind::Warning);
  // The rename would erase the picked source's name: nothing is written.
  const QString newName = s_.text(QStringLiteral("Text5"));
  if (action == SaveAction::SingleAndRename && newName.trimmed().isEmpty())
    return s_.message(kNameToType, platform::MessageKind::Warning);
  try {
    const auto t = target();
    if (!t) return;
    store::Database& db = *s_.globals().sharedconn;
    int written = 0;
    if (action == SaveAction::Branch) {
      written = linkBranch(db, t->table, t->code, mode_, picked);
    } else if (action == SaveAction::Single) {
      written = linkSingle(db, t->table, t->code, mode_, picked);
    } else {
      written = linkSingle(db, t->table, t->code, mode_, picked, &newName,
                           store::contentTableRef(s_.globals(), QStringLiteral("ymzx")));
    }
    // Told only when the record's link was written.
    if (written > 0) s_.message(kLinkSaved);
  } catch (const store::Error& e) {
    failed(e);
  }
}

void LinkEditor::Command10_Click() {
  try {
    const auto t = target();
    if (!t) return;
    if (clearLink(*s_.globals().sharedconn, t->table, t->code, mode_) > 0) s_.message(kLinkCleared);
  } catch (const store::Error& e) {
    s_.message(kClearFailed + '\n' + store::failureMessage(QStringLiteral("清除对应关系"), e), platform::MessageKind::Warning);
  }
}

void LinkEditor::Command6_Click() {
  store::Globals& g = s_.globals();
  // The correction asks the file under nerolt to open first.
  const QString gate = store::joinPath(g.roots.dbroot, QStringLiteral("nerolt/9800990069/tvcd.mdb"));
  try {
    store::Database::open(gate, g.config.requirePassword(QStringLiteral("content")));
  } catch (const store::Error& e) {
    return s_.message(store::failureMessage(kGateOpen, e), platform::MessageKind::Warning);
  }
  try {
    const auto t = target();
    if (!t) return;
    // The opener puts each record's code into Text16: a code, like a blank
    // box, is no title, and one an opening put there is no title for
    // another record (a group, which opens nothing, keeps the leaf's).
    const QString title = s_.text(QStringLiteral("Text16"));
    if (title.trimmed().isEmpty() || title == t->code || (text16For_ && title == *text16For_))
      return s_.message(kTitleToType, platform::MessageKind::Warning);
    if (text16For_ && *text16For_ != t->code) return s_.message(kTitleOfOtherRecord, platform::MessageKind::Warning);
    if (platform::ask(s_.window(), kCorrectQuestion) != platform::Answer::Yes) return;
    if (correctTitle(*g.sharedconn, t->table, t->code, title) > 0) s_.message(kLinkSaved);
  } catch (const store::Error& e) {
    failed(e);
  }
}

void LinkEditor::Command7_Click() {
  const bool collapse = s_.text(QStringLiteral("Command7")) == QStringLiteral("隐藏");
  s_.set(kFrame, shell::Edge::Height, collapse ? kCollapsed : kExpanded);
  s_.setText(QStringLiteral("Command7"), collapse ? QStringLiteral("展开") : QStringLiteral("隐藏"));
}

}  // namespace resources
