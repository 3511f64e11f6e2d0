/*
 * Plays a GIF over the page. setMovie only records the movie name and stops any playback. play
 * derives the GIF from that name, checks that it is a file and that store::readRefusal raises
 * nothing, then creates a new QMovie and shows it on the label.
 */
#include "platform/animation.h"

#include <QDir>
#include <QFileInfo>
#include <QMovie>

#include "store/guard.h"

namespace platform {

AnimationOverlay::AnimationOverlay(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setStyleSheet(QStringLiteral("background:transparent;"));
}

AnimationOverlay::~AnimationOverlay() = default;

QString AnimationOverlay::gifFor(const QString& file) {
  const QFileInfo f(file);
  if (file.isEmpty()) return {};
  // Example: "a/b/车动画1.swf" gives "a/b/车动画1.gif"; completeBaseName keeps all but the last suffix,
  // so "x.y.swf" gives "x.y.gif".
  return f.dir().filePath(f.completeBaseName() + QStringLiteral(".gif"));
}

void AnimationOverlay::setMovie(const QString& file) {
  stop();
  file_ = file;
}

bool AnimationOverlay::play() {
  stop();
  const QString gif = gifFor(file_);
  if (gif.isEmpty() || !QFileInfo(gif).isFile() || !store::readRefusal(gif).isEmpty()) return false;
  // The previous movie is deleted before a new one replaces it, so each play() starts from the
  // first frame.
  delete movie_;
  movie_ = new QMovie(gif, QByteArray(), this);
  if (!movie_->isValid()) return false;
  QLabel::setMovie(movie_);
  movie_->start();
  return true;
}

void AnimationOverlay::stop() {
  if (movie_) movie_->stop();
}

bool AnimationOverlay::playing() const { return movie_ && movie_->state() == QMovie::Running; }

}  // namespace platform
