#include "mainwindow/frame.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "display/service.h"
#include "frame/mainframe.h"
#include "mainwindow/menuentries.h"
#include "mainwindow/statusline.h"
#include "navigation/service.h"
#include "platform/geometry.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "platform/pageview.h"
#include "platform/picturebutton.h"
#include "platform/plaintext.h"
#include "preferences/skin.h"
#include "resources/service.h"
#include "frame/menus.h"
#include "frame/skinpictures.h"
#include "skinrender/skin0.h"
#include "store/guard.h"

namespace mainwindow {

namespace {

using shell::Kind;

constexpr shell::ControlSpec kControls[] = {
    // The window's background picture, behind the menu, tab and search rows.
    {"frmmain", -1, Kind::Pic, "", "", true},
    {"Image24", -1, Kind::Pic, "", "", false},
    {"Imagebar1", -1, Kind::Pic, "", "", true},
    // The frame of the two panes.
    {"usekz", -1, Kind::Frame, "", "", false},
    {"Picture2", -1, Kind::Pic, "usekz", "", true},
    {"image1", -1, Kind::Button, "usekz", "", false},
    {"Picture1", -1, Kind::Pic, "usekz", "", true},
    {"Picture11", -1, Kind::Pic, "Picture1", "", true},
    {"Imagebar3", -1, Kind::Pic, "Picture11", "", true},
    // Bottom bars: the ticker runs its texts in Text2.
    {"Picture15", -1, Kind::Pic, "", "", true},
    {"Text2", -1, Kind::Edit, "Picture15", "", true},
    {"Picture20", -1, Kind::Pic, "", "", true},
    {"Label35", -1, Kind::Text, "Picture20", "", true},
    // The hidden left bar.
    {"Frame1", -1, Kind::Frame, "", "", false},
    {"Image2", -1, Kind::Pic, "Frame1", "", false},
    {"Picture3", -1, Kind::Pic, "Frame1", "", false},
};

constexpr shell::RectSpec kRects[] = {
    {"Imagebar1", {15135, 0, 300, 2520}},
    {"Image24", {180, frame::kTitleHighlightTop, 975, 330}},
    {"usekz", {-15, 2490, 15240, 7815}},
    {"Picture2", {45, 30, 3465, 8325}},
    {"image1", {3525, 0, 90, 6765}},
    {"Picture1", {3615, -60, 12000, 7485}},
    {"Picture11", {0, 7005, 10815, 495}},
    {"Imagebar3", {11250, 0, 12000, 510}},
    {"Picture15", {0, 10110, 10000, 300}},
    {"Text2", {-20, 0, 10000, 300}},
    {"Picture20", {10210, 10110, 4880, 300}},
    {"Label35", {0, 30, 4380, 255}},
    {"Frame1", {-1395, 3690, 1455, 7260}},
    {"Image2", {-1260, 0, 1200, 7000}},
    {"Picture3", {-30, 645, 1425, 150}},
};

// The help panel closes itself when the pointer comes this near its edges.
constexpr int kHelpPanel = 4;

const QString kTimer4 = QStringLiteral("Timer4");
// The timer of the keyword marks in the page.
const QString kMarkingTimer = QStringLiteral("Timer3");

// Each number of the list given to `owner`, unless a living owner has it
// already: that claim is refused and reported, and the others stand.
bool claim(QHash<int, QPointer<QObject>>& owners, const QString& kind, QObject* owner,
           std::initializer_list<int> numbers) {
  bool all = true;
  for (int n : numbers) {
    if (owners.value(n)) {
      shell::reportSecondHandler(kind + QString::number(n));
      all = false;
      continue;
    }
    owners.insert(n, owner);
  }
  return all;
}

QPixmap menuPicture(const QString& name) { return QPixmap(QStringLiteral(":/menu/%1.bmp").arg(name)); }

QLabel* pictureLabel(const QPixmap& pm) {
  auto* l = new QLabel;
  l->setScaledContents(true);
  l->setPixmap(pm);
  return l;
}

}  // namespace

std::span<const shell::ControlSpec> Frame::controls() { return kControls; }
std::span<const shell::RectSpec> Frame::rects() { return kRects; }

Frame::Frame(shell::Form& s) : frame::MainFrame(s.window()), s_(s) {
  using shell::Event;
  s.services().provide<frame::MainFrame>(this);
  // The first panel: skin 0's built-in pictures are there before any panel
  // asks for one.
  skinrender::initSkin0Resources();
  frame::MainLayout& l = layout();
  s.addRects(kRects);
  s.addControls(kControls);
  QWidget* w = s.window();

  // The menu titles and their click areas: each area, and so the highlight
  // laid under it, covers its whole caption.
  const auto titles = frame::menuTitles();
  std::vector<QLabel*> captions;
  std::vector<int> captionWidths;
  for (int i = 0; i < int(titles.size()); ++i) {
    auto* cap = new QLabel(QString::fromUtf8(titles[i].caption));
    captions.push_back(cap);
    captionWidths.push_back(platform::twips(cap->sizeHint().width()));
  }
  const std::vector<frame::TitlePlace> places = frame::titlePlaces(captionWidths);
  for (int i = 0; i < int(titles.size()); ++i) {
    QLabel* cap = captions[size_t(i)];
    l.define(shell::controlKey(QStringLiteral("Label27"), i),
             shell::TwipRect{places[size_t(i)].captionLeft, titles[i].captionTop, captionWidths[size_t(i)], 255});
    s.addControl(cap, QStringLiteral("Label27"), i, w)->setVisible(titles[i].visible);
    QPalette pal = cap->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    cap->setPalette(pal);
  }
  for (int i = 0; i < int(titles.size()); ++i) {
    l.define(shell::controlKey(QStringLiteral("Label8"), i),
             shell::TwipRect{places[size_t(i)].areaLeft, 0, places[size_t(i)].areaWidth, frame::kMenuAreaHeight});
    auto* area = new QLabel;
    s.addControl(area, QStringLiteral("Label8"), i, w)->setVisible(titles[i].visible);
    area->setCursor(Qt::PointingHandCursor);
  }
  s.ctl<QLabel>(QStringLiteral("Image24"))->setScaledContents(true);
  s.ctl<QLabel>(QStringLiteral("Image24"))->setPixmap(menuPicture(QStringLiteral("Image24")));

  // The drop-down panels: the highlight bar, then each entry's icon and
  // caption over it.
  for (int p = 0; p < int(frame::menuPanels().size()); ++p) {
    const frame::MenuPanelPlace& m = frame::menuPanels()[p];
    const QString name = QString::fromLatin1(m.control);
    l.define(name, shell::TwipRect{places[size_t(p)].areaLeft, frame::kMenuPanelTop, m.width, m.height});
    auto* panel = pictureLabel(menuPicture(name));
    panel->setStyleSheet(QStringLiteral("QLabel#%1{background:#E0E0E0; border-top:1px solid #808080;}").arg(name));
    s.addControl(panel, name, -1, w)->hide();
    l.define(shell::controlKey(QStringLiteral("Image23"), m.bar),
             shell::TwipRect{frame::kMenuBarLeft, 0, frame::kMenuBarWidth, frame::kMenuBarHeight});
    s.addControl(pictureLabel(menuPicture(QStringLiteral("Image23"))), QStringLiteral("Image23"), m.bar, panel)->hide();
    for (const frame::MenuEntryPlace& e : m.entries) {
      l.define(shell::controlKey(QStringLiteral("Image22"), e.entry),
               shell::TwipRect{frame::kMenuIconLeft, e.iconTop, frame::kMenuIconSize, frame::kMenuIconSize});
      s.addControl(pictureLabel(menuPicture(QStringLiteral("Image22_%1").arg(e.entry))), QStringLiteral("Image22"),
                   e.entry, panel)
          ->setVisible(frame::entryShows(m, e));
    }
    for (const frame::MenuEntryPlace& e : m.entries) {
      l.define(shell::controlKey(QStringLiteral("Label28"), e.entry),
               shell::TwipRect{frame::kMenuEntryLeft, e.top, frame::kMenuEntryWidth, frame::kMenuEntryHeight});
      const MenuEntry* entry = findMenuEntry(e.entry);
      auto* caption = new QLabel(entry ? QString::fromUtf8(entry->caption) : QString());
      caption->setStyleSheet(QStringLiteral("background:transparent;"));
      s.addControl(caption, QStringLiteral("Label28"), e.entry, panel)->setVisible(frame::entryShows(m, e));
      caption->setCursor(Qt::PointingHandCursor);
    }
  }


  for (const char* stretched : {"Imagebar1", "Imagebar3"}) s.ctl<QLabel>(QString::fromLatin1(stretched))->setScaledContents(true);
  QWidget* background = s.control(QStringLiteral("frmmain"));
  background->setGeometry(0, 0, 1016, 172);
  background->lower();
  w->setStyleSheet(QStringLiteral("QWidget#frmmain{background:#C0C0C0;}"));
  QWidget* splitter = s.control(QStringLiteral("image1"));
  splitter->setCursor(Qt::SizeHorCursor);
  splitter->setToolTip(QStringLiteral("6765  60"));
  s.control(QStringLiteral("usekz"))->setStyleSheet(QStringLiteral("QFrame#usekz{background:#FFFFFF;}"));
  s.control(QStringLiteral("Picture2"))
      ->setStyleSheet(QStringLiteral("QLabel#Picture2{background:#C0C0C0; border:1px solid #808080;}"));
  s.control(QStringLiteral("Picture1"))->setStyleSheet(QStringLiteral("QLabel#Picture1{background:#FFFFFF;}"));

  // The status line: the ticker box and the update notice.
  auto* ticker = s.ctl<QLineEdit>(QStringLiteral("Text2"));
  ticker->setReadOnly(true);
  ticker->setFrame(false);
  ticker->setAlignment(Qt::AlignCenter);
  ticker->setFont(platform::songFont(10.5));
  ticker->setFocusPolicy(Qt::NoFocus);
  ticker->setStyleSheet(QStringLiteral("QLineEdit#Text2{background:#F7F7F7; color:#FF0000; border:none;}"));
  auto* notice = s.ctl<QLabel>(QStringLiteral("Label35"));
  notice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  notice->setFont(platform::songFont(10.5));
  notice->setStyleSheet(QStringLiteral("background:transparent;"));
  notice->setCursor(Qt::PointingHandCursor);

  // The window's timers.
  s.addTimer(QStringLiteral("Timer1"), 300);
  s.addTimer(kMarkingTimer, 300, true);
  s.addTimer(kTimer4, kTickerInterval);
  QObject::connect(s.timer(QStringLiteral("Timer1")), &QTimer::timeout, this, [this] { Timer1_Timer(); });
  // The panels hear the frame's tick and the marking timer's.
  QObject::connect(s.timer(QStringLiteral("Timer1")), &QTimer::timeout, this, &frame::MainFrame::tick);
  QObject::connect(s.timer(kMarkingTimer), &QTimer::timeout, this, &frame::MainFrame::markingTick);
  QObject::connect(s.timer(kTimer4), &QTimer::timeout, this, [this] { Timer4_Timer(); });

  const auto reset = [this](const shell::Input&) { hoverReset(); };
  // The plain areas: the window itself, the bar under the page, the quiz
  // record bar's caption (made by the quiz).
  for (const char* name : {"frmmain", "Picture11", "Label34"}) s.on(Event::MouseMove, QString::fromLatin1(name), reset);

  // The menu row.
  s.on(Event::Click, QStringLiteral("Label8"), [this](const shell::Input& in) { Label8_Click(in.index); });
  s.on(Event::MouseMove, QStringLiteral("Label8"), [this](const shell::Input& in) { Label8_MouseMove(in.index); });
  s.on(Event::Click, QStringLiteral("Label28"), [this](const shell::Input& in) { Label28_Click(in.index); });
  s.on(Event::MouseMove, QStringLiteral("Label28"), [this](const shell::Input& in) { Label28_MouseMove(in.index); });
  s.on(Event::MouseMove, QString::fromLatin1(frame::menuPanels()[kHelpPanel].control),
       [this](const shell::Input& in) { Picture9_MouseMove(in.pos); });
  s.on(Event::Click, QStringLiteral("Imagebar"), [this](const shell::Input&) {
    closeMenus();
    const QColor c = preferences::menuTextColour(s_.state().menutextcolor);
    if (!c.isValid()) return;
    for (int i = 0; i < int(frame::menuTitles().size()); ++i) {
      QWidget* cap = s_.control(QStringLiteral("Label27"), i);
      QPalette pal = cap->palette();
      for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, c);
      cap->setPalette(pal);
    }
  });
  s.on(Event::MouseMove, QStringLiteral("Imagebar"), [this](const shell::Input&) { hideMenuPanels(); });

  // The pointer over the navigation frame or the two panes: announced (the
  // big buttons' hover goes back), then the frame's hover reset over the
  // navigation frame.
  s.on(Event::MouseMove, QStringLiteral("Frame5"), [this](const shell::Input&) {
    Q_EMIT panesHovered();
    hoverReset();
  });
  for (const char* pane : {"Picture1", "Picture2"})
    s.on(Event::MouseMove, QString::fromLatin1(pane), [this](const shell::Input&) { Q_EMIT panesHovered(); });

  s.on(Event::Click, QStringLiteral("Label35"), [this](const shell::Input&) { Label35_Click(); });
  s.on(Event::MouseDown, QStringLiteral("image1"), [this](const shell::Input&) { layout().splitterDown(cursorX()); });
  s.on(Event::MouseUp, QStringLiteral("image1"), [this](const shell::Input&) { layout().splitterUp(); });
}

Frame::~Frame() { s_.services().withdraw<frame::MainFrame>(this); }

frame::MainLayout& Frame::layout() const { return static_cast<frame::MainLayout&>(s_.layout()); }

int Frame::cursorX() const { return s_.window()->mapFromGlobal(QCursor::pos()).x(); }

void Frame::Timer1_Timer() {
  // A step of the splitter drag.
  if (layout().splitterdrag != 1) return;
  layout().splitterTick(cursorX());
  s_.applyLayout();
}

// ---- the menu row ----

void Frame::stopAutoReading() {
  // Automatic reading's owner stops it and sets its button.
  if (auto* reading = s_.service<display::AutoReading>()) reading->stop();
}

void Frame::openMenuPanel(int title) {
  const auto panels = frame::menuPanels();
  if (title < 0 || title >= int(panels.size())) return;
  for (int p = 0; p < int(panels.size()); ++p)
    if (p != title) s_.hide(QString::fromLatin1(panels[p].control));
  const QString name = QString::fromLatin1(panels[title].control);
  s_.layout().setLeft(name, s_.layout().r(shell::controlKey(QStringLiteral("Label8"), title)).left);
  s_.applyLayout();
  QWidget* panel = s_.control(name);
  panel->raise();
  panel->show();
}

void Frame::Label8_Click(int title) {
  stopAutoReading();
  shell::MainState& st = s_.state();
  st.menuopen = QStringLiteral("1");
  st.lastmenuindex = title;
  openMenuPanel(title);
}

void Frame::Label8_MouseMove(int title) {
  const auto titles = frame::menuTitles();
  if (title < 0 || title >= int(titles.size())) return;
  const shell::MainState& st = s_.state();
  const QString highlight = QStringLiteral("Image24");
  s_.show(highlight);
  // The highlight takes the title's area, which covers its caption (also
  // over the title clicked last, which once kept the width it had).
  const shell::TwipRect area = s_.layout().r(shell::controlKey(QStringLiteral("Label8"), title));
  s_.layout().setWidth(highlight, area.width);
  s_.layout().setLeft(highlight, area.left);
  s_.applyLayout();
  if (st.menuopen == QLatin1String("1")) openMenuPanel(title);
}

void Frame::Label28_MouseMove(int entry) {
  const int p = frame::panelOfEntry(entry);
  const frame::MenuEntryPlace* place = frame::menuEntryPlace(entry);
  if (p < 0 || !place) return;
  // The bar stays on the entry hovered last, also while its panel is closed.
  const QString bar = shell::controlKey(QStringLiteral("Image23"), frame::menuPanels()[p].bar);
  s_.layout().setTop(bar, place->iconTop - frame::kMenuBarAboveIcon);
  s_.applyLayout();
  s_.show(QStringLiteral("Image23"), frame::menuPanels()[p].bar);
}

void Frame::Label28_Click(int entry) {
  stopAutoReading();
  const EntryAction a = entryAction(entry, s_.state(), s_.globals());
  switch (a.kind) {
    case EntryKind::Dialog:
      // The dialog's panel claims the entry; until its dialog is built the
      // entry only closes the menus.
      if (!menuEntry(entry) && !s_.isNotBuilt(a.target)) shell::reportUnknownName(a.target);
      break;
    case EntryKind::Page: s_.service<display::Pages>()->navigate(a.target); break;
    case EntryKind::Link:
      // No address (or none that may be shown): the page stays as it is,
      // and the user is told why.
      if (!a.target.isEmpty())
        s_.service<display::Pages>()->navigate(a.target);
      else
        platform::showMessage(s_.window(), a.refusal, platform::MessageKind::Warning);
      break;
    case EntryKind::None: break;
  }
  // The panels close; the row stays in menu mode.
  for (const frame::MenuPanelPlace& p : frame::menuPanels()) s_.hide(QString::fromLatin1(p.control));
}

void Frame::Picture9_MouseMove(QPoint pos) {
  const int x = platform::twips(pos.x());
  const int y = platform::twips(pos.y());
  if (y > 2670 || x < 80 || x > 1620) s_.hide(QString::fromLatin1(frame::menuPanels()[kHelpPanel].control));
}

// ---- the status line and the page view ----

void Frame::Timer4_Timer() {
  shell::MainState& st = s_.state();
  auto* box = s_.ctl<QLineEdit>(QStringLiteral("Text2"));
  // The ticker's own text: the box may show only part of it.
  QString text = tickerText_ ? *tickerText_ : box->text();
  tickerStep(st.tickercount, text, st.infolist);
  tickerShown_ = tickerText_ && *tickerText_ == text ? tickerShown_ + 1 : 0;
  tickerText_ = text;
  // A text wider than the box scrolls through it while it stands; the whole
  // text is the box's tooltip.
  const QFontMetrics fm = box->fontMetrics();
  const int room = box->contentsRect().width() - 2 * platform::px(30);
  const int from = tickerScroll(int(text.size()), tickerShown_,
                                [&](int k) { return fm.horizontalAdvance(text.mid(k)) <= room; });
  box->setText(text.mid(from));
  platform::setPlainToolTip(box, text.trimmed());  // the texts are data
  box->setCursorPosition(0);  // the box shows the text from its start
  if (auto* nav = s_.service<navigation::Sections>()) nav->technologyTableWhenNone();
}

void Frame::setlinknet() {
  const NoticeBar bar = readNotice(noticePath(s_.globals().roots));
  auto* notice = s_.ctl<QLabel>(QStringLiteral("Label35"));
  notice->setTextFormat(Qt::PlainText);  // the notice file is data
  notice->setText(bar.caption);
  notice->setEnabled(bar.enabled);
}

void Frame::Label35_Click() {
  if (!s_.control(QStringLiteral("Label35"))->isEnabled()) return;
  const store::Roots& r = s_.globals().roots;
  if (!launcher_) launcher_ = std::make_unique<platform::Launcher>(r.programFolder);
  // A missing update program is no error the user hears of; one whose link
  // leads out of the data root is.
  const platform::Launcher::Started started = launcher_->start(updaterPath(r));
  if (started.message.startsWith(store::damagedMessage)) s_.message(started.message, platform::MessageKind::Warning);
}

void Frame::startIfIdle(const QString& timer) {
  // Switching on a running timer changes nothing (its ticks keep their pace).
  if (QTimer* t = s_.timer(timer); t && !t->isActive()) t->start();
}

void Frame::pageLoaded() {
  startIfIdle(kTimer4);
  startIfIdle(QStringLiteral("Timer1"));
}

void Frame::pageFocused() { startIfIdle(kTimer4); }

// ---- frame::MainFrame: the frame's controls as the panels ask for them

void Frame::hideMenuPanels() {
  s_.hide(QStringLiteral("Image24"));
  for (const frame::MenuPanelPlace& p : frame::menuPanels()) s_.hide(QString::fromLatin1(p.control));
}

void Frame::closeMenus() {
  s_.state().menuopen = QStringLiteral("0");
  hideMenuPanels();
}

void Frame::hoverReset() {
  hideMenuPanels();
  Q_EMIT hoverWasReset();
}

bool Frame::claimMenuEntries(QObject* owner, std::initializer_list<int> entries) {
  return claim(menuEntryOwners_, QStringLiteral("MenuEntry|"), owner, entries);
}

bool Frame::menuEntry(int n) {
  if (!menuEntryOwners_.value(n)) return false;
  Q_EMIT menuEntryChosen(n);
  return true;
}

bool Frame::claimToolbarItems(QObject* owner, std::initializer_list<int> items) {
  return claim(toolbarItemOwners_, QStringLiteral("ToolbarItem|"), owner, items);
}

bool Frame::toolbarItem(int n) {
  if (!toolbarItemOwners_.value(n)) return false;
  Q_EMIT toolbarItemChosen(n);
  return true;
}

QPixmap Frame::skinPicture(int number) { return frame::cachedSkinPixmap(s_.state(), s_.globals(), number); }

void Frame::refitPanes() {
  layout().startform();
  s_.applyLayout();
}

void Frame::restorePanes() {
  s_.measure();
  layout().restorePanes();
  s_.applyLayout();
}

void Frame::togglePanes() {
  s_.measure();
  layout().togglePanes();
  s_.applyLayout();
}

void Frame::fitNavigationPane() {
  layout().navRules();
  s_.applyLayout();
}

shell::TwipRect Frame::navigationPane() { return layout().navPane(); }

shell::TwipRect Frame::contentPane() { return layout().contentPane(); }

int Frame::navigationPaneHeight() { return s_.get(QStringLiteral("Picture2"), shell::Edge::Height); }

void Frame::showContentPane() { s_.show(QStringLiteral("Picture1")); }

void Frame::showPanes() {
  s_.show(QStringLiteral("image1"));
  showContentPane();
}

void Frame::lockPanes(bool locked) {
  s_.enable(QStringLiteral("usekz"), !locked);
  s_.enable(QStringLiteral("Picture3"), !locked);
}

void Frame::holdMarking() { s_.setTag(kMarkingTimer, QStringLiteral("no")); }

void Frame::allowMarking() { s_.setTag(kMarkingTimer, QStringLiteral("yes")); }

bool Frame::markingAllowed() const { return s_.tag(kMarkingTimer) == QLatin1String("yes"); }

void Frame::startMarking() {
  if (QTimer* t = s_.timer(kMarkingTimer)) t->start();
}

void Frame::stopMarkingTimer() { s_.stopTimer(kMarkingTimer); }

bool Frame::markingTimerRunning() const {
  const QTimer* t = s_.timer(kMarkingTimer);
  return t && t->isActive();
}

void Frame::stopQuizFeedback() {
  if (auto* r = s_.service<resources::Resources>()) r->stopQuizFeedback();
}

void Frame::enableContentToolbar(bool on) {
  if (auto* r = s_.service<resources::Resources>()) r->enableToolbar(on);
}

}  // namespace mainwindow
