/*
 * Runs the plug-in manager dialog over the records of the current plug-in group, which it reads
 * and writes through the shared connection. The constructor builds the controls from the spec
 * tables and rectangles, then fills the grid's model. A grid click records a row's code for
 * remove(). import() either fills the form at once or first reads a document's text on a worker
 * thread, and then save() writes the form as a new record. The converting_ flag blocks import,
 * save, cancel and remove while a read runs, and closeEvent runs the closed callback at most once.
 */
#include "personal/frm_cjgl.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>

#include "personal/store.h"
#include "platform/converter.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/worker.h"
#include "store/failure.h"
#include "store/globals.h"

namespace personal {

using platform::px;

namespace {

const QString kNoTitle = QStringLiteral("必须输入类别数据,请输入后保存!!");
const QString kSaved = QStringLiteral("保存成功!!");
const QString kNoSelection = QStringLiteral("请在表格中选择要删除的数据,再进行删除!!!");
const QString kNotUsers = QStringLiteral("要删除的记录为Quorvix附带的数字插件程序,不能被删除!!!");
const QString kDeleteQuestion =
    QStringLiteral("删除该条数据将会将该条数据关联的所有资源信息删除，确认删除该条数据吗?");

using shell::Kind;

// The controls in the order they stack and take the focus. The grid, the
// content box and the group frame are of kinds the tables do not make: the
// window makes them between the parts of the tables.
constexpr shell::ControlSpec kHead[] = {
    {"Label1", -1, Kind::Text, "", "数据插件管理", true},
};
// After the grid.
constexpr shell::ControlSpec kBoxes[] = {
    {"Label8", -1, Kind::Text, "Frame3", "标题：", true},
    {"Text21", -1, Kind::Edit, "Frame3", "", true},
    {"Label4", 1, Kind::Text, "Frame3", "分类:", true},
    {"Text1", -1, Kind::Edit, "Frame3", "", true},
    {"Label5", 0, Kind::Text, "Frame3", "查询内容:", true},
    {"Label2", -1, Kind::Text, "Frame3",
     "(您可以直接填写资源,也可以到如拷贝资源到内容到内容框,如果是图文内容,请使用“导入资源”按钮导入数据", true},
};
// After the content box.
constexpr shell::ControlSpec kButtons[] = {
    {"Command2", -1, Kind::Button, "Frame3", "导入资源", true},
    {"Command26", -1, Kind::Button, "Frame3", "删除", true},
    {"Command24", -1, Kind::Button, "Frame3", "保存", true},
    {"Command25", -1, Kind::Button, "Frame3", "取消", true},
    {"Command6", -1, Kind::Button, "Frame3", "退出", true},
};

// Rectangles in twips, keyed by control name. Indexed controls carry their index in parentheses,
// matching the index column of the spec tables (Label4 is 1, Label5 is 0).
constexpr shell::RectSpec kRects[] = {
    {"Label1", {4755, 150, 3210, 495}},
    {"Frame3", {135, 765, 11805, 7155}},
    {"MSHFlexGrid1", {45, 255, 3270, 6165}},
    {"Label8", {3675, 450, 700, 250}},
    {"Text21", {4380, 405, 6090, 300}},
    {"Label4(1)", {3645, 840, 700, 250}},
    {"Text1", {4365, 810, 6105, 300}},
    {"Label5(0)", {3645, 1260, 1000, 480}},
    {"Label2", {4650, 1290, 6840, 540}},
    {"RichTextBox26", {3630, 1815, 8010, 4620}},
    {"Command2", {10635, 420, 915, 315}},
    {"Command26", {2115, 6615, 990, 420}},
    {"Command24", {8340, 6615, 1110, 420}},
    {"Command25", {9450, 6615, 1065, 420}},
    {"Command6", {10515, 6615, 1065, 420}},
};

}  // namespace

// The reset makes attached views drop their old indices and selection before the new rows are
// moved in.
void PluginListModel::setRows(std::vector<PluginRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// Only display text is served. Columns 0 to 4 map one-to-one to fields, and any other column (5 in
// practice) gives goback cut to its first 200 characters.
QVariant PluginListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const PluginRow& r = rows_[size_t(index.row())];
  switch (index.column()) {
    case 0: return r.name;
    case 1: return r.xxbh;
    case 2: return r.mark;
    case 3: return r.bb;
    case 4: return r.link;
    default: return r.goback.left(200);
  }
}

// A section outside 0..5, a vertical header or another role gives an empty value.
QVariant PluginListModel::headerData(int section, Qt::Orientation o, int role) const {
  // Only the title shows; the other columns are hidden.
  static const char* const names[] = {"标题", "xxbh", "mark", "bb", "link", "goback"};
  if (role != Qt::DisplayRole || o != Qt::Horizontal || section < 0 || section >= 6) return {};
  return QString::fromUtf8(names[section]);
}

frm_cjgl::frm_cjgl(shell::Services& s, QWidget* parent, std::function<void()> closed)
    : QDialog(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      shell::Form(*this, s),
      closed_(std::move(closed)) {
  setObjectName(QStringLiteral("frm_cjgl"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The main window takes no input while the manager is open; a disabled
  // main window would disable this window with it.
  setWindowModality(Qt::WindowModal);
  setWindowTitle(QStringLiteral("数字插件"));
  setFixedSize(px(12120), px(8055));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(139, 147, 188));
  setPalette(pal);

  // The rectangles are registered before any control, and the controls are added in stacking and
  // focus order: heading, frame, grid, boxes, content box, buttons. The ctl lookups below only
  // work once all of them exist.
  addRects(kRects);
  addControls(kHead);
  // The frame is the parent of the grid and the content box, and the spec tables name it as the
  // parent of their controls too.
  auto* frame3 = static_cast<QGroupBox*>(addControl(new QGroupBox(QStringLiteral("资源管理导入")), QStringLiteral("Frame3"), -1, this));
  MSHFlexGrid1 = static_cast<QTableView*>(addControl(new QTableView, QStringLiteral("MSHFlexGrid1"), -1, frame3));
  addControls(kBoxes);
  RichTextBox26 = static_cast<QTextEdit*>(addControl(new QTextEdit, QStringLiteral("RichTextBox26"), -1, frame3));
  addControls(kButtons);
  Text21 = ctl<QLineEdit>(QStringLiteral("Text21"));
  Text1 = ctl<QLineEdit>(QStringLiteral("Text1"));
  Command2 = ctl<QPushButton>(QStringLiteral("Command2"));
  Command26 = ctl<QPushButton>(QStringLiteral("Command26"));
  Command24 = ctl<QPushButton>(QStringLiteral("Command24"));
  Command25 = ctl<QPushButton>(QStringLiteral("Command25"));
  Command6 = ctl<QPushButton>(QStringLiteral("Command6"));

  ctl<QLabel>(QStringLiteral("Label1"))->setFont(platform::songFont(21.75, true));
  frame3->setAutoFillBackground(true);
  QPalette grey = frame3->palette();
  grey.setColor(QPalette::Window, QColor(224, 224, 224));
  frame3->setPalette(grey);
  model = new PluginListModel(this);
  MSHFlexGrid1->setModel(model);
  MSHFlexGrid1->verticalHeader()->hide();
  MSHFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  MSHFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  MSHFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSHFlexGrid1->setWordWrap(false);
  MSHFlexGrid1->verticalHeader()->setDefaultSectionSize(px(285));
  Text21->setMaxLength(80);
  // Text1 only displays the group's name, which activation() writes.
  Text1->setReadOnly(true);
  Text1->setMaxLength(80);
  auto* query = ctl<QLabel>(QStringLiteral("Label5"), 0);
  query->setFont(platform::songFont(10.5));
  query->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ctl<QLabel>(QStringLiteral("Label2"))->setWordWrap(true);
  RichTextBox26->setAcceptRichText(false);
  const QString blue = QStringLiteral("background:rgb(192,192,255);");
  // Both boxes start disabled; imported() enables the title box, and Text1 stays disabled.
  for (QLineEdit* w : {Text21, Text1}) {
    w->setStyleSheet(blue);
    w->setEnabled(false);
  }
  // No default button: Enter in the title box fires nothing. Only 保存,
  // which Enter in the content box gives the focus, takes a second Enter.
  for (QPushButton* b : {Command2, Command26, Command24, Command25, Command6}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  // 取消 stays greyed until a file has been imported.
  Command25->setEnabled(false);

  // The rows are read and written on the shared connection, in
  // transactions.
  globals().openSharedConn();
  // The manth table reference is resolved once here and passed to every read, save and delete.
  manth_ = store::contentTableRef(globals(), QStringLiteral("manth"));
  convertWorker_ = std::make_unique<platform::Worker>();
  // The default file picker. Tests replace chooseFile, and an empty result means the dialog was
  // cancelled.
  chooseFile = [this] {
    return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("All Files (*.*)"), nullptr,
                                        QFileDialog::ReadOnly);
  };

  QObject::connect(MSHFlexGrid1, &QTableView::clicked, this, [this](const QModelIndex& i) { listClick(i.row()); });
  on(shell::Event::Click, QStringLiteral("Command2"), [this](const shell::Input&) { import(); });
  on(shell::Event::Click, QStringLiteral("Command24"), [this](const shell::Input&) { save(); });
  on(shell::Event::Click, QStringLiteral("Command25"), [this](const shell::Input&) { cancel(); });
  on(shell::Event::Click, QStringLiteral("Command26"), [this](const shell::Input&) { remove(); });
  on(shell::Event::Click, QStringLiteral("Command6"), [this](const shell::Input&) { close(); });
  // Enter handling for these two widgets goes through eventFilter below.
  RichTextBox26->installEventFilter(this);
  Command24->installEventFilter(this);
  onActivation([this] { activation(); });

  // Centred on the screen.
  if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  // A failed first read shows a warning, but the window still opens with an empty list.
  selflexwhere();
}

// Handlers are detached first so no control event reaches a half-torn-down window, then the worker
// is released.
frm_cjgl::~frm_cjgl() {
  detachHandlers();
  convertWorker_.reset();
}

// Looked up on every call rather than kept, so each step uses whatever connection is shared at
// that moment.
store::Database& frm_cjgl::db() { return store::sharedConnection(globals()); }

void frm_cjgl::failed(const QString& doing, const store::Error& e) {
  platform::showMessage(this, store::failureMessage(doing, globals().contentDbPath(), e.reason),
                        platform::MessageKind::Warning);
}

void frm_cjgl::closeEvent(QCloseEvent* e) {
  // (QDialog's own would reject, which closes again.)
  QWidget::closeEvent(e);
  // A refused close, or a callback already run, stops here.
  if (!e->isAccepted() || !closed_) return;
  // Once: the main window takes input again and shows what changed here.
  const auto closed = std::move(closed_);
  // The callback is moved out and cleared before it runs, so a second close event finds nothing to
  // call.
  closed_ = nullptr;
  closed();
}

void frm_cjgl::activation() {
  // When the group has no name, Text1 keeps whatever it showed before.
  if (const auto name = pluginGroupName(state().plugingroup)) Text1->setText(*name);
  Text1->setEnabled(false);
}

void frm_cjgl::selflexwhere() {
  // On failure the grid keeps its previous rows and column setup.
  try {
    model->setRows(pluginList(db(), manth_, state().plugingroup));
  } catch (const store::Error& e) {
    failed(QStringLiteral("读取插件记录"), e);
    return;
  }
  // Reapplied on every reload so that only the title column (0) shows, 3000 twips wide.
  for (int c = 0; c < model->columnCount(); ++c) MSHFlexGrid1->setColumnHidden(c, c != 0);
  MSHFlexGrid1->setColumnWidth(0, px(3000));
}

void frm_cjgl::listClick(int row) {
  // Rows outside the model are ignored. The code kept here survives reloads until remove() clears
  // it.
  if (row < 0 || row >= model->rowCount()) return;
  selectedcode = model->rows()[size_t(row)].xxbh;
}

void frm_cjgl::import() {
  if (converting_) return;
  const QString path = chooseFile ? chooseFile() : QString();
  // A cancelled dialog changes nothing.
  if (path.isEmpty()) return;
  // Files that need no text reading go straight to imported(). Others have their text read on the
  // worker, with the grid and the import button disabled meanwhile.
  if (!pluginTextImport(path)) return imported(path);
  MSHFlexGrid1->setEnabled(false);
  Command2->setEnabled(false);
  converting_ = true;
  setCursor(Qt::BusyCursor);
  // The reading takes a while: the content box says so meanwhile.
  const QString before = RichTextBox26->toPlainText();
  RichTextBox26->setPlainText(readingNotice());
  const QString program = converterProgram;
  auto done = [this, path, before](bool ok, const QString& text, const QString& error) {
    // Only the import button is re-enabled here. After a successful read the grid stays disabled
    // until cancel() runs.
    converting_ = false;
    unsetCursor();
    Command2->setEnabled(true);
    if (ok) {
      RichTextBox26->setPlainText(text);
      imported(path);
    } else {
      // Nothing was imported: the list is usable again, the content box
      // holds what it held.
      RichTextBox26->setPlainText(before);
      MSHFlexGrid1->setEnabled(true);
      platform::showMessage(this, store::failureMessage(QStringLiteral("读取文档"), path, error),
                            platform::MessageKind::Warning);
    }
    Q_EMIT converted();
  };
  // The text read is capped at kMaxContentChars characters, and done reports success or the error.
  platform::DocumentConverter::readTextOn(*convertWorker_, program, path, done, kMaxContentChars);
}

void frm_cjgl::imported(const QString& path) {
  RichTextBox26->show();
  // markpath and linkext come from the last import and are what save() stores alongside the boxes'
  // text.
  Text21->setText(titleFromPath(path));
  markpath = path;
  linkext = extensionOf(path);
  for (QWidget* w : {static_cast<QWidget*>(Command24), static_cast<QWidget*>(Command25),
                     static_cast<QWidget*>(Text21), static_cast<QWidget*>(RichTextBox26)})
    w->setEnabled(true);
}

void frm_cjgl::save() {
  if (converting_) return;
  // A title of blanks names nothing.
  if (Text21->text().trimmed().isEmpty()) {
    platform::showMessage(this, kNoTitle);
    return;
  }
  PluginCode saved;
  try {
    // The record takes the boxes' current text with the path and extension of the last import.
    saved = savePlugin(db(), manth_, state().plugingroup,
                       PluginRecord{Text21->text(), RichTextBox26->toPlainText(), markpath, linkext});
  } catch (const store::Error& e) {
    failed(QStringLiteral("保存插件记录"), e);
    return;
  }
  // An empty code means the save was refused. The reason is shown and the form is left as it is
  // for correction.
  if (saved.code.isEmpty()) {
    platform::showMessage(this, saved.reason, platform::MessageKind::Warning);
    return;
  }
  platform::showMessage(this, kSaved);
  Command24->setEnabled(false);
  selflexwhere();
  // After a successful save the list is reread, then cancel() clears the form and re-enables the
  // grid.
  cancel();
}

// Clears the boxes but not markpath or linkext, which are overwritten at the next import.
void frm_cjgl::cancel() {
  if (converting_) return;
  Text21->clear();
  RichTextBox26->clear();
  RichTextBox26->setEnabled(false);
  Command25->setEnabled(false);
  Command24->setEnabled(false);
  Command26->setEnabled(true);
  // The list is usable again after a document's import.
  MSHFlexGrid1->setEnabled(true);
}

void frm_cjgl::remove() {
  if (converting_) return;
  if (selectedcode.isEmpty()) {
    platform::showMessage(this, kNoSelection);
    return;
  }
  std::optional<qint64> row;
  try {
    // A row number comes back only for the user's own records. Any other code, such as a record
    // that came with Quorvix, gets nothing.
    row = userPluginRow(db(), manth_, selectedcode);
  } catch (const store::Error& e) {
    failed(QStringLiteral("读取插件记录"), e);
    return;
  }
  if (!row) {
    platform::showMessage(this, kNotUsers);
    return;
  }
  if (platform::ask(this, kDeleteQuestion, QStringLiteral("资源管理"), platform::Buttons::OkCancel) != platform::Answer::Ok)
    return;
  try {
    deletePlugin(db(), manth_, *row);
  } catch (const store::Error& e) {
    failed(QStringLiteral("删除插件记录"), e);
    return;
  }
  // The code is copied before clearing, because the record is gone and the reload must not keep
  // pointing at it; the signal still carries the deleted code.
  const QString deleted = selectedcode;
  selectedcode.clear();
  selflexwhere();
  Q_EMIT pluginDeleted(deleted);
}

bool frm_cjgl::eventFilter(QObject* o, QEvent* e) {
  // Enter never reaches these widgets. In the content box it moves the focus to 保存 (if enabled)
  // instead of inserting a line break, and on 保存 it clicks the button. So a first Enter in the
  // content box focuses the button and a second one saves.
  if ((o == RichTextBox26 || o == Command24) && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (o == Command24) Command24->click();
      else if (Command24->isEnabled()) Command24->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace personal
