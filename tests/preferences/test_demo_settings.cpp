/*
 * Checks the demo settings from the data builder through to a loaded MainState. The builder copies
 * a settings folder into a fresh data root, writing text files in store::encodeText's form with CR
 * LF line ends and other files byte for byte. loadinfoset then reads that root. The second test
 * fills a root from the demo folder plus the builder's own preference files, and checks the values
 * the main window derives, including files it reads without loadinfoset.
 */
#include <gtest/gtest.h>

#include "databuilder/demoprefs.h"
#include "preferences/loadinfoset.h"
#include "preferences/settingsfiles.h"
#include "preferences/skin.h"
#include "store/textfile.h"
#include "support/fixture.h"

using testsupport::readFile;
using testsupport::writeFile;

TEST(DemoSettings, BuilderCopiesTextAsGb18030WithCrLf) {
  testsupport::DataRoot src(false), out(false);
  writeFile(src.path("settings/5173982377/801108901036.htm"), QStringLiteral("0第一条\n1第二条\n").toUtf8());
  // The bytes include a NUL and bytes that are not text, so an unchanged copy shows the bitmap was
  // not converted.
  const QByteArray binary("BM\x00\xff\xfe binary", 14);
  writeFile(src.path("settings/5173982377/001.bmp"), binary);
  // Both files count, the bitmap included.
  EXPECT_EQ(out.builder().loadSettingsFolder(src.path("settings")), 2);
  EXPECT_EQ(readFile(out.path("cadrum/5173982377/801108901036.htm")),
            store::encodeText(QStringLiteral("0第一条\r\n1第二条\r\n")));
  EXPECT_EQ(readFile(out.path("cadrum/5173982377/001.bmp")), binary);
}

TEST(DemoSettings, TheDemoRootReadsCompletely) {
  testsupport::DataRoot root(false);
  // A zero count means nothing was copied, and every check after it would then fail for that
  // reason alone.
  ASSERT_GT(root.builder().loadSettingsFolder(QStringLiteral(LUMTRACE_DEMO_DIR "/settings")), 0);
  // The settings the builder writes itself (the picture folder among them).
  ASSERT_GT(databuilder::writePreferencesDemo(root.builder()), 0);
  store::Globals g;
  g.roots = store::Roots::forProgramFolder(root.root());
  shell::MainState st;
  preferences::loadinfoset(st, g);

  for (const auto& l : st.upgradelinks) EXPECT_TRUE(l.startsWith("https://")) << l.toStdString();
  for (const auto& l : st.sitelinks) EXPECT_TRUE(l.startsWith("https://")) << l.toStdString();
  for (const auto& l : st.forumlinks) EXPECT_TRUE(l.startsWith("https://")) << l.toStdString();
  int messages = 0;
  for (const QString& m : st.infolist) {
    if (m.isEmpty()) continue;
    ++messages;
    // Category digits 0 to 5, matching the infoflags 012345 checked below.
    EXPECT_TRUE(m[0] >= '0' && m[0] <= '5') << m.toStdString();  // its category digit
  }
  EXPECT_GE(messages, 5);
  EXPECT_EQ(st.autoruninterval, 5000);
  EXPECT_EQ(st.autoscrollinterval, 2000);
  EXPECT_EQ(st.picdownfold, databuilder::demoPictureFolder());
  EXPECT_EQ(st.infoflags, "012345");
  EXPECT_EQ(preferences::readSkinFileValue(preferences::skinFilePath(g.roots)), 0);
  EXPECT_TRUE(preferences::readUpdateSettings(preferences::updateSettingsPath(g.roots)).has_value());

  // The files the main window reads itself: user file, ticker texts, note
  // button flag and update notice.
  EXPECT_EQ(store::readfileline(preferences::userFilePath(g.roots), 1), "jl52");
  EXPECT_EQ(store::readfileline(preferences::userFilePath(g.roots), 2), "kf8");
  EXPECT_FALSE(store::ItemReader(g.roots.dataFile("5508974623/801108901036.ini")).readAll().isEmpty());
  EXPECT_EQ(store::ItemReader(g.roots.dataFile("1997258251/779809876576.htm")).next(), "1");
  EXPECT_FALSE(store::ItemReader(g.roots.dataFile("5901278992/901131036287.ini")).next().isEmpty());
}
