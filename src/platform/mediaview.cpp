#include "platform/mediaview.h"
#include "store/failure.h"

#include <QAudioOutput>
#include <climits>
#include <cmath>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform {

namespace {

// The picture of the file played, painted as every other widget of the
// window is, so the window's own stacking decides what stands over it: a
// list dropped across the player is seen and used. (The toolkit's video
// widget is a surface of its own on the screen, above every widget of the
// window whatever is raised.) The frame keeps its proportions on black.
class Picture : public QWidget {
 public:
  explicit Picture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Frames may come from the player's own thread: they are taken here.
    connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
      frame_ = f;
      image_ = QImage();
      update();
    });
  }
  QVideoSink* sink() { return &sink_; }
  void clear() {
    frame_ = QVideoFrame();
    image_ = QImage();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (image_.isNull() && frame_.isValid()) image_ = frame_.toImage();
    if (image_.isNull() || image_.size().isEmpty()) {
      p.fillRect(rect(), Qt::black);
      return;
    }
    QRect at(QPoint(), image_.size().scaled(size(), Qt::KeepAspectRatio));
    at.moveCenter(rect().center());
    const QRegion bands = QRegion(rect()).subtracted(at);
    for (const QRect& r : bands) p.fillRect(r, Qt::black);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(at, image_);
  }

 private:
  QVideoSink sink_;
  QVideoFrame frame_;
  QImage image_;  // the frame as a picture, made when first painted
};

}  // namespace

struct MediaView::Player {
  QMediaPlayer player;
  QAudioOutput audio;
  Picture* video = nullptr;
};

MediaView::MediaView(QWidget* parent) : QWidget(parent), p_(std::make_unique<Player>()) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  // What cannot be played is said where the picture would be.
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("message"));
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignCenter);
  message_->setAutoFillBackground(true);
  message_->setStyleSheet(QStringLiteral("QLabel{background:black; color:white; padding:12px;}"));
  message_->hide();
  p_->video = new Picture(this);
  p_->video->hide();
  box->addWidget(p_->video, 1);
  box->addWidget(message_, 1);
  p_->player.setAudioOutput(&p_->audio);
  p_->player.setVideoSink(p_->video->sink());
  connect(&p_->player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
    if (s == QMediaPlayer::EndOfMedia) Q_EMIT finished();
  });
  connect(&p_->player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& why) {
    showError(store::failureMessage(QStringLiteral("播放视频文件"), file_, why));
    // The back-end may stay in its playing state after an error; a file that
    // cannot be played is not playing.
    p_->player.stop();
    Q_EMIT finished();
  });
}

MediaView::~MediaView() {
  p_->player.stop();
  p_->player.setVideoSink(nullptr);
}

void MediaView::showError(const QString& why) {
  error_ = why;
  p_->video->hide();
  message_->setText(why);
  message_->show();
}

bool MediaView::play(const QString& file) {
  file_ = file;
  error_.clear();
  p_->player.stop();
  if (!QFileInfo(file).isFile()) {
    showError(QStringLiteral("视频文件不存在：%1").arg(QDir::toNativeSeparators(file)));
    return false;
  }
  message_->hide();
  p_->video->clear();
  p_->video->show();
  p_->player.setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
  p_->player.play();
  return true;
}

void MediaView::stop() { p_->player.stop(); }

bool MediaView::playing() const { return p_->player.playbackState() == QMediaPlayer::PlayingState; }

qint64 MediaView::position() const { return p_->player.position(); }

int MediaView::volume() const { return int(std::lround(p_->audio.volume() * 100)); }

QImage MediaView::currentFrame() const { return p_->video->sink()->videoFrame().toImage(); }

void MediaView::showControls() {
  if (bar_) return;
  bar_ = new QWidget(this);
  bar_->setObjectName(QStringLiteral("controls"));
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(4, 2, 4, 2);
  playPause_ = new QPushButton(QStringLiteral("播放"), bar_);
  playPause_->setObjectName(QStringLiteral("playPause"));
  playPause_->setAutoDefault(false);
  position_ = new QSlider(Qt::Horizontal, bar_);
  position_->setObjectName(QStringLiteral("position"));
  position_->setRange(0, 0);
  auto* sound = new QLabel(QStringLiteral("音量"), bar_);
  volume_ = new QSlider(Qt::Horizontal, bar_);
  volume_->setObjectName(QStringLiteral("volume"));
  volume_->setRange(0, 100);
  volume_->setValue(volume());
  volume_->setFixedWidth(90);
  row->addWidget(playPause_);
  row->addWidget(position_, 1);
  row->addWidget(sound);
  row->addWidget(volume_);
  layout()->addWidget(bar_);

  connect(playPause_, &QPushButton::clicked, this, [this] { playOrPause(); });
  connect(position_, &QSlider::valueChanged, this, [this](int ms) {
    if (!settingPosition_) p_->player.setPosition(ms);
  });
  connect(volume_, &QSlider::valueChanged, this, [this](int v) { p_->audio.setVolume(float(v) / 100.0f); });
  connect(&p_->player, &QMediaPlayer::durationChanged, this, [this] { updateControls(); });
  connect(&p_->player, &QMediaPlayer::positionChanged, this, [this] { updateControls(); });
  connect(&p_->player, &QMediaPlayer::playbackStateChanged, this, [this] { updateControls(); });
  updateControls();
}

void MediaView::playOrPause() {
  if (playing()) {
    p_->player.pause();
    return;
  }
  if (file_.isEmpty() || !error_.isEmpty()) return;
  // After the end (or a stop) the file plays again from its beginning.
  if (p_->player.mediaStatus() == QMediaPlayer::EndOfMedia) p_->player.setPosition(0);
  p_->player.play();
}

void MediaView::updateControls() {
  if (!bar_) return;
  playPause_->setText(playing() ? QStringLiteral("暂停") : QStringLiteral("播放"));
  // The slider follows the player, unless the user holds it.
  if (position_->isSliderDown()) return;
  settingPosition_ = true;
  position_->setRange(0, int(std::min<qint64>(p_->player.duration(), INT_MAX)));
  position_->setValue(int(std::min<qint64>(p_->player.position(), INT_MAX)));
  settingPosition_ = false;
}

}  // namespace platform
