#include "platform/mediaview.h"
#include "store/failure.h"

#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace platform {

struct MediaView::Player {
  QMediaPlayer player;
  QAudioOutput audio;
  QVideoWidget* video = nullptr;
};

MediaView::MediaView(QWidget* parent) : QWidget(parent), p_(std::make_unique<Player>()) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  p_->player.setAudioOutput(&p_->audio);
  connect(&p_->player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
    if (s == QMediaPlayer::EndOfMedia) Q_EMIT finished();
  });
  connect(&p_->player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& why) {
    error_ = store::failureMessage(QStringLiteral("播放视频文件"), file_, why);
    // The back-end may stay in its playing state after an error; a file that
    // cannot be played is not playing.
    p_->player.stop();
    Q_EMIT finished();
  });
}

MediaView::~MediaView() {
  p_->player.stop();
  p_->player.setVideoOutput(nullptr);
  delete p_->video;
}

bool MediaView::play(const QString& file) {
  file_ = file;
  error_.clear();
  p_->player.stop();
  if (!QFileInfo(file).isFile()) {
    error_ = QStringLiteral("视频文件不存在：%1").arg(QDir::toNativeSeparators(file));
    return false;
  }
  showVideo();
  p_->player.setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
  p_->player.play();
  return true;
}

// The video surface is made at the first file played, once this view stands
// in its window. Made with the view, closing the window crashed in the
// surface's destructor on an X server (its native window was already gone).
void MediaView::showVideo() {
  if (p_->video) return;
  p_->video = new QVideoWidget(this);
  layout()->addWidget(p_->video);
  p_->player.setVideoOutput(p_->video);
}

void MediaView::stop() { p_->player.stop(); }

bool MediaView::playing() const { return p_->player.playbackState() == QMediaPlayer::PlayingState; }

qint64 MediaView::position() const { return p_->player.position(); }

QImage MediaView::currentFrame() const {
  if (!p_->video) return QImage();
  const QVideoSink* sink = p_->video->videoSink();
  return sink ? sink->videoFrame().toImage() : QImage();
}

}  // namespace platform
