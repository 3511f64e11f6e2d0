/*
 * Checks the settings-file helpers one by one, each on files inside a QTemporaryDir. It covers how
 * system-settings lines become a search mode and reading intervals, and the exact bytes each
 * writer puts down. Writes must replace the file as a whole and give a reason when they fail. It
 * also covers parsing of the web-link list, the message list and start-action digits, and the
 * number readers these files rely on.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "preferences/loadinfoset.h"
#include "preferences/settingsfiles.h"
#include "preferences/skin.h"
#include "store/textfile.h"
#include "support/filesizelimit.h"
#include "support/fixture.h"

using namespace preferences;
using testsupport::readFile;
using testsupport::writeFile;

TEST(SystemSettingsFile, StartupReadingOfTheLines) {
  struct Case {
    QStringList lines;
    bool fullText;
    int autorunMs, autoscrollMs;
  } cases[] = {
      {{"1", "05", "02"}, true, 5000, 2000},
      {{"2", "05", "02"}, false, 5000, 2000},
      {{"", "05", "02"}, false, 5000, 2000},
      {{"10", "05", "02"}, false, 5000, 2000},
      {{" 1x", "05", "02"}, true, 5000, 2000},
      {{"1", "660", "312"}, true, 60000, 12000},
      {{"0", "0", "02"}, false, 5000, 2000},     // 0 or less: 5 seconds
      {{"0", "a30", "02"}, false, 30000, 2000},  // no number: the seconds after the index
      {{"0", "110", "0"}, false, 10000, 2000},    // line 3 of 0: 2 seconds
      {{"0", "110", ""}, false, 10000, 2000},
      {{"0", "110", "x8"}, false, 10000, 2000},
      {{"0", "110", "530"}, false, 10000, 30000},
      // No usable seconds fall back to the defaults, never to 0.
      {{"0", "", "02"}, false, 5000, 2000},
      {{"0", "x0", "10"}, false, 5000, 2000},
      {{"0", "x-5", "9"}, false, 5000, 2000},
      {{"0", "1abc", "5zz"}, false, 5000, 2000},
      {{"1"}, true, 5000, 2000},
      {{}, false, 5000, 2000},
      // Long intervals are kept, not cut down to the seconds.
      {{"0", "99999", "99999"}, false, 9999 * 1000, 9999 * 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.join("|").toStdString());
    const SystemSettingsValues v = interpretSystemSettings(c.lines);
    EXPECT_EQ(v.searchfieldset, c.lines.value(0));
    EXPECT_EQ(v.fullText, c.fullText);
    EXPECT_EQ(readingInterval(v.autorunSeconds), c.autorunMs);
    EXPECT_EQ(readingInterval(v.autoscrollSeconds), c.autoscrollMs);
  }
}

TEST(SystemSettingsFile, DialogChoicesWriteTheLineFormat) {
  struct Case {
    SystemSettings s;
    QByteArray bytes;
  } cases[] = {
      {{1, 6, 3}, "1\r\n660\r\n312\r\n"},
      {{0, 0, 0}, "0\r\n05\r\n02\r\n"},
      {{std::nullopt, 2, 5}, "\r\n220\r\n530\r\n"},  // title and content: empty line 1
      {{0, std::nullopt, 2}, "0\r\n28\r\n"},          // no reading interval: scrolling moves up
      {{1, std::nullopt, std::nullopt}, "1\r\n"},
  };
  QTemporaryDir d;
  // The subfolder is not created beforehand, so the writer must make missing folders. Every case
  // rewrites the same file in full.
  const QString path = d.path() + "/5211098735/235589109827.htm";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toStdString());
    ASSERT_TRUE(writeSystemSettings(path, c.s));
    EXPECT_EQ(readFile(path), c.bytes);
  }
  ASSERT_TRUE(writeSystemSettings(path, {1, 6, 3}));
  const auto v = interpretSystemSettings(*store::readLines(path));
  EXPECT_TRUE(v.fullText);
  // "60秒" is sixty seconds, "12秒" twelve; the file keeps the seconds.
  EXPECT_EQ(readingInterval(v.autorunSeconds), 60000);
  EXPECT_EQ(readingInterval(v.autoscrollSeconds), 12000);
}

TEST(SettingsFiles, OneLineFilesRoundTrip) {
  QTemporaryDir d;
  const QString acts = d.path() + "/a.htm", cats = d.path() + "/c.htm", pics = d.path() + "/p.htm",
                upd = d.path() + "/u.ini";

  // Lines come out sorted, one per line, and 7 is dropped. An empty set writes zero bytes.
  ASSERT_TRUE(writeStartActions(acts, {3, 0, 2, 7}));
  EXPECT_EQ(readFile(acts), "0\r\n2\r\n3\r\n");
  EXPECT_EQ(readStartActions(acts), "023");
  ASSERT_TRUE(writeStartActions(acts, {}));
  EXPECT_EQ(readFile(acts), "");
  EXPECT_EQ(readStartActions(acts), "");

  // Categories share one line of digits, and 9 is dropped. An empty set still writes one empty
  // line, unlike the start actions.
  ASSERT_TRUE(writeMessageCategories(cats, {7, 4, 1, 9}));  // the nine categories 0..8 are stored
  EXPECT_EQ(readFile(cats), "147\r\n");
  EXPECT_EQ(readMessageCategories(cats), "147");
  ASSERT_TRUE(writeMessageCategories(cats, {}));
  EXPECT_EQ(readFile(cats), "\r\n");

  const QString folder = QStringLiteral("/home/用户/图片");
  ASSERT_TRUE(writePictureFolder(pics, folder));
  EXPECT_EQ(readFile(pics), store::encodeText(folder + "\r\n"));
  EXPECT_EQ(readPictureFolder(pics), folder);

  ASSERT_TRUE(writeUpdateSettings(upd, {2, 3}));
  EXPECT_EQ(readFile(upd), "23\r\n");
  ASSERT_TRUE(readUpdateSettings(upd).has_value());
  EXPECT_EQ(readUpdateSettings(upd)->weekday, 3);
  // {3, 1} is refused and the earlier "23" stays. The bad contents below are too short, not
  // digits, or out of range, and all read as no value.
  EXPECT_FALSE(writeUpdateSettings(upd, {3, 1}));
  EXPECT_EQ(readFile(upd), "23\r\n");
  for (const char* bad : {"", "2", "x1", "29", "71"}) {
    writeFile(upd, bad);
    EXPECT_FALSE(readUpdateSettings(upd).has_value()) << bad;
  }
  EXPECT_FALSE(readUpdateSettings(d.path() + "/missing.ini").has_value());

  // Start-up actions: only the first 30 lines count.
  QStringList many;
  // The first 30 lines hold "4" and the last 10 hold "2". The result shows that lines past 30 are
  // never read and that "4" is kept as a digit.
  for (int i = 0; i < 40; ++i) many << (i < 30 ? "4" : "2");
  ASSERT_TRUE(store::writeLinesAtomic(acts, many));
  EXPECT_EQ(readStartActions(acts), QString(30, '4'));
}

TEST(SettingsFiles, ReplacedAtomicallyNotRewrittenInPlace) {
  // A second name for the old file keeps the old content: the writer puts a
  // new file in place instead of truncating and rewriting the old one.
  QTemporaryDir d;
  const QString path = d.path() + "/535589109827.htm", other = d.path() + "/old.htm";
  ASSERT_TRUE(writePictureFolder(path, "/old/folder/with/a/long/name"));
  // A hard link gives the old inode a second name. Replacing the file through a new inode leaves
  // that name with the old bytes.
  ASSERT_EQ(::link(path.toLocal8Bit().constData(), other.toLocal8Bit().constData()), 0);
  ASSERT_TRUE(writePictureFolder(path, "/new"));
  EXPECT_EQ(readFile(path), "/new\r\n");
  EXPECT_EQ(readFile(other), "/old/folder/with/a/long/name\r\n");

  // A file that cannot be written leaves the old one whole.
  writeFile(d.path() + "/blocked", "not a folder");
  // The parent path is a regular file, so the write fails before anything touches "blocked".
  EXPECT_FALSE(writePictureFolder(d.path() + "/blocked/535589109827.htm", "/x"));
  EXPECT_EQ(readFile(d.path() + "/blocked"), "not a folder");
}

// Every settings writer that cannot write gives its reason back to the
// caller, for the message that names the file, and leaves the old file as
// it was: a folder that cannot be made, a disk that takes nothing more, and
// a value the file cannot hold.
TEST(SettingsFiles, AFailedWriteGivesItsReason) {
  using Write = std::function<bool(const QString& path, QString* error)>;
  struct Case {
    const char* name;
    Write write;
    // An empty std::function tests false, so cases without a refused value skip that check.
    Write refused;  // a value the file cannot hold, where there is one
  };
  const Case cases[] = {
      {"system settings", [](const QString& p, QString* e) { return writeSystemSettings(p, {1, 6, 3}, e); }, {}},
      {"start actions", [](const QString& p, QString* e) { return writeStartActions(p, {0, 2}, e); }, {}},
      {"message categories", [](const QString& p, QString* e) { return writeMessageCategories(p, {1, 4}, e); }, {}},
      {"picture folder", [](const QString& p, QString* e) { return writePictureFolder(p, "/pictures", e); }, {}},
      {"update settings", [](const QString& p, QString* e) { return writeUpdateSettings(p, {2, 3}, e); },
       [](const QString& p, QString* e) { return writeUpdateSettings(p, {3, 1}, e); }},
      {"skin", [](const QString& p, QString* e) { return writeSkinFile(p, 2, e); },
       [](const QString& p, QString* e) { return writeSkinFile(p, 5, e); }},
      {"any settings lines", [](const QString& p, QString* e) { return writeSettingsLines(p, {"a", "b"}, e); }, {}},
  };
  QTemporaryDir d;
  writeFile(d.path() + "/blocked", "not a folder");
  const QString path = d.path() + "/settings.htm";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString why;
    // A file standing where the folder should be makes folder creation fail.
    EXPECT_FALSE(c.write(d.path() + "/blocked/settings.htm", &why));
    EXPECT_FALSE(why.isEmpty());
    writeFile(path, "old\r\n");
    why.clear();
    {
      // The size limit holds only inside these braces. It is lifted before the refused value is
      // checked and before the final write.
      testsupport::FileSizeLimit none(0);
      EXPECT_FALSE(c.write(path, &why));
    }
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(readFile(path), "old\r\n");
    if (c.refused) {
      why.clear();
      EXPECT_FALSE(c.refused(path, &why));
      EXPECT_FALSE(why.isEmpty());
      EXPECT_EQ(readFile(path), "old\r\n");
    }
    // A null error pointer must be accepted. The write succeeds once nothing blocks it, which
    // shows the earlier failures left the path usable.
    ASSERT_TRUE(c.write(path, nullptr));
  }
}

TEST(WebLinkList, CodesAndAddresses) {
  WebLinks l;
  // A space can stand between the code and the rest, as in "201 升级公告". 207 names a seventh upgrade
  // slot and is ignored.
  parseWebLinks({"201 升级公告-https://example.com/up",
                 "301-站点-首页-https://example.com/site",  // after the last "-"
                 "207-未知-https://example.com/no",          // no such code
                 "402 论坛",                                  // no "-": the whole line
                 "304-x-old", "304-x-new",                   // the later line wins
                 "1-x-y", "20", "", "40x-a-b", "403-论坛三-https://example.com/f3"},
                l);
  EXPECT_EQ(l.upgradelinks[0], "https://example.com/up");
  EXPECT_EQ(l.sitelinks[0], "https://example.com/site");
  EXPECT_EQ(l.forumlinks[1], QStringLiteral("402 论坛"));
  // Both 304 lines fill sitelinks[3], and the later one overwrites the earlier.
  EXPECT_EQ(l.sitelinks[3], "new");
  EXPECT_EQ(l.forumlinks[2], "https://example.com/f3");
  for (int i = 1; i < 6; ++i) EXPECT_TRUE(l.upgradelinks[i].isEmpty()) << i;
  EXPECT_TRUE(l.forumlinks[0].isEmpty());

  // Only the first 51 lines are read.
  QTemporaryDir d;
  // The 51 filler lines use a code that matches no list, so the 52nd line is the only one that
  // could set forumlinks[0]. Its empty slot shows the line is never read.
  QStringList lines(51, "999-filler-x");
  lines << "401-late-https://example.com/late";
  ASSERT_TRUE(store::writeLinesAtomic(d.path() + "/w.htm", lines));
  EXPECT_TRUE(readWebLinks(d.path() + "/w.htm").forumlinks[0].isEmpty());
  EXPECT_TRUE(readWebLinks(d.path() + "/missing.htm").sitelinks[0].isEmpty());
}

TEST(MessageList, ItemsGoToTheirPositions) {
  QTemporaryDir d;
  const QString path = d.path() + "/801108901036.htm";
  std::array<QString, 101> info{};
  info[4] = "kept";
  info[100] = "slot 100";
  // Items split on commas across all lines and take positions in reading order. A quoted item
  // keeps its comma. ",5第六条" holds an empty item at position 4 and then position 5, so six
  // positions are used.
  writeFile(path, store::encodeText(QStringLiteral("0第一条,1第二条\r\n\"2第三条, 带逗号\",3第四条\r\n,5第六条\r\n")));
  EXPECT_EQ(readMessageList(path, info), 6);
  EXPECT_EQ(info[0], QStringLiteral("0第一条"));
  EXPECT_EQ(info[2], QStringLiteral("2第三条, 带逗号"));
  EXPECT_EQ(info[4], "kept");  // an empty item leaves the slot as it was
  EXPECT_EQ(info[5], QStringLiteral("5第六条"));

  QStringList many;
  for (int i = 0; i < 150; ++i) many << QString::number(i);
  ASSERT_TRUE(store::writeLinesAtomic(path, many));
  std::array<QString, 101> full{};
  full[100] = "slot 100";
  // 150 lines fill positions 0 to 99 and stop there, so slot 100 keeps its value.
  EXPECT_EQ(readMessageList(path, full), 100);
  EXPECT_EQ(full[99], "99");
  EXPECT_EQ(full[100], "slot 100");

  std::array<QString, 101> none{};
  EXPECT_EQ(readMessageList(d.path() + "/missing.htm", none), 0);
}

TEST(StartActions, EachDigitRunsItsAction) {
  struct Case {
    const char* actions;
    int fd, main, tip;
  } cases[] = {
      {"023", 1, 0, 1}, {"1", 0, 1, 0}, {"4", 0, 0, 0}, {"22", 0, 0, 1}, {"", 0, 0, 0}, {"x0", 1, 0, 0},
  };
  for (const Case& c : cases) {
    int fd = 0, main = 0, tip = 0;
    for (StartAction a : startActions(QString::fromLatin1(c.actions))) {
      if (a == StartAction::FloatingWindow) ++fd;
      if (a == StartAction::TaskbarProgram) ++main;
      if (a == StartAction::DailyTip) ++tip;
    }
    EXPECT_EQ(fd, c.fd) << c.actions;
    EXPECT_EQ(main, c.main) << c.actions;
    EXPECT_EQ(tip, c.tip) << c.actions;
  }
}

TEST(Numbers, AsTheFilesHoldThem) {
  // leadingNumber skips leading spaces, reads an optional sign and digits, and gives 0 when none
  // are there.
  EXPECT_EQ(leadingNumber("05"), 5);
  EXPECT_EQ(leadingNumber("  12abc"), 12);
  EXPECT_EQ(leadingNumber("abc"), 0);
  EXPECT_EQ(leadingNumber("-3x"), -3);
  // wholeNumber needs the trimmed text to be entirely a number.
  EXPECT_FALSE(wholeNumber("1a").has_value());
  EXPECT_FALSE(wholeNumber("").has_value());
  EXPECT_EQ(*wholeNumber(" -0 "), 0);
  // wholeNumber16 rounds halves to even, so 2.5 gives 2 and 3.5 gives 4. It accepts only the
  // signed 16-bit range, where 32768 is out and -32768 is in.
  EXPECT_EQ(*wholeNumber16("2.5"), 2);
  EXPECT_EQ(*wholeNumber16("3.5"), 4);
  EXPECT_FALSE(wholeNumber16("32768").has_value());
  EXPECT_EQ(*wholeNumber16("-32768"), -32768);
}
