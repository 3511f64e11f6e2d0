/*
 * Shows a fixed-size window whose red Shape1 bar widens one step on each Timer1 tick and wraps
 * back to zero. A left double-click on Label2 stops the search batch service, enables the main
 * window and closes. closeEvent enables the main window on any close, so the double-click path
 * enables it twice. mainWindow_ keeps both from touching a main window that is already gone.
 */
#include "mainwindow/form1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "platform/geometry.h"
#include "search/service.h"

namespace mainwindow {

namespace {

using shell::Kind;

constexpr shell::ControlSpec kControls[] = {
    {"Shape1", -1, Kind::Pic, "", "", true},
    {"Label1", -1, Kind::Text, "", "请等候,正在查询!!!  取消本次操作,请双击进度条", true},
    // The right part of the window, whose double-click the window acts on.
    {"Label2", -1, Kind::Text, "", "", true},
};

constexpr shell::RectSpec kRects[] = {
    {"Shape1", {0, 15, Form1::kBarStart, 1035}},
    {"Label1", {2205, 135, 4050, 375}},
    {"Label2", {3525, 180, 7995, 405}},
};

}  // namespace

Form1::Form1(shell::Form& main)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint),
      shell::Form(*this, main.services()),
      main_(main),
      mainWindow_(main.window()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(platform::px(kWidth), platform::px(kHeight));
  setStyleSheet(QStringLiteral("QWidget#Form1{background:#FFFFFF;}"));

  addRects(kRects);
  addControls(kControls);
  control(QStringLiteral("Shape1"))->setStyleSheet(QStringLiteral("QLabel#Shape1{background:#FF0000; border:1px solid #FF0000;}"));
  for (const char* label : {"Label1", "Label2"})
    control(QString::fromLatin1(label))->setStyleSheet(QStringLiteral("background:transparent;"));
  on(shell::Event::DblClick, QStringLiteral("Label2"), [this](const shell::Input& in) {
    if (in.button == Qt::LeftButton) Label2_DblClick();
  });

  QTimer* timer1 = addTimer(QStringLiteral("Timer1"), 30);
  QObject::connect(timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  timer1->start();

  // Centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

Form1::~Form1() { detachHandlers(); }

// The growth is added before the test. For example, 9000 becomes 9300, which passes 8025 + 1000 =
// 9025, so the step returns 0 and the bar restarts from the left.
int Form1::barStep(int barWidth, int formWidth) {
  barWidth += kBarGrowth;
  if (formWidth + 1000 < barWidth) barWidth = 0;
  return barWidth;
}

void Form1::Timer1_Timer() {
  barWidth_ = barStep(barWidth_, kWidth);
  layout().setWidth(QStringLiteral("Shape1"), barWidth_);
  applyLayout();
}

void Form1::Label2_DblClick() {
  if (mainWindow_) {
    if (auto* b = service<search::Batch>()) b->stop();
    main_.enableWindow(true);
  }
  // With WA_DeleteOnClose set, this close also destroys the window.
  close();
}

void Form1::closeEvent(QCloseEvent* e) {
  if (mainWindow_) main_.enableWindow(true);
  QWidget::closeEvent(e);
}

}  // namespace mainwindow
