/*
 * Builds and drives the navigation panel. The constructor registers the design tables, creates
 * `Label1(0)`, styles the buttons, routes shell events to handlers or signals, and provides the
 * panel as the `Sections` service until its destructor withdraws it. Tab, title and hover state
 * lives in the shell's `MainState` (activetab, hovertab, hoverbase, hoverindex, activesection),
 * which tab clicks, title hovers and the frame's hover reset all read and write. `setlabelall()`
 * must fill `rows_` before `buildLabelRow`, `Label1_MouseMove` or `placeMarker` index its per-tab
 * position lists. Tree methods number nodes from 1 in `nodesInOrder` order, with 0 meaning none.
 */
#include "navigation/panel.h"
#include "display/service.h"

#include <QLabel>
#include <QPalette>
#include <algorithm>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "navigation/sections.h"
#include "navigation/subsection.h"
#include "navigation/treeview.h"
#include "platform/geometry.h"
#include "frame/mainframe.h"
#include "navigation/service.h"
#include "store/database.h"
#include "store/globals.h"

namespace navigation {

namespace {

using shell::Kind;

// Each entry gives a control's name, its array index (-1 when it is not an array), kind, container
// name and caption. The Image9 tabs name no container.
constexpr shell::ControlSpec kControls[] = {
    // Top tabs and the sub-section bar.
    {"Image9", 0, Kind::Pic, "", "", true},
    {"Image9", 1, Kind::Pic, "", "", true},
    {"Image9", 2, Kind::Pic, "", "", true},
    {"Image9", 3, Kind::Pic, "", "", true},
    {"Imagebar", -1, Kind::Pic, "", "", true},
    {"Image3", -1, Kind::Pic, "Imagebar", "", true},
    // The navigation frame.
    {"Frame5", -1, Kind::Frame, "Picture2", "", true},
    {"Image11", -1, Kind::Pic, "Frame5", "", true},
    {"Label5", -1, Kind::Text, "Frame5", "", true},
    {"TreeView1", -1, Kind::Tree, "Frame5", "", true},
    {"Command4", -1, Kind::Button, "Frame5", "目录切换", true},
    {"Command91", -1, Kind::Button, "Frame5", "自动执行", false},
    {"Commandcj1", -1, Kind::Button, "Frame5", "添加插件", false},
};

// Twip rectangles keyed by name, or by "name(index)" for array members. Negative values put Frame5
// and Imagebar a little outside their containers. Command4 and Commandcj1 share top 6600, and
// `Image9_Click` later lays Commandcj1 over Command91's slot.
constexpr shell::RectSpec kRects[] = {
    {"Imagebar", {-150, 1095, 15345, 945}},
    {"Image3", {165, 15, 1335, 825}},
    {"Label1(0)", {195, -75, 1335, 885}},
    {"Image9(0)", {270, 510, 2850, 690}},
    {"Image9(1)", {3120, 510, 3045, 615}},
    {"Image9(2)", {6165, 525, 2730, 615}},
    {"Image9(3)", {8895, 525, 2730, 615}},
    {"Frame5", {-30, -30, 3720, 7980}},
    {"Image11", {0, 0, 3720, 390}},
    {"Label5", {0, 75, 3720, 255}},
    {"TreeView1", {10, 390, 3460, 6200}},
    {"Command4", {0, 6600, 1700, 345}},
    {"Command91", {1730, 6600, 1980, 345}},
    {"Commandcj1", {0, 6600, 3710, 345}},
};

const QString kLabel1 = QStringLiteral("Label1");
const QString kTree = QStringLiteral("TreeView1");
const QString kTreeSwitch = QStringLiteral("Command4");
const QString kAutoRun = QStringLiteral("Command91");
const QString kFrame5 = QStringLiteral("Frame5");

// Only a single digit "0" to "3" counts: "2" gives 2, while "", "4" or "12" give -1. Callers
// return on -1 before indexing the per-tab arrays of `rows_`.
int tabOf(const QString& activetab) {
  return activetab.size() == 1 && activetab[0] >= '0' && activetab[0] <= '3' ? activetab[0].unicode() - '0' : -1;
}

}  // namespace

std::span<const shell::ControlSpec> Panel::controls() { return kControls; }
std::span<const shell::RectSpec> Panel::rects() { return kRects; }

Panel::Panel(shell::Form& s) : Sections(s.window()), s_(s) {
  using shell::Event;
  s.addRects(kRects);
  s.addControls(kControls);
  // The title row: Label1(0) exists at design; the rest are loaded per tab.
  auto* l0 = new QLabel(QStringLiteral("    "));
  // `Label1(0)` lives in Imagebar as the row's template; `unloadlabel1` never removes index 0.
  s.addControl(l0, kLabel1, 0, s.control(QStringLiteral("Imagebar")));
  l0->setCursor(Qt::ArrowCursor);
  auto* caption = s.ctl<QLabel>(QStringLiteral("Label5"));
  caption->setAlignment(Qt::AlignCenter);
  caption->setFont(platform::songFont(10.5, true));
  // "添加插件" is an orange button of its own colour.
  {
    QWidget* plugin = s.control(QStringLiteral("Commandcj1"));
    QPalette pal = plugin->palette();
    pal.setColor(QPalette::Button, QColor(255, 128, 0));
    plugin->setPalette(pal);
  }
  // The tree switch: white on its blue (the caption's colour lies in the
  // palette, where a skin that gives the button a face of its own gives it
  // that face's); the pane starts on the tree.
  {
    QWidget* treeSwitch = s.control(kTreeSwitch);
    treeSwitch->setStyleSheet(QStringLiteral("QPushButton{background:#3495BF;}"));
    QPalette pal = treeSwitch->palette();
    pal.setColor(QPalette::ButtonText, Qt::white);
    treeSwitch->setPalette(pal);
    // The Tag tells which view the pane shows: "mulu" for the tree, "chaxun" for the result list
    // (see `Command4_Click`).
    s.setTag(kTreeSwitch, QStringLiteral("mulu"));
  }
  // The tree points the reader to the two marking modes of the page toolbar.
  s.control(kTree)->setToolTip(QStringLiteral("如果要精确定位所查内容，可以选择主导航菜单右下侧的“快速描红”或“逐渐描红”"));

  s.on(Event::MouseMove, QStringLiteral("Image9"), [this](const shell::Input& in) { Image9_MouseMove(in.index); });
  s.on(Event::Click, QStringLiteral("Image9"), [this](const shell::Input& in) { Image9_Click(in.index); });
  s.on(Event::MouseMove, kLabel1, [this](const shell::Input& in) { Label1_MouseMove(in.index); });
  s.on(Event::Click, kLabel1, [this](const shell::Input& in) { switchSection(in.index); });
  s.on(Event::Click, QStringLiteral("Image3"), [this](const shell::Input&) { Image3_Click(); });
  s.on(Event::MouseMove, QStringLiteral("TreeView1"), [&s](const shell::Input&) { frame::mainFrame(s).hoverReset(); });
  s.on(Event::MouseDown, kTree, [this](const shell::Input&) { Q_EMIT treePressed(); });
  s.on(Event::NodeClick, QStringLiteral("TreeView1"), [this](const shell::Input& in) {
    // `nodeChosen` comes before `nodeClicked`; its `NodeInfo` is empty when the key is not found
    // in the tree.
    Q_EMIT nodeChosen(in.text, findNode(in.text));
    Q_EMIT nodeClicked(in.text);
  });
  s.on(Event::DblClick, kTree, [this](const shell::Input&) {
    const QTreeWidget* t = tree();
    // An empty key is sent when the tree has no current item.
    Q_EMIT nodeDoubleClicked(t && t->currentItem() ? nodeKey(t->currentItem()) : QString());
  });
  s.on(Event::Click, QStringLiteral("Command91"), [this](const shell::Input&) {
    // Clicks are dropped until `offerRunButton` has run.
    if (runOffered_) Q_EMIT runButtonClicked();
  });
  s.on(Event::Click, kTreeSwitch, [this](const shell::Input&) { Command4_Click(); });
  s.on(Event::Click, QStringLiteral("Commandcj1"), [this](const shell::Input&) { Q_EMIT pluginManagerAsked(); });
  // Each hover reset of the frame also resets the marker and the lit tab through `hoverResetPart`.
  connect(&frame::mainFrame(s), &frame::MainFrame::hoverWasReset, this, &Panel::hoverResetPart);
  // Withdrawn in the destructor, so the service never outlives the panel.
  s.services().provide<Sections>(this);
}

Panel::~Panel() { s_.services().withdraw<Sections>(this); }

// `switching_` is cleared before `placeMarker`, so only the section work itself is guarded against
// reentry.
void Panel::switchSection(int index) {
  // A switch asked for while one runs is ignored.
  if (switching_) return;
  switching_ = true;
  // A query view may have moved the tree under its panel: a section's tree
  // lies under the caption.
  treeUnderCaption();
  // The pane is refitted after the tree moves back under the caption, so the fit sees the tree's
  // section position.
  frame::mainFrame(s_).fitNavigationPane();
  Label1_Click(s_, *this, index);
  // The buttons under the tree are back whatever a query view hid: the
  // section opens on its tree.
  s_.setTag(kTreeSwitch, QStringLiteral("mulu"));
  showTreeSwitch(true);
  // Command91 comes back only when automatic reading has offered it.
  if (runOffered_) showAutoRun(true);
  switching_ = false;
  // The switch resets the hover before it opens the section: the marker
  // goes onto the section just opened.
  placeMarker();
}

void Panel::showLabelRow(int tab) { buildLabelRow(tab); }

int Panel::treeFromQuery(store::Statement& rows, bool expandFirstThree) {
  // `First3` expands the first three nodes; otherwise expansion is kept. Gives the number of rows
  // read.
  return tree_change(s_, rows, Finish{expandFirstThree ? Expand::First3 : Expand::Keep, false}).rows;
}

void Panel::setLabel5(const QString& caption) { navigation::setLabel5(s_, caption); }

// ---- what the pane shows, and its sources ----

Sections::OpenView Panel::openView() const { return viewOfCaption(s_.state().label5); }

void Panel::showQueryView() {
  s_.state().tableref = kQueryViewTable;
  setLabel5(kQueryView);
}

int Panel::narrowTechnologyTree(const QString& text, Narrowed as) {
  shell::MainState& st = s_.state();
  // The caption is set before the query, so the narrowed view opens even when the query fails.
  setLabel5(as == Narrowed::StudyCentre ? kStudyCentre : kTechnologyCentre);
  store::Statement rows;
  bool read = false;
  try {
    store::Globals& g = s_.globals();
    st.tableref = contentTableRef(g, kTechnologyTable);
    st.treesql = narrowedQueries(st.tableref, as).tree;
    rows = store::sharedConnection(g).prepare(st.treesql);
    // The search text is escaped, then wrapped in "%" on both sides, so it matches anywhere as a
    // substring.
    rows.bind(1, QStringLiteral("%") + store::likeEscape(text) + QStringLiteral("%"));
    read = true;
  } catch (const store::Error&) {
    // The narrowed tree is a view of the search: a query that fails leaves
    // it empty, as a text that matches nothing would.
    st.tableref.clear();
    clearTree();
  }
  // A failed query gives 0 nodes. Only the technology-centre narrowing expands the first three
  // nodes.
  const int count = read ? treeFromQuery(rows, as == Narrowed::TechnologyCentre) : 0;
  // The list query is stored even after a failure, built from the then empty `tableref`.
  st.listsql = narrowedQueries(st.tableref, as).list;
  return count;
}

std::vector<TitleRow> Panel::personalCodeTitles() {
  store::Globals& g = s_.globals();
  store::Database& db = store::sharedConnection(g);
  // The title query is kept in `treesql` as well as run.
  s_.state().treesql = personalTitlesQuery(personalTableRef(g, QStringLiteral("percode")));
  return titleRows(db.prepare(s_.state().treesql));
}

std::optional<std::vector<TitleRow>> Panel::lastSectionTitles() const {
  store::Globals& g = s_.globals();
  const QString& ref = s_.state().tableref2;
  // Gives nullopt when there is no shared connection or no table was kept from the last section.
  if (!g.sharedconn || ref.isEmpty()) return std::nullopt;
  return titleRows(g.sharedconn->prepare(sectionTitlesQuery(ref)));
}

bool Panel::hasTitleList() const { return !s_.state().listsql.isEmpty(); }

std::optional<BrowsedRecord> Panel::browsedRecord(const QString& code) const {
  return navigation::browsedRecord(store::sharedConnection(s_.globals()), s_.state().tableref, code);
}

std::optional<store::locator::Columns> Panel::pictureRecord(const QString& code) const {
  store::Globals& g = s_.globals();
  const QString& kept = s_.state().tableref2;
  // Without a kept `tableref2`, pictures are read from the "jmzx" content table.
  const QString ref = kept.isEmpty() ? contentTableRef(g, QStringLiteral("jmzx")) : kept;
  return navigation::pictureRecord(store::sharedConnection(g), ref, code);
}

void Panel::technologyTableWhenNone() {
  shell::MainState& st = s_.state();
  // Only an empty `tableref` is filled. A failure leaves it empty, so the next call tries again.
  if (!st.tableref.isEmpty()) return;
  try {
    st.tableref = contentTableRef(s_.globals(), kTechnologyTable);
  } catch (const store::Error&) {
    // Asked again at the next call (the ticker's next tick).
  }
}

void Panel::startOnTechnologyCentre() {
  shell::MainState& st = s_.state();
  // The table is resolved before any state is written, so a throwing `contentTableRef` leaves the
  // state unchanged.
  const QString ref = contentTableRef(s_.globals(), kTechnologyTable);
  const ViewQueries q = technologyCentreQueries(ref);
  st.tableref = ref;
  st.tableref2 = ref;
  st.treesql = q.tree;
  st.listsql = q.list;
  st.namesql = q.names;
  setLabel5(kTechnologyCentre);
}

// Builds the tree from a flat list where each parent must come earlier in the list. For example,
// nodes A(parent -1), B(parent 0), C(parent 5): C is left out because 5 is not before it, and so
// is any node under a left-out node.
int Panel::treeFromNodes(const std::vector<navigation::TreeNode>& nodes, bool expandAll, int selected) {
  CodeTreeBuilder b({});
  // Where each given node went (-1: left out).
  std::vector<int> at(nodes.size(), -1);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const navigation::TreeNode& n = nodes[i];
    // A parent index at or after the node itself counts as missing, and so does one whose node was
    // left out (`at` holds -1).
    const int parent = n.parent >= 0 && size_t(n.parent) < i ? at[n.parent] : -1;
    if (n.parent >= 0 && parent < 0) continue;
    at[i] = b.addUnder(parent, n.key, n.text, n.image);
  }
  Tree& t = b.tree();
  applyFinish(t, Finish{expandAll ? Expand::All : Expand::Keep, false});
  // `selected` indexes the given nodes and maps through `at`, so selecting a left-out node selects
  // nothing (-1).
  if (selected >= 0 && size_t(selected) < at.size()) t.selected = at[selected];
  if (auto* tree = s_.ctl<QTreeWidget>(QStringLiteral("TreeView1"))) fillTree(*tree, t);
  // Counts the nodes built, which can be fewer than those given.
  return int(t.nodes.size());
}

void Panel::loadjszx() { navigation::loadjszx(s_); }

// ---- the navigation frame lent to the query views ----

QTreeWidget* Panel::tree() const { return s_.ctl<QTreeWidget>(kTree); }

void Panel::showTree(bool visible) { s_.setVisible(kTree, visible); }

bool Panel::treeShown() const {
  const QTreeWidget* t = tree();
  return t && t->isVisible();
}

void Panel::clearTree() {
  if (QTreeWidget* t = tree()) t->clear();
}

// A negative argument keeps that edge as it is.
void Panel::placeTree(int top, int height) {
  shell::Layout& l = s_.layout();
  if (top >= 0) l.setTop(kTree, top);
  if (height >= 0) l.setHeight(kTree, height);
}

TreePlace Panel::treePlace() const {
  const shell::TwipRect r = s_.layout().r(kTree);
  // The third field is the top of the tree switch (Command4), so callers can place the tree
  // against the buttons.
  return TreePlace{r.top, r.height, s_.layout().r(kTreeSwitch).top};
}

void Panel::treeUnderCaption() {
  shell::Layout& l = s_.layout();
  // The tree top becomes Image11's bottom edge: with the design rectangle {0,0,3720,390} that is
  // 390, the tree's design top.
  l.setTop(kTree, l.r(QStringLiteral("Image11")).top + l.r(QStringLiteral("Image11")).height);
}

std::unique_ptr<PreparedTree> Panel::prepareTree(std::vector<TreeNode> nodes) {
  return std::make_unique<SlicedTree>(std::move(nodes));
}

void Panel::putTree(PreparedTree& prepared) {
  auto* sliced = dynamic_cast<SlicedTree*>(&prepared);
  // Only a `SlicedTree` (what `prepareTree` makes) is attached; any other `PreparedTree` kind, or
  // a missing tree, is ignored.
  if (QTreeWidget* t = tree(); t && sliced) sliced->attach(*t);
}

int Panel::treeNodeCount() const {
  QTreeWidget* t = tree();
  return t ? int(nodesInOrder(*t).size()) : 0;
}

// Node numbers start at 1; 0 or a number past the last node gives an empty `TreeNode`.
TreeNode Panel::treeNode(int n) const {
  QTreeWidget* t = tree();
  if (!t || n < 1) return {};
  const std::vector<QTreeWidgetItem*> nodes = nodesInOrder(*t);
  if (n > int(nodes.size())) return {};
  const QTreeWidgetItem* item = nodes[std::size_t(n - 1)];
  return TreeNode{nodeKey(item), item->text(0), 0, -1};
}

int Panel::currentTreeNode() const {
  QTreeWidget* t = tree();
  if (!t || !t->currentItem()) return 0;
  const std::vector<QTreeWidgetItem*> nodes = nodesInOrder(*t);
  const auto at = std::find(nodes.begin(), nodes.end(), t->currentItem());
  // Gives the 1-based position of the current item, or 0 when there is none.
  return at == nodes.end() ? 0 : int(at - nodes.begin()) + 1;
}

void Panel::selectTreeNode(int n, bool scrollTo) {
  QTreeWidget* t = tree();
  if (!t || n < 1) return;
  const std::vector<QTreeWidgetItem*> nodes = nodesInOrder(*t);
  if (n > int(nodes.size())) return;
  QTreeWidgetItem* item = nodes[std::size_t(n - 1)];
  t->setCurrentItem(item);
  if (scrollTo) t->scrollToItem(item);
}

void Panel::enableTreeSwitch(bool on) { s_.enable(kTreeSwitch, on); }

void Panel::showTreeSwitch(bool visible) { s_.setVisible(kTreeSwitch, visible); }

void Panel::plainTreeSwitch() {
  // Removes only the blue style sheet set in the constructor; the white text colour stays in the
  // palette.
  if (QWidget* c4 = s_.control(kTreeSwitch)) c4->setStyleSheet(QString());
}

void Panel::enableAutoRun(bool on) { s_.enable(kAutoRun, on); }

void Panel::showAutoRun(bool visible) { s_.setVisible(kAutoRun, visible); }

void Panel::enableNavigationFrame(bool on) { s_.enable(kFrame5, on); }

void Panel::showNavigationFrame() { s_.show(kFrame5); }

void Panel::navigationBusy(bool busy) {
  if (QWidget* frame = s_.control(kFrame5)) {
    if (busy) frame->setCursor(Qt::BusyCursor);
    else frame->unsetCursor();
  }
}

void Panel::enableTitleRow(bool on) {
  // Covers every loaded index, including the template `Label1(0)`.
  for (int i : s_.indexes(kLabel1)) s_.enable(kLabel1, on, i);
}

// ---- the tree and its buttons for the other panels ----

namespace {
NodeInfo infoOf(const QTreeWidgetItem* item) {
  NodeInfo n{nodeKey(item), item->text(0), item->childCount(), false};
  // Only the first child is checked for children of its own.
  n.firstChildHasChildren = n.children > 0 && item->child(0)->childCount() > 0;
  return n;
}
}  // namespace

std::optional<NodeInfo> Panel::findNode(const QString& key) const {
  QTreeWidget* t = tree();
  const QTreeWidgetItem* item = t ? navigation::findNode(*t, key) : nullptr;
  if (!item) return std::nullopt;
  return infoOf(item);
}

QStringList Panel::childKeys(const QString& key) const {
  QTreeWidget* t = tree();
  const QTreeWidgetItem* item = t ? navigation::findNode(*t, key) : nullptr;
  QStringList keys;
  // An unknown key gives an empty list.
  for (int i = 0; item && i < item->childCount(); ++i) keys << nodeKey(item->child(i));
  return keys;
}

void Panel::toggleNode(const QString& key) {
  QTreeWidget* t = tree();
  if (QTreeWidgetItem* item = t ? navigation::findNode(*t, key) : nullptr) item->setExpanded(!item->isExpanded());
}

void Panel::offerRunButton() {
  // `runOffered_` also lets `switchSection` show Command91 again, and lets its clicks through.
  runOffered_ = true;
  // It sits beside Command4 under the tree.
  s_.show(QStringLiteral("Command91"));
}

void Panel::setRunCaption(const QString& caption) { s_.setText(QStringLiteral("Command91"), caption); }

bool Panel::catalogueSwitchEnabled() const {
  const QWidget* c4 = s_.control(QStringLiteral("Command4"));
  return c4 && c4->isEnabled();
}

// ---- the tree switch ----

void Panel::Command4_Click() {
  // The pane turns to the view it does not show, whoever put the one it
  // shows there ("查询设置" puts the result list in the tree's place).
  const QTreeWidget* t = tree();
  // `isHidden()` is true only after an explicit hide, so a tree that is invisible merely because a
  // parent is hidden still counts as shown and gets hidden.
  if (t && t->isHidden()) {
    s_.setTag(kTreeSwitch, QStringLiteral("mulu"));
    showTree(true);
    Q_EMIT treeShownInPane();
  } else {
    // The other view of the pane is the result list.
    s_.setTag(kTreeSwitch, QStringLiteral("chaxun"));
    // Listeners hear of the result list before the tree is hidden.
    Q_EMIT resultsShownInPane();
    showTree(false);
  }
  // Any automatic reading stops on either turn of the switch, when that service is present.
  if (auto* reading = s_.service<display::AutoReading>()) reading->stop();
}

// ---- the title row ----

void Panel::setlabelall() {
  rows_ = frame::setlabelall();
  // The four tabs' Tags take the position lists, one per tab.
  for (int t = 0; t < 4; ++t) s_.setTag(QStringLiteral("Image9"), rows_.tags[t], t);
}

int Panel::label1Count() const { return int(s_.indexes(kLabel1).size()); }

void Panel::unloadlabel1() {
  // Index 0 stays, because new labels copy its text.
  for (int i : s_.indexes(kLabel1))
    if (i > 0) s_.removeControl(kLabel1, i);
}

void Panel::buildLabelRow(int tab) {
  // Tabs outside 0..3 are ignored. `labellefts[tab]` must hold `labelcounts[tab]`+1 entries, for
  // indexes 0 to `labelcounts[tab]`.
  if (tab < 0 || tab > 3) return;
  unloadlabel1();
  QWidget* l0 = s_.control(kLabel1, 0);
  shell::TwipRect& r0 = s_.layout().r(QStringLiteral("Label1(0)"));
  r0.left = rows_.labellefts[tab][0];
  // The layout rectangle is updated along with the widget, so later `applyLayout` calls and marker
  // placement read the new left.
  l0->setGeometry(platform::twipsRect(r0.left, r0.top, r0.width, r0.height));
  QWidget* bar = s_.control(QStringLiteral("Imagebar"));
  for (int i = 1; i <= rows_.labelcounts[tab]; ++i) {
    auto* l = new QLabel(s_.text(kLabel1, 0));
    s_.addControl(l, kLabel1, i, bar);
    l->setGeometry(platform::twipsRect(rows_.labellefts[tab][i], r0.top, r0.width, r0.height));
    l->setCursor(Qt::ArrowCursor);
    l->show();
  }
  // The marker goes to the bottom of the stack so the title labels stay above it and receive the
  // mouse.
  s_.control(QStringLiteral("Image3"))->lower();
}

// ---- tabs ----

void Panel::lightTab(int t) {
  // Only tab `t` gets its picture; every other tab is cleared. An out-of-range `t` clears all
  // four.
  for (int i = 0; i < 4; ++i) {
    auto* tab = s_.ctl<QLabel>(QStringLiteral("Image9"), i);
    if (i != t) {
      tab->clear();
      continue;
    }
    // A picture that cannot be read leaves the tab as it was.
    const QPixmap p = frame::mainFrame(s_).skinPicture(frame::tabPicture(t));
    if (!p.isNull()) tab->setPixmap(p);
  }
}

void Panel::Image9_Click(int t) {
  shell::MainState& st = s_.state();
  QWidget* marker = s_.control(QStringLiteral("Image3"));
  marker->hide();
  st.hoverindex = 9;
  // Clicking the active tab skips the rebuild but still relays the buttons and shows the marker.
  if (t >= 0 && t <= 3 && st.activetab != QString::number(t)) {
    lightTab(t);
    const QPixmap bar = frame::mainFrame(s_).skinPicture(frame::subbarPicture(t));
    if (!bar.isNull()) s_.ctl<QLabel>(QStringLiteral("Imagebar"))->setPixmap(bar);
    st.activetab = QString::number(t);
    st.hovertab = st.activetab;
    buildLabelRow(t);
    st.hoverbase = QString::number(frame::hoverBaseOf(st.activetab));
    // The section switch runs after `activetab` and the title row are set, so its `placeMarker`
    // works on the new tab.
    switchSection(frame::firstSectionOf(t));
    frame::mainFrame(s_).hoverReset();
    s_.service<display::Pages>()->navigate(s_.globals().roots.dataFile(QStringLiteral("5999282828/555.jpg")));
    s_.setVisible(QStringLiteral("Commandcj1"), t == 3);
    // Command91 is enabled here only for tab 2 with skin 0.
    if (t == 2 && st.skinindex == 0) s_.enable(QStringLiteral("Command91"), true);
  }
  marker->lower();
  shell::Layout& l = s_.layout();
  // Command91 takes Command4's top. Commandcj1 then takes Command91's top, left and width (design
  // 1730 and 1980), so the plugin button covers the run button's slot.
  l.setTop(QStringLiteral("Command91"), l.r(QStringLiteral("Command4")).top);
  l.setTop(QStringLiteral("Commandcj1"), l.r(QStringLiteral("Command91")).top);
  l.setLeft(QStringLiteral("Commandcj1"), l.r(QStringLiteral("Command91")).left);
  l.setWidth(QStringLiteral("Commandcj1"), l.r(QStringLiteral("Command91")).width);
  s_.applyLayout();
  // The marker is hidden during the change and shown again afterwards, whether or not the tab
  // changed.
  marker->show();
}

void Panel::Image9_MouseMove(int t) {
  shell::MainState& st = s_.state();
  // The tab picture is reloaded only when the pointer moves to a different tab.
  if (t >= 0 && t <= 3 && st.hovertab != QString::number(t)) {
    lightTab(t);
    st.hovertab = QString::number(t);
  }
  frame::mainFrame(s_).closeMenus();
}

void Panel::Label1_MouseMove(int i) {
  shell::MainState& st = s_.state();
  auto* marker = s_.ctl<QLabel>(QStringLiteral("Image3"));
  // The marker's Tag records the title pointed at; `Image3_Click` switches to it.
  marker->setProperty("Tag", QString::number(i));
  if (i > 5) frame::mainFrame(s_).closeMenus();
  const int base = frame::hoverBaseOf(st.activetab);
  // With a positive base for the active tab, `hoverbase` becomes that base plus the title index,
  // and names the marker picture loaded below.
  if (base > 0) st.hoverbase = QString::number(base + i);
  // `hoverredraw` is "ok" only when the pointer reaches a new title.
  if (i != st.hoverindex) {
    st.hoverredraw = QStringLiteral("ok");
    st.hoverindex = i;
  } else {
    st.hoverredraw = QStringLiteral("no");
  }
  const int tab = tabOf(st.activetab);
  // State is updated before this check, but the marker moves only for a known tab and an index
  // from 0 to that tab's label count.
  if (tab < 0 || i < 0 || i > rows_.labelcounts[tab]) return;
  // The marker's left is the title's left minus the tab's hover offset; index 0 reads the left
  // that `buildLabelRow` stored in the layout.
  const int x = (i == 0 ? s_.layout().r(QStringLiteral("Label1(0)")).left : rows_.labellefts[tab][i]) -
                frame::hoverMarkerOffset(st.activetab);
  s_.layout().setLeft(QStringLiteral("Image3"), x);
  s_.applyLayout();
  const QPixmap p = frame::mainFrame(s_).skinPicture(st.hoverbase.toInt());
  if (p.isNull()) return;  // a missing picture leaves the marker as it was
  marker->setPixmap(p);
  marker->show();
}

void Panel::Image3_Click() {
  const QString tag = s_.tag(QStringLiteral("Image3"));
  // An empty Tag means no title has been pointed at yet.
  if (tag.isEmpty()) return;  // no title pointed at yet
  switchSection(tag.toInt());
}

// ---- the hover reset ----

void Panel::placeMarker() {
  shell::MainState& st = s_.state();
  const int tab = tabOf(st.activetab);
  // Skipped without a known tab, or when `activesection` lies outside that tab's title row.
  if (tab < 0 || st.activesection < 0 || st.activesection > rows_.labelcounts[tab]) return;
  st.hoverbase = QString::number(frame::rebuildHoverBase(frame::titleBase(tab), st.activesection));
  auto* marker = s_.ctl<QLabel>(QStringLiteral("Image3"));
  const QPixmap p = frame::mainFrame(s_).skinPicture(st.hoverbase.toInt());
  if (!p.isNull()) marker->setPixmap(p);
  s_.layout().setLeft(QStringLiteral("Image3"),
                      rows_.labellefts[tab][st.activesection] - frame::resetMarkerOffset(st.activetab));
  s_.applyLayout();
  marker->show();
}

void Panel::hoverResetPart() {
  shell::MainState& st = s_.state();
  const int hb = st.hoverbase.toInt();
  // The marker moves back only when the hover left the open section and `hoverbase` parses to a
  // positive number.
  if (st.hoverindex != st.activesection && hb > 0) placeMarker();
  const int active = st.activetab.toInt();
  // A non-numeric `activetab` reads as 0, so tab 0 is lit in that case.
  if (QString::number(active) != st.hovertab) {
    lightTab(active);
    st.hovertab = QString::number(active);
  }
}

}  // namespace navigation
