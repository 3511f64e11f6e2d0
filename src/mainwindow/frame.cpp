#include "mainwindow/frame.h"

#include <QCursor>
#include <QLabel>
#include <QTimer>

#include "platform/geometry.h"
#include "shell/menus.h"
#include "shell/skinpictures.h"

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
    // Bottom bars.
    {"Picture15", -1, Kind::Pic, "", "", true},
    {"Text2", -1, Kind::Edit, "Picture15", "", false},
    {"Picture20", -1, Kind::Pic, "", "", true},
    {"Label35", -1, Kind::Text, "Picture20", "", true},
    // The hidden left bar.
    {"Frame1", -1, Kind::Frame, "", "", false},
    {"Image2", -1, Kind::Pic, "Frame1", "", false},
    {"Picture3", -1, Kind::Pic, "Frame1", "", false},
};

constexpr shell::RectSpec kRects[] = {
    {"Imagebar1", {15135, 0, 300, 2520}},
    {"Image24", {180, 45, 975, 330}},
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

// The system menu's captions: entries 0..6.
const char* kSystemMenu[7] = {"   系统设置", "   下载设置", "   升级设置", "   启动设置",
                              "   个性设置", "   用户设置", "      个性设置"};

// The button bar under the page: six buttons.
constexpr int kButtons = 6;

}  // namespace

std::span<const shell::ControlSpec> Frame::controls() { return kControls; }
std::span<const shell::RectSpec> Frame::rects() { return kRects; }

Frame::Frame(shell::Shell& s) : s_(s) {
  using shell::Event;
  using platform::twipsRect;
  for (int i = 0; i < kButtons; ++i)
    s.layout().define(shell::controlKey(QStringLiteral("Picture16"), i), shell::TwipRect{60 + i * 1380, 30, 1320, 390});
  s.addRects(kRects);
  s.addControls(kControls);
  QWidget* w = s.window();

  // The menu titles, their click areas, and the drop-down panels.
  const auto titles = shell::menuTitles();
  for (int i = 0; i < int(titles.size()); ++i) {
    auto* cap = new QLabel(QString::fromUtf8(titles[i].caption));
    s.addControl(cap, QStringLiteral("Label27"), i, w)->setVisible(titles[i].visible);
    cap->move(platform::px(titles[i].captionLeft), platform::px(titles[i].captionTop));
    QPalette pal = cap->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    cap->setPalette(pal);
    cap->adjustSize();
  }
  for (int i = 0; i < int(titles.size()); ++i) {
    auto* area = new QLabel;
    s.addControl(area, QStringLiteral("Label8"), i, w)->setVisible(titles[i].visible);
    area->setGeometry(twipsRect(titles[i].areaLeft, 0, titles[i].areaWidth, shell::kMenuAreaHeight));
    area->setCursor(Qt::PointingHandCursor);
  }
  for (const shell::MenuPanelPlace& m : shell::menuPanels()) {
    auto* p = new QLabel;
    const QString name = QString::fromLatin1(m.control);
    p->setStyleSheet(QStringLiteral("QLabel#%1{background:#E0E0E0; border-top:1px solid #808080;}").arg(name));
    s.addControl(p, name, -1, w)->hide();
    p->setGeometry(twipsRect(0, shell::kMenuPanelTop, m.width, m.height));
  }
  const shell::MenuPanelPlace& system = shell::menuPanels()[0];
  for (const shell::MenuEntryPlace& e : system.entries) {
    auto* l = new QLabel(QString::fromUtf8(kSystemMenu[e.entry]));
    s.addControl(l, QStringLiteral("Label28"), e.entry, s.control(QString::fromLatin1(system.control)))->show();
    l->setGeometry(twipsRect(shell::kMenuEntryLeft, e.top, shell::kMenuEntryWidth, shell::kMenuEntryHeight));
    l->setCursor(Qt::PointingHandCursor);
  }

  // The button bar under the page.
  QWidget* bar = s.control(QStringLiteral("Picture11"));
  for (int i = 0; i < kButtons; ++i) {
    auto* p = new QLabel;
    s.addControl(p, QStringLiteral("Picture16"), i, bar)->setVisible(i >= 3 && i <= 4);
    p->setCursor(Qt::PointingHandCursor);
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

  // The window's timers.
  s.addTimer(QStringLiteral("Timer1"), 300);
  s.addTimer(QStringLiteral("Timer2"), 1500);
  s.addTimer(QStringLiteral("Timer3"), 300, true);
  s.addTimer(QStringLiteral("Timer4"), 300);
  s.addTimer(QStringLiteral("Timer5"), 2000);
  s.addTimer(QStringLiteral("Timer6"), 500);
  s.addTimer(QStringLiteral("Timer7"), 50, true);
  QObject::connect(s.timer(QStringLiteral("Timer1")), &QTimer::timeout, w, [this] { Timer1_Timer(); });

  // The window's own moves, and those over the background picture.
  s.on(Event::MouseMove, QStringLiteral("frmmain"), [&s](const shell::Input&) { s.hoverReset(); });
  s.on(Event::MouseMove, QStringLiteral("Picture11"), [&s](const shell::Input&) { s.hoverReset(); });
  s.on(Event::MouseMove, QStringLiteral("Picture16"), [this](const shell::Input& in) { Picture16_MouseMove(in.index); });
  s.on(Event::Click, QStringLiteral("Label8"), [this](const shell::Input& in) { onMenuTitleClick(in.index); });
  s.on(Event::Click, QStringLiteral("Label28"), [&s](const shell::Input& in) {
    s.closeMenus();
    s.menuEntry(in.index);
  });
  s.on(Event::MouseDown, QStringLiteral("image1"), [this](const shell::Input&) { s_.layout().splitterDown(cursorX()); });
  s.on(Event::MouseUp, QStringLiteral("image1"), [this](const shell::Input&) { s_.layout().splitterUp(); });
  s.onHoverReset([&s] { s.hideMenuPanels(); });
}

int Frame::cursorX() const { return s_.window()->mapFromGlobal(QCursor::pos()).x(); }

void Frame::Timer1_Timer() {
  // A step of the splitter drag.
  if (s_.layout().splitterdrag != 1) return;
  s_.layout().splitterTick(cursorX());
  s_.applyLayout();
}

void Frame::onMenuTitleClick(int index) {
  const auto panels = shell::menuPanels();
  if (index < 0 || index >= int(panels.size())) return;
  shell::MainState& st = s_.state();
  st.menuopen = QStringLiteral("1");
  st.lastmenuindex = index;
  for (const shell::MenuPanelPlace& p : panels) s_.hide(QString::fromLatin1(p.control));
  QWidget* panel = s_.control(QString::fromLatin1(panels[index].control));
  const QRect area = s_.control(QStringLiteral("Label8"), index)->geometry();
  panel->move(area.left(), panel->y());
  panel->raise();
  panel->show();
}

void Frame::Picture16_MouseMove(int index) {
  const shell::MainState& st = s_.state();
  const store::Globals& g = s_.globals();
  for (int i = 0; i < kButtons; ++i) {
    const QPixmap p = shell::skinFolderPixmap(st, g, 200 + i);
    if (!p.isNull()) s_.ctl<QLabel>(QStringLiteral("Picture16"), i)->setPixmap(p);
  }
  const QPixmap hover = shell::skinFolderPixmap(st, g, 220 + index);
  if (!hover.isNull()) s_.ctl<QLabel>(QStringLiteral("Picture16"), index)->setPixmap(hover);
}

}  // namespace mainwindow
