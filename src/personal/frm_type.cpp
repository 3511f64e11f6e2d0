#include "personal/frm_type.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>

#include "personal/store.h"
#include "personal/trees.h"
#include "personal/treewidget.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "store/failure.h"

namespace personal {

using platform::px;
using platform::twipsRect;

namespace {

// The boxes' labels and tops in the frame (twips); the remark box is tall.
struct BoxRow {
  const char* label;
  int top;
};
constexpr BoxRow kBoxes[] = {{"资源级别：", 330}, {"本级编号：", 720},  {"分类编号：", 1110},
                             {"分类名称：", 1500}, {"分类顺序：", 1890}, {"备    注：", 2250}};

// The tab pages begin under the tab row: the buttons' tops are the tab's
// less the row's height.
constexpr int kTabRow = 420;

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
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  auto make = [this](auto* w, const char* name, int index, QRect r) {
    addControl(w, QString::fromLatin1(name), index, w->parentWidget());
    w->setGeometry(r);
    return w;
  };
  TreeView1 = make(new QTreeWidget(this), "TreeView1", -1, twipsRect(90, 150, 4905, 6675));
  TreeView1->setHeaderHidden(true);
  Frame2 = make(new QGroupBox(QStringLiteral("图书类别信息录入"), this), "Frame2", -1, twipsRect(5160, 270, 4215, 3210));
  for (int i = 0; i < 6; ++i) {
    auto* label = new QLabel(QString::fromUtf8(kBoxes[i].label), Frame2);
    label->setGeometry(twipsRect(90, kBoxes[i].top + 45, 1000, 240));
    QWidget* box;
    if (i < 5) {
      Text1[size_t(i)] = new QLineEdit(Frame2);
      box = Text1[size_t(i)];
      box->setGeometry(twipsRect(1095, kBoxes[i].top, 3000, 300));
      QObject::connect(Text1[size_t(i)], &QLineEdit::textChanged, this, [this] { orderFilter(); });
    } else {
      remarkBox = new QPlainTextEdit(Frame2);
      box = remarkBox;
      box->setGeometry(twipsRect(1095, kBoxes[i].top, 3000, 930));
      QObject::connect(remarkBox, &QPlainTextEdit::textChanged, this, [this] { orderFilter(); });
    }
    addControl(box, QStringLiteral("Text1"), i, Frame2);
    box->installEventFilter(this);
  }
  Text1[4]->setMaxLength(3);
  for (int i = 0; i < 3; ++i) Text1[size_t(i)]->setEnabled(false);

  SSTab1 = make(new QTabWidget(this), "SSTab1", -1, twipsRect(5190, 3525, 4200, 2535));
  const char* captions[] = {"添加", "修改", "保存", "取消", "删除", "关闭"};
  const char* names[2][6] = {{"CmdAdd", "Cmdupdate", "CmdSave", "CmdEsc", "CmdDelete", "CmdExit"},
                             {"Comadd", "Comupdate", "Comsave", "Comesc", "Comdel", "Comexit"}};
  QPushButton** slots[2][6] = {{&CmdAdd, &Cmdupdate, &CmdSave, &CmdEsc, &CmdDelete, &CmdExit},
                               {&Comadd, &Comupdate, &Comsave, &Comesc, &Comdel, &Comexit}};
  for (int t = 0; t < 2; ++t) {
    auto* page = new QWidget;
    SSTab1->addTab(page, t == 0 ? QStringLiteral("添加本级") : QStringLiteral("添加下级"));
    for (int b = 0; b < 6; ++b) {
      auto* button = new QPushButton(QString::fromUtf8(captions[b]), page);
      *slots[t][b] = make(button, names[t][b], -1,
                          twipsRect(b % 2 == 0 ? 210 : 2145, (b / 2 == 0 ? 540 : b / 2 == 1 ? 1200 : 1875) - kTabRow,
                                    1845, 525));
    }
  }
  Command1 = make(new QPushButton(QStringLiteral("浏览资源"), this), "Command1", -1, twipsRect(5205, 6255, 1365, 585));
  Command2 = make(new QPushButton(QStringLiteral("资源管理"), this), "Command2", -1, twipsRect(6630, 6255, 1365, 585));
  Command3 = make(new QPushButton(QStringLiteral("退出"), this), "Command3", -1, twipsRect(8055, 6255, 1365, 585));
  Text2 = make(new QLineEdit(QStringLiteral("Text2"), this), "Text2", -1, QRect());
  Text2->hide();
  for (QPushButton* b : {CmdSave, CmdEsc, Comsave, Comesc}) b->setEnabled(false);

  for (Tab t : {Sibling, Child}) {
    const TabButtons b = buttons(t);
    on(shell::Event::Click, b.add->objectName(), [this, t](const shell::Input&) { add(t); });
    on(shell::Event::Click, b.modify->objectName(), [this, t](const shell::Input&) { modify(t); });
    on(shell::Event::Click, b.save->objectName(), [this, t](const shell::Input&) { save(t); });
    on(shell::Event::Click, b.cancel->objectName(), [this, t](const shell::Input&) { cancel(t); });
    on(shell::Event::Click, b.remove->objectName(), [this, t](const shell::Input&) { remove(t); });
  }
  on(shell::Event::Click, QStringLiteral("Comexit"), [this](const shell::Input&) {
    const auto refresh = links_.refreshPicker;
    close();
    if (refresh) refresh();
  });
  for (const char* b : {"CmdExit", "Command3"})
    on(shell::Event::Click, QString::fromLatin1(b), [this](const shell::Input&) { close(); });
  on(shell::Event::Click, QStringLiteral("Command1"), [this](const shell::Input&) {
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
  showRead(firstByNumtype);
  refillTree();
  SSTab1->setCurrentIndex(Child);
}

frm_type::~frm_type() { detachHandlers(); }

frm_type::TabButtons frm_type::buttons(Tab t) const {
  if (t == Sibling) return {CmdAdd, Cmdupdate, CmdSave, CmdEsc, CmdDelete, CmdExit};
  return {Comadd, Comupdate, Comsave, Comesc, Comdel, Comexit};
}

void frm_type::setEditing(Tab t, bool editing) {
  const TabButtons b = buttons(t);
  for (QPushButton* p : {b.add, b.remove, b.modify}) p->setEnabled(!editing);
  for (QPushButton* p : {b.save, b.cancel}) p->setEnabled(editing);
}

void frm_type::say(const QString& text) { platform::showMessage(this, text); }

void frm_type::failed(const store::Error& e) {
  platform::showMessage(this, store::failureMessage(QStringLiteral("读取个人资源"), e), platform::MessageKind::Warning);
}

CategoryBoxes frm_type::boxes() const {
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
  navigation::Tree t;
  try {
    t = fill(*db_, Filler::Editor).tree;
  } catch (const store::Error& e) {
    failed(e);
  }
  for (navigation::Node& n : t.nodes) n.expanded = true;
  fillTreeWidget(*TreeView1, t);
}

void frm_type::startDirectAdd(const QString& bigCode) {
  Tag = QStringLiteral("no");
  SSTab1->setCurrentIndex(Child);
  TreeView1->clearSelection();
  const QString key = QStringLiteral("A") + bigCode.trimmed();
  for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
    if ((*it)->data(0, shell::kNodeKeyRole).toString() != key) continue;
    TreeView1->setCurrentItem(*it);
    TreeView1->setFocus();
    break;
  }
}

void frm_type::activation() {
  QTreeWidgetItem* node = TreeView1->currentItem();
  if (SSTab1->currentIndex() == Child && node && node->isSelected()) {
    showStored(node->data(0, shell::kNodeKeyRole).toString().mid(1));
    add(Child);
    TreeView1->setFocus();
  }
  const bool manage = Tag == QLatin1String("yes");
  for (QPushButton* b : {CmdSave, CmdEsc}) b->setEnabled(false);
  for (QPushButton* b : {CmdAdd, CmdDelete, Cmdupdate, Comadd, Comdel, Comupdate, CmdExit}) b->setEnabled(manage);
  // Direct add: "保存" stores the child prepared above; with none
  // prepared (no node of the big category) there is nothing to save.
  Comesc->setEnabled(!manage);
  Comsave->setEnabled(!manage && edit_[Child] != Edit::None);
}

void frm_type::nodeClick(const QString& key) { showStored(key.mid(1)); }

void frm_type::add(Tab t) {
  Proposal p;
  try {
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
  if (const QString why = saveRefusal(b); !why.isEmpty()) {
    say(why);
    return;
  }
  CategoryOutcome done;
  const QString code = b.code.trimmed();
  const bool modifying = how == Edit::Modifying;
  if (how == Edit::Adding) {
    done = insertCategory(*db_, b, t == Sibling);
  } else {
    done = renameCategory(*db_, globals().roots, selectedCode(), b.name);
  }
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
      showRead(firstCategory);
      const TabButtons b = buttons(t);
      for (QPushButton* p : {b.save, b.cancel}) p->setEnabled(false);
      for (QPushButton* p : {b.add, b.remove}) p->setEnabled(true);
      edit_[t] = Edit::None;
    }
  }
  refillTree();
}

void frm_type::orderFilter() {
  const QString now = Text1[4]->text();
  const QString normal = normaliseOrder(now);
  if (normal != now) Text1[4]->setText(normal);
}

bool frm_type::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(e)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  const auto focus = [](QWidget* w) {
    if (w->isEnabled() && w->isVisible()) w->setFocus();
  };
  if (o == remarkBox) {
    focus(buttons(SSTab1->currentIndex() == Sibling ? Sibling : Child).save);
    return true;
  }
  for (int i = 0; i < 5; ++i) {
    if (o != Text1[size_t(i)]) continue;
    // The next box that can take the focus; none: it stays.
    for (int j = i + 1; j < 6; ++j) {
      QWidget* next = j < 5 ? static_cast<QWidget*>(Text1[size_t(j)]) : remarkBox;
      if (next->isEnabled()) {
        next->setFocus();
        break;
      }
    }
    return true;
  }
  return false;
}

}  // namespace personal
