/*
 * Measures how long the process takes from its kernel start until the main window is usable, and
 * writes that once to a file. A probe exists only when the environment variable is set. watch and
 * watchSplash hook the main window and splash before the window's start-up, recording when the
 * start-up finished and the splash tick times. The event filter follows the window from its Show
 * to its native window's first expose, then schedules report for the next loop pass, which writes
 * the file.
 */
#include "app/readyprobe.h"

#include <QEvent>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <ctime>

#include "mainwindow/frmmain.h"
#include "platform/procstat.h"
#include "startup/form3.h"

namespace app {

// The process start, as ticks since boot converted to milliseconds, is subtracted from the
// CLOCK_BOOTTIME time now: a start at 12,340 ms with now at 12,900 ms gives 560.
qint64 processUptimeMs() {
  // The start time in clock ticks since boot, on the clock that
  // CLOCK_BOOTTIME reads.
  const std::optional<platform::ProcStat> self = platform::readProcStat(QStringLiteral("/proc/self/stat"));
  if (!self) return -1;
  const qint64 startMs = platform::procTicksToMs(self->startTicks);
  timespec now{};
  // A negative tick conversion or a failing clock gives -1, as an unreadable stat file does.
  if (startMs < 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  return nowMs - startMs;
}

std::unique_ptr<ReadyProbe> ReadyProbe::fromEnvironment() {
  const QString path = qEnvironmentVariable("LUMTRACE_READY_FILE");
  if (path.isEmpty()) return nullptr;
  return std::make_unique<ReadyProbe>(path);
}

ReadyProbe::ReadyProbe(QString path) : path_(std::move(path)) {}

void ReadyProbe::watch(mainwindow::frmmain& w) {
  window_ = &w;
  connect(&w, &mainwindow::frmmain::startupFinished, this, [this] { started_ = true; });
  // The native window exists once the widget is shown.
  w.installEventFilter(this);
}

void ReadyProbe::watchSplash(startup::Form3& splash) {
  connect(&splash, &startup::Form3::ticksStarted, this, [this] { ticksStarted_ = processUptimeMs(); });
  connect(&splash, &startup::Form3::ticksEnded, this, [this] { ticksEnded_ = processUptimeMs(); });
}

bool ReadyProbe::eventFilter(QObject* o, QEvent* e) {
  // On the widget's Show its native window exists, so the filter moves from the widget to that
  // handle.
  if (window_ && o == window_ && e->type() == QEvent::Show) {
    window_->removeEventFilter(this);
    if (QWindow* h = window_->windowHandle()) h->installEventFilter(this);
  } else if (window_ && o == window_->windowHandle() && e->type() == QEvent::Expose && !exposed_ &&
             window_->windowHandle()->isExposed()) {
    // Guards against a second expose.
    exposed_ = true;
    o->removeEventFilter(this);
    // The expose is handled (painted) before the loop's next pass.
    QTimer::singleShot(0, this, &ReadyProbe::report);
  }
  return QObject::eventFilter(o, e);
}

void ReadyProbe::report() {
  // At most one write; nothing when the start-up has not finished or the window is gone or hidden.
  if (written_ || !started_ || !window_ || !window_->isVisible()) return;
  written_ = true;
  const qint64 ms = processUptimeMs();
  // QSaveFile replaces the file only on commit, so a reader never sees half a report.
  QSaveFile f(path_);
  // For example "560\nticks 120 480\n".
  const QByteArray text = QByteArray::number(ms) + "\nticks " + QByteArray::number(ticksStarted_) + ' ' +
                          QByteArray::number(ticksEnded_) + '\n';
  if (!f.open(QIODevice::WriteOnly) || f.write(text) < 0 || !f.commit())
    std::fprintf(stderr, "lumtrace: cannot write %s\n", qPrintable(path_));
}

}  // namespace app
