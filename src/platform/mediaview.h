#pragma once
// The embedded media player: plays a video or sound file of the data root
// in a widget of its own, and tells when it cannot.
#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

namespace platform {

class MediaView : public QWidget {
  Q_OBJECT
 public:
  explicit MediaView(QWidget* parent = nullptr);
  ~MediaView() override;

  // Starts playing the file from its beginning. False, with error() saying
  // why in Chinese (naming the file), when the file is missing or cannot
  // be played.
  bool play(const QString& file);
  void stop();
  QString file() const { return file_; }
  bool playing() const;
  QString error() const { return error_; }
  // Milliseconds from the beginning of the file.
  qint64 position() const;
  // The frame on screen now; null before the first one.
  QImage currentFrame() const;

 Q_SIGNALS:
  // The file played to its end, or stopped with an error.
  void finished();

 private:
  void showVideo();
  struct Player;
  std::unique_ptr<Player> p_;
  QString file_;
  QString error_;
};

}  // namespace platform
