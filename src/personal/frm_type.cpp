/*
 * Builds the category editor from its control and rectangle tables, then connects the tree, six
 * boxes and two tabs of buttons to store calls. The hidden Text2 holds the trimmed code of the
 * category last read into the boxes, and add, modify, save and remove start from it through
 * selectedCode(). Each tab has its own edit_ entry: add and modify set it, while save, cancel and
 * a successful delete clear it. save does nothing while the entry is None. Saves and deletes
 * refill the tree from the store, and activation enables buttons according to Tag.
 */
#include "personal/frm_type.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "personal/store.h"
#include "personal/trees.h"
#include "personal/treewidget.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "store/failure.h"

namespace personal {

using platform::px;

namespace {

using shell::Kind;

// The controls in the order they stack and take the focus: the tree, then
// in the frame each box under its label (the remark box, Text1(5), is a
// text area the window makes), then the tabs and the buttons below them.
constexpr shell::ControlSpec kTree[] = {
    {"TreeView1", -1, Kind::Tree, "", "", true},
};
// A label and its box are added as one pair, so each label stacks, and takes the focus, just
// before its box.
struct BoxRow {
  shell::ControlSpec label, box;
};
constexpr BoxRow kBoxRows[] = {
    {{"Label1", 0, Kind::Text, "Frame2", "资源级别：", true}, {"Text1", 0, Kind::Edit, "Frame2", "", true}},
    {{"Label1", 1, Kind::Text, "Frame2", "本级编号：", true}, {"Text1", 1, Kind::Edit, "Frame2", "", true}},
    {{"Label1", 2, Kind::Text, "Frame2", "分类编号：", true}, {"Text1", 2, Kind::Edit, "Frame2", "", true}},
    {{"Label1", 3, Kind::Text, "Frame2", "分类名称：", true}, {"Text1", 3, Kind::Edit, "Frame2", "", true}},
    {{"Label1", 4, Kind::Text, "Frame2", "分类顺序：", true}, {"Text1", 4, Kind::Edit, "Frame2", "", true}},
};
constexpr shell::ControlSpec kRemarkLabel[] = {
    {"Label1", 5, Kind::Text, "Frame2", "备    注：", true},
};
// The buttons of the two tabs, by tab, in the order they are made.
struct TabButton {
  const char* name;
  const char* caption;
};
// Indexed as [Tab][i]. The order add, modify, save, cancel, remove, exit is the field order of
// TabButtons, and buttons() fills those fields by position.
constexpr TabButton kTabButtons[2][6] = {
    {{"CmdAdd", "添加"}, {"Cmdupdate", "修改"}, {"CmdSave", "保存"}, {"CmdEsc", "取消"}, {"CmdDelete", "删除"},
     {"CmdExit", "关闭"}},
    {{"Comadd", "添加"}, {"Comupdate", "修改"}, {"Comsave", "保存"}, {"Comesc", "取消"}, {"Comdel", "删除"},
     {"Comexit", "关闭"}},
};
// Text2 has a zero rectangle in kRects: it only carries the code of the category shown.
constexpr shell::ControlSpec kBottom[] = {
    {"Command1", -1, Kind::Button, "", "浏览资源", true},
    {"Command2", -1, Kind::Button, "", "资源管理", true},
    {"Command3", -1, Kind::Button, "", "退出", true},
    {"Text2", -1, Kind::Edit, "", "Text2", false},
};

// Each label stands a little below its box's top.
constexpr shell::TwipRect labelAt(int boxTop) { return {90, boxTop + 45, 1000, 240}; }
// Every box except the remark box is 3000 by 300 twips, and its label sits 45 lower, so
// labelAt(720) gives a top of 765.
constexpr shell::TwipRect boxAt(int top) { return {1095, top, 3000, 300}; }
// The tab pages begin under the tab row: two buttons a row.
constexpr shell::TwipRect tabButtonAt(int i) { return {i % 2 == 0 ? 210 : 2145, i / 2 == 0 ? 120 : i / 2 == 1 ? 780 : 1455, 1845, 525}; }

// Arrayed controls are keyed as name(index). The remark box Text1(5) is 930 twips high, against
// 300 for the other boxes.
constexpr shell::RectSpec kRects[] = {
    {"TreeView1", {90, 150, 4905, 6675}},
    {"Frame2", {5160, 270, 4215, 3210}},
    {"Label1(0)", labelAt(330)},
    {"Text1(0)", boxAt(330)},
    {"Label1(1)", labelAt(720)},
    {"Text1(1)", boxAt(720)},
    {"Label1(2)", labelAt(1110)},
    {"Text1(2)", boxAt(1110)},
    {"Label1(3)", labelAt(1500)},
    {"Text1(3)", boxAt(1500)},
    {"Label1(4)", labelAt(1890)},
    {"Text1(4)", boxAt(1890)},
    {"Label1(5)", labelAt(2250)},
    {"Text1(5)", {1095, 2250, 3000, 930}},
    {"SSTab1", {5190, 3525, 4200, 2535}},
    {"CmdAdd", tabButtonAt(0)},
    {"Cmdupdate", tabButtonAt(1)},
    {"CmdSave", tabButtonAt(2)},
    {"CmdEsc", tabButtonAt(3)},
    {"CmdDelete", tabButtonAt(4)},
    {"CmdExit", tabButtonAt(5)},
    {"Comadd", tabButtonAt(0)},
    {"Comupdate", tabButtonAt(1)},
    {"Comsave", tabButtonAt(2)},
    {"Comesc", tabButtonAt(3)},
    {"Comdel", tabButtonAt(4)},
    {"Comexit", tabButtonAt(5)},
    {"Command1", {5205, 6255, 1365, 585}},
    {"Command2", {6630, 6255, 1365, 585}},
    {"Command3", {8055, 6255, 1365, 585}},
    {"Text2", {0, 0, 0, 0}},
};

}  // namespace

frm_type::frm_type(shell::Services& s, EditorLinks links, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      shell::Form(*this, s),
      links_(std::move(links)) {
  setObjectName(QStringLiteral("frm_type"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QStringLiteral("个人资源管理---类别设置"));
  setFixedSize(px(9510), px(6975));
  // The window is centred on the primary screen only when one exists; otherwise it keeps its
  // default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  addRects(kRects);
  addControls(kTree);
  TreeView1 = ctl<QTreeWidget>(QStringLiteral("TreeView1"));
  Frame2 = static_cast<QGroupBox*>(addControl(new QGroupBox(QStringLiteral("图书类别信息录入")), QStringLiteral("Frame2"), -1, this));
  // Each of the five line edits runs orderFilter on every change and sends its keys through
  // eventFilter, which handles Enter.
  for (int i = 0; i < 5; ++i) {
    const shell::ControlSpec row[] = {kBoxRows[i].label, kBoxRows[i].box};
    addControls(row);
    Text1[size_t(i)] = ctl<QLineEdit>(QStringLiteral("Text1"), i);
    // The setText inside orderFilter fires this signal again, so orderFilter runs a second time on
    // the text it has just set.
    QObject::connect(Text1[size_t(i)], &QLineEdit::textChanged, this, [this] { orderFilter(); });
    Text1[size_t(i)]->installEventFilter(this);
  }
  addControls(kRemarkLabel);
  remarkBox = static_cast<QPlainTextEdit*>(addControl(new QPlainTextEdit, QStringLiteral("Text1"), 5, Frame2));
  QObject::connect(remarkBox, &QPlainTextEdit::textChanged, this, [this] { orderFilter(); });
  remarkBox->installEventFilter(this);
  // The order box accepts at most three characters.
  Text1[4]->setMaxLength(3);
  // Level, number and code are disabled here: add fills them from the store's proposal, not from
  // typing.
  for (int i = 0; i < 3; ++i) Text1[size_t(i)]->setEnabled(false);

  SSTab1 = static_cast<QTabWidget*>(addControl(new QTabWidget, QStringLiteral("SSTab1"), -1, this));
  for (int t = 0; t < 2; ++t) {
    auto* page = new QWidget;
    SSTab1->addTab(page, t == 0 ? QStringLiteral("添加本级") : QStringLiteral("添加下级"));
    // The buttons are parented to their tab page and named from kTabButtons, which is how
    // buttons() finds them later.
    for (const TabButton& b : kTabButtons[t])
      addControl(new QPushButton(QString::fromUtf8(b.caption)), QString::fromLatin1(b.name), -1, page);
  }
  addControls(kBottom);
  Text2 = ctl<QLineEdit>(QStringLiteral("Text2"));
  // Both tabs start in the browsing state, with save and cancel off.
  for (const char* b : {"CmdSave", "CmdEsc", "Comsave", "Comesc"}) enable(QString::fromLatin1(b), false);

  // Each handler captures its tab, so both tabs share add, modify, save, cancel and remove.
  for (Tab t : {Sibling, Child}) {
    const TabButtons b = buttons(t);
    on(shell::Event::Click, b.add->objectName(), [this, t](const shell::Input&) { add(t); });
    on(shell::Event::Click, b.modify->objectName(), [this, t](const shell::Input&) { modify(t); });
    on(shell::Event::Click, b.save->objectName(), [this, t](const shell::Input&) { save(t); });
    on(shell::Event::Click, b.cancel->objectName(), [this, t](const shell::Input&) { cancel(t); });
    on(shell::Event::Click, b.remove->objectName(), [this, t](const shell::Input&) { remove(t); });
  }
  on(shell::Event::Click, QStringLiteral("Comexit"), [this](const shell::Input&) {
    // The callback is taken before close(), because the window is set to delete itself when
    // closed. It is then called once the window has closed.
    const auto refresh = links_.refreshPicker;
    close();
    if (refresh) refresh();
  });
  for (const char* b : {"CmdExit", "Command3"})
    on(shell::Event::Click, QString::fromLatin1(b), [this](const shell::Input&) { close(); });
  on(shell::Event::Click, QStringLiteral("Command1"), [this](const shell::Input&) {
    // The other window opens first, then this one closes.
    if (links_.openBrowser) links_.openBrowser();
    close();
  });
  on(shell::Event::Click, QStringLiteral("Command2"), [this](const shell::Input&) {
    if (links_.openManager) links_.openManager();
    close();
  });
  on(shell::Event::NodeClick, QStringLiteral("TreeView1"), [this](const shell::Input& in) { nodeClick(in.text); });
  onActivation([this] { activation(); });

  // Creation: the category with the greatest numtype in the boxes, the
  // whole tree expanded, tab 1 showing.
  db_ = openStore(s.globals());
  // If the read finds no row, the boxes stay empty and so does Text2, so selectedCode() returns an
  // empty string.
  showRead(firstByNumtype);
  refillTree();
  // Index 1 is Child, the "添加下级" tab.
  SSTab1->setCurrentIndex(Child);
}

frm_type::~frm_type() { detachHandlers(); }

frm_type::TabButtons frm_type::buttons(Tab t) const {
  const auto button = [this, t](int i) { return ctl<QPushButton>(QString::fromLatin1(kTabButtons[t][i].name)); };
  return {button(0), button(1), button(2), button(3), button(4), button(5)};
}

void frm_type::setEditing(Tab t, bool editing) {
  const TabButtons b = buttons(t);
  // While a tab is editing, its add, remove and modify buttons are off and its save and cancel
  // buttons are on. The exit button is left as it is.
  for (QPushButton* p : {b.add, b.remove, b.modify}) p->setEnabled(!editing);
  for (QPushButton* p : {b.save, b.cancel}) p->setEnabled(editing);
}

void frm_type::say(const QString& text) { platform::showMessage(this, text); }

void frm_type::failed(const store::Error& e) {
  platform::showMessage(this, store::failureMessage(QStringLiteral("读取个人资源"), e), platform::MessageKind::Warning);
}

CategoryBoxes frm_type::boxes() const {
  // The field order is level, number, code, name, order, remark, with the remark taken from the
  // plain-text area.
  return {Text1[0]->text(), Text1[1]->text(), Text1[2]->text(), Text1[3]->text(), Text1[4]->text(),
          remarkBox->toPlainText()};
}

void frm_type::showBoxes(const CategoryBoxes& b) {
  Text1[0]->setText(b.level);
  Text1[1]->setText(b.number);
  Text1[2]->setText(b.code);
  Text1[3]->setText(b.name);
  Text1[4]->setText(b.order);
  remarkBox->setPlainText(b.remark);
}

// A stored category into the boxes, and it becomes the selected one; a
// read that finds no row leaves both as they were.
void frm_type::showRead(const std::function<std::optional<CategoryBoxes>(store::Database&)>& read) {
  try {
    if (const auto b = read(*db_)) {
      showBoxes(*b);
      // The code is trimmed, so comparisons with selectedCode() must use trimmed text, as modify
      // does.
      Text2->setText(b->code.trimmed());
    }
  } catch (const store::Error& e) {
    failed(e);
  }
}

void frm_type::showStored(const QString& code) {
  showRead([&code](store::Database& db) { return readCategory(db, code); });
}

void frm_type::refillTree() {
  store::Tree t;
  try {
    // After a store error, t stays default-constructed, and that is what the widget is filled
    // with.
    t = fill(*db_, Filler::Editor).tree;
  } catch (const store::Error& e) {
    failed(e);
  }
  for (store::Node& n : t.nodes) n.expanded = true;
  fillTreeWidget(*TreeView1, t);
}

void frm_type::startDirectAdd(const QString& bigCode) {
  Tag = QStringLiteral("no");
  SSTab1->setCurrentIndex(Child);
  TreeView1->clearSelection();
  // Node keys are a letter followed by the code, so a bigCode of " 01 " is matched against "A01".
  const QString key = QStringLiteral("A") + bigCode.trimmed();
  for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
    // The first node with that key becomes current and selected. activation then finds it selected
    // on the Child tab and prepares the child.
    if ((*it)->data(0, shell::kNodeKeyRole).toString() != key) continue;
    TreeView1->setCurrentItem(*it);
    TreeView1->setFocus();
    break;
  }
}

void frm_type::activation() {
  QTreeWidgetItem* node = TreeView1->currentItem();
  // A child is prepared only on the Child tab, and only when the current node is also selected.
  if (SSTab1->currentIndex() == Child && node && node->isSelected()) {
    // mid(1) drops the key's leading letter to get the category code.
    showStored(node->data(0, shell::kNodeKeyRole).toString().mid(1));
    add(Child);
    TreeView1->setFocus();
  }
  // In management mode the add, remove and modify buttons of both tabs and the Sibling exit are
  // on. In direct add they are all off, which leaves only the child's save, cancel and the bottom
  // buttons.
  const bool manage = Tag == QLatin1String("yes");
  const TabButtons sibling = buttons(Sibling), child = buttons(Child);
  for (QPushButton* b : {sibling.save, sibling.cancel}) b->setEnabled(false);
  for (QPushButton* b : {sibling.add, sibling.remove, sibling.modify, child.add, child.remove, child.modify, sibling.exit})
    b->setEnabled(manage);
  // Direct add: "保存" stores the child prepared above; with none
  // prepared (no node of the big category) there is nothing to save.
  child.cancel->setEnabled(!manage);
  // Save stays off in direct add when no child was prepared, for example when no node matched the
  // big category.
  child.save->setEnabled(!manage && edit_[Child] != Edit::None);
}

// The key's first character is dropped, as in activation.
void frm_type::nodeClick(const QString& key) { showStored(key.mid(1)); }

void frm_type::add(Tab t) {
  Proposal p;
  try {
    // The store proposes level, number and code under the selected category, or gives a refusal. A
    // store error returns before any box changes.
    p = t == Child ? childProposal(*db_, selectedCode()) : siblingProposal(*db_, selectedCode());
  } catch (const store::Error& e) {
    failed(e);
    return;
  }
  if (!p.refusal.isEmpty()) {
    say(p.refusal);
    return;
  }
  Text1[0]->setText(p.level);
  Text1[1]->setText(p.number);
  Text1[2]->setText(p.code);
  setEditing(t, true);
  edit_[t] = Edit::Adding;
  // The child takes over the shown category's order and remark; the
  // sibling starts without them.
  if (t == Sibling) {
    Text1[4]->clear();
    remarkBox->clear();
  }
  // Name, order and remark are opened for typing, and the name is cleared for the new category.
  for (QWidget* w : {static_cast<QWidget*>(Text1[3]), static_cast<QWidget*>(Text1[4]), static_cast<QWidget*>(remarkBox)})
    w->setEnabled(true);
  Text1[3]->clear();
  Text1[3]->setFocus();
}

void frm_type::modify(Tab t) {
  // What is renamed is the stored category selected: the boxes show it.
  if (Text1[2]->text().trimmed() != selectedCode()) showStored(selectedCode());
  Text1[3]->setEnabled(true);
  Text1[3]->setFocus();
  setEditing(t, true);
  edit_[t] = Edit::Modifying;
}

void frm_type::cancel(Tab t) {
  // Level, number and code keep what they show.
  Text1[3]->clear();
  Text1[4]->clear();
  remarkBox->clear();
  setEditing(t, false);
  edit_[t] = Edit::None;
}

void frm_type::save(Tab t) {
  // Only an add or a modify begun on this tab is saved: a "保存" without
  // one would rename whatever category the boxes happen to show.
  const Edit how = edit_[t];
  if (how == Edit::None) return;
  const CategoryBoxes b = boxes();
  // The boxes are checked before anything is written to the store. A refusal leaves the tab still
  // editing.
  if (const QString why = saveRefusal(b); !why.isEmpty()) {
    say(why);
    return;
  }
  CategoryOutcome done;
  const QString code = b.code.trimmed();
  const bool modifying = how == Edit::Modifying;
  if (how == Edit::Adding) {
    // The flag tells insertCategory whether the new category is a sibling.
    done = insertCategory(*db_, b, t == Sibling);
  } else {
    // A modify changes only the name, and applies it to the selected code rather than to the code
    // box.
    done = renameCategory(*db_, globals().roots, selectedCode(), b.name);
  }
  // On failure the tab stays in its editing state, so the boxes can be corrected and saved again.
  if (!done.done) {
    platform::showMessage(this, done.message, platform::MessageKind::Warning);
    return;
  }
  refillTree();
  setEditing(t, false);
  edit_[t] = Edit::None;
  // The boxes show what is stored now, and the category saved is the
  // selected one.
  showStored(modifying ? selectedCode() : code);
  if (how == Edit::Adding) {
    // A new row: the name waits for the next add or modify; the order and
    // the remark can be typed again.
    for (int i = 1; i < 4; ++i) Text1[size_t(i)]->setEnabled(false);
    Text1[4]->setEnabled(true);
    remarkBox->setEnabled(true);
  }
}

void frm_type::remove(Tab t) {
  const QString code = selectedCode();
  // If deleteCheck throws, check stays Gone, so no message and no question follow.
  DeleteCheck check = DeleteCheck::Gone;
  try {
    check = deleteCheck(*db_, code);
  } catch (const store::Error& e) {
    failed(e);
  }
  if (check == DeleteCheck::HasChildren) {
    say(kChildrenMessage);
  } else if (check == DeleteCheck::HasResources) {
    say(kResourcesMessage);
  } else if (check == DeleteCheck::Deletable &&
             platform::ask(this, QStringLiteral("您确实要删除这条数据吗?"), platform::Buttons::YesNoCancel) ==
                 platform::Answer::Yes) {
    const CategoryOutcome done = deleteCategory(*db_, code);
    if (!done.done) {
      platform::showMessage(this, done.message, platform::MessageKind::Warning);
    } else {
      // After the delete, the boxes show the first category. When one is found, it becomes the
      // selected one.
      showRead(firstCategory);
      const TabButtons b = buttons(t);
      for (QPushButton* p : {b.save, b.cancel}) p->setEnabled(false);
      for (QPushButton* p : {b.add, b.remove}) p->setEnabled(true);
      edit_[t] = Edit::None;
    }
  }
  // The tree is refilled in every case, including refusals and store errors.
  refillTree();
}

void frm_type::orderFilter() {
  const QString now = Text1[4]->text();
  const QString normal = normaliseOrder(now);
  // The text is set only when normalising changed it, which keeps a retyped value from firing the
  // signal again.
  if (normal != now) Text1[4]->setText(normal);
}

bool frm_type::eventFilter(QObject* o, QEvent* e) {
  // Only Return and Enter key presses are handled; every other event passes through.
  if (e->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(e)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  const auto focus = [](QWidget* w) {
    if (w->isEnabled() && w->isVisible()) w->setFocus();
  };
  if (o == remarkBox) {
    // Enter in the remark area moves to the current tab's save button when it is enabled and
    // visible. The key is consumed, so the area gets no new line.
    focus(buttons(SSTab1->currentIndex() == Sibling ? Sibling : Child).save);
    return true;
  }
  for (int i = 0; i < 5; ++i) {
    if (o != Text1[size_t(i)]) continue;
    // The next box that can take the focus; none: it stays.
    for (int j = i + 1; j < 6; ++j) {
      // Enter in box 3 while box 4 is disabled skips to the remark area. If nothing after the box
      // is enabled, the focus stays where it is.
      QWidget* next = j < 5 ? static_cast<QWidget*>(Text1[size_t(j)]) : remarkBox;
      if (next->isEnabled()) {
        next->setFocus();
        break;
      }
    }
    // Enter in any of the five boxes is consumed, whether or not the focus moved.
    return true;
  }
  return false;
}

}  // namespace personal
