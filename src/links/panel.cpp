#include "links/panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "links/authoring.h"
#include "platform/geometry.h"
#include "platform/pageview.h"
#include "mainwindow/mainframe.h"
#include "display/service.h"
#include "navigation/service.h"
#include "resources/service.h"
#include "search/service.h"
#include "store/failure.h"

namespace links {

namespace {

using shell::Kind;

constexpr shell::ControlSpec kControls[] = {
    // The instance panel over the page's upper right corner.
    {"Picture12", -1, Kind::Pic, "Picture1", "", false},
    {"List6", -1, Kind::List, "Picture12", "", true},
    // Favourites.
    {"Frame22", -1, Kind::Frame, "Picture1", "", false},
    {"List3", -1, Kind::List, "Frame22", "", true},
    {"Command36", -1, Kind::Button, "Frame22", "添加新收藏", true},
    {"Command37", -1, Kind::Button, "Frame22", "删除收藏", true},
    {"Command38", -1, Kind::Button, "Frame22", "关闭", true},
    // Notes.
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
    // The title of the record shown, for the authoring tools.
    {"Text17", -1, Kind::Edit, "", "", false},
    // The authoring tools' buttons.
    {"Command56", -1, Kind::Button, "", "导航技术关键字", false},
    {"Command57", -1, Kind::Button, "", "导航实例关键字", false},
};

constexpr shell::RectSpec kRects[] = {
    {"Picture12", {8000, 500, 2565, 1800}},
    {"List6", {60, links::kInstanceListTop, 2445, 1395}},
    {"Picture14", {6465, 30, 4000, 435}},
    {"Label9", {420, 70, 1200, 255}},
    {"Image4", {3700, 40, 240, 240}},
    {"Shape1", {10, 10, 3980, 415}},
    // The labels start right of the collapse button (Image4 at 120).
    {"Label32(0)", {420, 100, 600, 255}},
    {"Frame22", {6000, 600, 3500, 3000}},
    {"List3", {120, 120, 3260, 2280}},
    {"Command36", {120, 2520, 1260, 330}},
    {"Command37", {1440, 2520, 1000, 330}},
    {"Command38", {2500, 2520, 880, 330}},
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
    {"Text17", {0, 0, 1200, 285}},
    {"Command56", {11355, 90, 1725, 240}},
    {"Command57", {9960, 45, 1470, 240}},
    // The authoring panel and its controls.
    {"authorPanel", {4200, 2600, 7200, 5400}},
    {"authorTables", {120, 480, 1000, 4200}},
    {"authorKeywords", {1200, 480, 2100, 4200}},
    {"authorNames", {3400, 480, 3680, 1900}},
    {"authorNameLabel", {3400, 2520, 1300, 255}},
    {"authorName", {4700, 2480, 2380, 300}},
    {"authorKeywordLabel", {3400, 2900, 1300, 255}},
    {"authorKeyword", {4700, 2860, 2380, 300}},
    {"authorTechLabel", {3400, 3280, 1300, 255}},
    {"authorTechKeyword", {4700, 3240, 2380, 300}},
    {"authorInstLabel", {3400, 3660, 1300, 255}},
    {"authorInstKeyword", {4700, 3620, 2380, 300}},
    {"authorWrite", {3400, 4040, 3680, 255}},
    {"authorFind", {3400, 4440, 1100, 330}},
    {"authorAdd", {4600, 4440, 1100, 330}},
    {"authorClose", {5980, 4440, 1100, 330}},
};

// The authoring panel: built after the table above (its frame is a group box).
constexpr shell::ControlSpec kAuthoring[] = {
    {"authorTables", -1, Kind::List, "authorPanel", "", true},
    {"authorKeywords", -1, Kind::List, "authorPanel", "", true},
    {"authorNames", -1, Kind::List, "authorPanel", "", true},
    {"authorNameLabel", -1, Kind::Text, "authorPanel", "", true},
    {"authorName", -1, Kind::Edit, "authorPanel", "", true},
    {"authorKeywordLabel", -1, Kind::Text, "authorPanel", "关键字", true},
    {"authorKeyword", -1, Kind::Edit, "authorPanel", "", true},
    {"authorTechLabel", -1, Kind::Text, "authorPanel", "技术关键字", true},
    {"authorTechKeyword", -1, Kind::Edit, "authorPanel", "", true},
    {"authorInstLabel", -1, Kind::Text, "authorPanel", "实例关键字", true},
    {"authorInstKeyword", -1, Kind::Edit, "authorPanel", "", true},
    {"authorWrite", -1, Kind::Check, "authorPanel", "同时写入记录的关键字栏", true},
    {"authorFind", -1, Kind::Button, "authorPanel", "查看关联", true},
    {"authorAdd", -1, Kind::Button, "authorPanel", "添加关联", true},
    {"authorClose", -1, Kind::Button, "authorPanel", "关闭", true},
};

// Page-toolbar items.
constexpr int kFavouritesItem = 3, kNotesItem = 5, kBookmarkItem = 8;

const QString kLabel32 = QStringLiteral("Label32");
const QString kPicture14 = QStringLiteral("Picture14");
const QString kPicture12 = QStringLiteral("Picture12");
const QString kImage4 = QStringLiteral("Image4");
const QString kLabel9 = QStringLiteral("Label9");
constexpr int kCollapseLeft = 120;
// The label panel's designed left, and its room right of the bar's buttons.
constexpr int kPanelLeft = 6465, kPanelGap = 60;

// Colours of the panels.
const QColor kPanelBack(254, 255, 230);
const QColor kShapeBorder(255, 128, 0);  // &H000080FF&
const QColor kCaptionRed(255, 0, 0);     // &H000000FF&
const QColor kListBack(0xE0, 0xE0, 0xE0);
const QColor kListText(0x40, 0x40, 0x00);  // &H00004040&
// A related-link label in the button-text colour, and under the pointer.
const QString kLabelPlain = QStringLiteral("background:transparent; color:palette(button-text);");
const QString kLabelLit = QStringLiteral("background:transparent; color:#FF0000;");

// The label panel: its Resize runs the panel's own handler.
class LinkPanelPicture : public QLabel {
 public:
  std::function<void()> resized;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    if (resized) resized();
  }
};

QString colourCss(const QColor& c) { return c.name(); }

// The instance panel's picture: its caption band above the list.
QPixmap instanceHeader(int width) {
  QPixmap pm(width, platform::px(kInstanceListTop));
  QPainter p(&pm);
  QLinearGradient g(0, 0, 0, pm.height());
  g.setColorAt(0, QColor(0x6E, 0x9B, 0xC5));
  g.setColorAt(1, QColor(0x3C, 0x6E, 0x9F));
  p.fillRect(pm.rect(), g);
  p.setPen(Qt::white);
  p.setFont(platform::songFont(9, true));
  p.drawText(pm.rect().adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("相关实例"));
  return pm;
}

// One List6 entry per 250 twips, as the panel's height counts them.
void fillInstanceList(QListWidget* list, const QStringList& titles) {
  list->clear();
  for (const QString& t : titles) {
    auto* item = new QListWidgetItem(t, list);
    item->setSizeHint(QSize(0, 250 / platform::twipsPerPixel));
  }
}

}  // namespace

QPixmap collapseIcon(int number) {
  const bool hover = number == 1015 || number == 1016;
  const bool expanded = number == 111 || number == 1016;
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kShapeBorder, 1));
  p.setBrush(hover ? QColor(255, 220, 170) : QColor(255, 255, 255));
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  // Expanded: a point down (the panel folds onto the bar); collapsed: up.
  QPainterPath arrow;
  if (expanded) {
    arrow.moveTo(4, 6);
    arrow.lineTo(12, 6);
    arrow.lineTo(8, 11);
  } else {
    arrow.moveTo(4, 10);
    arrow.lineTo(12, 10);
    arrow.lineTo(8, 5);
  }
  arrow.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(hover ? kCaptionRed : QColor(160, 80, 0));
  p.drawPath(arrow);
  return pm;
}

std::span<const shell::ControlSpec> Panel::controls() { return kControls; }
std::span<const shell::RectSpec> Panel::rects() { return kRects; }

Panel::Panel(shell::Form& s) : QObject(s.window()), s_(s) {
  using shell::Event;
  s.addRects(kRects);

  // The label panel and what lies in it, in the order they stack: the
  // frame under the caption, the button and the labels.
  auto* panel = new LinkPanelPicture;
  s.addControl(panel, kPicture14, -1, s.control(QStringLiteral("Picture1")))->hide();
  panel->setStyleSheet(QStringLiteral("QLabel#Picture14{background:%1;}").arg(colourCss(kPanelBack)));
  auto* shape = new QFrame;
  shape->setStyleSheet(QStringLiteral("QFrame#Shape1{border:1px solid %1; background:transparent;}").arg(colourCss(kShapeBorder)));
  shape->setAttribute(Qt::WA_TransparentForMouseEvents);
  s.addControl(shape, QStringLiteral("Shape1"), -1, panel);
  auto* caption = new QLabel(QStringLiteral("参考导航："));
  caption->setFont(platform::songFont(10.5));
  caption->setStyleSheet(QStringLiteral("color:%1; background:transparent;").arg(colourCss(kCaptionRed)));
  s.addControl(caption, kLabel9, -1, panel)->hide();
  caption->setCursor(Qt::PointingHandCursor);
  auto* button = new QLabel;
  button->setPixmap(collapseIcon(111));
  s.addControl(button, kImage4, -1, panel)->hide();
  button->setCursor(Qt::PointingHandCursor);
  label(0)->hide();

  s.addControls(kControls);
  auto* note = new QPlainTextEdit;
  note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  s.addControl(note, QStringLiteral("Text9"), -1, s.control(QStringLiteral("Frame24")));
  s.enable(QStringLiteral("Text10"), false);
  s.enable(QStringLiteral("option7"), false);
  s.enable(QStringLiteral("Command37"), false);
  // The note list holds the notes' titles only: typed text is no entry.
  s.ctl<QComboBox>(QStringLiteral("Combo7"))->setInsertPolicy(QComboBox::NoInsert);
  s.control(QStringLiteral("Label20"), 0)->setFont(platform::songFont(10.5, true));
  s.ctl<QLabel>(QStringLiteral("Label23"))->setWordWrap(true);
  for (const char* f : {"Frame22", "Frame24"})
    s.control(QString::fromLatin1(f))
        ->setStyleSheet(QStringLiteral("QFrame#%1{background:#ECF3F8; border:1px solid #7F9DB9;}").arg(QLatin1String(f)));
  auto* list6 = s.ctl<QListWidget>(QStringLiteral("List6"));
  list6->setStyleSheet(QStringLiteral("QListWidget#List6{background:%1; color:%2; border:none;}")
                           .arg(colourCss(kListBack), colourCss(kListText)));
  list6->setFrameShape(QFrame::NoFrame);
  list6->setUniformItemSizes(true);
  list6->setCursor(Qt::PointingHandCursor);
  auto* instance = s.ctl<QLabel>(kPicture12);
  instance->setStyleSheet(QStringLiteral("QLabel#Picture12{background:%1; border:1px solid #3C6E9F;}").arg(colourCss(kListBack)));
  instance->setPixmap(instanceHeader(platform::px(s.layout().r(kPicture12).width)));
  instance->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  instance->setCursor(Qt::PointingHandCursor);

  // The authoring panel, hidden until the author opens it.
  auto* author = new QGroupBox;
  s.addControl(author, QStringLiteral("authorPanel"), -1, s.window())->hide();
  author->setStyleSheet(QStringLiteral("QGroupBox#authorPanel{background:#F0F0F0; border:1px solid #808080; margin-top:6px;}"));
  s.addControls(kAuthoring);
  auto* tables = s.ctl<QListWidget>(QStringLiteral("authorTables"));
  tables->addItems(linkTables());

  panel->resized = [this] {
    // After the layout pass that resized the panel.
    QTimer::singleShot(0, this, [this] { Picture14_Resize(); });
  };

  // Related links.
  s.on(Event::Click, kLabel32, [this](const shell::Input& in) { Label32_Click(in.index); });
  s.on(Event::MouseMove, kLabel32, [this](const shell::Input& in) { Label32_MouseMove(in.index); });
  s.on(Event::Click, QStringLiteral("List6"), [this](const shell::Input&) { List6_Click(); });
  s.on(Event::Click, kPicture12, [this](const shell::Input&) { Picture12_Click(); });
  s.on(Event::Click, kImage4, [this](const shell::Input&) { Image4_Click(); });
  s.on(Event::MouseMove, kImage4, [this](const shell::Input& in) { Image4_MouseMove(in.pos); });
  s.on(Event::MouseMove, kPicture14, [this](const shell::Input&) { Picture14_MouseMove(); });
  s.on(Event::Click, kPicture14, [this](const shell::Input&) { slidePanel(); });
  s.on(Event::Click, kLabel9, [this](const shell::Input&) { slidePanel(); });
  s.on(Event::MouseDown, QStringLiteral("TreeView1"), [this](const shell::Input&) { TreeView1_MouseDown(); });
  // Takes the related links away a moment after it starts.
  QObject::connect(s.addTimer(QStringLiteral("Timer7"), 50, true), &QTimer::timeout, this, [this] { Timer7_Timer(); });

  // Favourites and notes.
  mainwindow::mainFrame(s).onToolbarItem(kFavouritesItem, [this] { showFavourites(); });
  mainwindow::mainFrame(s).onToolbarItem(kNotesItem, [this] { showNotes(); });
  mainwindow::mainFrame(s).onToolbarItem(kBookmarkItem, [this] { bookmark(); });
  s.on(Event::Click, QStringLiteral("Command36"), [this](const shell::Input&) { Command36_Click(); });
  s.on(Event::Click, QStringLiteral("Command37"), [this](const shell::Input&) { Command37_Click(); });
  s.on(Event::Click, QStringLiteral("List3"), [this](const shell::Input&) { List3_Click(); });
  s.on(Event::Click, QStringLiteral("Command38"), [this](const shell::Input&) { Command38_Click(); });
  s.on(Event::Click, QStringLiteral("Command44"), [this](const shell::Input&) { Command44_Click(); });
  s.on(Event::Click, QStringLiteral("Command43"), [this](const shell::Input&) { Command43_Click(); });
  s.on(Event::Click, QStringLiteral("Combo7"), [this](const shell::Input&) { Combo7_Click(); });
  s.on(Event::Key, QStringLiteral("Combo7"), [this](const shell::Input& in) { Combo7_KeyDown(in.key); });
  s.on(Event::Click, QStringLiteral("Command42"), [this](const shell::Input&) { Command42_Click(); });
  s.on(Event::Click, QStringLiteral("Command45"), [this](const shell::Input&) { Command45_Click(); });
  s.on(Event::Click, QStringLiteral("option7"), [this](const shell::Input&) { option7_Click(); });

  // The authoring tools.
  s.on(Event::Click, QStringLiteral("Command56"), [this](const shell::Input&) { Command56_Click(); });
  s.on(Event::Click, QStringLiteral("Command57"), [this](const shell::Input&) { Command57_Click(); });
  s.on(Event::Click, QStringLiteral("Command16"), [this](const shell::Input&) { Command16_Click(); });
  if (s.text(QStringLiteral("Command16")).isEmpty()) s.setText(QStringLiteral("Command16"), QStringLiteral("修改文件夹"));
  s.on(Event::Click, QStringLiteral("authorKeywords"), [this](const shell::Input&) {
    if (auto* item = s_.ctl<QListWidget>(QStringLiteral("authorKeywords"))->currentItem()) viewlist7is(item->text());
  });
  s.on(Event::Click, QStringLiteral("authorFind"), [this](const shell::Input&) { findlinkdec(); });
  s.on(Event::Click, QStringLiteral("authorAdd"), [this](const shell::Input&) {
    addmainlinkdec(QString::number(authormode_));
  });
  s.on(Event::Click, QStringLiteral("authorClose"), [this](const shell::Input&) { s_.hide(QStringLiteral("authorPanel")); });
  s.onShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), [this] { toggleMaintenance(); });

  // Whatever page the content pane shows next is no record until the
  // record opener says which one it is.
  if (auto* page = s.service<display::Pages>()->contentPage())
    QObject::connect(page, &platform::PageView::navigating, this, [this] { s_.state().shownrecord.clear(); });

  s.services().provide<Links>(this);
}

Panel::~Panel() {
  s_.services().withdraw<Links>(this);
}

// ---- helpers ----

void Panel::place(const QString& key, const shell::TwipRect& r) {
  shell::Layout& l = s_.layout();
  l.setLeft(key, r.left);
  l.setTop(key, r.top);
  l.setWidth(key, r.width);
  l.setHeight(key, r.height);
}

void Panel::reportOnce(const QString& message) {
  if (reported_.contains(message)) return;
  reported_.insert(message);
  s_.message(message, platform::MessageKind::Warning);
}

void Panel::failed(const store::Error& e) { s_.message(e.message(), platform::MessageKind::Warning); }

std::unique_ptr<store::Database> Panel::content() {
  const store::Globals& g = s_.globals();
  return store::Database::open(g.contentDbPath(), g.config.requirePassword(QStringLiteral("content")));
}

QWidget* Panel::label(int index) {
  if (s_.indexes(kLabel32).contains(index)) return s_.control(kLabel32, index);
  auto* l = new QLabel;
  l->setTextFormat(Qt::PlainText);  // the titles are data
  QFont f = platform::songFont(10.5);
  f.setUnderline(true);
  l->setFont(f);
  l->setStyleSheet(kLabelPlain);
  l->setCursor(Qt::PointingHandCursor);
  s_.addControl(l, kLabel32, index, s_.control(kPicture14));
  return l;
}

void Panel::removeLabels() {
  QList<int> loaded = s_.indexes(kLabel32);
  std::reverse(loaded.begin(), loaded.end());
  for (int i : loaded)
    if (i > 0) s_.removeControl(kLabel32, i);
  s_.hide(kLabel32, 0);
}

void Panel::setIcon(int number) {
  if (auto* b = s_.ctl<QLabel>(kImage4)) b->setPixmap(collapseIcon(number));
}

void Panel::besideToolbarButtons() {
  // The panel starts right of the bar's buttons that show, so that folded
  // onto the bar it covers none of them, and ends 300 short of the bar's end.
  shell::Layout& l = s_.layout();
  const resources::Resources* r = s_.service<resources::Resources>();
  const int left = std::max(kPanelLeft, r ? r->toolbarButtonsRight() + kPanelGap : 0);
  l.setLeft(kPicture14, left);
  l.setWidth(kPicture14, std::max(0, l.r(QStringLiteral("Picture11")).width - left - 300));
}

int Panel::instanceRoom() {
  // The list stays within the page below the panel's top.
  return std::max(kFoldedHeight, s_.get(QStringLiteral("WebBrowser1"), shell::Edge::Height) -
                                     s_.get(kPicture12, shell::Edge::Top));
}

// ---- related links ----

Related Panel::lookUp(LinkDb which, const QString& keyword) {
  try {
    return related(s_.globals(), which, keyword);
  } catch (const store::Error& e) {
    reportOnce(e.message());
    return {};
  }
}

void Panel::noteFor(const QString& note, const QString& title) {
  if (!s_.isVisible(QStringLiteral("Frame24"))) return;
  s_.setText(QStringLiteral("Text9"), note);
  s_.setText(QStringLiteral("Text10"), title);
}

void Panel::noteTitle(const QString& title) { s_.setText(QStringLiteral("Text10"), title); }

void Panel::hideLinkLists() {
  s_.hide(kPicture12);
  s_.hide(kPicture14);
}

void Panel::hideLinkPanels() {
  s_.hide(kPicture12);
  s_.hide(kPicture14);
  s_.hide(kLabel9);
}

void Panel::enableAdding(bool on) {
  s_.enable(QStringLiteral("Command44"), on);
  s_.enable(QStringLiteral("Command36"), on);
}

void Panel::clearLabelLinks() {
  const QString links = QStringLiteral("Label32");
  QList<int> loaded = s_.indexes(links);
  std::reverse(loaded.begin(), loaded.end());
  for (int i : loaded)
    if (i > 0) s_.removeControl(links, i);
  s_.hide(links, 0);
}

void Panel::closePanels() {
  s_.hide(QStringLiteral("Frame22"));
  s_.hide(QStringLiteral("Frame24"));
}

void Panel::offerNoteButton(bool on) { s_.setVisible(QStringLiteral("Command45"), on); }

void Panel::golinknear(const QString& gonearstr, const QString& goslstr) {
  shell::MainState& st = s_.state();
  // The record on screen is no link of its own.
  if (!gonearstr.isEmpty()) technologyPart(withoutRecord(lookUp(LinkDb::Technology, gonearstr), st.shownrecord));
  s_.setText(QStringLiteral("Text17"), st.recordtitle);
  techkeyword_ = gonearstr;
  instkeyword_ = goslstr;
  s_.setText(QStringLiteral("authorTechKeyword"), techkeyword_);
  s_.setText(QStringLiteral("authorInstKeyword"), instkeyword_);
  if (goslstr.isEmpty()) {
    s_.ctl<QListWidget>(QStringLiteral("List6"))->clear();
    return;
  }
  instancePart(withoutRecord(lookUp(LinkDb::Instance, goslstr), st.shownrecord));
}

void Panel::technologyPart(const Related& r) {
  shell::Layout& l = s_.layout();
  if (!r.found()) {
    s_.hide(kLabel9);
    if (QTimer* t7 = s_.timer(QStringLiteral("Timer7"))) t7->start();
    s_.hide(kPicture14);
    return;
  }
  s_.inLayout(QStringLiteral("Picture11"));
  const shell::TwipRect bar = l.r(QStringLiteral("Picture11"));
  besideToolbarButtons();
  LabelFlowInput in;
  in.panelWidth = l.r(kPicture14).width;
  in.firstLeft = l.r(shell::controlKey(kLabel32, 0)).left;
  in.barTop = bar.top;
  in.barHeight = bar.height;
  s_.hide(kPicture14);
  l.setTop(kPicture14, bar.top);
  l.setHeight(kPicture14, bar.height);
  s_.hide(kImage4);
  s_.hide(kLabel9);
  if (!flowLabels(in).shown) {
    s_.applyLayout();
    return;
  }
  // Each label sizes itself to its caption before the next is placed.
  std::vector<int> heights;
  for (int i = 0; i < int(r.titles.size()); ++i) {
    auto* lab = qobject_cast<QLabel*>(label(i));
    lab->setText(kLabelMark + r.titles[i]);
    lab->setStyleSheet(kLabelPlain);
    const QSize size = lab->sizeHint();
    in.widths.push_back(platform::twips(size.width()));
    heights.push_back(platform::twips(size.height()));
  }
  const LabelFlow flow = flowLabels(in);
  for (int i = 0; i < int(flow.labels.size()); ++i) {
    place(shell::controlKey(kLabel32, i), {flow.labels[i].left, flow.labels[i].top, in.widths[i], heights[i]});
    s_.show(kLabel32, i);
  }
  l.setTop(kPicture14, flow.panelTop);
  l.setHeight(kPicture14, flow.panelHeight);
  if (flow.captionShown) {
    s_.show(kImage4);
    s_.show(kLabel9);
  }
  // Labels left over from a longer fill stay loaded, hidden.
  for (int i : s_.indexes(kLabel32))
    if (i >= int(flow.labels.size())) s_.hide(kLabel32, i);
  s_.applyLayout();
  s_.show(kPicture14);
  s_.control(kPicture14)->raise();
  // The favourites and notes panels the user opened stay over it.
  for (const char* f : {"Frame22", "Frame24"})
    if (s_.isVisible(QString::fromLatin1(f))) s_.control(QString::fromLatin1(f))->raise();
  s_.state().linkson = 1;
  Picture14_Resize();
}

void Panel::instancePart(const Related& r) {
  shell::Layout& l = s_.layout();
  if (!r.found()) {
    s_.hide(kPicture12);
    l.setHeight(kPicture12, kFoldedHeight);
    s_.applyLayout();
    return;
  }
  fillInstanceList(s_.ctl<QListWidget>(QStringLiteral("List6")), r.titles);
  const int room = instanceRoom();
  l.setHeight(kPicture12, instancePanelHeight(r.rows, room));
  l.setHeight(QStringLiteral("List6"), instanceListHeight(r.rows, room));
  s_.applyLayout();
  s_.show(kPicture12);
  s_.control(kPicture12)->raise();
}

void Panel::gosearnear(const QString& gosearnearstr) {
  techkeyword_ = gosearnearstr.toLower();
  const Related r = lookUp(LinkDb::Technology, gosearnearstr);
  if (!r.found()) {
    if (QTimer* t7 = s_.timer(QStringLiteral("Timer7"))) t7->start();
    return;
  }
  shell::Layout& l = s_.layout();
  const shell::TwipRect first = l.r(shell::controlKey(kLabel32, 0));
  int left = first.left;
  for (int i = 0; i < int(r.titles.size()); ++i) {
    auto* lab = qobject_cast<QLabel*>(label(i));
    lab->setText(kLabelMark + r.titles[i]);
    const QSize size = lab->sizeHint();
    const int width = platform::twips(size.width());
    place(shell::controlKey(kLabel32, i), {i == 0 ? first.left : left, first.top, width, platform::twips(size.height())});
    left = (i == 0 ? first.left : left) + width + 200;
    s_.show(kLabel32, i);
  }
  s_.applyLayout();
  s_.state().linkson = 1;
}

void Panel::Label32_Click(int index) {
  const QString caption = s_.text(kLabel32, index);
  const QString title = caption.mid(1);
  if (s_.state().linkson != 1) return;
  try {
    const auto code = relatedCode(s_.globals(), LinkDb::Technology, techkeyword_, title);
    if (code && s_.service<display::Records>()) s_.service<display::Records>()->gototree(*code);
  } catch (const store::Error& e) {
    failed(e);
  }
}

void Panel::Label32_MouseMove(int index) {
  for (int i : s_.indexes(kLabel32)) {
    QWidget* w = s_.control(kLabel32, i);
    const QString& want = i == index ? kLabelLit : kLabelPlain;
    if (w->styleSheet() != want) w->setStyleSheet(want);
  }
}

void Panel::List6_Click() {
  auto* list = s_.ctl<QListWidget>(QStringLiteral("List6"));
  const QListWidgetItem* item = list->currentItem();
  if (!item) return;
  try {
    const auto code = relatedCode(s_.globals(), LinkDb::Instance, instkeyword_, item->text());
    if (code && s_.service<display::Records>()) s_.service<display::Records>()->gototree(*code);
  } catch (const store::Error& e) {
    failed(e);
  }
}

void Panel::Picture12_Click() {
  const int entries = s_.ctl<QListWidget>(QStringLiteral("List6"))->count();
  s_.set(kPicture12, shell::Edge::Height,
         foldClickHeight(s_.get(kPicture12, shell::Edge::Height), entries, instanceRoom()));
}

void Panel::Image4_Click() {
  shell::Layout& l = s_.layout();
  s_.inLayout(QStringLiteral("Picture11"));
  const shell::TwipRect bar = l.r(QStringLiteral("Picture11"));
  const shell::TwipRect panel = l.r(kPicture14);
  const bool expanded = bar.height + 300 < panel.height;
  const int shift = expanded ? -400 : 400;
  for (int i : s_.indexes(kLabel32)) {
    const QString key = shell::controlKey(kLabel32, i);
    l.setTop(key, l.r(key).top + shift);
  }
  if (expanded) {
    s_.setTag(kPicture14, QString::number(panel.height));
    s_.setTag(kImage4, QString::number(panel.top));
    setIcon(112);
    l.setTop(kPicture14, bar.top);
    l.setHeight(kPicture14, bar.height);
    s_.hide(kLabel9);
  } else {
    setIcon(111);
    s_.show(kLabel9);
    // A Tag that holds no height or top leaves that edge as it is.
    bool okHeight = false, okTop = false;
    const int height = s_.tag(kPicture14).toInt(&okHeight);
    const int top = s_.tag(kImage4).toInt(&okTop);
    if (okHeight && height > 0) l.setHeight(kPicture14, height);
    if (okTop) l.setTop(kPicture14, top);
  }
  s_.applyLayout();
}

void Panel::Image4_MouseMove(const QPoint& pos) {
  const QWidget* b = s_.control(kImage4);
  if (!b || pos.x() < 0 || pos.y() < 0 || pos.x() > b->width() || pos.y() > b->height()) return;
  setIcon(s_.get(kPicture14, shell::Edge::Height) > s_.get(QStringLiteral("Picture11"), shell::Edge::Height) ? 1016 : 1015);
}

void Panel::Picture14_MouseMove() {
  if (!s_.isVisible(kImage4)) return;
  setIcon(s_.get(kPicture14, shell::Edge::Height) > s_.get(QStringLiteral("Picture11"), shell::Edge::Height) ? 111 : 112);
}

void Panel::Picture14_Resize() {
  const shell::TwipRect panel = s_.layout().r(kPicture14);
  if (panel.height <= 500) return;
  shell::Layout& l = s_.layout();
  // The collapse button at the left of the caption row, above the labels
  // and clear of the instance panel that may stand over the panel's right
  // end; the caption "参考导航：" follows it.
  l.setTop(kImage4, 30);
  l.setLeft(kImage4, kCollapseLeft);
  place(QStringLiteral("Shape1"), {10, 10, std::max(0, panel.width - 20), std::max(0, panel.height - 20)});
  s_.applyLayout();
}

void Panel::slidePanel() {
  shell::Layout& l = s_.layout();
  s_.inLayout(QStringLiteral("Picture11"));
  const int lowered = l.r(QStringLiteral("Picture11")).top - 100;
  const int top = l.r(kPicture14).top;
  // The place the panel was raised to is kept while it is lowered, so that
  // the next click puts it back there.
  if (top < lowered) s_.setTag(kLabel9, QString::number(top));
  if (top != lowered) {
    l.setTop(kPicture14, lowered);
  } else {
    bool ok = false;
    const int raised = s_.tag(kLabel9).toInt(&ok);
    if (ok) l.setTop(kPicture14, raised);
  }
  s_.applyLayout();
}

void Panel::Timer7_Timer() {
  removeLabels();
  s_.stopTimer(QStringLiteral("Timer7"));
}

void Panel::TreeView1_MouseDown() {
  s_.state().linkson = 0;
  removeLabels();
  // The panel the labels leave empty goes with them.
  s_.hide(kPicture14);
}

// ---- favourites ----

bool Panel::loadFavourites() {
  try {
    if (!favourites_) favourites_.emplace(Favourites::in(s_.globals()));
    favourites_->load();
  } catch (const store::Error& e) {
    failed(e);
    return false;
  }
  favouritesLoaded_ = true;
  fillList3();
  return true;
}

void Panel::fillList3() {
  auto* list = s_.ctl<QListWidget>(QStringLiteral("List3"));
  list->clear();
  if (!favourites_) return;
  for (const Favourite& f : favourites_->entries()) list->addItem(f.name);
}

void Panel::showFavourites() {
  s_.hide(QStringLiteral("Frame24"));
  if (!favouritesLoaded_) loadFavourites();
  s_.show(QStringLiteral("Frame22"));
  s_.control(QStringLiteral("Frame22"))->raise();
}

void Panel::bookmark() {
  // The favourites panel shows, and its own add keeps the record on screen
  // (its refusals and its name box included); the new entry then shows in
  // the list. While adding is off, the panel only shows.
  showFavourites();
  if (s_.control(QStringLiteral("Command36"))->isEnabled()) Command36_Click();
}

void Panel::Command36_Click() {
  auto* page = s_.service<display::Pages>()->contentPage();
  if (!page) return;
  // The page answers later: the button waits for it.
  s_.enable(QStringLiteral("Command36"), false);
  page->bodyText([this, self = QPointer<Panel>(this)](const QString& text) {
    if (!self) return;
    s_.enable(QStringLiteral("Command36"), true);
    favouriteAdd(text);
  });
}

void Panel::favouriteAdd(const QString& bodyText) {
  shell::MainState& st = s_.state();
  const QString refusal = favouriteAddRefusal(st.activetab, bodyText);
  if (!refusal.isEmpty()) return s_.message(refusal);
  try {
    if (!favourites_) favourites_.emplace(Favourites::in(s_.globals()));
    // The record whose page is on screen.
    const RecordLookup found = favouriteRecord(*content(), st.shownrecord);
    if (!found.refusal.isEmpty()) return s_.message(found.refusal);
    if (!found.record) return;
    const QString name = platform::askText(s_.window(), kFavNamePrompt, kFavNameTitle, found.record->title);
    const QString why = favourites_->add(*found.record, name);
    if (!why.isEmpty()) return s_.message(why);
  } catch (const store::Error& e) {
    // A file that cannot be written is said once, not at every click.
    return reportOnce(e.message());
  }
  fillList3();
}

void Panel::Command37_Click() {
  auto* list = s_.ctl<QListWidget>(QStringLiteral("List3"));
  const int index = list->currentRow();
  if (list->count() == 0 || index < 0 || !favourites_) return;
  try {
    favourites_->remove(index);
  } catch (const store::Error& e) {
    return reportOnce(e.message());
  }
  delete list->takeItem(index);
  // No entry is chosen after a delete: a second click deletes nothing.
  list->setCurrentRow(-1);
}

void Panel::List3_Click() {
  auto* list = s_.ctl<QListWidget>(QStringLiteral("List3"));
  const int index = list->currentRow();
  if (list->count() > 0 && index >= 0 && favourites_) {
    try {
      if (favourites_->stored(index) && s_.service<display::Records>())
        s_.service<display::Records>()->gototree(favourites_->entries()[size_t(index)].code);
    } catch (const store::Error& e) {
      failed(e);
    }
  }
  s_.enable(QStringLiteral("Command37"), true);
}

void Panel::Command38_Click() { s_.hide(QStringLiteral("Frame22")); }

// ---- notes ----

bool Panel::loadNotes() {
  try {
    notes_.load(*content());
  } catch (const store::Error& e) {
    failed(e);
    return false;
  }
  notesLoaded_ = true;
  auto* combo = s_.ctl<QComboBox>(QStringLiteral("Combo7"));
  combo->clear();
  for (const NoteEntry& e : notes_.entries()) combo->addItem(e.title);
  combo->setCurrentIndex(-1);
  return true;
}

void Panel::showNotes() {
  s_.hide(QStringLiteral("Frame22"));
  if (!notesLoaded_) loadNotes();
  s_.show(QStringLiteral("Frame24"));
  s_.control(QStringLiteral("Frame24"))->raise();
}

void Panel::Command44_Click() {
  auto* page = s_.service<display::Pages>()->contentPage();
  if (!page) return;
  s_.enable(QStringLiteral("Command44"), false);
  page->bodyText([this, self = QPointer<Panel>(this)](const QString& text) {
    if (!self) return;
    s_.enable(QStringLiteral("Command44"), true);
    noteAdd(text);
  });
}

void Panel::noteAdd(const QString& bodyText) {
  shell::MainState& st = s_.state();
  NoteAdd in;
  in.activetab = st.activetab;
  in.typed = s_.text(QStringLiteral("Text9"));
  in.bodyText = bodyText;
  if (auto* tree = s_.service<navigation::Sections>(); tree && tree->currentTreeNode() > 0)
    in.nodekey = tree->treeNode(tree->currentTreeNode()).key;
  if (auto* page = s_.service<display::Pages>()->contentPage()) page->clearSelection();
  NoteAddResult r;
  try {
    auto db = content();
    r = notes_.add(*db, in);
  } catch (const store::Error& e) {
    // The reason is the file that could not be written, not the record.
    return reportOnce(store::failureMessage(QStringLiteral("写入心得"), e));
  }
  if (r.recordcode) st.recordcode = *r.recordcode;
  if (r.stored) {
    s_.setText(QStringLiteral("Text10"), r.entry.title);
    s_.ctl<QComboBox>(QStringLiteral("Combo7"))->addItem(r.entry.title);
  }
  if (!r.message.isEmpty()) s_.message(r.message);
  if (r.stored) s_.setText(QStringLiteral("Text9"), QString());
}

void Panel::Command43_Click() {
  auto* combo = s_.ctl<QComboBox>(QStringLiteral("Combo7"));
  const int index = combo->currentIndex();
  if (index < 0 || index >= int(notes_.entries().size())) return s_.message(kNoteChooseEntry);
  if (platform::ask(s_.window(), noteDeleteQuestion(combo->itemText(index))) != platform::Answer::Yes) return;
  try {
    auto db = content();
    notes_.remove(*db, index);
  } catch (const store::Error& e) {
    return reportOnce(e.message());
  }
  combo->removeItem(index);
  combo->setCurrentIndex(-1);
  s_.setText(QStringLiteral("Text9"), QString());
  s_.setText(QStringLiteral("Text10"), QString());
}

void Panel::Combo7_Click() {
  const int index = s_.ctl<QComboBox>(QStringLiteral("Combo7"))->currentIndex();
  if (index < 0) return;
  std::optional<OpenedNote> note;
  try {
    auto db = content();
    note = notes_.open(*db, index);
  } catch (const store::Error& e) {
    return failed(e);
  }
  if (!note) return;
  if (!note->message.isEmpty()) return s_.message(note->message);
  s_.setText(QStringLiteral("Text9"), note->text);
  if (s_.service<display::Records>()) s_.service<display::Records>()->gototree(note->code);
  s_.setText(QStringLiteral("Text10"), note->name);
}

void Panel::Combo7_KeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  if (QWidget* text = s_.control(QStringLiteral("Text9"))) text->setFocus();
  s_.setText(QStringLiteral("Text9"), QString());
}

void Panel::Command42_Click() { s_.hide(QStringLiteral("Frame24")); }

void Panel::Command45_Click() {
  const shell::MainState& st = s_.state();
  s_.setText(QStringLiteral("Text9"), st.notetext);
  s_.ctl<QComboBox>(QStringLiteral("Combo7"))->setEditText(st.notetitle);
  s_.setText(QStringLiteral("Text10"), st.noterecname);
  s_.show(QStringLiteral("Frame24"));
  s_.control(QStringLiteral("Frame24"))->raise();
}

void Panel::option7_Click() {
  auto* box = s_.ctl<QCheckBox>(QStringLiteral("option7"));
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

// ---- authoring tools ----

void Panel::authoringMode(int mode) {
  authormode_ = mode;
  viewmaindec();
  const bool technology = mode == 1;
  s_.setText(QStringLiteral("authorNameLabel"), technology ? QStringLiteral("关联技术名称") : QStringLiteral("关联实例名称"));
  if (auto* panel = s_.ctl<QGroupBox>(QStringLiteral("authorPanel")))
    panel->setTitle(technology ? QStringLiteral("技术关键字参数设置说明") : QStringLiteral("实例关键字参数设置说明"));
  s_.setText(QStringLiteral("authorTechKeyword"), techkeyword_);
  s_.setText(QStringLiteral("authorInstKeyword"), instkeyword_);
  s_.show(QStringLiteral("authorPanel"));
  s_.control(QStringLiteral("authorPanel"))->raise();
  s_.enable(QStringLiteral("Command56"), false);
  s_.enable(QStringLiteral("Command57"), false);
}

void Panel::Command56_Click() { authoringMode(1); }
void Panel::Command57_Click() { authoringMode(2); }

void Panel::Command16_Click() {
  // Nothing edits in this mode: the buttons are only locked.
  authormode_ = 3;
  for (const char* b : {"Command56", "Command57", "Command16"}) s_.enable(QString::fromLatin1(b), false);
}

void Panel::viewmaindec() {
  auto* tables = s_.ctl<QListWidget>(QStringLiteral("authorTables"));
  QStringList names;
  for (int i = 0; i < tables->count(); ++i) names << tables->item(i)->text();
  if (tables->count() > 0) tables->setCurrentRow(tables->count() - 1);
  try {
    const auto keywords = links::viewmaindec(s_.globals(), authormode_, names);
    if (!keywords) return;
    auto* list = s_.ctl<QListWidget>(QStringLiteral("authorKeywords"));
    list->clear();
    list->addItems(*keywords);
  } catch (const store::Error& e) {
    failed(e);
  }
}

void Panel::findlinkdec() {
  try {
    const auto found = links::findlinkdec(s_.globals(), authormode_, s_.text(QStringLiteral("authorKeyword")),
                                          s_.text(QStringLiteral("authorTechKeyword")),
                                          s_.text(QStringLiteral("authorInstKeyword")));
    if (!found) return;
    if (found->enough) s_.message(kLinksEnough);
    if (!found->names) return;
    auto* list = s_.ctl<QListWidget>(QStringLiteral("authorNames"));
    list->clear();
    list->addItems(*found->names);
  } catch (const store::Error& e) {
    failed(e);
  }
}

void Panel::viewlist7is(const QString& isfromlist7) {
  try {
    const auto names = links::viewlist7is(s_.globals(), authormode_, isfromlist7);
    if (!names) return;
    auto* list = s_.ctl<QListWidget>(QStringLiteral("authorNames"));
    list->clear();
    list->addItems(*names);
  } catch (const store::Error& e) {
    failed(e);
  }
}

void Panel::addmainlinkdec(const QString& howdec) {
  LinkAdd in;
  in.text16 = s_.text(QStringLiteral("Text16"));
  in.nameBox = s_.text(QStringLiteral("authorName"));
  in.keywordBox = s_.text(QStringLiteral("authorKeyword"));
  in.text17 = s_.text(QStringLiteral("Text17"));
  in.writeKeyword = s_.ctl<QCheckBox>(QStringLiteral("authorWrite"))->isChecked();
  in.label5 = s_.state().label5;
  LinkAddResult r;
  try {
    r = links::addmainlinkdec(s_.globals(), howdec, in);
  } catch (const store::Error& e) {
    return failed(e);
  }
  switch (r.outcome) {
    case LinkAddResult::Outcome::Added: return;
    case LinkAddResult::Outcome::EmptyInput:
      s_.message(r.message);
      s_.enable(QStringLiteral("Command17"), true);
      return;
    case LinkAddResult::Outcome::NoRecord:
      s_.message(r.message);
      s_.service<display::Pages>()->enablePageToolbar(true);
      s_.enable(QStringLiteral("Command17"), true);
      // The result list in the tree's place.
      s_.service<search::Views>()->resultListShown();
      s_.service<navigation::Sections>()->showTree(false);
      return;
  }
}

void Panel::toggleMaintenance() {
  maintenance_ = !maintenance_;
  for (const char* name : mainwindow::kMaintenanceControls) s_.setVisible(QString::fromLatin1(name), maintenance_);
  // The note-button check box is offered only here.
  s_.enable(QStringLiteral("option7"), maintenance_);
  if (!maintenance_) s_.hide(QStringLiteral("authorPanel"));
}

}  // namespace links
