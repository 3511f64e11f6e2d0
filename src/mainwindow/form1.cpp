#include "mainwindow/form1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "platform/geometry.h"

namespace mainwindow {

namespace {

// Label2: a transparent label whose double-click the window acts on.
class DoubleClickLabel : public QLabel {
 public:
  DoubleClickLabel(QWidget* parent, std::function<void()> onDouble) : QLabel(parent), onDouble_(std::move(onDouble)) {}

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) onDouble_();
  }

 private:
  std::function<void()> onDouble_;
};

}  // namespace

Form1::Form1(shell::Form& main) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), main_(main),
                                   mainWindow_(main.window()) {
  using platform::twipsRect;
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(platform::px(kWidth), platform::px(kHeight));
  setStyleSheet(QStringLiteral("QWidget#Form1{background:#FFFFFF;}"));

  Shape1 = new QWidget(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setStyleSheet(QStringLiteral("QWidget#Shape1{background:#FF0000; border:1px solid #FF0000;}"));
  Shape1->setAttribute(Qt::WA_StyledBackground);
  Shape1->setGeometry(twipsRect(0, 15, kBarStart, 1035));

  Label1 = new QLabel(QStringLiteral("请等候,正在查询!!!  取消本次操作,请双击进度条"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(twipsRect(2205, 135, 4050, 375));
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setStyleSheet(QStringLiteral("background:transparent;"));

  Label2 = new DoubleClickLabel(this, [this] { Label2_DblClick(); });
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(twipsRect(3525, 180, 7995, 405));
  Label2->setStyleSheet(QStringLiteral("background:transparent;"));

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(30);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  Timer1->start();

  // Centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

int Form1::barStep(int barWidth, int formWidth) {
  barWidth += kBarGrowth;
  if (formWidth + 1000 < barWidth) barWidth = 0;
  return barWidth;
}

void Form1::Timer1_Timer() {
  barWidth_ = barStep(barWidth_, kWidth);
  Shape1->setGeometry(platform::twipsRect(0, 15, barWidth_, 1035));
}

void Form1::Label2_DblClick() {
  if (mainWindow_) {
    main_.stopTimer(QStringLiteral("Timer5"));
    main_.enableWindow(true);
  }
  close();
}

void Form1::closeEvent(QCloseEvent* e) {
  if (mainWindow_) main_.enableWindow(true);
  QWidget::closeEvent(e);
}

}  // namespace mainwindow
