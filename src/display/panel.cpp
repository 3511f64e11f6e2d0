#include "display/panel.h"
#include "frame/mainframe.h"
#include "links/service.h"
#include "navigation/service.h"
#include "resources/service.h"

#include "platform/picturebutton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QBitmap>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include "platform/geometry.h"
#include "platform/pageview.h"

namespace display {

namespace {

using shell::Kind;

constexpr shell::ControlSpec kControls[] = {
    // The page toolbar.
    {"Frame4", -1, Kind::Frame, "Picture1", "", true},
    {"Image5", -1, Kind::Pic, "Frame4", "", true},
    {"Imagebar2", -1, Kind::Pic, "Frame4", "", true},
    {"Shape9", -1, Kind::Frame, "Frame4", "", false},
    {"check1", 0, Kind::Check, "Frame4", "", false},
    {"check1", 1, Kind::Check, "Frame4", "", false},
    {"Label25", 0, Kind::Text, "Frame4", "", false},
    {"Label25", 1, Kind::Text, "Frame4", "", false},
    {"Check6", -1, Kind::Check, "Frame4", "", true},
    {"check6label", -1, Kind::Text, "Frame4", "自动滚动阅读", true},
    // The page and what shows over it.
    {"WebBrowser1", -1, Kind::Web, "Picture1", "", false},
    // The off-screen browser, and the loader of the code view.
    {"WebBrowser2", -1, Kind::Web, "Picture1", "", false},
    {"WebBrowser3", -1, Kind::Web, "Picture1", "", false},
};

constexpr shell::RectSpec kRects[] = {
    {"Frame4", {-15, 0, 10650, 570}},
    {"Image5", {0, 0, 25200, 510}},
    {"Imagebar2", {25200, 0, 16500, 510}},
    {"check1(0)", {5200, 285, 195, 195}},
    {"Label25(0)", {5430, 255, 1000, 255}},
    {"check1(1)", {6615, 285, 195, 195}},
    {"Label25(1)", {6540, 255, 1125, 255}},
    {"Check6", {7900, 285, 195, 195}},
    {"check6label", {8200, 285, 1300, 255}},
    {"Shape9", {120, 60, 720, 450}},
    {"WebBrowser1", {315, 1170, 4845, 4680}},
    {"WebBrowser2", {-10000, 16000, 4020, 1650}},
    {"WebBrowser3", {315, 1170, 4845, 4680}},
    {"Text15", {315, 1170, 4845, 4680}},
    // The hidden copy button of the page toolbar.
    {"Command39", {9650, 200, 700, 300}},
};

const QString kPage = QStringLiteral("WebBrowser1");
const QString kOffScreen = QStringLiteral("WebBrowser2");
const QString kPlaceholder = QStringLiteral("WebBrowser3");
const QString kMode = QStringLiteral("check1");
const QString kModeArea = QStringLiteral("Label25");
// Between a box and its caption, twips.
constexpr int kCaptionGap = 45;

const char* kPageToolbar[9] = {"后退", "前进", "复制", "收藏", "搜索", "心得", "页首", "切换", "书签"};
// The toolbar items: caption, hover icon and the click area over both.
constexpr int kItemLeft = 150, kItemStep = 560, kItemWidth = 540;
// Page-toolbar items.
constexpr int kCopyItem = 2, kPaneItem = 7;

// A caption that is off (back or forward with nowhere to go) is greyed.
const QString kPlainCaption =
    QStringLiteral("QLabel{color:#FFFFFF; background:transparent;} QLabel:disabled{color:#8C8C8C;}");
// The caption of the item under the pointer: 26, 16, 78 on the hover
// frame's button face.
const QString kLitCaption =
    QStringLiteral("QLabel{color:#1A104E; background:transparent;} QLabel:disabled{color:#8C8C8C;}");

}  // namespace

std::span<const shell::ControlSpec> Panel::controls() { return kControls; }

void Panel::placeMarkingRow() {
  // Each box takes the size its style draws it at (the designed 195 twips
  // cut it), its caption stands whole right of it, and the row lies on the
  // toolbar's picture, clear of the black line under it.
  shell::Layout& l = s_.layout();
  const QSize hint = s_.ctl<QCheckBox>(kMode, 0)->sizeHint();
  const int boxWidth = platform::twips(hint.width()), boxHeight = platform::twips(hint.height());
  const int rowHeight = std::max(boxHeight, l.r(shell::controlKey(kModeArea, 0)).height);
  const int rowTop = l.r(QStringLiteral("Image5")).height - platform::twips(2) - rowHeight;
  const int boxTop = rowTop + (rowHeight - boxHeight) / 2;
  for (const QString& box : {shell::controlKey(kMode, 0), shell::controlKey(kMode, 1), QStringLiteral("Check6")}) {
    l.setTop(box, boxTop);
    l.setWidth(box, boxWidth);
    l.setHeight(box, boxHeight);
  }
  l.setHeight(QStringLiteral("check6label"), rowHeight);
  // Quick: the caption area starts past its box. Gradual: the area lies
  // over its box, its caption indented past it. Each area holds its caption.
  for (int i = 0; i < 2; ++i) {
    const QString key = shell::controlKey(kModeArea, i);
    const shell::TwipRect box = l.r(shell::controlKey(kMode, i));
    auto* area = s_.ctl<QLabel>(kModeArea, i);
    if (i == 0) l.setLeft(key, box.left + box.width + kCaptionGap);
    const int indent = i == 0 ? 0 : box.left + box.width + kCaptionGap - l.r(key).left;
    if (area) area->setIndent(platform::px(indent));
    const int text = area ? platform::twips(area->fontMetrics().horizontalAdvance(area->text())) : 0;
    l.setTop(key, rowTop);
    l.setHeight(key, rowHeight);
    l.setWidth(key, std::max(l.r(key).width, indent + text + platform::twips(2)));
  }
  s_.applyLayout();
}
std::span<const shell::RectSpec> Panel::rects() { return kRects; }

Panel::Panel(shell::Form& s) : ContentPage(s.window()), s_(s) {
  using shell::Event;
  s.addRects(kRects);
  for (int i = 0; i < 9; ++i) {
    const shell::TwipRect item{kItemLeft + i * kItemStep, 60, kItemWidth, 450};
    s.layout().define(shell::controlKey(QStringLiteral("Label2"), i), item);
    s.layout().define(shell::controlKey(QStringLiteral("Image6"), i), shell::TwipRect{item.left + 150, 45, 240, 240});
    s.layout().define(shell::controlKey(QStringLiteral("Label30"), i), shell::TwipRect{item.left, 300, kItemWidth, 270});
  }
  s.addControls(kControls);
  // The code view's text, laid over the page.
  auto* code = new QPlainTextEdit;
  code->setReadOnly(true);
  s.addControl(code, QStringLiteral("Text15"), -1, s.control(QStringLiteral("Picture1")))->hide();
  // The marking modes: quick is ticked at design; each box with its
  // caption area, the gradual one's caption past the box inside its area.
  s.ctl<QCheckBox>(kMode, 0)->setChecked(true);
  s.setText(kModeArea, QStringLiteral("快速描红"), 0);
  s.setText(kModeArea, QStringLiteral("逐渐描红"), 1);
  placeMarkingRow();
  for (int i = 0; i < 2; ++i) {
    s.show(kMode, i);
    s.show(kModeArea, i);
  }
  s.on(Event::Click, kMode, [this](const shell::Input& in) { check1_Click(in.index); });
  s.on(Event::Click, kModeArea, [this](const shell::Input& in) { Label25_Click(in.index); });

  QWidget* frame4 = s.control(QStringLiteral("Frame4"));
  for (int i = 0; i < 9; ++i) {
    // The item's hover icon, one of the program's own pictures.
    auto* icon = new QLabel;
    QPixmap picture(QStringLiteral(":/menu/Image6_%1.bmp").arg(i));
    // Its background (the colour of its corner) lets the hover frame show.
    if (!picture.isNull()) picture.setMask(picture.createMaskFromColor(picture.toImage().pixelColor(0, 0), Qt::MaskInColor));
    icon->setPixmap(picture);
    icon->setScaledContents(true);
    s.addControl(icon, QStringLiteral("Image6"), i, frame4)->hide();
    auto* cap = new QLabel(QString::fromUtf8(kPageToolbar[i]));
    cap->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    cap->setStyleSheet(kPlainCaption);
    s.addControl(cap, QStringLiteral("Label30"), i, frame4)->show();
  }
  for (int i = 0; i < 9; ++i) {
    auto* area = new QLabel;
    area->setStyleSheet(QStringLiteral("background:transparent;"));
    s.addControl(area, QStringLiteral("Label2"), i, frame4)->show();
    area->setCursor(Qt::PointingHandCursor);
  }
  for (const char* stretched : {"Imagebar2"}) s.ctl<QLabel>(QString::fromLatin1(stretched))->setScaledContents(true);
  frame4->setStyleSheet(QStringLiteral("QFrame#Frame4{background:#000000;}"));
  s.control(QStringLiteral("Shape9"))->setStyleSheet(QStringLiteral("QFrame#Shape9{border:1px solid #FFFFFF;}"));
  // A shape takes no input: the pointer over it is over what lies under it.
  s.control(QStringLiteral("Shape9"))->setAttribute(Qt::WA_TransparentForMouseEvents);

  s.on(Event::MouseMove, QStringLiteral("Label2"), [this](const shell::Input& in) { Label2_MouseMove(in.index); });
  s.on(Event::Click, QStringLiteral("Label2"), [this](const shell::Input& in) { Label2_Click(in.index); });
  s.on(Event::MouseMove, QStringLiteral("Label30"), [this](const shell::Input&) { Label30_MouseMove(); });
  frame::MainFrame& frame = frame::mainFrame(s);
  frame.claimToolbarItems(this, {kCopyItem, kPaneItem});
  QObject::connect(&frame, &frame::MainFrame::toolbarItemChosen, this, [this](int item) {
    if (item == kCopyItem) {
      QClipboard* cb = QGuiApplication::clipboard();
      cb->clear();
      // The code overlay's selection while it is shown, else the page's.
      auto* code = s_.ctl<QPlainTextEdit>(QStringLiteral("Text15"));
      if (code && !code->isHidden())
        cb->setText(code->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
      else
        cb->setText(s_.state().pageseltext);
    } else if (item == kPaneItem) {
      frame::mainFrame(s_).togglePanes();
    }
  });
  // The window's hover reset takes the page toolbar's hover back too.
  QObject::connect(&frame, &frame::MainFrame::hoverWasReset, this, [this] {
    plainPageToolbar();
    s_.hide(QStringLiteral("Shape9"));
  });
  // The page takes the pointer's moves itself: entering it resets every
  // hover (a lit tab, a lit toolbar item).
  if (QWidget* page = s.control(QStringLiteral("WebBrowser1"))) page->installEventFilter(&hoverOnPage_);
  hoverOnPage_.onEnter = [this] { frame::mainFrame(s_).hoverReset(); };
  // The toolbar's background takes its highlight back, and every hover.
  s.on(Event::MouseMove, QStringLiteral("Image5"), [this](const shell::Input&) {
    Label30_MouseMove();
    frame::mainFrame(s_).hoverReset();
  });
  s.on(Event::Click, QStringLiteral("Image5"), [this](const shell::Input&) { frame::mainFrame(s_).closeMenus(); });
  // The hidden copy button of the page toolbar: nothing shows it.
  auto* copy = new platform::PictureButton(QStringLiteral("复制"));
  s.addControl(copy, QStringLiteral("Command39"), -1, frame4)->hide();
  s.on(Event::Click, QStringLiteral("Command39"), [this](const shell::Input&) {
    const QString text = s_.state().pageseltext;
    if (text.isEmpty()) {
      s_.message(QStringLiteral("请选择60行以内数据,然后进行复制!!!"));
      return;
    }
    QGuiApplication::clipboard()->setText(text);
  });
  // The frame's timers follow the page.
  if (auto* page = s.ctl<platform::PageView>(QStringLiteral("WebBrowser1"))) {
    QObject::connect(page, &platform::PageView::loadFinished, this, &ContentPage::pageLoaded);
    QObject::connect(page, &platform::PageView::focused, this, &ContentPage::pageFocused);
    // A click in the page ends menu mode; the focus alone does not, as it
    // comes back with the window's activation too (after a dialog, before
    // the click on a menu title that activated the window).
    QObject::connect(page, &platform::PageView::pressed, frame4, [this] { frame::mainFrame(s_).closeMenus(); });
  }

  // The section switch, as navigation announces it: the content pane back
  // to a section's start.
  if (s.services().has<navigation::Sections>()) {
    auto* nav = s.service<navigation::Sections>();
    QObject::connect(nav, &navigation::Sections::sectionSwitched, this, [this] { sectionSwitched(); });
    QObject::connect(nav, &navigation::Sections::sectionTreePlaced, this, [this] { enablePaneToggle(); });
  }

  // Record opening: the opener offered to the other subsystems, the tree
  // click, and the code/document toggle of the content-pane toolbar.
  s.services().provide<Pages>(this);
  // Automatic reading, which the record opening stops and resumes.
  reading_ = shell::partOf(this, new Reading(
                                     s, recordPagesFolder(s.globals()),
                                     [this](const QString& code) { opener_->openUnrecorded(code); },
                                     [this](const QString& code) { opener_->showRecordPage(code); }));
  s.services().provide<AutoReading>(reading_);
  overlays_ = shell::partOf(this, new Overlays(s, [this]() -> PageAssembler& { return opener_->assembler(); }));
  opener_ = shell::partOf(this, new Opener(s, *reading_, *overlays_));
  treeClick_ = shell::partOf(this, new TreeClick(s, *opener_, *overlays_, *reading_));
  s.services().provide<ContentPage>(this);
  s.services().provide<Records>(opener_);
  s.services().provide<Pane>(overlays_);
  s.services().provide<TreeClicks>(treeClick_);
  if (auto* sections = s.service<navigation::Sections>())
    connect(sections, &navigation::Sections::nodeChosen, this,
            [this](const QString& key, const std::optional<navigation::NodeInfo>& node) {
              treeClick_->TreeView1_NodeClick(key, node);
            });
  QObject::connect(&frame::mainFrame(s), &frame::MainFrame::tick, this, [this] { Timer1_Timer(); });

  // The page toolbar's walk, search and page top.
  toolbar_ = shell::partOf(this, new PageToolbar(s, *opener_));
}

Panel::~Panel() {
  // Offered no longer once they are gone.
  s_.services().withdraw<TreeClicks>(treeClick_);
  s_.services().withdraw<Pane>(overlays_);
  s_.services().withdraw<Records>(opener_);
  s_.services().withdraw<AutoReading>(reading_);
  s_.services().withdraw<Pages>(this);
  s_.services().withdraw<ContentPage>(this);
  // The parts, the last made first: each may hold those made before it.
  delete toolbar_;
  delete treeClick_;
  delete opener_;
  delete overlays_;
  delete reading_;
}

platform::PageView::PictureFit Panel::pictureFit(const QString& path) const {
  // The program's own start and placeholder pictures are made for the pane:
  // they fill it; a record's picture keeps its own size.
  const QString own = QDir::cleanPath(s_.globals().roots.dataFile(QStringLiteral("5999282828")));
  return QDir::cleanPath(QFileInfo(path).absolutePath()) == own ? platform::PageView::PictureFit::Fill
                                                                : platform::PageView::PictureFit::Natural;
}

void Panel::navigate(const QString& path) {
  // What the other panels show here is no record page (the record roads
  // set the code view after it themselves).
  overlays_->noRecordPage();
  if (auto* page = contentPage()) page->navigate(path, pictureFit(path));
}

bool Panel::clearPageShowing(const QString& path) {
  platform::PageView* page = contentPage();
  if (!page || path.isEmpty() || page->location() != path) return false;
  navigate(QStringLiteral("about:blank"));
  return true;
}

// ---- What the search views ask of the pane ----

void Panel::showPage(bool visible) { s_.setVisible(kPage, visible); }

void Panel::showPageFromTop() {
  if (auto* page = contentPage()) {
    page->scrollBy(0, 2000000);
    page->scrollBy(0, -2000000);
  }
  s_.show(kPage);
}

void Panel::enablePageToolbar(bool on) { s_.enable(QStringLiteral("Frame4"), on); }

void Panel::hideCodeView() { s_.hide(QStringLiteral("Text15")); }

void Panel::hideRecordBars() {
  if (auto* r = s_.service<resources::Resources>()) r->hideRecordBars();
}

void Panel::showOffScreenPage() { s_.show(kOffScreen); }

void Panel::placeholderOverPage(const QString& path) {
  shell::Layout& l = s_.layout();
  const shell::TwipRect page = l.r(kPage);
  l.setLeft(kPlaceholder, page.left);
  l.setTop(kPlaceholder, page.top);
  l.setHeight(kPlaceholder, page.height);
  l.setWidth(kPlaceholder, page.width);
  s_.hide(kPlaceholder);
  if (auto* v = s_.ctl<platform::PageView>(kPlaceholder)) v->navigate(path, pictureFit(path));
}

void Panel::hidePlaceholder() { s_.hide(kPlaceholder); }

bool Panel::quickMarking() const {
  auto* box = s_.ctl<QAbstractButton>(kMode, 0);
  return box && box->isChecked();
}

bool Panel::gradualMarking() const {
  auto* box = s_.ctl<QAbstractButton>(kMode, 1);
  return box && box->isChecked();
}

platform::PageView* Panel::contentPage() const { return s_.ctl<platform::PageView>(kPage); }

platform::PageView* Panel::offScreenPage() const { return s_.ctl<platform::PageView>(kOffScreen); }

int Panel::pageWidth() const { return s_.get(kPage, shell::Edge::Width); }
int Panel::pageHeight() const { return s_.get(kPage, shell::Edge::Height); }
// ---- What the resources ask of the pane ----

void Panel::stackUnderPage(QWidget* widget) {
  if (QWidget* page = s_.control(kPage); page && widget) widget->stackUnder(page);
}

void Panel::runScript(const QString& script, std::function<void(const QVariant&)> done) {
  auto* page = contentPage();
  if (!page) {
    if (done) done(QVariant());
    return;
  }
  page->runScript(script, std::move(done));
}

void Panel::clearSelection() {
  if (auto* page = contentPage()) page->clearSelection();
}

std::pair<QAbstractButton*, QAbstractButton*> Panel::modeBoxes(int index) const {
  if (index != 0 && index != 1) return {};
  auto* self = s_.ctl<QAbstractButton>(kMode, index);
  auto* other = s_.ctl<QAbstractButton>(kMode, 1 - index);
  if (!self || !other) return {};
  return {self, other};
}

void Panel::check1_Click(int index) {
  const auto [self, other] = modeBoxes(index);
  if (self) other->setChecked(!self->isChecked());
}

void Panel::Label25_Click(int index) {
  const auto [self, other] = modeBoxes(index);
  if (!self) return;
  self->setChecked(!self->isChecked());
  other->setChecked(!self->isChecked());
}

void Panel::sectionSwitched() {
  s_.enable(QStringLiteral("Frame4"), true);
  s_.show(QStringLiteral("WebBrowser1"));
  s_.hide(QStringLiteral("Text15"));
  // Automatic reading ends with the section it read.
  reading_->stop();
}

void Panel::enablePaneToggle() { s_.enable(QStringLiteral("Label2"), true, kPaneItem); }

void Panel::Timer1_Timer() {
  // The selection capture: the page's selected text, kept for the copy.
  const shell::MainState& st = s_.state();
  auto* page = s_.ctl<platform::PageView>(QStringLiteral("WebBrowser1"));
  if (st.browsermode != QLatin1String("11") || !page) return;
  const QString t = page->selectedText();
  if (!t.isEmpty()) s_.state().pageseltext = t;
}

void Panel::Label2_MouseMove(int index) {
  shell::MainState& st = s_.state();
  if (index != st.hoverindex) st.hoverredraw = QStringLiteral("ok");
  if (st.hoverredraw != QLatin1String("ok")) return;
  plainPageToolbar();
  QWidget* shape = s_.control(QStringLiteral("Shape9"));
  const shell::TwipRect item = s_.layout().r(shell::controlKey(QStringLiteral("Label2"), index));
  s_.layout().setLeft(QStringLiteral("Shape9"), item.left);
  s_.applyLayout();
  shape->setStyleSheet(PageToolbar::shape9Style(s_.window()->palette().color(QPalette::Button), false));
  shape->show();
  s_.control(QStringLiteral("Label30"), index)->setStyleSheet(kLitCaption);
  s_.show(QStringLiteral("Image6"), index);
}

void Panel::plainPageToolbar() {
  for (int i = 0; i < 9; ++i) {
    s_.control(QStringLiteral("Label30"), i)->setStyleSheet(kPlainCaption);
    s_.hide(QStringLiteral("Image6"), i);
  }
}

void Panel::Label30_MouseMove() {
  plainPageToolbar();
  s_.hide(QStringLiteral("Shape9"));
  s_.state().hoverredraw = QStringLiteral("ok");
}

void Panel::Label2_Click(int index) {
  // Every item first closes the menus and the favourites and notes panels.
  frame::mainFrame(s_).closeMenus();
  if (auto* l = s_.service<links::Links>()) l->closePanels();
  frame::mainFrame(s_).toolbarItem(index);
}

}  // namespace display
