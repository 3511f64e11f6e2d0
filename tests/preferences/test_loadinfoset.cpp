/*
 * Checks that loadinfoset fills shell::MainState from every settings file under a program folder
 * and returns the search option and start actions. Each Reader makes its own data root and points
 * Globals at it, so the path helpers resolve into that root. Files are written with
 * writeSettingsLines before run(). run() then records the returned option and counts each action
 * kind. The cases cover a full set of files, no files at all, and system-settings bytes that are
 * short or not text.
 */
#include <gtest/gtest.h>

#include "preferences/loadinfoset.h"
#include "preferences/settingsfiles.h"
#include "store/textfile.h"
#include "support/fixture.h"

namespace {

struct Reader {
  testsupport::DataRoot root{false};
  store::Globals g;
  shell::MainState st;
  std::vector<int> optionsChosen;
  // Counts of FloatingWindow, TaskbarProgram and DailyTip actions, added up over every run() call
  // on this Reader.
  int fd = 0, main = 0, tips = 0;

  // Roots must be set before write() or run(), since every path helper and loadinfoset resolve
  // files through g.roots.
  Reader() { g.roots = store::Roots::forProgramFolder(root.root()); }
  void write(const QString& path, const QStringList& lines) {
    ASSERT_TRUE(preferences::writeSettingsLines(path, lines));
  }
  void run() {
    const preferences::SettingsRead r = preferences::loadinfoset(st, g);
    optionsChosen.push_back(r.searchOption);
    for (preferences::StartAction a : r.actions) {
      if (a == preferences::StartAction::FloatingWindow) ++fd;
      if (a == preferences::StartAction::TaskbarProgram) ++main;
      if (a == preferences::StartAction::DailyTip) ++tips;
    }
  }
};

}  // namespace

TEST(Loadinfoset, ReadsEverySettingsFile) {
  Reader r;
  const store::Roots& roots = r.g.roots;
  r.write(preferences::messageListPath(roots), {QStringLiteral("0欢迎使用,1今日提示"), QStringLiteral("\"2新版, 已发布\"")});
  r.write(preferences::systemSettingsPath(roots), {"1", "110", "312", "ignored", "ignored"});
  r.write(preferences::pictureFolderPath(roots), {QStringLiteral("/home/用户/图片")});
  r.write(preferences::startActionsPath(roots), {"0", "2", "3"});
  r.write(preferences::messageCategoriesPath(roots), {"0135"});
  // The first digit of the code picks the list and the last digit is the 1-based slot: 206 goes to
  // upgradelinks[5], 302 to sitelinks[1] and 401 to forumlinks[0].
  r.write(preferences::webLinkListPath(roots),
          {"206-升级-https://example.com/u6", "302-站点-https://example.com/s2", "401-论坛-https://example.com/f1"});
  // The message list holds three items, 0 to 2, so slot 3 is never reached and keeps what was
  // there.
  r.st.infolist[3] = QStringLiteral("earlier");
  r.run();

  EXPECT_EQ(r.st.infolist[0], QStringLiteral("0欢迎使用"));
  EXPECT_EQ(r.st.infolist[2], QStringLiteral("2新版, 已发布"));
  EXPECT_EQ(r.st.infolist[3], QStringLiteral("earlier"));
  EXPECT_EQ(r.st.searchfieldset, "1");
  EXPECT_EQ(r.st.searchmode, "a");
  EXPECT_EQ(r.optionsChosen, std::vector<int>{1});
  EXPECT_EQ(r.st.autoruninterval, 10000);
  EXPECT_EQ(r.st.autoscrollinterval, 12000);
  EXPECT_EQ(r.st.picdownfold, QStringLiteral("/home/用户/图片"));
  // "023" has one FloatingWindow digit and one DailyTip digit, and no TaskbarProgram digit.
  EXPECT_EQ(r.st.startactions, "023");
  EXPECT_EQ(r.fd, 1);
  EXPECT_EQ(r.main, 0);
  EXPECT_EQ(r.tips, 1);
  EXPECT_EQ(r.st.infoflags, "0135");
  EXPECT_EQ(r.st.upgradelinks[5], "https://example.com/u6");
  EXPECT_EQ(r.st.sitelinks[1], "https://example.com/s2");
  EXPECT_EQ(r.st.forumlinks[0], "https://example.com/f1");
}

// The zeroed intervals show that defaults are written over earlier state. Slots of infolist are
// left alone when no message list exists.
TEST(Loadinfoset, MissingFilesGiveTheDefaults) {
  Reader r;
  r.st.autoruninterval = 0;
  r.st.autoscrollinterval = 0;
  r.st.infolist[0] = "kept";
  r.run();
  EXPECT_EQ(r.st.searchmode, "S");
  EXPECT_EQ(r.optionsChosen, std::vector<int>{0});
  EXPECT_EQ(r.st.autoruninterval, 5000);
  EXPECT_EQ(r.st.autoscrollinterval, 2000);
  EXPECT_EQ(r.st.infolist[0], "kept");
  EXPECT_TRUE(r.st.picdownfold.isEmpty());
  EXPECT_TRUE(r.st.startactions.isEmpty());
  EXPECT_TRUE(r.st.infoflags.isEmpty());
  EXPECT_TRUE(r.st.sitelinks[0].isEmpty());
  EXPECT_EQ(r.fd + r.main + r.tips, 0);
}

TEST(Loadinfoset, ShortOrBrokenSystemSettingsKeepUsableIntervals) {
  struct Case {
    QByteArray bytes;
    const char* searchmode;
    int autorun, autoscroll;
  } cases[] = {
      {"1\r\n", "a", 5000, 2000},                  // only line 1
      {"", "S", 5000, 2000},                       // empty file
      {"0\r\n\r\n", "S", 5000, 2000},              // empty line 2
      {"\xff\xfe\x81\r\n", "S", 5000, 2000},       // not text
      {"1\n05\n02", "a", 5000, 2000},              // LF line ends, no final line end
  };
  for (const Case& c : cases) {
    Reader r;
    testsupport::writeFile(preferences::systemSettingsPath(r.g.roots), c.bytes);
    r.st.autoruninterval = 0;
    r.st.autoscrollinterval = 0;
    r.run();
    EXPECT_EQ(r.st.searchmode, c.searchmode) << c.bytes.toHex().toStdString();
    EXPECT_EQ(r.st.autoruninterval, c.autorun) << c.bytes.toHex().toStdString();
    EXPECT_EQ(r.st.autoscrollinterval, c.autoscroll) << c.bytes.toHex().toStdString();
  }
}
