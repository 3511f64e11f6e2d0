#pragma once
// Short videos of our own: frames drawn with Qt (an animated title and code
// text typed in line by line) and encoded as Ogg/Theora (Motion JPEG in AVI
// for a file named ".avi") by the command-line encoder gst-launch-1.0, which the media player's GStreamer back-end plays.
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace mediamaker {

struct VideoScript {
  QString title;      // slides in at the top
  QString subtitle;   // the line under it
  QStringList lines;  // typed into the code panel, one after another
  QColor accent = QColor(52, 120, 196);
  QSize size{320, 240};
  int fps = 4;
  int seconds = 4;
};

// Every frame of the video, fps × seconds of them.
std::vector<QImage> videoFrames(const VideoScript& script);

// The encoder program on PATH, or "" when it is not installed.
QString encoderProgram();

struct VideoJob {
  QString out;  // the file to write (".ogv")
  VideoScript script;
};

// Draws and encodes each job, several encoders at a time. Each file is
// written under a temporary name in its folder and renamed into place, so a
// failed job leaves no file. Answers one message per failed job, naming its
// file; empty when every file was written.
QStringList encodeVideos(const std::vector<VideoJob>& jobs);

}  // namespace mediamaker
