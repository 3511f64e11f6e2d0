#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "store/paths.h"
#include "support/fixture.h"

TEST(Paths, DataRootRule) {
  struct Case {
    const char* folder;
    const char* root;
  } cases[] = {
      {"D:\\", "D:"},          {"D:", "D:"},           {"C:\\prog", "C:\\prog"},
      {"/", "/"},              {"/opt/lumtrace", "/opt/lumtrace"},
      {"/opt/lumtrace/", "/opt/lumtrace"},             {"/ab", "/ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(store::dataRootFor(c.folder), QString(c.root)) << c.folder;
}

TEST(Paths, ContentDatabaseUnderDataRoot) {
  const store::Roots r = store::Roots::forProgramFolder("/nonexistent/prog");
  EXPECT_EQ(r.dbFile("9800990069/tvcd.mdb"), "/nonexistent/prog/cadrum/9800990069/tvcd.mdb");
  const store::Roots top = store::Roots::forProgramFolder("/");
  EXPECT_EQ(top.dbroot, "/");
  EXPECT_TRUE(top.dbFile("9800990069\\tvcd.mdb").startsWith("/cadrum/9800990069/"));
}

TEST(Paths, JoinFallsBackToOtherLetterCase) {
  QTemporaryDir d;
  testsupport::writeFile(d.path() + "/Cadrum/DLL/Flash8.OCX", "x");
  EXPECT_EQ(store::joinPath(d.path(), "cadrum\\dll\\flash8.ocx"), d.path() + "/Cadrum/DLL/Flash8.OCX");
  // A missing component keeps the name as written.
  EXPECT_EQ(store::joinPath(d.path(), {"cadrum", "dll", "none.ocx"}), d.path() + "/Cadrum/DLL/none.ocx");
  // The exact name wins when it exists.
  testsupport::writeFile(d.path() + "/cadrum/x.txt", "y");
  EXPECT_EQ(store::joinPath(d.path(), "cadrum/x.txt"), d.path() + "/cadrum/x.txt");
}

TEST(Paths, RecordCodes) {
  EXPECT_TRUE(store::isRecordCode("10264501"));
  EXPECT_TRUE(store::isRecordCode("102645010001"));
  for (const char* bad : {"", "12345", "1026450a", "../../x", "1026 4501", "123456789012345678901234567890123"})
    EXPECT_FALSE(store::isRecordCode(bad)) << bad;
}
