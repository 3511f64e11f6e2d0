#include "personal/frm_browser.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QStorageInfo>
#include <QTemporaryDir>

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
#include "store/guard.h"
#include "store/paths.h"

namespace personal {

using platform::px;
using platform::twipsRect;

namespace {

constexpr int kBarWidth = 135;
constexpr int kCheckWidth = 1230;
constexpr int kButtonWidth = 1155;
// The copy button and the destination box, from the copy button's left to
// the box's right (twips, as designed).
constexpr int kCopyLeft = 5595, kCopyRight = 6810 + 2805;
const QString kSubFolder = QStringLiteral("个人资源管理");
// A copy-out's private folder beside its target, while the copy is made.
const QString kStagePrefix = QStringLiteral(".lumtrace-copy-");
// The temporary folder where a document copied out is converted.
const QString kConvertedPrefix = QString::fromLatin1(frm_browser::kConvertedFolderPrefix);

QRect rectOf(const shell::TwipRect& r) { return twipsRect(r.left, r.top, r.width, r.height); }

}  // namespace

BrowserLayout browserLayout(int width, int height, int treeWidth) {
  BrowserLayout l;
  const int comboTop = 100, comboHeight = 300, treeLeft = 75;
  const int treeTop = comboHeight + comboTop + 50;
  const int treeHeight = std::max(0, height - comboTop - comboHeight - 1000);
  const int barLeft = treeWidth + treeLeft + 50;
  const int webLeft = kBarWidth + barLeft + 50;
  const int webWidth = std::max(0, width - barLeft - kBarWidth - 250);
  const int webHeight = treeHeight + 200;
  l.combo1 = {treeLeft, comboTop, treeWidth, comboHeight};
  l.tree = {treeLeft, treeTop, treeWidth, treeHeight};
  l.check1 = {std::max(0, barLeft - kCheckWidth), treeHeight + treeTop + 30, kCheckWidth, 375};
  l.splitter = {barLeft, 0, kBarWidth, height};
  l.web = {webLeft, treeTop, webWidth, webHeight};
  l.player = l.web;
  l.rich = l.web;
  // The buttons follow the viewers' left edge, the manager's button ending
  // where the copy button begins when the bar stands where it was designed.
  // Further right it would lie under the copy controls, which stay where
  // they were designed: it stands after them, within the window.
  l.command1 = {webLeft - 40, comboTop + 20, kButtonWidth, 375};
  int left = webLeft - 40 + kButtonWidth + 30;
  if (left + kButtonWidth > kCopyLeft) left = std::max(left, kCopyRight + 60);
  if (left + kButtonWidth > width - 60) left = std::max(0, width - 60 - kButtonWidth);
  if (left + kButtonWidth > kCopyLeft && left < kCopyRight) left = std::max(0, kCopyLeft - kButtonWidth);
  l.command2 = {left, comboTop + 20, kButtonWidth, 375};
  return l;
}

std::optional<int> movebutton(int width, int barLeft, int barWidth, int treeLeft) {
  const int w = width - barLeft - barWidth - 250;
  if (w > 1000 && width - 1000 > w) return std::max(0, barLeft - treeLeft - 50);
  return std::nullopt;
}

QString safeFileName(const QString& title) {
  QString s;
  for (const QChar c : title.trimmed()) {
    if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) s += u'_';
    else s += c;
  }
  while (s.startsWith(u'.')) s.remove(0, 1);
  s = s.left(120).trimmed();
  return s.isEmpty() ? QStringLiteral("资源") : s;
}

CopyPlan copyPlan(const Resource& r, const QString& destination) {
  const QString kind = r.jblb.trimmed();
  const QString name = safeFileName(r.name);
  if (kind == QLatin1String("1")) return {CopyPlan::Way::Convert, QDir(destination).filePath(name + QStringLiteral(".doc"))};
  static const QStringList copied = {"2", "3", "4", "5", "6", "11", "21"};
  if (!copied.contains(kind)) return {};
  const QString ext = extensionOf(r.bz);
  return {CopyPlan::Way::Copy,
          QDir(destination).filePath(kSubFolder + u'/' + name + (ext.isEmpty() ? QString() : u'.' + ext))};
}

namespace {

using shell::Kind;

// The controls in the order they stack and take the focus. The content box,
// the player and the folder tree are of kinds the tables do not make: the
// window makes them between the parts of the tables. The panes' places
// follow the window's size (browserLayout).
constexpr shell::ControlSpec kControls[] = {
    {"Combo1", -1, Kind::Combo, "", "", true},
    {"Combo2", -1, Kind::Combo, "", "", false},
    {"TreeView1", -1, Kind::Tree, "", "", true},
    {"Check1", -1, Kind::Check, "", "细分类显示", true},
    {"Label1", -1, Kind::Text, "", "搜索", true},
    {"Text1", -1, Kind::Edit, "", "", true},
    {"Command3", -1, Kind::Button, "", "", true},
    {"Command1", -1, Kind::Button, "", "全屏播放", false},
    {"Command2", -1, Kind::Button, "", "资源管理", true},
    {"Command4", -1, Kind::Button, "", "文件拷贝", true},
    {"Text2", -1, Kind::Edit, "", "请选择拷贝路径", true},
    {"WebBrowser25", -1, Kind::Web, "", "", true},
};
// After the player.
constexpr shell::ControlSpec kDrives[] = {
    {"Drive1", -1, Kind::Combo, "", "", false},
};

constexpr shell::RectSpec kRects[] = {
    {"Label1", {105, 8085, 390, 270}},
    {"Text1", {510, 8040, 975, 285}},
    {"Command4", {5595, 120, 1155, 375}},
    {"Text2", {6810, 150, 2805, 285}},
    {"Drive1", {6795, 495, 2850, 300}},
    {"Dir1", {6795, 825, 2835, 5550}},
};

}  // namespace

frm_browser::frm_browser(shell::Services& s, std::function<void()> openManager, QWidget* parent)
    : QDialog(parent, Qt::Window), shell::Form(*this, s), openManager_(std::move(openManager)) {
  setObjectName(QStringLiteral("frm_browser"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QStringLiteral("个人资源管理---浏览查询"));
  resize(px(11220), px(8415));

  addRects(kRects);
  addControls(kControls);
  RichTextBox26 = static_cast<QTextEdit*>(addControl(new QTextEdit, QStringLiteral("RichTextBox26"), -1, this));
  WindowsMediaPlayer1 = static_cast<platform::MediaView*>(
      addControl(new platform::MediaView, QStringLiteral("WindowsMediaPlayer1"), -1, this));
  addControls(kDrives);
  Dir1 = static_cast<QTreeView*>(addControl(new QTreeView, QStringLiteral("Dir1"), -1, this));
  Combo1 = ctl<QComboBox>(QStringLiteral("Combo1"));
  Combo2 = ctl<QComboBox>(QStringLiteral("Combo2"));
  TreeView1 = ctl<QTreeWidget>(QStringLiteral("TreeView1"));
  Check1 = ctl<QCheckBox>(QStringLiteral("Check1"));
  Text1 = ctl<QLineEdit>(QStringLiteral("Text1"));
  Command3 = ctl<QPushButton>(QStringLiteral("Command3"));
  Command1 = ctl<QPushButton>(QStringLiteral("Command1"));
  Command2 = ctl<QPushButton>(QStringLiteral("Command2"));
  Command4 = ctl<QPushButton>(QStringLiteral("Command4"));
  Text2 = ctl<QLineEdit>(QStringLiteral("Text2"));
  WebBrowser25 = ctl<platform::PageView>(QStringLiteral("WebBrowser25"));
  Drive1 = ctl<QComboBox>(QStringLiteral("Drive1"));

  // Entries are chosen from the lists only.
  for (QComboBox* c : {Combo1, Combo2, Drive1}) c->setEditable(false);
  Command3->setCursor(Qt::SplitHCursor);
  Command3->setStyleSheet(QStringLiteral("QPushButton{background:#B8C4D8; border:none;}"));
  Command4->setEnabled(false);
  Text2->setEnabled(false);
  RichTextBox26->setAcceptRichText(false);
  WindowsMediaPlayer1->showControls();
  Dir1->setStyleSheet(QStringLiteral("QTreeView{background:rgb(192,192,255);}"));
  Dir1->setHeaderHidden(true);
  Dir1->hide();
  // The folder tree reads a folder when it is opened, off the window's
  // thread: a folder of many entries opens at once.
  folders_ = new QFileSystemModel(this);
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  Dir1->setModel(folders_);
  for (int c = 1; c < folders_->columnCount(); ++c) Dir1->hideColumn(c);

  db_ = openStore(s.globals());
  const QString path = store::joinPath(s.globals().roots.programFolder, store::personalDbRel);
  const QString password = s.globals().config.requirePassword(QStringLiteral("content"));
  searchWorker_ = std::make_unique<platform::Worker>([path, password] {
    auto db = store::Database::open(path, password);
    store::registerTokenizer(*db);
    return db;
  });
  convertWorker_ = std::make_unique<platform::Worker>();
  copyWorker_ = std::make_unique<platform::Worker>();
  store::registerTokenizer(*db_);

  on(shell::Event::Click, QStringLiteral("Combo1"), [this](const shell::Input&) { categoryChoice(); });
  on(shell::Event::Click, QStringLiteral("Check1"), [this](const shell::Input&) { detailSwitch(); });
  on(shell::Event::NodeClick, QStringLiteral("TreeView1"), [this](const shell::Input& in) { showResource(in.text); });
  on(shell::Event::Click, QStringLiteral("Command4"), [this](const shell::Input&) { copyOut(); });
  on(shell::Event::Click, QStringLiteral("Text2"), [this](const shell::Input&) { Text2_Click(); });
  on(shell::Event::Click, QStringLiteral("Command2"), [this](const shell::Input&) {
    if (openManager_) openManager_();
    close();
  });
  // The pointer's place across the window when the bar is pressed and
  // released (the bar itself moves only on release).
  on(shell::Event::MouseDown, QStringLiteral("Command3"), [this](const shell::Input& in) {
    downx_ = Command3->x() + in.pos.x();
  });
  on(shell::Event::MouseUp, QStringLiteral("Command3"), [this](const shell::Input& in) {
    Command3_Up(Command3->x() + in.pos.x());
  });
  QObject::connect(Text1, &QLineEdit::textChanged, this, [this] { liveSearch(); });
  QObject::connect(Text2, &QLineEdit::textChanged, this, [this](const QString& t) { copypath = t; });
  QObject::connect(Drive1, &QComboBox::activated, this, [this] { Drive1_Change(); });
  QObject::connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                   [this](const QModelIndex& i) {
                     if (i.isValid()) Text2->setText(folders_->filePath(i));
                   });
  onResize([this] { relayout(); });
  start();
}

frm_browser::~frm_browser() {
  detachHandlers();
  searchWorker_.reset();
  convertWorker_.reset();
  copyWorker_.reset();
}

void frm_browser::closeEvent(QCloseEvent* e) {
  WindowsMediaPlayer1->stop();
  QDialog::closeEvent(e);
}

void frm_browser::relayout() {
  const int w = int(width() * platform::twipsPerPixel), h = int(height() * platform::twipsPerPixel);
  const BrowserLayout l = browserLayout(w, h, treeWidth_);
  Combo1->setGeometry(rectOf(l.combo1));
  TreeView1->setGeometry(rectOf(l.tree));
  Check1->setGeometry(rectOf(l.check1));
  Command3->setGeometry(rectOf(l.splitter));
  WebBrowser25->setGeometry(rectOf(l.web));
  WindowsMediaPlayer1->setGeometry(rectOf(l.player));
  RichTextBox26->setGeometry(rectOf(l.rich));
  Command1->setGeometry(rectOf(l.command1));
  Command2->setGeometry(rectOf(l.command2));
  // The copy controls and the lists stay above the viewers.
  for (QWidget* top : {static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2),
                       static_cast<QWidget*>(Command4), static_cast<QWidget*>(Text2), static_cast<QWidget*>(Drive1),
                       static_cast<QWidget*>(Dir1)})
    top->raise();
}

void frm_browser::Command3_Up(int x) {
  const int barLeft = int(Command3->x() * platform::twipsPerPixel) + (x - downx_) * 15;
  const int w = int(width() * platform::twipsPerPixel);
  if (const auto tree = movebutton(w, barLeft, kBarWidth, 75)) treeWidth_ = *tree;
  relayout();
}

void frm_browser::start() {
  Combo1->clear();
  Combo2->clear();
  for (const Category& c : browserCategories(*db_)) {
    Combo1->addItem(c.type.trimmed());
    Combo2->addItem(c.numall.trimmed());
  }
  if (Combo1->count() > 0) {
    Combo1->setCurrentIndex(0);
    categoryChoice();
  } else {
    fillTree(Filler::TwoLevel, QStringLiteral("%"), {});
  }
  // The volumes, the program folder's selected.
  Drive1->clear();
  const QString own = QStorageInfo(globals().roots.programFolder).rootPath();
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady()) continue;
    Drive1->addItem(v.rootPath());
    if (v.rootPath() == own) Drive1->setCurrentIndex(Drive1->count() - 1);
  }
  if (Drive1->findText(own) < 0) {
    Drive1->addItem(own);
    Drive1->setCurrentIndex(Drive1->count() - 1);
  }
  Drive1_Change();
  Dir1->hide();
  Text2->setText(QStringLiteral("请选择拷贝路径"));
  copypath.clear();
  // The start picture; the other viewers wait hidden under it.
  WebBrowser25->navigate(QDir(personalFolder(globals().roots)).filePath(QStringLiteral("tvqrvx.jpg")));
  showViewer(WebBrowser25);
  relayout();
  // The search index is brought up to date off the window's thread; a
  // keystroke meanwhile stops it (searches scan until it is current).
  searchWorker_->submit(
      [](platform::Worker::Ticket& t) { store::refreshIndex(t.db(), indexTables(), [&t] { return t.stale(); }); },
      [](const platform::Worker::Failure&) {});
}

void frm_browser::fillTree(Filler f, const QString& type, const QString& code) {
  try {
    fillTreeWidget(*TreeView1, fill(*db_, f, type, code).tree);
  } catch (const store::Error& e) {
    TreeView1->clear();
    failed(QStringLiteral("读取个人资源"), e.file, e.reason);
  }
}

void frm_browser::categoryChoice() {
  Combo2->setCurrentIndex(Combo1->currentIndex());
  detailSwitch();
  hideLists();
  copypath.clear();
}

void frm_browser::detailSwitch() {
  const int i = Combo2->currentIndex();
  const bool detailed = Check1->isChecked();
  if (i <= 0) fillTree(detailed ? Filler::Detailed : Filler::TwoLevel, QStringLiteral("%"), {});
  else fillTree(detailed ? Filler::DetailedOne : Filler::TwoLevelOne, Combo1->currentText(), Combo2->currentText());
}

void frm_browser::liveSearch() {
  const QString text = Text1->text();
  TreeView1->clear();
  hideLists();
  copypath.clear();
  searching_ = true;
  searchWorker_->submit(
      [this, text](platform::Worker::Ticket& t) {
        std::vector<Hit> hits = search(t.db(), text);
        t.post([this, hits = std::move(hits)] {
          store::Tree tree;
          tree.nodes.reserve(hits.size());
          for (const Hit& h : hits) tree.nodes.push_back({QStringLiteral("A") + h.xxbh, h.name, 6, -1, false});
          fillTreeWidget(*TreeView1, tree);
          searching_ = false;
          Q_EMIT searched();
        });
      },
      [this](const platform::Worker::Failure& f) {
        searching_ = false;
        failed(QStringLiteral("搜索个人资源"), f.file, f.reason);
        Q_EMIT searched();
      });
}

QString frm_browser::shownViewer() const {
  // The viewer on top among those shown.
  QWidget* top = nullptr;
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && !w->isHidden() &&
        (w == WebBrowser25 || w == static_cast<QWidget*>(WindowsMediaPlayer1) || w == RichTextBox26))
      top = w;  // children are in stacking order, bottom first
  }
  if (top == WebBrowser25) return QStringLiteral("web");
  if (top == WindowsMediaPlayer1) return QStringLiteral("player");
  if (top == RichTextBox26) return QStringLiteral("rich");
  return {};
}

void frm_browser::showViewer(QWidget* v) {
  // The viewer shown last is the one on top; the player stops when hidden.
  if (v != WindowsMediaPlayer1) {
    WindowsMediaPlayer1->stop();
    WindowsMediaPlayer1->hide();
  }
  if (v == WebBrowser25) RichTextBox26->hide();
  v->show();
  v->raise();
  relayout();
}

void frm_browser::showResource(const QString& key) {
  hideLists();
  copypath.clear();
  const QString code = key.trimmed().mid(1);
  std::optional<Resource> r;
  try {
    r = resourceByCode(*db_, code);
  } catch (const store::Error& e) {
    failed(QStringLiteral("读取个人资源"), e.file, e.reason);
    return;
  }
  if (!r) {  // a category node: nothing to show or copy
    current_.reset();
    Command4->setEnabled(false);
    Text2->setEnabled(false);
    return;
  }
  current_ = r;
  const std::optional<QString> file = storedFile(globals().roots, r->bz);
  const QString path = file.value_or(QString());
  const QString kind = r->jblb.trimmed();
  const QChar last = kind.isEmpty() ? QChar() : kind.back();
  const QString ext = extensionOf(r->bz);
  if (last == u'1') {
    Command1->setEnabled(false);
    if (ext == QLatin1String("doc") || ext == QLatin1String("docx") || ext == QLatin1String("rtf") ||
        ext == QLatin1String("txt")) {
      // A document's text, read off the window's thread.
      RichTextBox26->setPlainText(readingNotice());
      showViewer(RichTextBox26);
      const QString want = r->xxbh;
      convertWorker_->submit(
          [this, path, want, program = converterProgram](platform::Worker::Ticket& t) {
            QString text;
            const platform::DocumentConverter::Result res = platform::DocumentConverter(program).readText(path, &text, [&t] { return t.stale(); });
            t.post([this, res, text, want, path] {
              if (!current_ || current_->xxbh != want) return;
              RichTextBox26->setPlainText(res.ok ? text
                                                 : store::failureMessage(QStringLiteral("读取文档"), path, res.error));
              Q_EMIT converted();
            });
          },
          [](const platform::Worker::Failure&) {});
    } else {
      WebBrowser25->navigate(path);
      showViewer(WebBrowser25);
    }
  } else if (last == u'2' || last == u'3') {
    showViewer(WindowsMediaPlayer1);
    if (!WindowsMediaPlayer1->play(path)) {
      RichTextBox26->setPlainText(WindowsMediaPlayer1->error());
      showViewer(RichTextBox26);
    }
    Command1->setEnabled(true);
  } else {
    WebBrowser25->navigate(path);
    RichTextBox26->setPlainText(QDir::toNativeSeparators(path));
    showViewer(RichTextBox26);
  }
  const bool copyable = r->xxbh.trimmed().size() > 9;
  Command4->setEnabled(copyable && !copying_);
  Text2->setEnabled(copyable);
}

void frm_browser::hideLists() {
  Dir1->hide();
  Drive1->hide();
}

void frm_browser::Text2_Click() {
  if (!Dir1->isHidden()) {
    hideLists();
    return;
  }
  // The box keeps its text (a path typed there stays) until a folder is
  // chosen in the list.
  Drive1->show();
  showFolders();
  copypath = Text2->text();
}

void frm_browser::showFolders() {
  const QString root = Drive1->currentText();
  if (root.isEmpty()) return;
  Dir1->setRootIndex(folders_->setRootPath(root));
  Dir1->show();
  relayout();
}

void frm_browser::Drive1_Change() {
  const QString root = Drive1->currentText();
  if (root.isEmpty()) return;
  showFolders();
  Text2->setText(root);
}

void frm_browser::setDestination(const QString& folder) { Text2->setText(folder); }

void frm_browser::failed(const QString& doing, const QString& file, const QString& reason) {
  platform::showMessage(this, store::failureMessage(doing, file, reason), platform::MessageKind::Warning);
}

void frm_browser::copyOut() {
  if (copying_ || !current_ || current_->xxbh.trimmed().size() < 9) return;
  copypath = Text2->text();
  if (copypath.isEmpty()) {
    hideLists();
    return;
  }
  const Resource r = *current_;
  const CopyPlan plan = copyPlan(r, copypath);
  if (plan.way == CopyPlan::Way::None) {
    hideLists();
    return;
  }
  const std::optional<QString> source = storedFile(globals().roots, r.bz);
  if (!source || !QFileInfo(*source).isFile()) {
    failed(QStringLiteral("拷贝资源"), source.value_or(r.bz), QStringLiteral("资源文件不存在"));
    return;
  }
  if (!QFileInfo(copypath).isDir()) {
    failed(QStringLiteral("拷贝资源"), copypath, QStringLiteral("请确认路径是否存在!!!"));
    return;
  }
  if (QFileInfo::exists(plan.target) &&
      platform::ask(this, QStringLiteral("文件已存在，是否覆盖？\n") + QDir::toNativeSeparators(plan.target)) !=
          platform::Answer::Yes)
    return;
  if (plan.way == CopyPlan::Way::Copy) {
    copyOnWorker(*source, plan.target);
    return;
  }
  if (!QDir().mkpath(QFileInfo(plan.target).absolutePath())) {
    failed(QStringLiteral("拷贝资源"), QFileInfo(plan.target).absolutePath(), QStringLiteral("无法建立文件夹"));
    return;
  }
  // A document: converted off the window's thread, then moved into place.
  copying_ = true;
  Command4->setEnabled(false);
  Command4->setText(QStringLiteral("正在转换…"));
  const QString src = *source, target = plan.target;
  copyWorker_->submit(
      [this, src, target, program = converterProgram](platform::Worker::Ticket& t) {
        platform::DocumentConverter::Result res;
        {
          // The converted document waits in a folder of its own, gone
          // before the window hears of the end; those of a program killed
          // meanwhile go when the next one is made.
          const std::shared_ptr<QTemporaryDir> out = platform::makeTemporaryFolder(kConvertedPrefix);
          if (!out) throw store::Error(QDir::tempPath(), QStringLiteral("无法建立临时文件夹"));
          res = platform::DocumentConverter(program).convert(src, platform::DocumentConverter::Target::Doc, out->path(),
                                                             [&t] { return t.stale(); });
          if (res.ok && !store::copyFileAtomic(res.output, target)) {
            res.ok = false;
            res.error = QStringLiteral("无法写入文件");
          }
        }
        t.post([this, res, target] {
          Command4->setText(QStringLiteral("文件拷贝"));
          endCopy();
          if (!res.ok) failed(QStringLiteral("拷贝资源"), target, res.error);
          else hideLists();
          Q_EMIT converted();
        });
      },
      [this, target](const platform::Worker::Failure& f) {
        Command4->setText(QStringLiteral("文件拷贝"));
        endCopy();
        failed(QStringLiteral("拷贝资源"), f.file.isEmpty() ? target : f.file, f.reason);
      });
}

void frm_browser::copyOnWorker(const QString& source, const QString& target) {
  // The copy is made in a private folder beside its target (in the
  // destination while the target's folder is still to be made) and put in
  // place by one rename here, on the window's thread, when the worker has
  // made it. Until then an earlier file at the target stays as it was, and
  // a cancel leaves nothing new: the job stops after the piece it copies,
  // what it would post is dropped, and the private folder goes with its
  // last holder.
  const QString folder = QFileInfo(target).absolutePath();
  const QString beside = QFileInfo(folder).isDir() ? folder : copypath;
  const std::shared_ptr<QTemporaryDir> stage = platform::makePrivateFolder(beside, kStagePrefix);
  if (!stage) {
    failed(QStringLiteral("拷贝资源"), beside, QStringLiteral("无法建立文件夹"));
    return;
  }
  const QString staged = stage->filePath(QFileInfo(target).fileName());
  copying_ = true;
  Command4->setEnabled(false);
  if (!progress_) {
    progress_ = platform::makeProgressWindow(this);
    QObject::connect(progress_, &QProgressDialog::canceled, this, [this] { cancelCopy(); });
  }
  platform::startProgress(progress_, QStringLiteral("正在拷贝 ") + QDir::toNativeSeparators(target));
  copyWorker_->submit(
      [this, source, target, staged, stage, check = stepCheck](platform::Worker::Ticket& t) {
        QString why, refused;
        platform::ProgressSteps steps;
        const bool ok = store::copyFileAtomic(source, staged, &why, [&](qint64 done, qint64 all) {
          if (check) refused = check(QStringLiteral("copy"));
          if (!refused.isEmpty()) return false;
          if (steps.due(done, all)) t.post([this, done, all] { copyProgress(done, all); });
          return !t.stale();
        });
        if (t.stale()) return;  // cancelled: nothing reaches the window
        if (!ok) throw store::Error(target, refused.isEmpty() ? why : refused);
        t.post([this, stage, staged, target] { placeCopy(*stage, staged, target); });
        if (check) check(QStringLiteral("handed"));
      },
      [this, target](const platform::Worker::Failure& f) {
        endCopy();
        failed(QStringLiteral("拷贝资源"), f.file.isEmpty() ? target : f.file, f.reason);
      });
}

void frm_browser::copyProgress(qint64 done, qint64 all) {
  // A late piece never brings back a window the copy's end closed.
  if (copying_) platform::showProgress(progress_, done, all);
}

void frm_browser::placeCopy(QTemporaryDir& stage, const QString& staged, const QString& target) {
  QString why, failedAt;
  const QString folder = QFileInfo(target).absolutePath();
  if (!store::makeFolder(folder, &why)) failedAt = folder;
  else if (!store::renameReplacing(staged, target, &why)) failedAt = target;
  // The private folder goes here and now, with the copy when it could not
  // be put in place: the copy is over only once the destination holds
  // nothing of it but the file. The worker may still hold the folder for a
  // moment after it handed the copy over; its letting go removes nothing more.
  stage.remove();
  endCopy();
  if (!failedAt.isEmpty()) {
    failed(QStringLiteral("拷贝资源"), failedAt, why);
    return;
  }
  hideLists();
}

void frm_browser::cancelCopy() {
  if (!copying_) return;
  // Nothing is in place yet: that is the job's last post, now dropped.
  copyWorker_->cancel();
  endCopy();
}

void frm_browser::endCopy() {
  copying_ = false;
  platform::endProgress(progress_);
  Command4->setEnabled(current_ && current_->xxbh.trimmed().size() > 9);
}

}  // namespace personal
