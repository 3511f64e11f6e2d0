// The media player plays a clip of our own (drawn and encoded by the video
// tool) offscreen: the position advances, the frames on screen are the ones
// we drew, and the end is reported; files it cannot play are refused with a
// message naming them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "mediamaker/video.h"
#include "platform/mediaview.h"
#include "support/fixture.h"
#include "support/wait.h"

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
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.position() >= 1000; }, testsupport::waitBudgetMs())) << "position " << view.position();
  EXPECT_TRUE(view.playing());
  // The title band of the frame on screen has the colour we drew.
  const QImage frame = view.currentFrame();
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(frame.size(), QSize(320, 240));
  EXPECT_TRUE(near(frame.pixelColor(300, 8), job.script.accent, 40)) << frame.pixelColor(300, 8).name().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, testsupport::waitBudgetMs()));
  EXPECT_EQ(view.error(), QString());
  EXPECT_FALSE(view.playing());
  EXPECT_GE(view.position(), 2500);
}

// The controls, used as a user does: pause and go on, back to the
// beginning, play again after the end, the volume.
TEST(MediaView, ControlsPauseReplayAndSetTheVolume) {
  if (const QString why = missingBackEnd(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  QTemporaryDir dir;
  mediamaker::VideoJob job;
  job.out = dir.filePath(QStringLiteral("短片.ogv"));
  job.script.title = QStringLiteral("短片");
  job.script.lines = {QStringLiteral("<?php")};
  job.script.fps = 4;
  job.script.seconds = 2;
  ASSERT_EQ(mediamaker::encodeVideos({job}), QStringList());

  platform::MediaView view;
  view.resize(400, 300);
  view.showControls();
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, testsupport::waitBudgetMs()));
  QSignalSpy finished(&view, &platform::MediaView::finished);
  QPushButton* button = view.playPauseButton();
  ASSERT_TRUE(view.play(job.out)) << view.error().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.position() >= 300; }, testsupport::waitBudgetMs()));
  EXPECT_EQ(button->text(), QStringLiteral("暂停"));
  for (int round = 0; round < 2; ++round) {
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.playing(); }, testsupport::waitBudgetMs())) << "round " << round + 1;
    EXPECT_EQ(button->text(), QStringLiteral("播放"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.playing(); }, testsupport::waitBudgetMs()));
    EXPECT_EQ(button->text(), QStringLiteral("暂停"));
  }
  // The position slider: Home goes back to the beginning.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.positionSlider()->maximum() > 0; }, testsupport::waitBudgetMs()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.position() >= 600; }, testsupport::waitBudgetMs()));
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view.playing(); }, testsupport::waitBudgetMs()));
  view.positionSlider()->setFocus();
  QTest::keyClick(view.positionSlider(), Qt::Key_Home);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.position() < 300; }, testsupport::waitBudgetMs())) << view.position();
  // To the end, and played again from its beginning.
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, testsupport::waitBudgetMs()));
  EXPECT_FALSE(view.playing());
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.playing(); }, testsupport::waitBudgetMs())) << "replayed after the end";
  EXPECT_LT(view.position(), 1500);
  // The volume: down to nothing with End's opposite, then up.
  view.volumeSlider()->setFocus();
  QTest::keyClick(view.volumeSlider(), Qt::Key_Home);
  EXPECT_EQ(view.volume(), 0);
  QTest::keyClick(view.volumeSlider(), Qt::Key_PageUp);
  EXPECT_EQ(view.volume(), view.volumeSlider()->value());
  EXPECT_GT(view.volume(), 0);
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, testsupport::waitBudgetMs()));
  EXPECT_TRUE(view.error().contains(QStringLiteral("说明.ogv"))) << view.error().toStdString();
  EXPECT_FALSE(view.playing());
  // The pane says it too, where the picture would be.
  EXPECT_FALSE(view.messageLabel()->isHidden());
  EXPECT_EQ(view.messageLabel()->text(), view.error());
}

}  // namespace
