#pragma once
// The embedded media player: plays a video or sound file of the data root
// in a widget of its own, and tells when it cannot (in error(), and in the
// pane itself, naming the file). On request it shows a bar of controls
// under the picture: play/pause, the position and the volume. The picture
// is painted with the window's other widgets (no surface of its own), so a
// control raised over the player stands over it on the screen too.
#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QSlider;

namespace platform {

class MediaView : public QWidget {
  Q_OBJECT
 public:
  explicit MediaView(QWidget* parent = nullptr);
  ~MediaView() override;

  // Starts playing the file from its beginning. False, with error() saying
  // why in Chinese (naming the file), when the file is missing or cannot
  // be played; a file found unplayable later is said in the pane too.
  bool play(const QString& file);
  void stop();
  QString file() const { return file_; }
  bool playing() const;
  QString error() const { return error_; }
  // Milliseconds from the beginning of the file.
  qint64 position() const;
  // The frame on screen now; null before the first one.
  QImage currentFrame() const;
  // 0 (silent) to 100.
  int volume() const;

  // The bar of controls under the picture (not shown unless asked for):
  // "播放"/"暂停" (objectName playPause; after the end it plays the file
  // again from its beginning), the position (position, milliseconds) and
  // the volume (volume, 0 to 100).
  void showControls();
  QPushButton* playPauseButton() const { return playPause_; }
  QSlider* positionSlider() const { return position_; }
  QSlider* volumeSlider() const { return volume_; }
  // The text the pane shows when the file cannot be played (hidden else).
  QLabel* messageLabel() const { return message_; }

 Q_SIGNALS:
  // The file played to its end, or stopped with an error.
  void finished();

 private:
  void showError(const QString& why);
  void playOrPause();
  void updateControls();
  struct Player;
  std::unique_ptr<Player> p_;
  QString file_;
  QString error_;
  QLabel* message_ = nullptr;
  QWidget* bar_ = nullptr;
  QPushButton* playPause_ = nullptr;
  QSlider* position_ = nullptr;
  QSlider* volume_ = nullptr;
  bool settingPosition_ = false;
};

}  // namespace platform
