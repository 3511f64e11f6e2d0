#include "links/relatedpanel.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "display/service.h"
#include "links/messages.h"
#include "navigation/service.h"
#include "platform/geometry.h"
#include "resources/service.h"

namespace links {

namespace {

using shell::Kind;

// The instance panel over the page's upper right corner.
constexpr shell::ControlSpec kControls[] = {
    {"Picture12", -1, Kind::Pic, "Picture1", "", false},
    {"List6", -1, Kind::List, "Picture12", "", true},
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
};

const QString kLabel32 = QStringLiteral("Label32");
const QString kPicture14 = QStringLiteral("Picture14");
const QString kPicture12 = QStringLiteral("Picture12");
const QString kImage4 = QStringLiteral("Image4");
const QString kLabel9 = QStringLiteral("Label9");
const QString kList6 = QStringLiteral("List6");
const QString kBar = QStringLiteral("Picture11");
const QString kTimer7 = QStringLiteral("Timer7");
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

std::span<const shell::ControlSpec> RelatedPanel::controls() { return kControls; }

RelatedPanel::RelatedPanel(shell::Form& s, std::shared_ptr<OnceMessages> messages)
    : QObject(s.window()), s_(s), messages_(std::move(messages)) {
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

  // The instance panel and its list.
  s.addControls(kControls);
  auto* list6 = s.ctl<QListWidget>(kList6);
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

  panel->resized = [this] {
    // After the layout pass that resized the panel.
    QTimer::singleShot(0, this, [this] { Picture14_Resize(); });
  };

  s.on(Event::Click, kLabel32, [this](const shell::Input& in) { Label32_Click(in.index); });
  s.on(Event::MouseMove, kLabel32, [this](const shell::Input& in) { Label32_MouseMove(in.index); });
  s.on(Event::Click, kList6, [this](const shell::Input&) { List6_Click(); });
  s.on(Event::Click, kPicture12, [this](const shell::Input&) { Picture12_Click(); });
  s.on(Event::Click, kImage4, [this](const shell::Input&) { Image4_Click(); });
  s.on(Event::MouseMove, kImage4, [this](const shell::Input& in) { Image4_MouseMove(in.pos); });
  s.on(Event::MouseMove, kPicture14, [this](const shell::Input&) { Picture14_MouseMove(); });
  s.on(Event::Click, kPicture14, [this](const shell::Input&) { slidePanel(); });
  s.on(Event::Click, kLabel9, [this](const shell::Input&) { slidePanel(); });
  // A press on navigation's tree takes the labels away.
  if (auto* nav = s.service<navigation::Sections>())
    connect(nav, &navigation::Sections::treePressed, this, &RelatedPanel::TreeView1_MouseDown);
  // Takes the related links away a moment after it starts.
  connect(s.addTimer(kTimer7, 50, true), &QTimer::timeout, this, [this] { Timer7_Timer(); });
}

// ---- helpers ----

void RelatedPanel::place(const QString& key, const shell::TwipRect& r) {
  shell::Layout& l = s_.layout();
  l.setLeft(key, r.left);
  l.setTop(key, r.top);
  l.setWidth(key, r.width);
  l.setHeight(key, r.height);
}

QWidget* RelatedPanel::label(int index) {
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

void RelatedPanel::removeLabels() {
  QList<int> loaded = s_.indexes(kLabel32);
  std::reverse(loaded.begin(), loaded.end());
  for (int i : loaded)
    if (i > 0) s_.removeControl(kLabel32, i);
  s_.hide(kLabel32, 0);
}

void RelatedPanel::setIcon(int number) {
  if (auto* b = s_.ctl<QLabel>(kImage4)) b->setPixmap(collapseIcon(number));
}

void RelatedPanel::besideToolbarButtons() {
  // The panel starts right of the bar's buttons that show, so that folded
  // onto the bar it covers none of them, and ends 300 short of the bar's end.
  shell::Layout& l = s_.layout();
  const resources::Resources* r = s_.service<resources::Resources>();
  const int left = std::max(kPanelLeft, r ? r->toolbarButtonsRight() + kPanelGap : 0);
  l.setLeft(kPicture14, left);
  l.setWidth(kPicture14, std::max(0, l.r(kBar).width - left - 300));
}

int RelatedPanel::instanceRoom() {
  // The list stays within the page below the panel's top.
  const auto* pages = s_.service<display::Pages>();
  return std::max(kFoldedHeight, (pages ? pages->pageHeight() : 0) - s_.get(kPicture12, shell::Edge::Top));
}

Related RelatedPanel::lookUp(LinkDb which, const QString& keyword) {
  try {
    return related(s_.globals(), which, keyword);
  } catch (const store::Error& e) {
    messages_->say(s_, store::failureMessage(QStringLiteral("读取相关链接"), e));
    return {};
  }
}

void RelatedPanel::openRecord(LinkDb which, const QString& keyword, const QString& title) {
  try {
    const auto code = relatedCode(s_.globals(), which, keyword, title);
    if (code && s_.service<display::Records>()) s_.service<display::Records>()->gototree(*code);
  } catch (const store::Error& e) {
    sayFailure(s_, QStringLiteral("读取相关链接"), e);
  }
}

// ---- what the other panels ask ----

void RelatedPanel::hideLinkLists() {
  s_.hide(kPicture12);
  s_.hide(kPicture14);
}

void RelatedPanel::hideLinkPanels() {
  s_.hide(kPicture12);
  s_.hide(kPicture14);
  s_.hide(kLabel9);
}

void RelatedPanel::clearLabelLinks() { removeLabels(); }

void RelatedPanel::golinknear(const QString& gonearstr, const QString& goslstr) {
  const shell::MainState& st = s_.state();
  // The record on screen is no link of its own.
  if (!gonearstr.isEmpty()) technologyPart(withoutRecord(lookUp(LinkDb::Technology, gonearstr), st.shownrecord));
  techkeyword_ = gonearstr;
  instkeyword_ = goslstr;
  if (goslstr.isEmpty()) {
    s_.ctl<QListWidget>(kList6)->clear();
    return;
  }
  instancePart(withoutRecord(lookUp(LinkDb::Instance, goslstr), st.shownrecord));
}

void RelatedPanel::technologyPart(const Related& r) {
  shell::Layout& l = s_.layout();
  if (!r.found()) {
    s_.hide(kLabel9);
    if (QTimer* t7 = s_.timer(kTimer7)) t7->start();
    s_.hide(kPicture14);
    return;
  }
  // The removal still to come for a record before, without rows, would
  // take this record's labels.
  s_.stopTimer(kTimer7);
  s_.inLayout(kBar);
  const shell::TwipRect bar = l.r(kBar);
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
  Q_EMIT labelsShown();
  s_.state().linkson = 1;
  Picture14_Resize();
}

void RelatedPanel::instancePart(const Related& r) {
  shell::Layout& l = s_.layout();
  if (!r.found()) {
    s_.hide(kPicture12);
    l.setHeight(kPicture12, kFoldedHeight);
    s_.applyLayout();
    return;
  }
  fillInstanceList(s_.ctl<QListWidget>(kList6), r.titles);
  const int room = instanceRoom();
  l.setHeight(kPicture12, instancePanelHeight(r.rows, room));
  l.setHeight(kList6, instanceListHeight(r.rows, room));
  s_.applyLayout();
  s_.show(kPicture12);
  s_.control(kPicture12)->raise();
}

void RelatedPanel::gosearnear(const QString& gosearnearstr) {
  techkeyword_ = gosearnearstr.toLower();
  const Related r = lookUp(LinkDb::Technology, gosearnearstr);
  if (!r.found()) {
    if (QTimer* t7 = s_.timer(kTimer7)) t7->start();
    return;
  }
  s_.stopTimer(kTimer7);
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

// ---- the user's input ----

void RelatedPanel::Label32_Click(int index) {
  const QString caption = s_.text(kLabel32, index);
  const QString title = caption.mid(1);
  if (s_.state().linkson != 1) return;
  openRecord(LinkDb::Technology, techkeyword_, title);
}

void RelatedPanel::Label32_MouseMove(int index) {
  for (int i : s_.indexes(kLabel32)) {
    QWidget* w = s_.control(kLabel32, i);
    const QString& want = i == index ? kLabelLit : kLabelPlain;
    if (w->styleSheet() != want) w->setStyleSheet(want);
  }
}

void RelatedPanel::List6_Click() {
  const QListWidgetItem* item = s_.ctl<QListWidget>(kList6)->currentItem();
  if (!item) return;
  openRecord(LinkDb::Instance, instkeyword_, item->text());
}

void RelatedPanel::Picture12_Click() {
  const int entries = s_.ctl<QListWidget>(kList6)->count();
  s_.set(kPicture12, shell::Edge::Height,
         foldClickHeight(s_.get(kPicture12, shell::Edge::Height), entries, instanceRoom()));
}

void RelatedPanel::Image4_Click() {
  shell::Layout& l = s_.layout();
  s_.inLayout(kBar);
  const shell::TwipRect bar = l.r(kBar);
  const shell::TwipRect panel = l.r(kPicture14);
  const bool expanded = bar.height + 300 < panel.height;
  const int shift = expanded ? -400 : 400;
  for (int i : s_.indexes(kLabel32)) {
    const QString key = shell::controlKey(kLabel32, i);
    l.setTop(key, l.r(key).top + shift);
  }
  if (expanded) {
    unfoldedHeight_ = panel.height;
    s_.setTag(kImage4, QString::number(panel.top));
    setIcon(112);
    l.setTop(kPicture14, bar.top);
    l.setHeight(kPicture14, bar.height);
    s_.hide(kLabel9);
  } else {
    setIcon(111);
    s_.show(kLabel9);
    // No height kept, or a Tag that holds no top, leaves that edge as it is.
    bool okTop = false;
    const int top = s_.tag(kImage4).toInt(&okTop);
    if (unfoldedHeight_ > 0) l.setHeight(kPicture14, unfoldedHeight_);
    if (okTop) l.setTop(kPicture14, top);
  }
  s_.applyLayout();
}

void RelatedPanel::Image4_MouseMove(const QPoint& pos) {
  const QWidget* b = s_.control(kImage4);
  if (!b || pos.x() < 0 || pos.y() < 0 || pos.x() > b->width() || pos.y() > b->height()) return;
  setIcon(s_.get(kPicture14, shell::Edge::Height) > s_.get(kBar, shell::Edge::Height) ? 1016 : 1015);
}

void RelatedPanel::Picture14_MouseMove() {
  if (!s_.isVisible(kImage4)) return;
  setIcon(s_.get(kPicture14, shell::Edge::Height) > s_.get(kBar, shell::Edge::Height) ? 111 : 112);
}

void RelatedPanel::Picture14_Resize() {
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

void RelatedPanel::slidePanel() {
  shell::Layout& l = s_.layout();
  s_.inLayout(kBar);
  const int lowered = l.r(kBar).top - 100;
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

void RelatedPanel::Timer7_Timer() {
  removeLabels();
  s_.stopTimer(kTimer7);
}

void RelatedPanel::TreeView1_MouseDown() {
  s_.state().linkson = 0;
  removeLabels();
  // The panel the labels leave empty goes with them.
  s_.hide(kPicture14);
}

}  // namespace links
