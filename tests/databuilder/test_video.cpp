// The video tool: the frames we draw, an encoded file where it was asked
// for, and a failed encode that names its file and leaves nothing behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "mediamaker/video.h"
#include "support/fixture.h"

namespace {

TEST(VideoTool, DrawsItsFramesAndEncodesEachJob) {
  mediamaker::VideoScript s;
  s.title = QStringLiteral("第3讲 流程控制");
  s.lines = {QStringLiteral("<?php"), QStringLiteral("if ($a > 1) echo $a;")};
  s.fps = 3;
  s.seconds = 2;
  const std::vector<QImage> frames = mediamaker::videoFrames(s);
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_EQ(frames.front().size(), QSize(320, 240));
  EXPECT_NE(frames.front(), frames.back());  // the title slides in, the code is typed

  if (mediamaker::encoderProgram().isEmpty())
    GTEST_SKIP() << "gst-launch-1.0 is not installed (scripts/setup installs gstreamer1.0-tools)";
  QTemporaryDir dir;
  std::vector<mediamaker::VideoJob> jobs;
  for (const char* name : {"一 1.ogv", "sub dir/二.ogv", "三.ogv"}) jobs.push_back({dir.filePath(QString::fromUtf8(name)), s});
  EXPECT_EQ(mediamaker::encodeVideos(jobs), QStringList());
  for (const mediamaker::VideoJob& j : jobs) EXPECT_TRUE(testsupport::readFile(j.out).startsWith("OggS")) << j.out.toStdString();
}

TEST(VideoTool, AFailedEncodeNamesItsFileAndLeavesNothing) {
  if (mediamaker::encoderProgram().isEmpty())
    GTEST_SKIP() << "gst-launch-1.0 is not installed (scripts/setup installs gstreamer1.0-tools)";
  QTemporaryDir dir;
  // A file where the video's folder should be: nothing can be written there.
  testsupport::writeFile(dir.filePath("blocked"), "a file, not a folder");
  mediamaker::VideoJob bad{dir.filePath("blocked/视频.ogv"), {}};
  mediamaker::VideoJob good{dir.filePath("好.ogv"), {}};
  const QStringList errors = mediamaker::encodeVideos({bad, good});
  ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
  EXPECT_TRUE(errors[0].contains(QStringLiteral("视频.ogv"))) << errors[0].toStdString();
  EXPECT_TRUE(QFileInfo(good.out).isFile());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"blocked", "好.ogv"}));
}

}  // namespace
