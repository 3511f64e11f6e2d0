// The media player plays a clip of our own (drawn and encoded by the video
// tool) offscreen: the position advances, the frames on screen are the ones
// we drew, and the end is reported; files it cannot play are refused with a
// message naming them.
#include <gtest/gtest.h>

#include <QMediaPlayer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "mediamaker/video.h"
#include "platform/mediaview.h"
#include "support/fixture.h"

namespace {

// Why the clip cannot be played on this machine; "" when it can. Qt's own
// list of decodable formats stays empty with the GStreamer back-end of Qt
// 6.4, so the GStreamer elements are asked for directly.
QString missingBackEnd() {
  if (!QMediaPlayer().isAvailable()) return QStringLiteral("Qt Multimedia has no media back-end on this machine");
  if (mediamaker::encoderProgram().isEmpty())
    return QStringLiteral("gst-launch-1.0 is not installed (scripts/setup installs gstreamer1.0-tools)");
  const QString inspect = QStandardPaths::findExecutable(QStringLiteral("gst-inspect-1.0"));
  for (const char* element : {"oggdemux", "theoradec"}) {
    if (inspect.isEmpty() || QProcess::execute(inspect, {QStringLiteral("--exists"), QLatin1String(element)}) != 0)
      return QStringLiteral("the GStreamer element %1 is missing (scripts/setup installs gstreamer1.0-plugins-base)")
          .arg(QLatin1String(element));
  }
  return {};
}

bool near(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(MediaView, PlaysAClipOfOurOwn) {
  if (const QString why = missingBackEnd(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  QTemporaryDir dir;
  mediamaker::VideoJob job;
  job.out = dir.filePath(QStringLiteral("第1讲.ogv"));
  job.script.title = QStringLiteral("第1讲 搭建开发环境");
  job.script.lines = {QStringLiteral("<?php"), QStringLiteral("echo \"Hello\";")};
  job.script.accent = QColor(200, 40, 40);
  job.script.fps = 4;
  job.script.seconds = 3;
  ASSERT_EQ(mediamaker::encodeVideos({job}), QStringList());

  platform::MediaView view;
  view.resize(320, 240);
  view.show();
  QSignalSpy finished(&view, &platform::MediaView::finished);
  ASSERT_TRUE(view.play(job.out)) << view.error().toStdString();
  EXPECT_EQ(view.file(), job.out);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.position() >= 1000; }, 8000)) << "position " << view.position();
  EXPECT_TRUE(view.playing());
  // The title band of the frame on screen has the colour we drew.
  const QImage frame = view.currentFrame();
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(frame.size(), QSize(320, 240));
  EXPECT_TRUE(near(frame.pixelColor(300, 8), job.script.accent, 40)) << frame.pixelColor(300, 8).name().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 8000));
  EXPECT_EQ(view.error(), QString());
  EXPECT_FALSE(view.playing());
  EXPECT_GE(view.position(), 2500);
}

TEST(MediaView, RefusesWhatItCannotPlay) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("没有这个文件.ogv"));
  platform::MediaView view;
  EXPECT_FALSE(view.play(missing));
  EXPECT_TRUE(view.error().contains(QStringLiteral("没有这个文件.ogv"))) << view.error().toStdString();
  EXPECT_FALSE(view.playing());

  if (const QString why = missingBackEnd(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  // A file that is no video: the player says so once it has looked.
  const QString text = dir.filePath(QStringLiteral("说明.ogv"));
  testsupport::writeFile(text, "this is no video\r\n");
  QSignalSpy finished(&view, &platform::MediaView::finished);
  EXPECT_TRUE(view.play(text));
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 8000));
  EXPECT_TRUE(view.error().contains(QStringLiteral("说明.ogv"))) << view.error().toStdString();
  EXPECT_FALSE(view.playing());
}

}  // namespace
