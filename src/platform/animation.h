#pragma once
// A short animation laid over the page: the GIF of the same stem as the
// named movie (the data keeps the old ".swf" names), played by QMovie on a
// transparent label that lets the pointer through.
#include <QLabel>
#include <QString>

class QMovie;

namespace platform {

class AnimationOverlay : public QLabel {
 public:
  explicit AnimationOverlay(QWidget* parent = nullptr);
  ~AnimationOverlay() override;
  // The movie file ("…/车动画1.swf" plays "…/车动画1.gif"); nothing plays
  // until play().
  void setMovie(const QString& file);
  QString movieFile() const { return file_; }
  // Starts the animation from its first frame; false when the GIF is
  // missing or cannot be read.
  bool play();
  void stop();
  bool playing() const;
  // The GIF that plays for a movie file name.
  static QString gifFor(const QString& file);

 private:
  QString file_;
  QMovie* movie_ = nullptr;
};

}  // namespace platform
