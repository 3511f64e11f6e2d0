/*
 * Runs the splash window from construction to hand-over. The constructor lays out and styles the
 * controls from the two tables and wires their handlers. It then runs the creation step: it finds
 * the system folder, checks for another instance and sets the data roots, and installs components
 * when the Flash files are missing. start() shows the window and runs activate(), which checks the
 * data folder, opens the shared connection and reads the user file. It then either waits for the
 * password or starts the ticks at once. Every path that asks the chain to quit sets ended_ first,
 * which stops later steps and the onScreen signal.
 */
#include "startup/form3.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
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

namespace {

using shell::Kind;

constexpr shell::ControlSpec kControls[] = {
    {"Label1", -1, Kind::Text, "", "正在导入数据", true},
    {"Text1", -1, Kind::Edit, "", "", true},
    {"Label2", -1, Kind::Text, "", "请输入登陆密码：", false},
    {"Text2", -1, Kind::Edit, "", "", false},
    {"Command1", -1, Kind::Button, "", "登陆", false},
    {"Command2", -1, Kind::Button, "", "退出", false},
};

// The labels take the size of their text at these places.
constexpr shell::RectSpec kRects[] = {
    {"Label1", {4020, 2775, 1500, 255}},
    {"Text1", {5310, 2700, 1575, 270}},
    {"Label2", {2085, 3315, 1500, 255}},
    {"Text2", {3525, 3255, 1710, 300}},
    {"Command1", {5355, 3195, 1125, 345}},
    {"Command2", {5355, 3585, 1125, 345}},
};

}  // namespace

Form3::Form3(shell::Services& services, Chain& chain, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool),
      shell::Form(*this, services),
      g_(services.globals()),
      chain_(chain) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(platform::programTitle);
  setFixedSize(platform::px(7755), platform::px(4500));
  addRects(kRects);
  addControls(kControls);
  // No tick comes early: the four take their 800 ms at the least.
  addTimer(QStringLiteral("Timer1"), kTickMs)->setTimerType(Qt::PreciseTimer);

  auto* label1 = ctl<QLabel>(QStringLiteral("Label1"));
  label1->setFont(platform::songFont(10.5));
  label1->setStyleSheet(QStringLiteral("color:#E0E0E0; background:transparent;"));
  // Sized after its font and style are set, so the size fits the text as it is drawn.
  label1->adjustSize();
  auto* text1 = ctl<QLineEdit>(QStringLiteral("Text1"));
  text1->setFrame(false);
  text1->setReadOnly(true);
  // Disabled as well as read-only: it only shows the dots the ticks add.
  text1->setEnabled(false);
  text1->setFont(platform::songFont(15.75, true));
  text1->setStyleSheet(QStringLiteral("QLineEdit{color:#FF0000; background:transparent; border:none;}"));
  auto* label2 = ctl<QLabel>(QStringLiteral("Label2"));
  label2->setStyleSheet(QStringLiteral("color:#FFFFFF; background:transparent;"));
  label2->adjustSize();
  auto* text2 = ctl<QLineEdit>(QStringLiteral("Text2"));
  text2->setEchoMode(QLineEdit::Password);
  text2->setStyleSheet(QStringLiteral("QLineEdit{background:#FFFFFF; color:#000000;}"));
  for (const char* button : {"Command1", "Command2"})
    control(QString::fromLatin1(button))->setStyleSheet(QStringLiteral("QPushButton{background:#FFC080; color:#000000;}"));
  // Comes after addTimer, since wire looks Timer1 up by name to connect it.
  wire();

  // Creation step: the system folder, the load step, the Flash check.
  getsyspath();
  splashticks = 0;
  // load may already ask the chain to quit when another instance runs. The rest of the constructor
  // still runs, and activate later returns at once on ended_.
  load();
  const QString flash8 = store::joinPath(g_.syspath, QStringLiteral("Flash8.OCX"));
  const QString flash = store::joinPath(g_.syspath, QStringLiteral("Flash.OCX"));
  // The components are installed when the system folder is unknown or when either file is missing
  // from it.
  if (g_.syspath.isEmpty() || !QFileInfo(flash8).isFile() || !QFileInfo(flash).isFile()) flashregnow();

  // Centres the window in the primary screen's available area; with no screen it stays where it
  // is.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void Form3::wire() {
  using shell::Event;
  on(Event::Click, QStringLiteral("Command1"), [this](const shell::Input&) { Command1_Click(); });
  on(Event::Click, QStringLiteral("Command2"), [this](const shell::Input&) {
    // Set before quitting so that a later activate or the first-paint signal does nothing.
    ended_ = true;
    chain_.quit(0);
  });
  // Enter in the password box goes on to 登陆.
  on(Event::Key, QStringLiteral("Text2"), [this](const shell::Input& in) {
    // This only moves the focus; it does not call Command1_Click.
    if (in.key == Qt::Key_Return || in.key == Qt::Key_Enter) control(QStringLiteral("Command1"))->setFocus();
  });
  connect(timer(QStringLiteral("Timer1")), &QTimer::timeout, this, &Form3::Timer1_Timer);
}

void Form3::getsyspath() { g_.syspath = platform::systemFolder(); }

void Form3::setproductinfo() { g_.datafoldname = store::datafoldname; }

// Replaces only dbroot and fileroot, with the roots derived from the program folder; the other
// fields of g_.roots stay as they are.
void Form3::setDataRoots() {
  const store::Roots r = store::Roots::forProgramFolder(g_.roots.programFolder);
  g_.roots.dbroot = r.dbroot;
  g_.roots.fileroot = r.fileroot;
}

// The product info is set even when another instance runs; the data roots are set only when none
// does.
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
  // Set before the installer runs, so it reports that an install was attempted.
  flashInstalled_ = true;
  platform::ComponentInstaller inst(
      store::joinPath(g_.roots.programFolder, {g_.datafoldname, QStringLiteral("dll")}), g_.syspath);
  inst.runSet(platform::flashSet());
}

QString Form3::passwordreg() {
  // The user file lies under the database root, so setDataRoots must have run first.
  const QString path = g_.roots.dbFile(QStringLiteral("5211098735/982612741317.htm"));
  const UserFile u = readUserFile(path);
  g_.startsection = u.startsection;
  if (u.result == QLatin1String("y")) {
    // Form::show by name, not QWidget::show: this reveals the hidden password row.
    for (const char* c : {"Label2", "Text2", "Command1", "Command2"}) Form::show(QString::fromLatin1(c));
    storedPassword_ = u.password;
  }
  return u.result;
}

void Form3::start() {
  // activate runs right after show, before the first paint event is handled.
  show();
  activate();
}

void Form3::fail(const QString& text) {
  ended_ = true;
  // Timer1 is stopped so that no tick hands over to the main window after a failure.
  stopTimer(QStringLiteral("Timer1"));
  message(text, platform::MessageKind::Critical);
  chain_.quit(1);
}

void Form3::activate() {
  // A quit asked for during construction ends here.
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
  // The shared connection opens before the user file is read; a store::Error ends the program with
  // code 1 and names the operation in the message.
  try {
    g_.openSharedConn();
  } catch (const store::Error& e) {
    fail(store::failureMessage(QStringLiteral("打开内容数据库"), e) + QStringLiteral("\n程序将退出。"));
    return;
  }
  // With a stored password the ticks wait for Command1_Click; otherwise they start now.
  if (passwordreg() == QLatin1String("y")) {
    control(QStringLiteral("Text2"))->setFocus();
  } else {
    startTicks();
  }
}

void Form3::Command1_Click() {
  if (passwordMatches(storedPassword_, text(QStringLiteral("Text2")))) {
    startTicks();
    return;
  }
  // On a mismatch the box is emptied and refocused, and the ticks stay stopped.
  setText(QStringLiteral("Text2"), QString());
  message(QStringLiteral("密码输入错误，请重新输入！！！"));
  control(QStringLiteral("Text2"))->setFocus();
}

void Form3::startTicks() {
  // Told before the ticks' clock starts, so that a moment taken on hearing
  // it is never later than their start, however long this thread is kept
  // from going on.
  Q_EMIT ticksStarted();
  ticksClock_.start();
  timer(QStringLiteral("Timer1"))->start(kTickMs);
}

void Form3::Timer1_Timer() {
  ++splashticks;
  QTimer* timer1 = timer(QStringLiteral("Timer1"));
  // A tick that came late (the window thread was busy making the main
  // window meanwhile) brings the next one closer: the ticks keep to their
  // 200 ms steps from the start.
  const qint64 next = qint64(splashticks + 1) * kTickMs - ticksClock_.elapsed();
  // The restart happens only while the timer runs; the fourth tick stops it below in any case.
  if (timer1->isActive()) timer1->start(int(std::clamp<qint64>(next, 1, kTickMs)));
  const QString dots = text(QStringLiteral("Text1")) + QStringLiteral("..");
  // Starting from empty, the ticks give 2, 4, 6 and 8 dots; only text longer than eight characters
  // resets to empty.
  setText(QStringLiteral("Text1"), dots.size() > 8 ? QString() : dots);
  if (splashticks == 4) {
    timer1->stop();
    Q_EMIT ticksEnded();
    // When the main window is not ready, the splash stays and the chain closes it later. Otherwise
    // the splash closes and is deleted once control returns to the event loop.
    if (!chain_.showMain()) return;
    close();
    deleteLater();
  }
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
  // painted_ limits onScreen to the first paint. The zero-delay single shot emits it after this
  // paint returns to the event loop, and not at all once ended_ is set.
  if (!painted_) {
    painted_ = true;
    QTimer::singleShot(0, this, [this] {
      if (!ended_) Q_EMIT onScreen();
    });
  }
}

}  // namespace startup
