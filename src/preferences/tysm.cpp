/*
 * The usage guide window and its marker files: the marker helpers decide whether the guide was
 * seen and record it, and the window starts the guide program, then hands control to the enter or
 * quit callback. The constructor places three buttons from fixed twip rectangles and routes their
 * clicks. Command3 shows at once only when a marker is readable, otherwise after "下一步".
 * Command3_Click sets entering_ before closing, so closeEvent skips quit; every other close calls
 * quit. paintEvent draws the whole face itself.
 */
#include "preferences/tysm.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "platform/geometry.h"
#include "platform/sysfolder.h"
#include "shell/layout.h"
#include "store/paths.h"
#include "store/textfile.h"

namespace preferences {

using platform::twipsRect;

// The order matters: guideSeen and writeGuideMarker both walk this list, so the program folder is
// read and written before the user's system folder.
QStringList guideMarkerPaths(const QString& programFolder) {
  return {store::joinPath(programFolder, kGuideMarkerName), store::joinPath(platform::systemFolderPath(), kGuideMarkerName)};
}

// A path counts as soon as readLines gives at least one line; an unreadable or missing file gives
// no value and the next path is tried.
bool guideSeen(const QStringList& markerPaths) {
  for (const QString& path : markerPaths) {
    const auto lines = store::readLines(path);
    if (lines && !lines->isEmpty()) return true;
  }
  return false;
}

QString writeGuideMarker(const QStringList& markerPaths) {
  for (const QString& path : markerPaths) {
    // The user's folder is made when it is needed.
    if (path.startsWith(platform::systemFolderPath()) && platform::systemFolder().isEmpty()) continue;
    // The walk stops at the first atomic write that succeeds, so one call writes at most one
    // marker.
    if (store::writeLinesAtomic(path, {kGuideMarkerText})) return path;
  }
  return {};
}

QString guideProgramPath(const QString& programFolder) {
  return store::joinPath(programFolder, store::datafoldname + QStringLiteral("/5211098735/890982311231.htm"));
}

namespace {

using shell::Kind;

constexpr shell::ControlSpec kControls[] = {
    {"Command1", -1, Kind::Button, "", "下一步", true},
    {"Command2", -1, Kind::Button, "", "退出", true},
    {"Command3", -1, Kind::Button, "", "进入Quorvix", true},
};

constexpr shell::RectSpec kRects[] = {
    {"Command1", {8025, 6585, 1320, 465}},
    {"Command2", {9495, 6600, 1320, 465}},
    {"Command3", {5880, 6600, 1320, 465}},
};

}  // namespace

tysm::tysm(shell::Services& services, QString programFolder, std::function<void()> enter, std::function<void()> quit,
           QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool),
      shell::Form(*this, services),
      program_(std::move(programFolder)),
      enter_(std::move(enter)),
      quit_(std::move(quit)),
      launcher_(program_) {
  setObjectName(QStringLiteral("tysm"));
  setWindowTitle(QStringLiteral("使用向导"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The window's size is fixed in twips and converted to pixels, matching the twip button
  // rectangles below.
  setFixedSize(platform::px(12105), platform::px(8625));
  addRects(kRects);
  addControls(kControls);
  using shell::Event;
  on(Event::Click, QStringLiteral("Command1"), [this](const shell::Input&) { Command1_Click(); });
  on(Event::Click, QStringLiteral("Command2"), [this](const shell::Input&) { quit_(); });
  on(Event::Click, QStringLiteral("Command3"), [this](const shell::Input&) { Command3_Click(); });

  // Load: with a readable marker the enter button shows at once.
  Form::setVisible(QStringLiteral("Command3"), guideSeen(guideMarkerPaths(program_)));
  // Centred on the screen, so that its buttons are on it.
  if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void tysm::Command1_Click() {
  // A missing guide program or a marker that cannot be written is passed
  // over: the enter button shows in any case.
  started_ = launcher_.start(guideProgramPath(program_)).ok;
  // The result is ignored; a later launch still finds no marker and shows the guide again.
  writeGuideMarker(guideMarkerPaths(program_));
  Form::show(QStringLiteral("Command3"));
  // Disabling the button keeps a second click from starting the guide program again.
  enable(QStringLiteral("Command1"), false);
}

void tysm::Command3_Click() {
  // The callback is copied to a local because close() on a delete-on-close window schedules its
  // deletion, so the call no longer depends on the window's members.
  const auto enter = enter_;
  // Set before close(), so the closeEvent it triggers sees it and does not also call quit.
  entering_ = true;
  close();
  enter();
}

void tysm::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  if (entering_) return;
  // Copied for the same reason as in Command3_Click: the window is being closed and will be
  // deleted.
  const auto quit = quit_;
  quit();
}

void tysm::paintEvent(QPaintEvent*) {
  // The guide's picture: a field in the program's colours with the steps.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, width(), height());
  bg.setColorAt(0, QColor(0x1d, 0x3f, 0x7a));
  bg.setColorAt(1, QColor(0x0b, 0x1a, 0x36));
  p.fillRect(rect(), bg);
  p.setPen(QPen(QColor(0xd8, 0xa0, 0x40), 2));
  p.drawRect(rect().adjusted(4, 4, -5, -5));
  p.setPen(QColor(0xff, 0xe6, 0xb0));
  p.setFont(platform::songFont(26, true));
  p.drawText(QRect(0, 40, width(), 60), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("PHP  Lumtrace 使用向导"));
  p.setFont(platform::songFont(12));
  p.setPen(QColor(0xe8, 0xee, 0xf8));
  const QStringList steps = {
      QStringLiteral("欢迎使用 PHP 开发学习与参考资料库。"),
      QStringLiteral("1. 顶部四个标签：入门课程、编程课堂、开发资源库和插件库。"),
      QStringLiteral("2. 左侧目录树按栏目列出全部记录，单击即可打开。"),
      QStringLiteral("3. 查询框可按标题或全文查找，智能查询可一次查遍所有栏目。"),
      QStringLiteral("4. 收藏夹、学习笔记和个人资源管理保存你自己的内容。"),
      QStringLiteral("5. 系统菜单里可以设置阅读速度、启动项、登录密码和界面皮肤。"),
      QStringLiteral("单击“下一步”打开使用向导程序，之后单击“进入Quorvix”开始使用。"),
  };
  // Each line gets a 30-pixel box 42 pixels below the last; the seven lines start at 140, 182 …
  // 392, so the last box ends at 422.
  int y = 140;
  for (const QString& s : steps) {
    p.drawText(QRect(70, y, width() - 140, 30), Qt::AlignLeft | Qt::AlignVCenter, s);
    y += 42;
  }
}

}  // namespace preferences
