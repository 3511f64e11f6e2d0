/*
 * Checks how the store turns a program folder into its data root and database paths, and how it
 * joins relative names onto a folder. joinPath accepts either separator and, where the exact name
 * is absent, takes an existing entry spelled in another letter case. safeJoin also refuses a name
 * that is empty, absolute, on a drive or share, or that leaves the base by dot-dot or a symbolic
 * link. isRecordCode decides which codes pass.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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
  // A trailing separator is dropped, so "D:\\" gives "D:" and "/opt/lumtrace/" gives
  // "/opt/lumtrace", but "/" stays as it is.
  for (const auto& c : cases) EXPECT_EQ(store::dataRootFor(c.folder), QString(c.root)) << c.folder;
}

TEST(Paths, ContentDatabaseUnderDataRoot) {
  const store::Roots r = store::Roots::forProgramFolder("/nonexistent/prog");
  // The database lies under cadrum in the data root, whichever separators the relative name uses.
  EXPECT_EQ(r.dbFile("9800990069/tvcd.mdb"), "/nonexistent/prog/cadrum/9800990069/tvcd.mdb");
  const store::Roots top = store::Roots::forProgramFolder("/");
  EXPECT_EQ(top.dbroot, "/");
  // With the root "/" the join gives "/cadrum/..." and not a doubled slash.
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
  // Every kind of entry is found by its other spelling, a link leading
  // nowhere too, and twice in a row.
  ASSERT_TRUE(QFile::link(d.path() + "/nowhere", d.path() + "/Cadrum/Dangling.LNK"));
  // A dangling link leads to nothing, so the lookup must see the entry itself and not its target;
  // the second call must give the same spelling as the first.
  for (int twice = 0; twice < 2; ++twice)
    EXPECT_EQ(store::joinPath(d.path(), "Cadrum/dangling.lnk"), d.path() + "/Cadrum/Dangling.LNK");
}

TEST(Paths, RecordCodes) {
  EXPECT_TRUE(store::isRecordCode("10264501"));
  EXPECT_TRUE(store::isRecordCode("102645010001"));
  // Eight and twelve digits pass; an empty or short code, a letter, a path, a blank and
  // thirty-three digits fail.
  for (const char* bad : {"", "12345", "1026450a", "../../x", "1026 4501", "123456789012345678901234567890123"})
    EXPECT_FALSE(store::isRecordCode(bad)) << bad;
}

TEST(Paths, SafeJoinKeepsDataPathsInsideTheFolder) {
  QTemporaryDir d;
  const QString base = d.path() + "/base";
  testsupport::writeFile(base + "/Cadrum/List.txt", "x");
  testsupport::writeFile(base + "/sub/x.txt", "x");
  testsupport::writeFile(d.path() + "/outside/secret.txt", "secret");
  ASSERT_TRUE(QFile::link(d.path() + "/outside", base + "/out"));
  ASSERT_TRUE(QFile::link(base + "/sub", base + "/inlink"));
  // out leads outside base, inlink leads to a folder inside it, and dangling leads to nothing.
  ASSERT_TRUE(QFile::link(d.path() + "/nowhere", base + "/dangling"));
  struct Case {
    const char* name;
    const char* rel;
    const char* joined;  // under base; nullptr when refused
  } cases[] = {
      {"plain", "sub/x.txt", "sub/x.txt"},
      {"backslashes separate too", "sub\\x.txt", "sub/x.txt"},
      {"other letter case", "cadrum\\list.TXT", "Cadrum/List.txt"},
      {"a name not there yet", "sub/new.txt", "sub/new.txt"},
      {"dot-dot that stays inside", "sub/../sub/x.txt", "sub/x.txt"},
      {"dot parts", "./sub/./x.txt", "sub/x.txt"},
      {"symlink that stays inside", "inlink/x.txt", "inlink/x.txt"},
      {"empty", "", nullptr},
      {"base itself", ".", nullptr},
      {"back to base", "sub/..", nullptr},
      {"dot-dot out of base", "../outside/secret.txt", nullptr},
      {"dot-dot out after a folder", "sub/../../outside", nullptr},
      {"dot-dot with backslashes", "..\\outside\\secret.txt", nullptr},
      {"absolute", "/etc/passwd", nullptr},
      {"absolute with a backslash", "\\etc\\passwd", nullptr},
      {"drive", "C:\\windows", nullptr},
      {"drive-relative", "c:x.txt", nullptr},
      {"UNC", "\\\\server\\share\\x", nullptr},
      {"UNC with slashes", "//server/share/x", nullptr},
      {"symlink out of base", "out/secret.txt", nullptr},
      {"new name behind a symlink out of base", "out/new.txt", nullptr},
      {"dangling symlink", "dangling", nullptr},
  };
  for (const auto& c : cases) {
    // nullopt marks a refusal; base itself, reached by "." or "sub/..", is refused just like an
    // escape.
    const std::optional<QString> got = store::safeJoin(base, QString::fromUtf8(c.rel));
    if (!c.joined) {
      EXPECT_FALSE(got.has_value()) << c.name << ": " << got.value_or("").toStdString();
    } else {
      EXPECT_EQ(got.value_or("(refused)"), base + "/" + c.joined) << c.name;
    }
  }
}
