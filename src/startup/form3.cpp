#include "startup/form3.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "platform/components.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/sysfolder.h"
#include "startup/userfile.h"
#include "store/failure.h"
#include "store/paths.h"

namespace startup {

using platform::twipsRect;

Form3::Form3(store::Globals& g, Chain& chain, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool), g_(g), chain_(chain) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(platform::programTitle);
  setFixedSize(platform::px(7755), platform::px(4500));

  auto make = [this](auto* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  Label1 = make(new QLabel(QStringLiteral("正在导入数据"), this), "Label1");
  Label1->setFont(platform::songFont(10.5));
  Label1->setStyleSheet(QStringLiteral("color:#E0E0E0; background:transparent;"));
  Label1->move(platform::px(4020), platform::px(2775));
  Label1->adjustSize();

  Text1 = make(new QLineEdit(this), "Text1");
  Text1->setGeometry(twipsRect(5310, 2700, 1575, 270));
  Text1->setFrame(false);
  Text1->setReadOnly(true);
  Text1->setEnabled(false);
  Text1->setFont(platform::songFont(15.75, true));
  Text1->setStyleSheet(QStringLiteral("QLineEdit{color:#FF0000; background:transparent; border:none;}"));

  Label2 = make(new QLabel(QStringLiteral("请输入登陆密码："), this), "Label2");
  Label2->setStyleSheet(QStringLiteral("color:#FFFFFF; background:transparent;"));
  Label2->move(platform::px(2085), platform::px(3315));
  Label2->adjustSize();
  Label2->hide();

  Text2 = make(new QLineEdit(this), "Text2");
  Text2->setGeometry(twipsRect(3525, 3255, 1710, 300));
  Text2->setEchoMode(QLineEdit::Password);
  Text2->setStyleSheet(QStringLiteral("QLineEdit{background:#FFFFFF; color:#000000;}"));
  Text2->installEventFilter(this);
  Text2->hide();

  const QString buttonStyle = QStringLiteral("QPushButton{background:#FFC080; color:#000000;}");
  Command1 = make(new QPushButton(QStringLiteral("登陆"), this), "Command1");
  Command1->setGeometry(twipsRect(5355, 3195, 1125, 345));
  Command1->setStyleSheet(buttonStyle);
  Command1->hide();
  Command2 = make(new QPushButton(QStringLiteral("退出"), this), "Command2");
  Command2->setGeometry(twipsRect(5355, 3585, 1125, 345));
  Command2->setStyleSheet(buttonStyle);
  Command2->hide();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // No tick comes early: the four take their 800 ms at the least.
  Timer1->setTimerType(Qt::PreciseTimer);

  connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, [this] {
    ended_ = true;
    chain_.quit(0);
  });
  connect(Timer1, &QTimer::timeout, this, &Form3::Timer1_Timer);

  // Creation step: the system folder, the load step, the Flash check.
  getsyspath();
  splashticks = 0;
  load();
  const QString flash8 = store::joinPath(g_.syspath, QStringLiteral("Flash8.OCX"));
  const QString flash = store::joinPath(g_.syspath, QStringLiteral("Flash.OCX"));
  if (g_.syspath.isEmpty() || !QFileInfo(flash8).isFile() || !QFileInfo(flash).isFile()) flashregnow();

  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void Form3::getsyspath() { g_.syspath = platform::systemFolder(); }

void Form3::setproductinfo() { g_.datafoldname = store::datafoldname; }

void Form3::setDataRoots() {
  const store::Roots r = store::Roots::forProgramFolder(g_.roots.programFolder);
  g_.roots.dbroot = r.dbroot;
  g_.roots.fileroot = r.fileroot;
}

void Form3::load() {
  setproductinfo();
  if (chain_.anotherInstance()) {
    ended_ = true;
    chain_.quit(0);
    return;
  }
  setDataRoots();
}

void Form3::flashregnow() {
  flashInstalled_ = true;
  platform::ComponentInstaller inst(
      store::joinPath(g_.roots.programFolder, {g_.datafoldname, QStringLiteral("dll")}), g_.syspath);
  inst.runSet(platform::flashSet());
}

QString Form3::passwordreg() {
  const QString path = g_.roots.dbFile(QStringLiteral("5211098735/982612741317.htm"));
  const UserFile u = readUserFile(path);
  g_.startsection = u.startsection;
  if (u.result == QLatin1String("y")) {
    Label2->show();
    Text2->show();
    Command1->show();
    Command2->show();
    Text2->setProperty("Tag", u.password);
  }
  return u.result;
}

void Form3::start() {
  show();
  activate();
}

void Form3::fail(const QString& text) {
  ended_ = true;
  Timer1->stop();
  platform::showMessage(this, text, platform::MessageKind::Critical);
  chain_.quit(1);
}

void Form3::activate() {
  if (ended_) return;
  if (chain_.anotherInstance()) {
    ended_ = true;
    chain_.quit(0);
    return;
  }
  setDataRoots();
  const QString datafold = g_.roots.datafold();
  if (!QFileInfo(datafold).isDir()) {
    fail(QStringLiteral("找不到数据文件夹：%1\n程序将退出。").arg(QDir::toNativeSeparators(datafold)));
    return;
  }
  try {
    g_.openSharedConn();
  } catch (const store::Error& e) {
    fail(store::failureMessage(QStringLiteral("打开内容数据库"), e) + QStringLiteral("\n程序将退出。"));
    return;
  }
  if (passwordreg() == QLatin1String("y")) {
    Text2->setFocus();
  } else {
    startTicks();
  }
}

void Form3::Command1_Click() {
  if (passwordMatches(storedPassword(), Text2->text())) {
    startTicks();
    return;
  }
  Text2->clear();
  platform::showMessage(this, QStringLiteral("密码输入错误，请重新输入！！！"));
  Text2->setFocus();
}

void Form3::startTicks() {
  // Told before the ticks' clock starts, so that a moment taken on hearing
  // it is never later than their start, however long this thread is kept
  // from going on.
  Q_EMIT ticksStarted();
  ticksClock_.start();
  Timer1->start(kTickMs);
}

void Form3::Timer1_Timer() {
  ++splashticks;
  // A tick that came late (the window thread was busy making the main
  // window meanwhile) brings the next one closer: the ticks keep to their
  // 200 ms steps from the start.
  const qint64 next = qint64(splashticks + 1) * kTickMs - ticksClock_.elapsed();
  if (Timer1->isActive()) Timer1->start(int(std::clamp<qint64>(next, 1, kTickMs)));
  Text1->setText(Text1->text() + QStringLiteral(".."));
  if (Text1->text().size() > 8) Text1->clear();
  if (splashticks == 4) {
    Timer1->stop();
    Q_EMIT ticksEnded();
    if (!chain_.showMain()) return;
    close();
    deleteLater();
  }
}

bool Form3::eventFilter(QObject* o, QEvent* e) {
  if (o == Text2 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      Command1->setFocus();
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void Form3::paintEvent(QPaintEvent*) {
  // The splash picture: a deep red field with the program's name.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, 0, height());
  bg.setColorAt(0, QColor(0x7a, 0x0c, 0x10));
  bg.setColorAt(0.55, QColor(0x3a, 0x05, 0x08));
  bg.setColorAt(1, QColor(0x14, 0x02, 0x03));
  p.fillRect(rect(), bg);
  p.setPen(QPen(QColor(0xd8, 0xa0, 0x40), 2));
  p.drawRect(rect().adjusted(3, 3, -4, -4));
  QFont big = platform::songFont(30, true);
  p.setFont(big);
  p.setPen(QColor(0xff, 0xe6, 0xb0));
  p.drawText(QRect(0, 50, width(), 60), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("PHP  Lumtrace"));
  p.setFont(platform::songFont(13));
  p.setPen(QColor(0xf0, 0xd0, 0xd0));
  p.drawText(QRect(0, 110, width(), 30), Qt::AlignHCenter, QStringLiteral("PHP 开发学习与参考资料库"));
  if (!painted_) {
    painted_ = true;
    QTimer::singleShot(0, this, [this] {
      if (!ended_) Q_EMIT onScreen();
    });
  }
}

}  // namespace startup
