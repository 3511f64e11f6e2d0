/*
 * Turns a VideoScript into drawn frames and hands them to an external encoder process. videoFrames
 * calls frame once per index, so the animation runs on t from 0 to 1. encodeVideos writes each
 * job's frames as raw BGRx bytes into a temporary folder, then starts gst-launch-1.0 with the
 * argument list from pipeline, which reads that file and writes the job's file plus ".part". When
 * the process ends, the output's first four bytes are checked before the file is renamed into
 * place. Up to idealThreadCount encoders run at once, and they are waited for in the order they
 * were started.
 */
#include "mediamaker/video.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <memory>

#include "mediamaker/paint.h"

namespace mediamaker {

namespace {

// One frame at time t (0 at the first frame, 1 at the last).
QImage frame(const VideoScript& s, int index, int count) {
  // With 16 frames, index 5 gives t = 5 / 15 ≈ 0.33; a single frame gets t = 1, so it shows the
  // finished picture.
  const qreal t = count > 1 ? qreal(index) / (count - 1) : 1.0;
  const int w = s.size.width(), h = s.size.height();
  QImage img = canvas(s.size);
  QPainter p(&img);
  hints(p);
  QLinearGradient bg(0, 0, 0, h);
  bg.setColorAt(0, mix(s.accent, Qt::white, 0.85));
  bg.setColorAt(1, mix(s.accent, Qt::white, 0.55));
  p.fillRect(img.rect(), bg);

  // Title band: the title slides in from the left during the first quarter.
  const int band = h * 22 / 100;
  // The band is 22 % of the height, so 52 rows for the default 240-row video.
  p.fillRect(QRect(0, 0, w, band), s.accent);
  p.fillRect(QRect(0, band, w, 3), mix(s.accent, QColor(255, 170, 60), 0.7));
  // slide reaches 1 at t = 0.25. x moves from 12 − w (wholly off the left edge) to 12: at t =
  // 0.125 with w = 320, slide is 0.5 and x = 12 − 160 = −148.
  const qreal slide = std::min(1.0, t * 4);
  const qreal x = 12 - (1 - slide) * w;
  text(p, QRectF(x, 4, w - 24, band * 0.62), s.title, font(band * 0.38, true), Qt::white);
  text(p, QRectF(x, band * 0.58, w - 24, band * 0.38), s.subtitle, font(band * 0.22), mix(s.accent, Qt::white, 0.8));

  // Code panel: the lines are typed in, the cursor blinks at the end.
  const QRectF panel(10, band + 12, w - 20, h - band - 40);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 34, 42));
  p.drawRoundedRect(panel, 6, 6);
  const QFont code = monoFont(std::max(9, h / 22));
  const qreal lineHeight = QFontMetricsF(code).height() + 1;
  // Each line counts its characters plus one for the break, so typing spends one step between
  // lines.
  qsizetype total = 0;
  for (const QString& l : s.lines) total += l.size() + 1;
  // Typing starts at t = 0.1 and is complete at t = 0.85, so the last 15 % of the video shows the
  // whole text; t = 0.475 types half of it.
  const qreal typing = std::clamp((t - 0.1) / 0.75, 0.0, 1.0);
  qsizetype shown = qsizetype(total * typing + 0.5);
  qreal y = panel.top() + 6;
  QPointF cursor(panel.left() + 8, y);
  p.setFont(code);
  // The loop stops when the character budget is used up, the lines run out, or the next line would
  // cross the panel's bottom; lines below that are never drawn.
  for (int i = 0; i < s.lines.size() && shown > 0 && y + lineHeight <= panel.bottom(); ++i) {
    // left(shown) cuts the line being typed; once shown goes to zero or below, the loop ends after
    // this line.
    const QString part = s.lines[i].left(shown);
    shown -= s.lines[i].size() + 1;
    // A line whose text, trimmed, begins with "//" is drawn in green as a comment.
    const bool comment = s.lines[i].trimmed().startsWith(QLatin1String("//"));
    p.setPen(comment ? QColor(120, 170, 120) : QColor(230, 232, 236));
    const QRectF r(panel.left() + 8, y, panel.width() - 16, lineHeight);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, part);
    // The cursor follows the last part drawn; with nothing typed yet it stays at the start of the
    // first line.
    cursor = QPointF(r.left() + QFontMetricsF(code).horizontalAdvance(part) + 1, y);
    y += lineHeight;
  }
  // The cursor shows on even frames only, so it blinks at half the frame rate.
  if (index % 2 == 0) p.fillRect(QRectF(cursor.x(), cursor.y() + 2, 6, lineHeight - 4), QColor(255, 190, 80));

  // Progress bar and the product mark.
  const QRectF bar(10, h - 18, w - 120, 6);
  p.setBrush(QColor(255, 255, 255, 160));
  p.drawRoundedRect(bar, 3, 3);
  p.setBrush(s.accent);
  // The filled part grows with t and is full on the last frame.
  p.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * t, bar.height()), 3, 3);
  text(p, QRectF(w - 104, h - 26, 96, 22), QStringLiteral("PHP Lumtrace"), font(12, true), mix(s.accent, Qt::black, 0.4),
       Qt::AlignRight | Qt::AlignVCenter);
  return img;
}

// Raw frames as the encoder reads them: 4 bytes a pixel in memory order
// B, G, R, x (QImage::Format_RGB32 on a little-endian machine).
bool writeRaw(const std::vector<QImage>& frames, const QString& path) {
  // Frames are appended one after another with no header, so the encoder must be told the size,
  // format and rate separately; each row is written as exactly width × 4 bytes.
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  for (const QImage& img : frames) {
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
      if (f.write(reinterpret_cast<const char*>(rgb.constScanLine(y)), qint64(rgb.width()) * 4) != rgb.width() * 4)
        return false;
  }
  // Any short write or failed flush answers false and leaves the partial file behind for the
  // caller to remove.
  return f.flush();
}

// The arguments of a gst-launch-1.0 pipeline, with "!" linking elements; out is the ".part" name,
// so the AVI test looks for ".avi.part".
QStringList pipeline(const QString& raw, QSize size, int fps, const QString& out) {
  const bool avi = out.endsWith(QLatin1String(".avi.part"), Qt::CaseInsensitive);
  return {QStringLiteral("-q"),
          QStringLiteral("filesrc"),
          QStringLiteral("location=") + raw,
          QStringLiteral("!"),
          QStringLiteral("rawvideoparse"),
          QStringLiteral("width=%1").arg(size.width()),
          QStringLiteral("height=%1").arg(size.height()),
          QStringLiteral("format=bgrx"),
          QStringLiteral("framerate=%1/1").arg(fps),
          QStringLiteral("!"),
          QStringLiteral("videoconvert"),
          QStringLiteral("!"),
          // An ".avi" (the personal resources' video kind) is Motion JPEG
          // in AVI; every other video Ogg/Theora.
          avi ? QStringLiteral("jpegenc") : QStringLiteral("theoraenc"),
          QStringLiteral("!"),
          avi ? QStringLiteral("avimux") : QStringLiteral("oggmux"),
          QStringLiteral("!"),
          QStringLiteral("filesink"),
          QStringLiteral("location=") + out};
}

// One started encoder: the job it serves (pointing into the caller's vector), the temporary output
// name and the process.
struct Running {
  const VideoJob* job = nullptr;
  QString temp;
  std::unique_ptr<QProcess> process;
};

// Formats "file: reason", with the file in the platform's separators.
QString failure(const QString& file, const QString& why) {
  return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), why);
}

}  // namespace

// fps × seconds frames, at least one: the defaults give 16, and zero or negative values give 1.
std::vector<QImage> videoFrames(const VideoScript& script) {
  const int count = std::max(1, script.fps * script.seconds);
  std::vector<QImage> frames;
  frames.reserve(count);
  for (int i = 0; i < count; ++i) frames.push_back(frame(script, i, count));
  return frames;
}

// Empty when the program is not found on PATH.
QString encoderProgram() { return QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0")); }

QStringList encodeVideos(const std::vector<VideoJob>& jobs) {
  QStringList errors;
  // With no jobs, nothing is looked up and no errors are answered.
  if (jobs.empty()) return errors;
  const QString program = encoderProgram();
  // Without the encoder, every job fails with the same message.
  if (program.isEmpty()) {
    for (const VideoJob& j : jobs)
      errors << failure(j.out, QStringLiteral("the encoder gst-launch-1.0 is not installed (package gstreamer1.0-tools)"));
    return errors;
  }
  // QTemporaryDir deletes the folder and the raw files left in it when work goes out of scope.
  QTemporaryDir work;
  if (!work.isValid()) {
    for (const VideoJob& j : jobs) errors << failure(j.out, QStringLiteral("no temporary folder for the frames"));
    return errors;
  }
  // At least one encoder runs even when the thread count is unknown.
  const size_t parallel = size_t(std::max(1, QThread::idealThreadCount()));
  std::vector<Running> running;
  size_t next = 0;
  // Waits without a time limit. A job succeeds only if the process exits normally with code 0 and
  // the file starts with "RIFF" (AVI) or "OggS" (Ogg); a file that cannot be opened gives empty
  // bytes and counts as no video.
  auto finish = [&](Running& r) {
    r.process->waitForFinished(-1);
    const bool ok = r.process->exitStatus() == QProcess::NormalExit && r.process->exitCode() == 0;
    QFile out(r.temp);
    const QByteArray magic = out.open(QIODevice::ReadOnly) ? out.read(4) : QByteArray();
    const bool video = magic == (r.temp.endsWith(QLatin1String(".avi.part"), Qt::CaseInsensitive) ? "RIFF" : "OggS");
    out.close();
    if (!ok || !video) {
      QFile::remove(r.temp);
      const QString said = QString::fromLocal8Bit(r.process->readAllStandardError()).trimmed();
      errors << failure(r.job->out, said.isEmpty() ? QStringLiteral("the encoder wrote no video") : said);
    } else {
      // QFile::rename does not overwrite, so an older file at the target is removed first.
      QFile::remove(r.job->out);
      if (!QFile::rename(r.temp, r.job->out)) {
        QFile::remove(r.temp);
        errors << failure(r.job->out, QStringLiteral("the video could not be moved into place"));
      }
    }
    // The raw file's name comes from the job's address, which is distinct for each element of
    // jobs.
    QFile::remove(work.filePath(QStringLiteral("%1.raw").arg(quintptr(r.job))));
  };
  // Runs until every job has been started and every started encoder has been waited for.
  while (next < jobs.size() || !running.empty()) {
    // Frames are drawn and written here in this thread, so drawing the next job overlaps with the
    // encoders already running.
    while (next < jobs.size() && running.size() < parallel) {
      const VideoJob& job = jobs[next++];
      const QString raw = work.filePath(QStringLiteral("%1.raw").arg(quintptr(&job)));
      if (!writeRaw(videoFrames(job.script), raw)) {
        errors << failure(job.out, QStringLiteral("the frames could not be written to %1").arg(raw));
        // A job whose frames could not be written takes no slot and starts no encoder.
        continue;
      }
      // The target's folder is created so that both the ".part" file and the final file can be
      // written.
      QDir().mkpath(QFileInfo(job.out).absolutePath());
      Running r;
      r.job = &job;
      r.temp = job.out + QStringLiteral(".part");
      r.process = std::make_unique<QProcess>();
      r.process->setProgram(program);
      r.process->setArguments(pipeline(raw, job.script.size, job.script.fps, r.temp));
      // The encoder reads no standard input, so it can never wait on it.
      r.process->setStandardInputFile(QProcess::nullDevice());
      r.process->start();
      if (!r.process->waitForStarted()) {
        errors << failure(job.out, QStringLiteral("the encoder could not be started: %1").arg(r.process->errorString()));
        continue;
      }
      running.push_back(std::move(r));
    }
    if (!running.empty()) {
      // The oldest encoder is waited for first, even if a later one has already finished; the slot
      // it frees is filled on the next pass.
      finish(running.front());
      running.erase(running.begin());
    }
  }
  return errors;
}

}  // namespace mediamaker
