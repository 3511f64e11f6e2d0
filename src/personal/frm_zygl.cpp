#include "personal/frm_zygl.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include "personal/treewidget.h"
#include "platform/converter.h"
#include "platform/geometry.h"
#include "platform/mediaview.h"
#include "platform/messages.h"
#include "platform/pageview.h"
#include "platform/plaintext.h"
#include "platform/privatecopy.h"
#include "platform/worker.h"
#include "store/failure.h"
#include "store/paths.h"

namespace personal {

using platform::px;

namespace {

const QStringList kStars = {QStringLiteral("*"), QStringLiteral("**"), QStringLiteral("***"), QStringLiteral("****"),
                            QStringLiteral("*****")};
const QString kEnterMessage = QStringLiteral(
    "本级分类没有下级分类，资源文档必须保存到该级分类的下级分类，可以通过 '新增'按钮建立该分类的下级分类！！");

const QString kNoBigCategory = QStringLiteral("请先选择大类，再用“新增”建立它的下级分类！");

// An import while modifying, and a modify's save that finds the content
// changed: a modify stores no content.
const QString kContentFixed = QStringLiteral("内容修改不了,如果要修改内容,请先删除本记录,然后再添加新记录!");

bool isDocument(const QString& ext) {
  return ext == QLatin1String("doc") || ext == QLatin1String("docx") || ext == QLatin1String("rtf") ||
         ext == QLatin1String("txt");
}

}  // namespace

void ListModel::setList(List list) {
  beginResetModel();
  list_ = std::move(list);
  endResetModel();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const QStringList& cells = list_.rows[size_t(index.row())].cells;
  return index.column() < cells.size() ? cells[index.column()] : QString();
}

QVariant ListModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole || o != Qt::Horizontal) return {};
  static const QStringList all = {"序号", "名字", "类型", "排序", "关键字", "说明", "xxbh", "mark", "bz", "jbbh", "jblb", "jblb"};
  return section < list_.headers.size() ? list_.headers[section] : all.value(section);
}

int ListModel::rowOf(const QString& xxbh) const {
  for (int i = 0; i < int(list_.rows.size()); ++i)
    if (list_.rows[size_t(i)].cells.value(kColCode).trimmed() == xxbh.trimmed()) return i;
  return -1;
}

int listColumnWidth(int column) {
  switch (column) {
    case kColName: return 1200;
    case kColType: return 500;
    case kColNumber: return 2000;
    case kColBig: return 300;
    default: return 0;
  }
}

int attentionOfIndex(int index) { return index >= 0 && index < 5 ? 5 - index : 0; }
int indexOfAttention(int number) { return number >= 1 && number <= 5 ? 5 - number : -1; }

namespace {

using shell::Kind;

// The controls in the order they stack (and take the focus). The grid, the
// text areas, the player and the group frame are of kinds the tables do not
// make: the window makes them between the parts of the tables.
constexpr shell::ControlSpec kHead[] = {
    {"Label1", -1, Kind::Text, "", "资源管理", true},
    {"Line1", -1, Kind::Line, "", "", true},
};
// After the grid.
constexpr shell::ControlSpec kBoxes[] = {
    {"Line2", -1, Kind::Line, "Frame3", "", true},
    {"Label8", -1, Kind::Text, "Frame3", "标题：", true},
    {"Text21", -1, Kind::Edit, "Frame3", "", true},
    {"Label5_1", -1, Kind::Text, "Frame3", "大  类：", true},
    {"Combo23", -1, Kind::Combo, "Frame3", "", true},
    {"Combo29", -1, Kind::Combo, "Frame3", "", false},
    {"Command2", -1, Kind::Button, "Frame3", "导入资源", true},
    {"Label4_1", -1, Kind::Text, "Frame3", "分类:", true},
    {"Text1", -1, Kind::Edit, "Frame3", "", true},
    {"Command3", -1, Kind::Button, "Frame3", "新增", true},
    {"Label4_0", -1, Kind::Text, "Frame3", "关注度:", true},
    {"Combo24", -1, Kind::Combo, "Frame3", "", true},
    {"Label5_2", -1, Kind::Text, "Frame3", "关键词:", true},
};
// After the keyword box.
constexpr shell::ControlSpec kContentHead[] = {
    {"Label5_0", -1, Kind::Text, "Frame3", "内容:", true},
    {"Label2", -1, Kind::Text, "Frame3",
     "(您可以直接填写资源,也可以到如拷贝资源到内容到内容框,如果是图文内容,请使用“导入资源”按钮导入数据", true},
    {"Command7", -1, Kind::Button, "Frame3", "试播", false},
};
// After the player.
constexpr shell::ControlSpec kPage[] = {
    {"WebBrowser25", -1, Kind::Web, "Frame3", "", true},
};
// After the content box: the picker lies above the keyword box and the
// viewers.
constexpr shell::ControlSpec kTail[] = {
    {"TreeView1", -1, Kind::Tree, "Frame3", "", false},
    {"Check1", -1, Kind::Check, "Frame3", "添加数据跟随", true},
    {"Command22", -1, Kind::Button, "Frame3", "修改", true},
    {"Command26", -1, Kind::Button, "Frame3", "删除", true},
    {"Command1", -1, Kind::Button, "Frame3", "浏览资源", true},
    {"Command4", -1, Kind::Button, "Frame3", "类别管理", true},
    // Two lines, as the button's height is made for: on one line the
    // caption is wider than the button.
    {"Command5", -1, Kind::Button, "Frame3", "批量导入\n数据", true},
    {"Command23", -1, Kind::Button, "Frame3", "添加", true},
    {"Command24", -1, Kind::Button, "Frame3", "保存", true},
    {"Command25", -1, Kind::Button, "Frame3", "取消", true},
    {"Command6", -1, Kind::Button, "Frame3", "退出", true},
};

// The lowest the category picker reaches in the frame (above the buttons).
constexpr int kPickerBottom = 6300;

constexpr shell::RectSpec kRects[] = {
    {"Label1", {5220, 165, 3210, 495}},
    {"Line1", {4770, 690, 2430, 30}},
    {"Frame3", {210, 735, 11805, 7155}},
    {"MSHFlexGrid1", {45, 270, 3270, 6045}},
    {"Line2", {3360, 270, 30, 6045}},
    {"Label8", {3675, 450, 700, 250}},
    {"Text21", {4380, 390, 3420, 300}},
    {"Label5_1", {8970, 405, 800, 250}},
    {"Combo23", {9765, 390, 1950, 300}},
    {"Combo29", {9885, -75, 1200, 300}},
    {"Command2", {7845, 375, 915, 315}},
    {"Label4_1", {3645, 840, 700, 250}},
    {"Text1", {4365, 810, 3435, 300}},
    {"Command3", {7815, 810, 915, 315}},
    {"Label4_0", {8955, 840, 800, 250}},
    {"Combo24", {9765, 810, 1950, 300}},
    {"Label5_2", {3645, 1290, 700, 250}},
    {"Text25", {4365, 1260, 7335, 630}},
    {"Label5_0", {3615, 2070, 600, 250}},
    {"Label2", {4185, 2085, 4905, 540}},
    {"Command7", {10185, 2100, 1485, 450}},
    {"WindowsMediaPlayer1", {3735, 2640, 7920, 3765}},
    {"WebBrowser25", {3630, 2625, 8025, 3825}},
    {"RichTextBox26", {3645, 2640, 8010, 3840}},
    {"TreeView1", {4380, 1110, 3420, 300}},
    {"Check1", {1815, 6330, 1470, 210}},
    {"Command22", {1455, 6600, 810, 420}},
    {"Command26", {2295, 6600, 810, 420}},
    {"Command1", {3555, 6495, 1035, 585}},
    {"Command4", {4590, 6495, 945, 585}},
    {"Command5", {5550, 6495, 945, 585}},
    {"Command23", {7245, 6615, 1110, 420}},
    {"Command24", {8355, 6615, 1110, 420}},
    {"Command25", {9450, 6615, 1065, 420}},
    {"Command6", {10515, 6615, 1065, 420}},
};

}  // namespace

frm_zygl::frm_zygl(shell::Services& s, std::function<void()> openBrowser, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      shell::Form(*this, s),
      openBrowser_(std::move(openBrowser)) {
  setObjectName(QStringLiteral("frm_zygl"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QStringLiteral("个人资源管理---资源管理"));
  setFixedSize(px(12120), px(8055));

  addRects(kRects);
  addControls(kHead);
  auto* frame3 = static_cast<QGroupBox*>(addControl(new QGroupBox(QStringLiteral("资源管理导入")), QStringLiteral("Frame3"), -1, this));
  MSHFlexGrid1 = static_cast<QTableView*>(addControl(new QTableView, QStringLiteral("MSHFlexGrid1"), -1, frame3));
  addControls(kBoxes);
  Text25 = static_cast<QTextEdit*>(addControl(new QTextEdit, QStringLiteral("Text25"), -1, frame3));
  addControls(kContentHead);
  WindowsMediaPlayer1 = static_cast<platform::MediaView*>(
      addControl(new platform::MediaView, QStringLiteral("WindowsMediaPlayer1"), -1, frame3));
  addControls(kPage);
  RichTextBox26 = static_cast<QTextEdit*>(addControl(new QTextEdit, QStringLiteral("RichTextBox26"), -1, frame3));
  addControls(kTail);

  Text21 = ctl<QLineEdit>(QStringLiteral("Text21"));
  Combo23 = ctl<QComboBox>(QStringLiteral("Combo23"));
  Combo29 = ctl<QComboBox>(QStringLiteral("Combo29"));
  Command2 = ctl<QPushButton>(QStringLiteral("Command2"));
  Text1 = ctl<QLineEdit>(QStringLiteral("Text1"));
  Command3 = ctl<QPushButton>(QStringLiteral("Command3"));
  Combo24 = ctl<QComboBox>(QStringLiteral("Combo24"));
  Command7 = ctl<QPushButton>(QStringLiteral("Command7"));
  WebBrowser25 = ctl<platform::PageView>(QStringLiteral("WebBrowser25"));
  TreeView1 = ctl<QTreeWidget>(QStringLiteral("TreeView1"));
  Check1 = ctl<QCheckBox>(QStringLiteral("Check1"));
  Command22 = ctl<QPushButton>(QStringLiteral("Command22"));
  Command26 = ctl<QPushButton>(QStringLiteral("Command26"));
  Command1 = ctl<QPushButton>(QStringLiteral("Command1"));
  Command4 = ctl<QPushButton>(QStringLiteral("Command4"));
  Command5 = ctl<QPushButton>(QStringLiteral("Command5"));
  Command23 = ctl<QPushButton>(QStringLiteral("Command23"));
  Command24 = ctl<QPushButton>(QStringLiteral("Command24"));
  Command25 = ctl<QPushButton>(QStringLiteral("Command25"));
  Command6 = ctl<QPushButton>(QStringLiteral("Command6"));

  ctl<QLabel>(QStringLiteral("Label1"))->setFont(platform::songFont(21.75, true));
  static_cast<QFrame*>(control(QStringLiteral("Line2")))->setFrameShape(QFrame::VLine);
  model = new ListModel(this);
  MSHFlexGrid1->setModel(model);
  MSHFlexGrid1->verticalHeader()->hide();
  MSHFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  MSHFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  MSHFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSHFlexGrid1->horizontalHeader()->setMinimumSectionSize(0);
  MSHFlexGrid1->setWordWrap(false);
  MSHFlexGrid1->verticalHeader()->setDefaultSectionSize(px(285));
  Text21->setMaxLength(80);
  Combo23->setInsertPolicy(QComboBox::NoInsert);
  Combo29->setEditable(false);
  Text1->setReadOnly(true);
  Text1->setMaxLength(80);
  Combo24->setEditable(false);
  Combo24->addItems(kStars);
  Text25->setAcceptRichText(false);
  ctl<QLabel>(QStringLiteral("Label2"))->setWordWrap(true);
  WindowsMediaPlayer1->showControls();
  RichTextBox26->setAcceptRichText(false);
  // A double click picks (or, on the root, is refused); it does not fold.
  TreeView1->setExpandsOnDoubleClick(false);
  Command5->setEnabled(false);
  const QString blue = QStringLiteral("background:rgb(192,192,255);");
  for (QWidget* w : {static_cast<QWidget*>(Text21), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Combo23),
                     static_cast<QWidget*>(Combo24), static_cast<QWidget*>(Text25)}) {
    w->setStyleSheet(blue);
    w->setEnabled(false);
  }
  for (QPushButton* b : {Command2, Command24, Command25}) b->setEnabled(false);

  perconn = openStore(s.globals());
  convertWorker_ = std::make_unique<platform::Worker>();
  chooseFile = [this] {
    return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("All Files (*.*)"), nullptr,
                                        QFileDialog::ReadOnly);
  };

  QObject::connect(MSHFlexGrid1, &QTableView::clicked, this, [this](const QModelIndex& i) { loadRow(i.row()); });
  QObject::connect(MSHFlexGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { loadRow(-1); });
  QObject::connect(Text21, &QLineEdit::textChanged, this, [this] { followFilter(); });
  QObject::connect(Combo23, &QComboBox::activated, this, [this] { combo23click(); });
  QObject::connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { pickByDoubleClick(); });
  on(shell::Event::Click, QStringLiteral("Check1"), [this](const shell::Input&) {
    if (!Check1->isChecked()) {
      try {
        showList(loadList(*perconn, ListQuery::Everything));
      } catch (const store::Error& e) {
        failed(QStringLiteral("读取个人资源"), e.file, e.reason);
      }
    }
  });
  on(shell::Event::Click, QStringLiteral("Command23"), [this](const shell::Input&) { startAdding(); });
  on(shell::Event::Click, QStringLiteral("Command25"), [this](const shell::Input&) { cancel(); });
  on(shell::Event::Click, QStringLiteral("Command22"), [this](const shell::Input&) { startModifying(); });
  on(shell::Event::Click, QStringLiteral("Command24"), [this](const shell::Input&) { save(); });
  on(shell::Event::Click, QStringLiteral("Command26"), [this](const shell::Input&) { deleteRow(); });
  on(shell::Event::Click, QStringLiteral("Command2"), [this](const shell::Input&) { import(); });
  on(shell::Event::Click, QStringLiteral("Command7"), [this](const shell::Input&) { preview(); });
  on(shell::Event::Click, QStringLiteral("Command6"), [this](const shell::Input&) { close(); });
  on(shell::Event::Click, QStringLiteral("Text1"), [this](const shell::Input&) { text1Click(); });
  on(shell::Event::DblClick, QStringLiteral("Text1"), [this](const shell::Input&) { TreeView1->hide(); });
  on(shell::Event::Click, QStringLiteral("Command1"), [this](const shell::Input&) {
    if (openBrowser_) openBrowser_();
    close();
  });
  // "新增": the editor adds a child of the chosen big category, this window
  // stays; "类别管理": the editor, and this window closes.
  on(shell::Event::Click, QStringLiteral("Command3"), [this](const shell::Input&) {
    int i = Combo23->currentIndex();
    if (i < 0) i = Combo23->findText(Combo23->currentText().trimmed());
    // Without a big category the editor would show some other category,
    // ready to be renamed: the user is told to choose one first.
    if (i < 0 || i >= Combo29->count()) {
      platform::showMessage(this, kNoBigCategory);
      Combo23->setFocus();
      return;
    }
    if (openEditor) openEditor(QStringLiteral("no"), Combo29->itemText(i));
  });
  on(shell::Event::Click, QStringLiteral("Command4"), [this](const shell::Input&) {
    if (openEditor) openEditor(QStringLiteral("yes"), {});
    close();
  });
  for (QWidget* w : {static_cast<QWidget*>(Text21), static_cast<QWidget*>(Combo23), static_cast<QWidget*>(Combo24),
                     static_cast<QWidget*>(Text25), static_cast<QWidget*>(RichTextBox26), static_cast<QWidget*>(TreeView1)})
    w->installEventFilter(this);
  onActivation([this] { activation(); });

  selflexwhere();
  // What a save cut short (the program ended meanwhile) left behind.
  const QStringList leftovers = removeStalePrivateFolders(globals().roots);
  platform::PrivateCopy::removeStale();
  if (!leftovers.isEmpty())
    QMetaObject::invokeMethod(this, [this, leftovers] { warn(leftovers.join(u'\n')); }, Qt::QueuedConnection);
}

frm_zygl::~frm_zygl() {
  detachHandlers();
  convertWorker_.reset();
}

void frm_zygl::closeEvent(QCloseEvent* e) {
  WindowsMediaPlayer1->stop();
  QDialog::closeEvent(e);
  if (e->isAccepted()) previewCopy_.reset();
}

void frm_zygl::keyPressEvent(QKeyEvent* e) {
  // Escape closes the window only while nothing is being added or modified:
  // what is typed or imported is not dropped by a key. 退出 and the close
  // box close it in every state.
  if (e->matches(QKeySequence::Cancel) && editing()) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void frm_zygl::failed(const QString& doing, const QString& file, const QString& reason) {
  platform::showMessage(this, store::failureMessage(doing, file, reason), platform::MessageKind::Warning);
}

void frm_zygl::warn(const QString& message) {
  platform::showMessage(this, message, platform::MessageKind::Warning);
}

void frm_zygl::setWork(Work w) {
  work_ = w;
  const bool on = w != Work::Idle;
  Command2->setEnabled(!on && !editstate.isEmpty() && Command22->isEnabled());
  if (on) setCursor(Qt::BusyCursor);
  else unsetCursor();
}

void frm_zygl::activation() {
  rowcategory.clear();
  // Emptied first: each activation lists every big category once. The box
  // keeps the text it shows.
  const QString shown = Combo23->currentText();
  Combo23->clear();
  Combo29->clear();
  try {
    for (const Category& c : bigCategories(*perconn)) {
      Combo23->addItem(c.type.trimmed());
      Combo29->addItem(c.numall.trimmed());
    }
  } catch (const store::Error& e) {
    failed(QStringLiteral("读取个人资源"), e.file, e.reason);
  }
  Combo23->setCurrentIndex(-1);
  Combo23->setEditText(shown);
}

void frm_zygl::showList(const List& l) {
  wholeList_ = false;
  model->setList(l);
  // The widths stay what the list loader set, through every reload.
  for (int c = 0; c < model->columnCount(); ++c) {
    const int w = listColumnWidth(c);
    MSHFlexGrid1->setColumnHidden(c, w == 0);
    if (w > 0) MSHFlexGrid1->setColumnWidth(c, px(w));
  }
}

void frm_zygl::selflexwhere() {
  try {
    showList(loadList(*perconn, ListQuery::All));
    wholeList_ = true;
  } catch (const store::Error& e) {
    failed(QStringLiteral("读取个人资源"), e.file, e.reason);
  }
}

void frm_zygl::followFilter() {
  if (!editing() || !Check1->isChecked()) return;
  try {
    showList(loadList(*perconn, ListQuery::Follow, Text21->text()));
  } catch (const store::Error& e) {
    failed(QStringLiteral("读取个人资源"), e.file, e.reason);
  }
}

void frm_zygl::loadRow(int row) {
  // The code of the row clicked, in whatever list was shown.
  const QString code = row >= 0 && row < model->rowCount() ? model->list().rows[size_t(row)].cells.value(kColCode) : QString();
  // The whole list first, unless the grid shows it already (this window is
  // the store's only writer while it is open).
  if (!wholeList_ || row < 0) selflexwhere();
  if (code.trimmed().isEmpty()) return;
  const int at = model->rowOf(code);
  if (at < 0) return;
  MSHFlexGrid1->selectRow(at);
  std::optional<Resource> r;
  try {
    r = resourceByCode(*perconn, code);
  } catch (const store::Error& e) {
    failed(QStringLiteral("读取个人资源"), e.file, e.reason);
    return;
  }
  if (!r) return;
  Text21->blockSignals(true);
  Text21->setText(r->name);
  Text21->blockSignals(false);
  Text1->setText(r->pertype);
  bool ok = false;
  const int number = r->number.toInt(&ok);
  if (const int i = indexOfAttention(number); ok && i >= 0) Combo24->setCurrentIndex(i);
  if (ok) attention = number;
  Combo23->setEditText(r->jbmc);
  Text25->setPlainText(r->option);
  RichTextBox26->setPlainText(r->mark);
  rowcategory = r->pertype;
  rowcode = r->xxbh;
  Command22->setEnabled(true);
  Command26->setEnabled(true);
  showStored(r->jblb, r->bz);
}

QString frm_zygl::shownViewer() const {
  if (!RichTextBox26->isHidden()) return QStringLiteral("rich");
  if (!WebBrowser25->isHidden()) return QStringLiteral("web");
  if (!WindowsMediaPlayer1->isHidden()) return QStringLiteral("player");
  return {};
}

void frm_zygl::showOnly(QWidget* v) {
  for (QWidget* w : {static_cast<QWidget*>(RichTextBox26), static_cast<QWidget*>(WebBrowser25),
                     static_cast<QWidget*>(WindowsMediaPlayer1)})
    if (w != v) w->hide();
  if (v != WindowsMediaPlayer1) WindowsMediaPlayer1->stop();
  if (v) v->show();
  TreeView1->raise();
}

void frm_zygl::showStored(const QString& jblb, const QString& bz) {
  const QString path = storedFile(globals().roots, bz).value_or(QString());
  // A picture being imported no longer shows.
  previewCopy_.reset();
  const QString kind = jblb.trimmed();
  const QChar last = kind.isEmpty() ? QChar() : kind.back();
  if (last == u'1') {
    if (isDocument(extensionOf(bz))) {
      // A Word document shows its text (the content box holds it already).
      showOnly(RichTextBox26);
      return;
    }
    WebBrowser25->navigate(path);
    showOnly(WebBrowser25);
  } else if (last == u'2' || last == u'3') {
    showOnly(WindowsMediaPlayer1);
    if (!WindowsMediaPlayer1->play(path)) {
      RichTextBox26->setPlainText(WindowsMediaPlayer1->error());
      showOnly(RichTextBox26);
    }
  } else {
    WebBrowser25->navigate(path);
    RichTextBox26->setPlainText(QDir::toNativeSeparators(path));
    showOnly(RichTextBox26);
  }
}

void frm_zygl::startAdding() {
  if (converting()) return;
  attention = 1;
  // A pick of an earlier edit never files this one, and the row loaded
  // before is no longer shown: "修改" and "删除" wait for a new click.
  pickedcode.clear();
  rowcode.clear();
  rowcategory.clear();
  editstate = QStringLiteral("添加");
  filemode = QStringLiteral("00");
  Text21->clear();
  Text25->clear();
  Text1->clear();
  RichTextBox26->clear();
  Combo24->setCurrentIndex(0);
  for (QWidget* w : {static_cast<QWidget*>(Text21), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Combo23),
                     static_cast<QWidget*>(Combo24), static_cast<QWidget*>(Text25), static_cast<QWidget*>(RichTextBox26)})
    w->setEnabled(true);
  if (Combo23->count() > 0) {
    Combo23->setCurrentIndex(0);
    combo23click();
  }
  for (QPushButton* b : {Command25, Command24, Command22, Command3, Command2, Command26}) b->setEnabled(true);
  Text21->setFocus();
  MSHFlexGrid1->setEnabled(false);
  showOnly(RichTextBox26);
  Command23->setEnabled(false);
  Command7->hide();
}

void frm_zygl::cancel() {
  if (converting()) return;
  Text21->clear();
  for (QWidget* w : {static_cast<QWidget*>(Text21), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Combo23),
                     static_cast<QWidget*>(Combo24)})
    w->setEnabled(false);
  Text25->clear();
  Combo23->setEditText(QString());
  TreeView1->hide();
  Text25->setEnabled(false);
  RichTextBox26->hide();
  RichTextBox26->setEnabled(false);
  RichTextBox26->clear();
  for (QPushButton* b : {Command25, Command24, Command2, Command3}) b->setEnabled(false);
  Command23->setEnabled(true);
  Command26->setEnabled(true);
  Command7->hide();
  if (Check1->isChecked()) {
    selflexwhere();
    Command23->setFocus();
  }
  // The list is usable again after every cancel.
  MSHFlexGrid1->setEnabled(true);
  MSHFlexGrid1->show();
  editstate.clear();
  filemode = QStringLiteral("00");
}

void frm_zygl::combo23click() {
  TreeView1->clear();
  const int i = Combo23->currentIndex();
  if (i < 0 || i >= Combo29->count()) {
    TreeView1->hide();
    return;
  }
  const QString code = Combo29->itemText(i);
  store::Tree t;
  try {
    t = fill(*perconn, Filler::Picker, QStringLiteral("%"), code).tree;
  } catch (const store::Error& e) {
    failed(QStringLiteral("读取个人资源"), e.file, e.reason);
    return;
  }
  if (t.nodes.size() < 2) {
    TreeView1->hide();
    return;
  }
  for (store::Node& n : t.nodes) n.expanded = true;
  fillTreeWidget(*TreeView1, t);
  TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
  // At its place, as high as its rows (its table height each, or the
  // font's row when taller) with its frame, down to the buttons at most.
  const shell::TwipRect place = layout().r(QStringLiteral("TreeView1"));
  const int row = std::max(px(place.height), TreeView1->sizeHintForRow(0));
  const int height =
      std::min<int>(int(t.nodes.size()) * row + 2 * TreeView1->frameWidth(), px(kPickerBottom - place.top));
  TreeView1->setGeometry(px(place.left), px(place.top), px(place.width), height);
  TreeView1->show();
  TreeView1->raise();
  Combo29->setCurrentIndex(i);
  // The big category's folder, named by a category of the list with a
  // name that is safe as a folder name.
  const QString name = Combo23->itemText(i).trimmed();
  if (!name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String("..") &&
      name != QLatin1String("."))
    if (const auto folder = store::safeJoin(personalFolder(globals().roots), name)) QDir().mkpath(*folder);
}

void frm_zygl::pickByDoubleClick() {
  QTreeWidgetItem* item = TreeView1->currentItem();
  if (!item) return;
  Text1->setText(item->text(0));
  pickedcode = item->data(0, shell::kNodeKeyRole).toString().mid(1);
  // The root is the big category the picker shows (Combo29's entry can be
  // another one after an activation refilled the lists).
  if (!item->parent()) {
    platform::showMessage(this, QStringLiteral("请选择下级分类！！"));
    return;
  }
  TreeView1->hide();
}

void frm_zygl::pickByKey() {
  QTreeWidgetItem* item = TreeView1->currentItem();
  if (!item) return;
  if (item->data(0, shell::kNodeKeyRole).toString().size() < 8) item = item->childCount() > 0 ? item->child(0) : nullptr;
  if (!item) return;
  Text1->setText(item->text(0));
  pickedcode = item->data(0, shell::kNodeKeyRole).toString().mid(1);
  TreeView1->hide();
  Combo24->setFocus();
}

void frm_zygl::combo23Enter() {
  if (!TreeView1->isHidden()) TreeView1->setFocus();
  QTreeWidgetItem* item = TreeView1->currentItem();
  if (!item) {
    platform::showMessage(this, kEnterMessage);
    return;
  }
  if (item->data(0, shell::kNodeKeyRole).toString().size() < 8) {
    if (item->childCount() != 1) return;
    item = item->child(0);
    TreeView1->setCurrentItem(item);
  }
  // The category named is also the one the save files under.
  Text1->setText(item->text(0));
  pickedcode = item->data(0, shell::kNodeKeyRole).toString().mid(1);
  if (TreeView1->isHidden()) {
    platform::showMessage(this, kEnterMessage);
    return;
  }
  TreeView1->setFocus();
}

void frm_zygl::combo23LostFocus() {
  if (!Combo23->currentText().isEmpty()) return;
  const platform::Answer a = platform::ask(this, QStringLiteral("必须添加类别信息"), QStringLiteral("资源管理"),
                                           platform::Buttons::OkCancel, platform::MessageKind::Information);
  Combo23->setEditText(QStringLiteral("技术文档"));
  if (a == platform::Answer::Ok) Combo23->setFocus();
}

void frm_zygl::text1Click() {
  if (TreeView1->topLevelItemCount() == 0 ||
      (TreeView1->topLevelItemCount() == 1 && TreeView1->topLevelItem(0)->childCount() == 0)) {
    platform::showMessage(this, QStringLiteral("本级分类没有下级分类，要想保存文档到该级分类，须建立该分类的下级分类！！"));
    Text1->clear();
  }
}

bool frm_zygl::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusOut && o == Combo23) {
    // Only a move of the focus inside the window: a message box, a file
    // dialog or the list's own pop-up is no leaving.
    const auto reason = static_cast<QFocusEvent*>(e)->reason();
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) &&
        Combo23->isEnabled())
      combo23LostFocus();
    return false;
  }
  if (e->type() == QEvent::FocusOut && o == Combo24) {
    const int i = kStars.indexOf(Combo24->currentText());
    if (i >= 0) attention = attentionOfIndex(i);
    return false;
  }
  if (e->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(e)->key();
  if (o == TreeView1) {
    pickByKey();
    return true;
  }
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter, up = key == Qt::Key_Up;
  if (!enter && !up) return false;
  auto focus = [](QWidget* w) {
    if (w->isEnabled() && w->isVisible()) w->setFocus();
  };
  if (o == Text21 && enter) focus(Combo23);
  else if (o == Combo23 && enter) combo23Enter();
  else if (o == Combo23 && up) focus(Text21);
  else if (o == Combo24 && enter) focus(Text25);
  else if (o == Combo24 && up) focus(Combo23);
  else if (o == Text25 && enter) focus(RichTextBox26);
  else if (o == Text25 && up) focus(Combo24);
  else if (o == RichTextBox26 && enter) focus(Command24);
  else if (o == RichTextBox26 && up) focus(Text25);
  else return false;
  return true;
}

void frm_zygl::import() {
  if (converting()) return;
  if (!Command22->isEnabled()) {
    platform::showMessage(this, kContentFixed);
    return;
  }
  const QString path = chooseFile ? chooseFile() : QString();
  // A cancelled dialog changes nothing: the last import still counts.
  if (path.isEmpty()) return;
  importpath = path;
  const QString c = ressavehow(extensionOf(path));
  if (c == QLatin1String("1")) {
    filemode = QStringLiteral("01");
    MSHFlexGrid1->setEnabled(false);
    RichTextBox26->setPlainText(readingNotice());
    showOnly(RichTextBox26);
    setWork(Work::Reading);
    platform::DocumentConverter::readTextOn(
        *convertWorker_, converterProgram, path, [this, path](bool ok, const QString& text, const QString& error) {
          setWork(Work::Idle);
          if (importpath == path) {
            if (ok) {
              RichTextBox26->setPlainText(text);
            } else {
              // The save must not convert what could not be read.
              RichTextBox26->clear();
              filemode = QStringLiteral("00");
              failed(QStringLiteral("读取文档"), path, error);
            }
          }
          Q_EMIT converted();
        },
        kMaxContentChars);
  } else {
    filemode = QStringLiteral("11");
    if (c == QLatin1String("2")) {
      showPrivately(path);
      showOnly(WebBrowser25);
    } else if (c == QLatin1String("3")) {
      RichTextBox26->setPlainText(QDir::toNativeSeparators(path));
      showOnly(WindowsMediaPlayer1);
    } else {
      showOnly(RichTextBox26);
    }
    Command7->show();
  }
  Text21->setText(titleFromPath(path));
  Text21->setFocus();
}

void frm_zygl::preview() {
  if (importpath.isEmpty()) return;
  previewOf(importpath, false);
}

void frm_zygl::previewOf(const QString& file, bool stored) {
  const QString c = ressavehow(extensionOf(importpath));
  if (c == QLatin1String("2")) {
    // The stored copy lies in the program's folder; the file being imported
    // shows from a private copy, never from the user's folder.
    if (stored) {
      WebBrowser25->navigate(file);
      previewCopy_.reset();
    } else {
      showPrivately(file);
    }
  } else if (c == QLatin1String("3")) {
    showOnly(WindowsMediaPlayer1);
    if (!WindowsMediaPlayer1->play(file)) {
      RichTextBox26->setPlainText(WindowsMediaPlayer1->error());
      showOnly(RichTextBox26);
    }
  } else if (c == QLatin1String("4") || c == QLatin1String("5")) {
    // The browser stays hidden for these: it loads nothing (a page of the
    // user's folder would read its neighbours). The box names the file.
    RichTextBox26->setPlainText(QDir::toNativeSeparators(importpath));
    showOnly(RichTextBox26);
  }
}

void frm_zygl::showPrivately(const QString& file) {
  QString why;
  std::unique_ptr<platform::PrivateCopy> copy = platform::PrivateCopy::make(file, &why);
  if (!copy) {
    WebBrowser25->navigate(QStringLiteral("about:blank"));
    previewCopy_.reset();
    warn(why);
    return;
  }
  WebBrowser25->navigate(copy->path());
  // The copy shown before goes.
  previewCopy_ = std::move(copy);
}

EditRequest frm_zygl::request() const {
  EditRequest r;
  r.title = Text21->text();
  r.category = Text1->text();
  r.pickedcode = pickedcode;
  r.big = Combo23->currentText();
  r.attention = attention;
  r.keywords = Text25->toPlainText();
  r.content = RichTextBox26->toPlainText();
  r.filemode = filemode;
  r.importpath = importpath;
  return r;
}

void frm_zygl::startModifying() {
  if (converting()) return;
  if (rowcode.isEmpty()) {
    platform::showMessage(this, QStringLiteral("请在表格中选择要修改的记录,然后单击“修改”按钮!!!"));
    return;
  }
  editstate = QStringLiteral("修改");
  // Only a category picked during this edit moves the resource.
  pickedcode.clear();
  for (QPushButton* b : {Command25, Command24, Command3, Command2}) b->setEnabled(true);
  for (QPushButton* b : {Command23, Command22, Command26}) b->setEnabled(false);
  Combo24->setEnabled(true);
  Text25->setEnabled(true);
  RichTextBox26->setEnabled(true);
  RichTextBox26->show();
  RichTextBox26->raise();
  TreeView1->raise();
  // The picker ("新增", then the editor's "关闭") offers the categories of
  // the resource's own big category.
  const QString big = Combo23->currentText().trimmed();
  if (const int i = Combo23->findText(big); i >= 0 && Combo23->currentIndex() != i) {
    Combo23->setCurrentIndex(i);
    Combo29->setCurrentIndex(i);
  }
  Combo24->setFocus();
  MSHFlexGrid1->hide();
  filemode = QStringLiteral("00");
  contentAtModify_ = RichTextBox26->toPlainText();
}

void frm_zygl::save() {
  // The text read is what a document's save stores: the click waits for it,
  // and says so.
  if (work_ == Work::Reading) return platform::showMessage(this, saveWhileReadingNotice());
  if (converting() || editstate.isEmpty()) return;
  if (Text1->text().isEmpty() || Text21->text().isEmpty()) {
    platform::showMessage(this, QStringLiteral("必须输入类别数据,请输入后保存!!"));
    return;
  }
  // The attention stored is the one the box shows.
  if (const int i = kStars.indexOf(Combo24->currentText()); i >= 0) attention = attentionOfIndex(i);
  const EditRequest r = request();
  const store::Roots& roots = globals().roots;
  if (editstate == QStringLiteral("修改")) {
    // The content box is open while modifying, but a modify stores no
    // content: a change typed there is not dropped without a word.
    if (RichTextBox26->toPlainText() != contentAtModify_) platform::showMessage(this, kContentFixed);
    Outcome o;
    try {
      o = modifyResource(*perconn, roots, rowcode, r, stepCheck);
    } catch (const store::Error& e) {
      o.message = store::failureMessage(QStringLiteral("保存资源"), e);
    }
    if (!o.ok) {
      if (!o.message.isEmpty()) warn(o.message);
      return;
    }
    if (!o.message.isEmpty()) warn(o.message);
    if (!o.code.isEmpty()) {
      rowcode = o.code;
      rowcategory = r.category;
    }
    commonEnd();
    return;
  }
  Planned p;
  try {
    p = planAdd(*perconn, roots, r);
  } catch (const store::Error& e) {
    p.refusal.message = store::failureMessage(QStringLiteral("保存资源"), e);
  }
  if (!p.plan) {
    if (!p.refusal.message.isEmpty()) {
      if (p.refusal.duplicateTitle) platform::showMessage(this, p.refusal.message);
      else warn(p.refusal.message);
    }
    if (p.refusal.duplicateTitle) Text21->setFocus();
    return;
  }
  if (p.plan->make == AddPlan::Make::Page) {
    // Typed content: a page of the box's text, written at once.
    Staged staged = stageAdd(roots, *p.plan, r, platform::DocumentConverter(converterProgram));
    finishAdd(*p.plan, r, staged);
    return;
  }
  stageOnWorker(*p.plan, r);
}

void frm_zygl::stageOnWorker(const AddPlan& plan, const EditRequest& r) {
  // A conversion, or a copy of a file of any size: on the worker, with a
  // word and a cancel. Clicks on the buttons wait for it.
  setWork(Work::Saving);
  if (!saving_) {
    saving_ = platform::makeProgressWindow(this);
    QObject::connect(saving_, &QProgressDialog::canceled, this, [this] { cancelSave(); });
  }
  platform::startProgress(saving_, QStringLiteral("正在保存 ") + QDir::toNativeSeparators(r.importpath));
  convertWorker_->submit(
      [this, plan, r, roots = globals().roots, program = converterProgram, check = stepCheck](platform::Worker::Ticket& t) {
        platform::ProgressSteps steps;
        StageProgress progress;
        progress.copied = [&](qint64 done, qint64 all) {
          if (steps.due(done, all)) t.post([this, done, all] { platform::showProgress(saving_, done, all); });
        };
        // The converter tells nothing of how far it is: the bar shows it busy.
        progress.converting = [&t, this, file = r.importpath] {
          t.post([this, file] {
            platform::startProgress(saving_, QStringLiteral("正在转换 ") + QDir::toNativeSeparators(file));
          });
        };
        const Staged staged =
            stageAdd(roots, plan, r, platform::DocumentConverter(program), [&t] { return t.stale(); }, progress, check);
        // Cancelled: the private folder goes with staged, nothing is stored.
        if (t.stale()) return;
        t.post([this, plan, r, staged] {
          endSaveProgress();
          Staged s = staged;
          finishAdd(plan, r, s);
          Q_EMIT converted();
        });
      },
      [this](const platform::Worker::Failure& f) {
        endSaveProgress();
        failed(QStringLiteral("保存资源"), f.file.isEmpty() ? importpath : f.file, f.reason);
        Q_EMIT converted();
      });
}

void frm_zygl::endSaveProgress() {
  setWork(Work::Idle);
  platform::endProgress(saving_);
}

void frm_zygl::cancelSave() {
  if (!converting()) return;
  // The job sees its request superseded: the copy or the converter stops
  // and its private folder goes; what it would post is dropped. The edit
  // goes on.
  convertWorker_->cancel();
  endSaveProgress();
  Q_EMIT converted();
}

void frm_zygl::finishAdd(const AddPlan& plan, const EditRequest& r, Staged& staged) {
  Outcome o;
  try {
    o = commitAdd(*perconn, globals().roots, plan, r, staged, stepCheck);
  } catch (const store::Error& e) {
    o.message = store::failureMessage(QStringLiteral("保存资源"), e);
  }
  staged.dir.reset();
  if (!o.ok) {
    // Nothing stored: the edit goes on.
    warn(o.message);
    return;
  }
  platform::showMessage(this, QStringLiteral("保存成功!!"));
  // The file just stored, previewed from its stored copy (typed content has
  // none).
  if (r.filemode == QLatin1String("11")) previewOf(plan.bigFolder + u'/' + plan.storedName, true);
  commonEnd();
}

void frm_zygl::commonEnd() {
  Text21->clear();
  Text25->clear();
  for (QWidget* w : {static_cast<QWidget*>(Text21), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Combo23),
                     static_cast<QWidget*>(Combo24), static_cast<QWidget*>(Text25)})
    w->setEnabled(false);
  RichTextBox26->hide();
  RichTextBox26->setEnabled(false);
  RichTextBox26->clear();
  TreeView1->hide();
  for (QPushButton* b : {Command25, Command24, Command22, Command2, Command3}) b->setEnabled(false);
  Command23->setEnabled(true);
  Command26->setEnabled(true);
  Command7->hide();
  selflexwhere();
  // The list shows the resource stored, ready for the next click.
  MSHFlexGrid1->setEnabled(true);
  MSHFlexGrid1->show();
  Command23->setFocus();
  editstate.clear();
  filemode = QStringLiteral("00");
}

void frm_zygl::deleteRow() {
  if (converting()) return;
  if (rowcode.isEmpty()) {
    platform::showMessage(this, QStringLiteral("请在表格中选择要删除的数据!!!"));
    return;
  }
  const DeleteTarget t = findForDelete(*perconn, rowcode);
  if (!t.row) {
    if (!t.refusal.message.isEmpty()) warn(t.refusal.message);
    return;
  }
  // The question names the resource it deletes.
  if (platform::ask(this,
                    QStringLiteral("删除该条数据将会将该条数据关联的所有资源信息删除，确认删除该条数据吗?") +
                        QStringLiteral("\n\n") + t.row->name.trimmed(),
                    QStringLiteral("资源管理"), platform::Buttons::OkCancel) != platform::Answer::Ok)
    return;
  // The viewers let go of the file first.
  WindowsMediaPlayer1->stop();
  Outcome o;
  try {
    o = deleteResource(*perconn, globals().roots, *t.row, stepCheck);
  } catch (const store::Error& e) {
    o.message = store::failureMessage(QStringLiteral("删除资源"), e);
  }
  if (!o.ok) {
    // The row and its files stay.
    warn(o.message);
    return;
  }
  // The deleted resource no longer shows.
  WebBrowser25->hide();
  WindowsMediaPlayer1->hide();
  selflexwhere();
  if (!o.message.isEmpty()) warn(o.message);
  rowcode.clear();
  cancel();
}

}  // namespace personal
