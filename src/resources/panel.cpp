#include "resources/panel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include "display/service.h"
#include "links/service.h"
#include "mainwindow/mainframe.h"
#include "mainwindow/skinpictures.h"
#include "navigation/service.h"
#include "platform/animation.h"
#include "platform/pageview.h"
#include "search/service.h"
#include "store/globals.h"
#include "store/guard.h"
#include "store/failure.h"
#include "store/paths.h"

namespace resources {

namespace {

using shell::Kind;

constexpr shell::ControlSpec kControls[] = {
    // The full path of the picture shown last, for the picture download.
    {"Text14", -1, Kind::Edit, "Picture1", "", false},
    // The bar under the page: the picture library's paging, the quiz's steps.
    {"Picture18", -1, Kind::Pic, "Picture1", "", false},
    {"Command49", -1, Kind::Button, "Picture18", "上一页", true},
    {"Command50", -1, Kind::Button, "Picture18", "下一页", true},
    {"Command48", -1, Kind::Button, "Picture18", "缩略图显示", false},
    {"Command51", -1, Kind::Button, "Picture18", "恢复缩略图", false},
    {"Label33", -1, Kind::Text, "Picture18", "", true},
    {"Label15", 1, Kind::Text, "Picture18", "", true},
    // The quiz record bar over the page.
    {"Picture19", -1, Kind::Pic, "Picture1", "", false},
    {"Label34", -1, Kind::Text, "Picture19", "测试记录台：", true},
    {"Label15", 0, Kind::Text, "Picture19", "", true},
    // The export tool's button on the sub-section bar, right of the
    // sub-section buttons (a maintenance control).
    {"Command17", -1, Kind::Button, "Imagebar", "导出课程", false},
};

constexpr shell::RectSpec kRects[] = {
    {"Text14", {0, 0, 1200, 285}},
    {"Flash1", {315, 1170, 4845, 4680}},
    {"Picture18", {0, 5920, 10000, 420}},
    {"Command49", {60, 45, 1050, 330}},
    {"Command50", {1170, 45, 1050, 330}},
    {"Command48", {2280, 45, 1050, 330}},
    {"Command51", {3390, 45, 1300, 330}},
    {"Label33", {2340, 30, 4845, 255}},
    {"Label15(1)", {2340, 300, 4645, 255}},
    // As high as the page toolbar it lies over, so that none of the
    // toolbar's captions shows half under it.
    {"Picture19", {0, 0, 4845, 570}},
    {"Label34", {60, 157, 1200, 255}},
    {"Label15(0)", {1260, 157, 4145, 255}},
    {"Command17", {13200, 300, 1215, 375}},
};

const QString kPicture16 = QStringLiteral("Picture16");
constexpr int kButtons = 6;
constexpr int kToggle = 0, kSource = 1, kVideo = 2, kTests = 3, kStories = 4, kDownload = 5;
// Folders of the data folder.
const QString kSourceFolders = QStringLiteral("8765653355");
const QString kVideoCopies = QStringLiteral("8765653231");
const QString kResourceFolder = QStringLiteral("3235162897");
const QString kPlaceholder = QStringLiteral("5999282828/001.jpg");

}  // namespace

std::span<const shell::ControlSpec> Panel::controls() { return kControls; }
std::span<const shell::RectSpec> Panel::rects() { return kRects; }

Panel::Panel(shell::Form& s) : QObject(s.window()), s_(s), launcher_(s.globals().roots.programFolder) {
  using shell::Event;
  s.addRects(kRects);
  for (int i = 0; i < kButtons; ++i)
    s.layout().define(shell::controlKey(kPicture16, i), shell::TwipRect{60 + i * 1380, 30, 1320, 390});
  s.addControls(kControls);
  editor_ = new LinkEditor(s);

  // The toolbar under the page: the tree buttons show at start.
  QWidget* bar = s.control(QStringLiteral("Picture11"));
  for (int i = 0; i < kButtons; ++i) {
    auto* p = new QLabel;
    s.addControl(p, kPicture16, i, bar)->setVisible(i == kTests || i == kStories);
    p->setCursor(Qt::PointingHandCursor);
  }
  QWidget* pane = s.control(QStringLiteral("Picture1"));
  flash_ = new platform::AnimationOverlay;
  s.addControl(flash_, QStringLiteral("Flash1"), -1, pane)->hide();
  auto* first = new QLabel;
  first->setScaledContents(true);
  s.addControl(first, QStringLiteral("Image7"), 0, pane)->hide();

  s.control(QStringLiteral("Picture18"))->setStyleSheet(QStringLiteral("QLabel#Picture18{background:#808080;}"));
  s.control(QStringLiteral("Picture19"))->setStyleSheet(QStringLiteral("QLabel#Picture19{background:#000000;}"));
  for (const char* name : {"Label34", "Label15(0)", "Label15(1)", "Label33"})
    if (QWidget* w = s.controlByKey(QString::fromLatin1(name))) w->setStyleSheet(QStringLiteral("color:#FFFFFF; background:transparent;"));

  s.addTimer(QStringLiteral("Timer6"), 500);
  connect(s.timer(QStringLiteral("Timer6")), &QTimer::timeout, this, [this] { Timer6_Timer(); });

  s.on(Event::Click, QStringLiteral("Command17"), [this](const shell::Input&) { Command17_Click(); });
  s.on(Event::Click, kPicture16, [this](const shell::Input& in) { Picture16_Click(in.index); });
  s.on(Event::MouseMove, kPicture16, [this](const shell::Input& in) { Picture16_MouseMove(in.index); });
  s.on(Event::DblClick, QStringLiteral("TreeView1"), [this](const shell::Input&) { TreeView1_DblClick(); });
  s.on(Event::Click, QStringLiteral("Command48"), [this](const shell::Input&) { thumbnails(); });
  s.on(Event::Click, QStringLiteral("Command49"), [this](const shell::Input&) { Command49_Click(); });
  s.on(Event::Click, QStringLiteral("Command50"), [this](const shell::Input&) { Command50_Click(); });
  s.on(Event::Click, QStringLiteral("Command51"), [this](const shell::Input&) { Command51_Click(); });
  s.on(Event::DblClick, QStringLiteral("Image7"), [this](const shell::Input& in) { Image7_DblClick(in.index); });
  s.on(Event::MouseMove, QStringLiteral("Image7"), [this](const shell::Input& in) { Image7_MouseMove(in.index); });
  for (const char* name : {"Picture19", "Label15"})
    s.on(Event::MouseMove, QString::fromLatin1(name), [&s](const shell::Input&) { mainwindow::mainFrame(s).hoverReset(); });
  mainwindow::mainFrame(s).onHoverReset([this] { s_.hide(QStringLiteral("Flash1")); });

  // The quiz reads the answer field of the page's first form.
  readChoice_ = [this](std::function<void(const QString&)> done) {
    auto* page = s_.ctl<platform::PageView>(QStringLiteral("WebBrowser1"));
    if (!page) return done(QString());
    page->runScript(QStringLiteral("(function(){var f=document.forms[0];var d=f&&f.elements['da'];"
                                   "return d?String(d.value):'';})()"),
                    [done](const QVariant& v) { done(v.toString()); });
  };
  s.services().provide<Resources>(this);
}

Panel::~Panel() {
  exportRun_.reset();
  decoder_.cancel();
  s_.services().withdraw<Resources>(this);
}

QString Panel::dataPath(const QString& rel) const {
  const store::Globals& g = s_.globals();
  return store::joinPath(g.roots.fileroot, (g.datafoldname.isEmpty() ? store::datafoldname : g.datafoldname) + '/' + rel);
}

// ---- The service: the toolbar's buttons and the bars as the others change them

void Panel::killprocessbyname(const QString& fileName) { launcher_.killprocessbyname(fileName); }

void Panel::openFolder(const QString& path) {
  platform::openFolder(path, this, [this](const QString& why) { s_.message(why, platform::MessageKind::Warning); });
}

platform::Launcher::Started Panel::startProgram(const QString& path) { return launcher_.start(path); }

void Panel::sectionSwitched() {
  hideRecordBars();
  s_.hide(QStringLiteral("Command51"));
  s_.setText(QStringLiteral("Command50"), QStringLiteral("下一页"));
  unloadThumbnails();
  s_.hide(QStringLiteral("Image7"), 0);
  stopQuizFeedback();
  s_.hide(kPicture16, kDownload);
  s_.show(kPicture16, kTests);
  s_.enable(kPicture16, true, kTests);
  s_.enable(kPicture16, true, kStories);
  // The record left behind takes its code view, source and video along: a
  // click on them would act on a record no longer shown.
  for (int i : {kToggle, kSource, kVideo}) s_.hide(kPicture16, i);
  setToolbarTag(kSource, QString());
  setToolbarTag(kVideo, QString());
}

void Panel::toolbarAtStart() {
  for (int i = 0; i < kButtons; ++i) s_.setVisible(kPicture16, i == kTests || i == kStories, i);
}

void Panel::enableToolbar(bool on) {
  for (int i = 0; i <= kStories; ++i) s_.enable(kPicture16, on, i);
}

void Panel::showToolbarButton(int index, bool visible) {
  s_.setVisible(kPicture16, visible, index);
  // The skin dresses buttons 0 to 4; a button shown without a picture (the
  // download) takes its resting one, else nobody sees it until a hover.
  auto* button = s_.ctl<QLabel>(kPicture16, index);
  if (!visible || !button || !button->pixmap().isNull()) return;
  const QPixmap rest = mainwindow::cachedFolderPixmap(s_.state(), s_.globals(), 200 + index);
  if (!rest.isNull()) button->setPixmap(rest);
}
void Panel::enableToolbarButton(int index, bool on) { s_.enable(kPicture16, on, index); }

int Panel::toolbarButtonsRight() const {
  int right = 0;
  for (int i = 0; i < kButtons; ++i) {
    if (!s_.isVisible(kPicture16, i)) continue;
    const shell::TwipRect r = s_.layout().r(shell::controlKey(kPicture16, i));
    right = std::max(right, r.left + r.width);
  }
  return right;
}
QString Panel::toolbarTag(int index) const { return s_.tag(kPicture16, index); }
void Panel::setToolbarTag(int index, const QString& tag) { s_.setTag(kPicture16, tag, index); }
void Panel::setShownPicture(const QString& path) { s_.setText(QStringLiteral("Text14"), path); }

void Panel::hideRecordBars() {
  s_.hide(QStringLiteral("Picture19"));
  s_.hide(QStringLiteral("Picture18"));
}

void Panel::hideThumbnailButtons() {
  s_.hide(QStringLiteral("Command48"));
  s_.hide(QStringLiteral("Command51"));
}

void Panel::hideRestoreButton() { s_.hide(QStringLiteral("Command51")); }

void Panel::preparePictureBar(int pageWidth) {
  s_.set(QStringLiteral("Picture18"), shell::Edge::Width, pageWidth);
  s_.hide(QStringLiteral("Label33"));
  s_.hide(QStringLiteral("Label15"), 1);
}

void Panel::pictureBarForGroup(bool entered) {
  const QString bar = QStringLiteral("Picture18");
  if (!entered) return s_.hide(bar);
  s_.set(bar, shell::Edge::Height, 510);
  s_.set(QStringLiteral("Command49"), shell::Edge::Top, 75);
  s_.set(QStringLiteral("Command50"), shell::Edge::Top, 75);
  s_.show(bar);
  s_.control(bar)->raise();
}

void Panel::stopQuizFeedback() { s_.stopTimer(QStringLiteral("Timer6")); }

QString Panel::nextCaption() const { return s_.text(QStringLiteral("Command50")); }

// ---- The toolbar

void Panel::Picture16_MouseMove(int index) {
  // Every button at rest, the one under the pointer lit. A picture that
  // cannot be loaded leaves the button as it was.
  const shell::MainState& st = s_.state();
  const store::Globals& g = s_.globals();
  for (int i = 0; i < kButtons; ++i) {
    const QPixmap p = mainwindow::cachedFolderPixmap(st, g, 200 + i);
    if (!p.isNull()) s_.ctl<QLabel>(kPicture16, i)->setPixmap(p);
  }
  const QPixmap hover = mainwindow::cachedFolderPixmap(st, g, 220 + index);
  if (!hover.isNull()) s_.ctl<QLabel>(kPicture16, index)->setPixmap(hover);
}

void Panel::tidyUp(int index) {
  hideRecordBars();
  if (auto* views = s_.service<search::Views>()) views->queryReturnClosed();
  // The code view gives the page back (the toggle itself decides for 0).
  if (index != kToggle) {
    auto* pane = s_.service<display::Pane>();
    if (pane && s_.isVisible(QStringLiteral("Text15"))) pane->showDocument();
  }
  s_.setText(QStringLiteral("Command50"), QStringLiteral("下一页"));
  unloadThumbnails();
  const shell::MainState& st = s_.state();
  const store::Globals& g = s_.globals();
  for (int i = 0; i <= kStories; ++i) {
    const QPixmap p = mainwindow::cachedFolderPixmap(st, g, 220 + i);
    if (!p.isNull()) s_.ctl<QLabel>(kPicture16, i)->setPixmap(p);
  }
  const QPixmap clicked = mainwindow::cachedFolderPixmap(st, g, 200 + index);
  if (!clicked.isNull()) s_.ctl<QLabel>(kPicture16, index)->setPixmap(clicked);
}

void Panel::Picture16_Click(int index) {
  if (index < 0 || index >= kButtons) return;
  tidyUp(index);
  auto* pane = s_.service<display::Pane>();
  switch (index) {
    case kToggle:
      if (pane) pane->codeToggle();
      return;
    case kSource: {
      const QString tag = toolbarTag(kSource);
      if (tag.isEmpty()) return;
      // The tag is a record code; the folder stays inside its folder.
      const auto folder = store::isRecordCode(tag) ? store::safeJoin(dataPath(kSourceFolders), tag) : std::nullopt;
      if (folder) openFolder(*folder);
      else s_.message(platform::fileMissingMessage + '\n' + QDir::toNativeSeparators(tag), platform::MessageKind::Warning);
      return;
    }
    case kVideo: {
      const QString tag = toolbarTag(kVideo);
      if (tag.isEmpty()) return;
      // A copy of the video under the record's code: the viewer plays it.
      const auto file = store::isRecordCode(tag) ? store::safeJoin(dataPath(kVideoCopies), tag + QStringLiteral(".hta"))
                                                  : std::nullopt;
      if (!file || !QFileInfo(*file).isFile()) {
        s_.message(platform::fileMissingMessage + '\n' + QDir::toNativeSeparators(file.value_or(tag)),
                   platform::MessageKind::Warning);
        return;
      }
      if (pane) pane->playVideo(*file);
      return;
    }
    case kTests: return testTree();
    case kStories: return storyTree();
    case kDownload: return copypicturef();
  }
}

void Panel::testTree() {
  s_.hide(kPicture16, kVideo);
  s_.hide(kPicture16, kSource);
  if (auto* sections = s_.service<navigation::Sections>()) sections->setLabel5(QStringLiteral("能力测试"));
  if (auto* pages = s_.service<display::Pages>()) {
    pages->showPage(true);
    pages->navigate(dataPath(kPlaceholder));
  }
  // The quiz bars: the bar under the page taller, its buttons lower.
  s_.set(QStringLiteral("Picture18"), shell::Edge::Height, 600);
  s_.set(QStringLiteral("Command49"), shell::Edge::Top, 150);
  s_.set(QStringLiteral("Command50"), shell::Edge::Top, 150);
  for (int i = 0; i <= kTests; ++i) s_.hide(kPicture16, i);
  s_.show(QStringLiteral("Picture19"));
  s_.control(QStringLiteral("Picture19"))->raise();
  s_.set(QStringLiteral("Picture18"), shell::Edge::Width, s_.get(QStringLiteral("WebBrowser1"), shell::Edge::Width) - 250);
  fillTree(QStringLiteral("select * from %1 order by xxbh"));
}

void Panel::storyTree() {
  auto* sections = s_.service<navigation::Sections>();
  if (sections) sections->setLabel5(QStringLiteral("编程人生"));
  s_.hide(kPicture16, kVideo);
  s_.hide(kPicture16, kSource);
  s_.show(kPicture16, kTests);
  if (auto* pages = s_.service<display::Pages>()) {
    pages->showPage(true);
    pages->navigate(dataPath(kPlaceholder));
  }
  if (sections) sections->showTree(false);
  // The stories come in the table's stored order.
  fillTree(QStringLiteral("select * from %1 order by rowid"));
}

void Panel::fillTree(const QString& sql) {
  const bool tests = s_.state().label5 == QStringLiteral("能力测试");
  std::vector<TreeRow> rows;
  try {
    store::Globals& g = s_.globals();
    g.openSharedConn();
    store::Statement q = g.sharedconn->prepare(sql.arg(store::contentTableRef(g, tests ? QStringLiteral("test") : QStringLiteral("lzgs"))));
    while (q.next()) rows.push_back(TreeRow{q.text(QStringLiteral("xxbh")), q.text(QStringLiteral("name"))});
  } catch (const store::Error& e) {
    s_.message(e.message(), platform::MessageKind::Warning);
  }
  auto* sections = s_.service<navigation::Sections>();
  if (!sections) return;
  // The tree takes the pane: the query views' panels and the result list
  // close, and the tree goes back under the section caption (the smart
  // query's panels stayed drawn over it).
  if (auto* views = s_.service<search::Views>()) {
    views->queryPanelsClosed();
    views->resultListClosed();
  }
  sections->treeUnderCaption();
  // A table without rows leaves the tree as it was.
  if (!rows.empty()) sections->treeFromNodes(toolTree(rows), true, -1);
  sections->showTree(true);
  s_.applyLayout();
}

// ---- callexecode and the tree double-click

void Panel::callexecode(const QString& code, const QString& key) {
  const QString table = programTable(code);
  if (table.isEmpty()) return;
  store::Globals& g = s_.globals();
  QString bz;
  try {
    store::Database& db = store::sharedConnection(g);
    const QString file = g.roots.dbFile(QStringLiteral("7573241925/tvcd.mdb"));
    const QString ref = db.tableRef(file, g.config.requirePassword(QStringLiteral("content")), table);
    store::Statement q = db.prepare(QStringLiteral("select bz from ") + ref + QStringLiteral("  where   xxbh=?"));
    q.bind(1, code);
    if (q.next()) bz = q.text(0);
  } catch (const store::Error& e) {
    s_.message(e.message(), platform::MessageKind::Warning);
    return;
  }
  const QString data = store::joinPath(g.roots.dbroot, g.datafoldname.isEmpty() ? store::datafoldname : g.datafoldname);
  const QString resources = store::joinPath(g.roots.programFolder, store::datafoldname + '/' + kResourceFolder);
  const ExecAction a = execAction(code, key, bz, data, resources);
  switch (a.kind) {
    case ExecAction::Kind::None: return;
    case ExecAction::Kind::Program:
      if (auto* pane = s_.service<display::Pane>()) pane->shellbzszcj(a.path);
      return;
    case ExecAction::Kind::Page:
      if (auto* pages = s_.service<display::Pages>()) pages->navigate(a.path);
      return;
    case ExecAction::Kind::Folder:
      openFolder(a.path);
      return;
    case ExecAction::Kind::Refused:
      s_.message(QStringLiteral("数据被破坏!!!") + '\n' + a.path, platform::MessageKind::Warning);
      return;
  }
}

void Panel::TreeView1_DblClick() {
  if (s_.text(QStringLiteral("Command91")) != QStringLiteral("停止运行")) return;
  auto* sections = s_.service<navigation::Sections>();
  if (!sections) return;
  if (auto* views = s_.service<search::Views>()) views->hitCountClosed();
  shell::MainState& st = s_.state();
  const int current = sections->currentTreeNode();
  if (current <= 0) return;
  const navigation::TreeNode node = sections->treeNode(current);
  st.nodekey = node.key;
  const QChar kind = node.key.isEmpty() ? QChar() : node.key.at(0);
  auto* pages = s_.service<display::Pages>();
  const auto quick = [pages] { return pages && pages->quickMarking(); };
  const auto finish = [&] {
    hideRestoreButton();
    if (quick() && pages) pages->showPageFromTop();
  };
  if (kind == QLatin1Char('f') || kind == QLatin1Char('y')) {
    st.recordtitle = node.key.mid(1);
    callexecode(st.recordtitle, QString(kind));
  } else if (kind == QLatin1Char('m') || kind == QLatin1Char('n')) {
    st.recordtitle = node.text;
    if (node.key == st.lastnodekey) return;
    st.lastnodekey = node.key;
    if (quick() && pages) pages->showPage(false);
    st.recordcode = node.key.mid(1);
    if (auto* records = s_.service<display::Records>()) records->gototree(st.recordcode);
    if (pages) pages->showPage(true);
    if (pages) pages->hideCodeView();
    return finish();
  } else if (kind == QLatin1Char('k')) {
    // A personal resource: automatic scrolling stops; its document is the
    // tree click's to open.
    st.recordtitle = node.text;
    s_.stopTimer(QStringLiteral("Timer2"));
    st.scrollpos = 0;
  }
  // Any other node (and after a tool or resource): it opens or closes.
  sections->toggleNode(node.key);
  st.linkson = 0;
  if (auto* l = s_.service<links::Links>()) l->clearLabelLinks();
}

}  // namespace resources
