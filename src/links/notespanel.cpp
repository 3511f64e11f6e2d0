/*
 * Builds the notes frame Frame24 from fixed control and rectangle tables and wires its buttons,
 * list and check box to handlers. It drives a Notes list whose entries stay index for index with
 * Combo7's items. Text9 and Text10 describe one record, whose code described_ holds:
 * showNoteRecord keeps it on the tree's selected record, while opening a listed note or pressing
 * the view-note button points it elsewhere. Adding goes through withPageText, so the page's body
 * text arrives before add calls Notes::add with described_ as the record shown. The view-note flag
 * is read from its file by loadFlag and written back by option7_Click.
 */
#include "links/notespanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "display/service.h"
#include "links/messages.h"
#include "links/pagetext.h"
#include "links/recordtables.h"
#include "frame/mainframe.h"
#include "navigation/service.h"
#include "platform/geometry.h"
#include "store/failure.h"
#include "store/textfile.h"

namespace links {

namespace {

using shell::Kind;

// Label20 carries index 0, matching the rect "Label20(0)" and the indexed lookup in the
// constructor. Text9 has a rect but no entry here, because the constructor makes it by hand.
constexpr shell::ControlSpec kControls[] = {
    {"Frame24", -1, Kind::Frame, "Picture1", "", false},
    {"Label20", 0, Kind::Text, "Frame24", "心得管理", true},
    {"Label24", -1, Kind::Text, "Frame24", "心得标题:", true},
    {"Text10", -1, Kind::Edit, "Frame24", "", true},
    {"Label23", -1, Kind::Text, "Frame24", "心得内容(只管理纯文本文件格式,图文格式请使用个人开发管理器)", true},
    {"Label21", -1, Kind::Text, "Frame24", "查看心得:", true},
    {"Combo7", -1, Kind::Combo, "Frame24", "", true},
    {"option7", -1, Kind::Check, "Frame24", "查询时是否显示心得查看按钮", false},
    {"Command44", -1, Kind::Button, "Frame24", "添加开发心得", true},
    {"Command43", -1, Kind::Button, "Frame24", "删除", true},
    {"Command42", -1, Kind::Button, "Frame24", "关闭", true},
    {"Command45", -1, Kind::Button, "usekz", "查看心得", false},
};

constexpr shell::RectSpec kRects[] = {
    {"Frame24", {6000, 600, 4200, 4500}},
    {"Label20(0)", {120, 90, 3960, 285}},
    {"Label24", {120, 480, 900, 255}},
    {"Text10", {1020, 435, 3060, 300}},
    {"Label23", {120, 840, 3960, 480}},
    {"Text9", {120, 1350, 3960, 1800}},
    {"Label21", {120, 3285, 900, 255}},
    {"Combo7", {1020, 3240, 3060, 315}},
    {"option7", {120, 3630, 3960, 255}},
    {"Command44", {120, 4020, 1500, 330}},
    {"Command43", {1700, 4020, 1000, 330}},
    {"Command42", {2780, 4020, 1000, 330}},
    {"Command45", {9800, 640, 1100, 300}},
};

// Page-toolbar item.
constexpr int kNotesItem = 5;

const QString kFrame24 = QStringLiteral("Frame24");
const QString kCombo7 = QStringLiteral("Combo7");
const QString kText9 = QStringLiteral("Text9");    // the note's text
const QString kText10 = QStringLiteral("Text10");  // its title
const QString kAdd = QStringLiteral("Command44");
const QString kFlag = QStringLiteral("option7");

}  // namespace

std::span<const shell::ControlSpec> NotesPanel::controls() { return kControls; }

// Rects are added before controls. Text9 is created as a plain-text edit with a permanent vertical
// scroll bar and placed in Frame24. Text10 is disabled, so the title cannot be typed. option7
// stays disabled until offerFlagOption turns it on.
NotesPanel::NotesPanel(shell::Form& s, std::shared_ptr<OnceMessages> messages)
    : QObject(s.window()), s_(s), messages_(std::move(messages)) {
  using shell::Event;
  s.addRects(kRects);
  s.addControls(kControls);
  auto* note = new QPlainTextEdit;
  note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  s.addControl(note, kText9, -1, s.control(kFrame24));
  s.enable(kText10, false);
  s.enable(kFlag, false);
  // The note list holds the notes' titles only: typed text is no entry.
  s.ctl<QComboBox>(kCombo7)->setInsertPolicy(QComboBox::NoInsert);
  s.control(QStringLiteral("Label20"), 0)->setFont(platform::songFont(10.5, true));
  s.ctl<QLabel>(QStringLiteral("Label23"))->setWordWrap(true);
  s.control(kFrame24)->setStyleSheet(QStringLiteral("QFrame#Frame24{background:#ECF3F8; border:1px solid #7F9DB9;}"));

  // Toolbar item 5 is claimed for this part, and choosing it opens the panel.
  frame::mainFrame(s).claimToolbarItems(this, {kNotesItem});
  connect(&frame::mainFrame(s), &frame::MainFrame::toolbarItemChosen, this, [this](int item) {
    if (item == kNotesItem) show();
  });
  s.on(Event::Click, kAdd, [this](const shell::Input&) { Command44_Click(); });
  s.on(Event::Click, QStringLiteral("Command43"), [this](const shell::Input&) { Command43_Click(); });
  s.on(Event::Click, kCombo7, [this](const shell::Input&) { Combo7_Click(); });
  s.on(Event::Key, kCombo7, [this](const shell::Input& in) { Combo7_KeyDown(in.key); });
  s.on(Event::Click, QStringLiteral("Command42"), [this](const shell::Input&) { Command42_Click(); });
  s.on(Event::Click, QStringLiteral("Command45"), [this](const shell::Input&) { Command45_Click(); });
  s.on(Event::Click, kFlag, [this](const shell::Input&) { option7_Click(); });
}

// On a read failure loaded_ stays false and the combo is untouched, so the next show tries again.
// Afterwards no item is selected, so a delete made without a choice is refused.
bool NotesPanel::load() {
  try {
    notes_.load(*openContent(s_.globals()));
  } catch (const store::Error& e) {
    sayFailure(s_, QStringLiteral("读取心得"), e);
    return false;
  }
  loaded_ = true;
  auto* combo = s_.ctl<QComboBox>(kCombo7);
  combo->clear();
  for (const NoteEntry& e : notes_.entries()) combo->addItem(e.title);
  combo->setCurrentIndex(-1);
  return true;
}

// shown is emitted first so the favourites panel closes. showNoteRecord runs after the frame is
// visible because it does nothing while the frame is hidden.
void NotesPanel::show() {
  Q_EMIT shown();
  if (!loaded_) load();
  s_.show(kFrame24);
  s_.control(kFrame24)->raise();
  showNoteRecord(nullptr);
}

void NotesPanel::close() { s_.hide(kFrame24); }

void NotesPanel::raiseIfShown() {
  if (s_.isVisible(kFrame24)) s_.control(kFrame24)->raise();
}

void NotesPanel::recordOpened(const display::OpenedRecord& r) {
  // A batch run's records are read off-screen.
  if (!r.offScreen) showNoteRecord(&r);
}

void NotesPanel::treeClicked() { showNoteRecord(nullptr); }

std::optional<QString> NotesPanel::selectedKey() const {
  auto* tree = s_.service<navigation::Sections>();
  // A current node of 0 or less counts as no selection.
  if (!tree || tree->currentTreeNode() <= 0) return std::nullopt;
  return tree->treeNode(tree->currentTreeNode()).key;
}

void NotesPanel::showNoteRecord(const display::OpenedRecord* opened) {
  if (!s_.isVisible(kFrame24)) return;
  // The code follows the same rule as Notes::add: the key without its first character.
  const QString code = selectedKey().value_or(QString()).mid(1);
  const bool openedIsIt = opened && opened->found && opened->code == code;
  // Example: the boxes describe "123", the user has typed a note, and the tree still selects
  // "x123", so nothing is redrawn and the typed text stays. A record just opened with that code
  // still redraws.
  if (code == described_ && !openedIsIt) return;
  // described_ changes before the read, so after a failed read the boxes are empty but still count
  // as describing this code.
  described_ = code;
  if (openedIsIt && opened->note) {
    // The opened record's own note and its shown title, or else its title, are used without a
    // second read.
    s_.setText(kText9, *opened->note);
    s_.setText(kText10, opened->shownTitle.value_or(opened->title));
    return;
  }
  std::optional<RecordNote> note;
  if (!code.isEmpty()) {
    try {
      note = noteOf(*openContent(s_.globals()), code);
    } catch (const store::Error& e) {
      sayFailure(s_, QStringLiteral("读取心得"), e);
    }
  }
  s_.setText(kText9, note ? note->text : QString());
  s_.setText(kText10, note ? note->title : QString());
}

void NotesPanel::enableAdding(bool on) { s_.enable(kAdd, on); }

void NotesPanel::offerNoteButton(bool on) { s_.setVisible(QStringLiteral("Command45"), on); }

bool NotesPanel::loadFlag() {
  store::ItemReader flag(noteFlagPath(s_.globals().roots));
  // Returns false only when the file cannot be opened. A value other than 0 or 1 leaves the state
  // and the box as they were and still returns true.
  if (!flag.isOpen()) return false;
  const QString v = flag.next();
  if (v == QLatin1String("0") || v == QLatin1String("1")) {
    s_.state().notebtnflag = v;
    s_.ctl<QCheckBox>(kFlag)->setChecked(v == QLatin1String("1"));
  }
  return true;
}

void NotesPanel::offerFlagOption(bool on) {
  s_.setVisible(kFlag, on);
  s_.enable(kFlag, on);
}

void NotesPanel::Command44_Click() {
  // The add button stays greyed until the page gives its text.
  withPageText(s_, this, kAdd, [this](const QString& text) { add(text); });
}

void NotesPanel::add(const QString& bodyText) {
  shell::MainState& st = s_.state();
  NoteAdd in;
  in.activetab = st.activetab;
  in.typed = s_.text(kText9);
  in.bodyText = bodyText;
  in.nodekey = selectedKey();
  // With described_ as shownCode, Notes::add refuses when the boxes show a record other than the
  // tree's selection.
  in.shownCode = described_;
  if (auto* pages = s_.service<display::Pages>()) pages->clearSelection();
  NoteAddResult r;
  try {
    auto db = openContent(s_.globals());
    r = notes_.add(*db, in);
  } catch (const store::Error& e) {
    // The reason is the file that could not be written, not the record.
    return messages_->say(s_, store::failureMessage(QStringLiteral("写入心得"), e));
  }
  // recordcode is taken over even when the add was refused after the node key was read.
  if (r.recordcode) st.recordcode = *r.recordcode;
  if (r.stored) {
    s_.setText(kText10, r.entry.title);
    // Appending here, just as Notes::add appended to its entries, keeps the combo's indexes equal
    // to the list's.
    s_.ctl<QComboBox>(kCombo7)->addItem(r.entry.title);
  }
  if (!r.message.isEmpty()) s_.message(r.message);
  // The typed note is cleared only after a store, and only after the message was shown.
  if (r.stored) s_.setText(kText9, QString());
}

void NotesPanel::Command43_Click() {
  auto* combo = s_.ctl<QComboBox>(kCombo7);
  const int index = combo->currentIndex();
  // The choice is bounded by both the combo's index and the entry count, since the delete uses the
  // same index for both.
  if (index < 0 || index >= int(notes_.entries().size())) return s_.message(kNoteChooseEntry);
  if (platform::ask(s_.window(), noteDeleteQuestion(combo->itemText(index))) != platform::Answer::Yes) return;
  try {
    auto db = openContent(s_.globals());
    notes_.remove(*db, index);
  } catch (const store::Error& e) {
    return messages_->say(s_, store::failureMessage(QStringLiteral("删除心得"), e));
  }
  // This is reached only when remove did not throw, so the combo and the list lose the same index.
  combo->removeItem(index);
  combo->setCurrentIndex(-1);
  s_.setText(kText9, QString());
  s_.setText(kText10, QString());
}

void NotesPanel::Combo7_Click() {
  const int index = s_.ctl<QComboBox>(kCombo7)->currentIndex();
  if (index < 0) return;
  std::optional<OpenedNote> note;
  try {
    auto db = openContent(s_.globals());
    note = notes_.open(*db, index);
  } catch (const store::Error& e) {
    return sayFailure(s_, QStringLiteral("读取心得"), e);
  }
  // Nothing happens for a code outside the record tables, and a message is shown when the record's
  // row is gone.
  if (!note) return;
  if (!note->message.isEmpty()) return s_.message(note->message);
  if (s_.service<display::Records>()) s_.service<display::Records>()->gototree(note->code);
  // The listed note, whichever record the tree has selected: the boxes
  // describe the listed record now.
  s_.setText(kText9, note->text);
  s_.setText(kText10, note->name);
  // From here the add targets the listed record, and it succeeds only if the tree selects that
  // record too.
  described_ = note->code;
}

void NotesPanel::Combo7_KeyDown(int key) {
  // Only Return or Enter act: focus moves to Text9, which is emptied for a new note.
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  if (QWidget* text = s_.control(kText9)) text->setFocus();
  s_.setText(kText9, QString());
}

void NotesPanel::Command42_Click() { close(); }

void NotesPanel::Command45_Click() {
  const shell::MainState& st = s_.state();
  s_.setText(kText9, st.notetext);
  // Only the combo's edit text is set; no item is added, so the list's indexes are unchanged.
  s_.ctl<QComboBox>(kCombo7)->setEditText(st.notetitle);
  s_.setText(kText10, st.noterecname);
  // The browsed record, whose code the automatic browsing left.
  described_ = st.recordcode;
  s_.show(kFrame24);
  s_.control(kFrame24)->raise();
}

void NotesPanel::option7_Click() {
  auto* box = s_.ctl<QCheckBox>(kFlag);
  const bool on = box->isChecked();
  QString why;
  if (!writeNoteFlag(s_.globals().roots, on, &why)) {
    // The file and the running value stay as they were.
    box->setChecked(s_.state().notebtnflag == QLatin1String("1"));
    return s_.message(store::failureMessage(QStringLiteral("写入文件"), noteFlagPath(s_.globals().roots), why),
                      platform::MessageKind::Warning);
  }
  s_.state().notebtnflag = on ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace links
