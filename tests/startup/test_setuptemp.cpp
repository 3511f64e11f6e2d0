/*
 * Checks how start-up decides whether to install its components from a marker file, and how it
 * reads the user file and compares a typed start-up password with the stored one. Each case builds
 * its own temporary program and system folders, so no state carries from one case to the next.
 * setuptemp is constructed with the program folder and the system folder, and load() both reads
 * the marker and installs when needed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "startup/setuptemp.h"
#include "startup/userfile.h"
#include "store/secret.h"
#include "store/textfile.h"
#include "support/fixture.h"

using startup::MarkerState;

// Only a first line of exactly "all" counts as installed; any other first line installs again, for
// example "ALL\r\n" or "all \r\n".
TEST(Setuptemp, MarkerDecidesTheInstallation) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no marker
    MarkerState state;
    bool installs;
  } cases[] = {
      {"missing", nullptr, MarkerState::NotInstalled, true},
      {"empty", "", MarkerState::NotInstalled, true},
      {"all", "all\r\n", MarkerState::Installed, false},
      {"all, no line end", "all", MarkerState::Installed, false},
      {"all with more lines", "all\r\nsomething else\r\n", MarkerState::Installed, false},
      {"capitals", "ALL\r\n", MarkerState::Other, true},
      {"trailing blank", "all \r\n", MarkerState::Other, true},
      {"other text", "none\r\n", MarkerState::Other, true},
  };
  for (const auto& c : cases) {
    QTemporaryDir d;
    const QString prog = d.path() + "/prog", sys = d.path() + "/sys";
    QDir().mkpath(sys);
    // The one component in the program's dll folder; whether its copy reaches the system folder
    // shows whether an installation ran.
    testsupport::writeFile(prog + "/dll/wmp.ocx", "w");
    startup::setuptemp s(prog, sys);
    if (c.content) testsupport::writeFile(s.markerPath(), c.content);
    EXPECT_EQ(s.load(), c.state) << c.name;
    EXPECT_EQ(s.installed(), c.installs) << c.name;
    EXPECT_EQ(QFileInfo::exists(sys + "/wmp.ocx"), c.installs) << c.name;
    EXPECT_EQ(store::readfileline(s.markerPath(), 1), "all") << c.name;
    if (c.installs) {
      EXPECT_EQ(testsupport::readFile(s.markerPath()), QByteArray("all\r\n")) << c.name;
    }
  }
}

// With no component folder at all, every install step fails, yet the marker is still written.
TEST(Setuptemp, EmptyComponentFolderStillWritesTheMarker) {
  QTemporaryDir d;
  startup::setuptemp s(d.path() + "/prog", d.path());
  s.load();
  EXPECT_TRUE(s.markerWritten());
  for (const auto& step : s.installer().steps()) EXPECT_FALSE(step.ok) << step.name.toStdString();
  EXPECT_FALSE(QFileInfo::exists(d.path() + "/scrrun.dll"));
}

TEST(UserFile, PasswordregCases) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    const char* result;
    const char* password;
    int section;
  } cases[] = {
      {"no file", nullptr, "n", "", 0},
      {"clear password", "jl52\r\nkf8secret\r\n", "y", "secret", 2},
      {"line 1 without digit", "jl5x\r\nkf8secret\r\n", "n", "", 0},
      {"line 1 too short", "jl\r\nkf8secret\r\n", "n", "", 0},
      {"bare prefix", "jl51\r\nkf8\r\n", "", "", 1},
      {"prefix and blanks", "jl51\r\nkf8   \r\n", "y", "", 1},
      {"blanks inside the line", "jl50\r\nkf8  pw  \r\n", "y", "pw", 0},
      {"leading blanks", "jl50\r\n  kf8pw\r\n", "y", "pw", 0},
      {"one line only", "jl53", "", "", 3},
      {"empty file", "", "", "", 0},
  };
  for (const auto& c : cases) {
    QTemporaryDir d;
    const QString path = d.path() + "/982612741317.htm";
    if (c.content) testsupport::writeFile(path, c.content);
    const startup::UserFile u = startup::readUserFile(path);
    EXPECT_EQ(u.result, QString(c.result)) << c.name;
    EXPECT_EQ(u.password, QString(c.password)) << c.name;
    EXPECT_EQ(u.startsection, c.section) << c.name;
  }
}

// A plain stored password is compared case-sensitively after the typed text is trimmed. A
// "{ssha256}" form is checked through its salt and hash, and a malformed one never matches.
TEST(UserFile, PasswordComparison) {
  const QString hashed = store::saltedSecretForm("Secret");
  EXPECT_TRUE(hashed.startsWith("{ssha256}"));
  EXPECT_FALSE(hashed.contains("Secret"));
  struct Case {
    QString stored;
    const char* typed;
    bool ok;
  } cases[] = {
      {"secret", "secret", true},   {"secret", "  secret ", true}, {"secret", "Secret", false},
      {"secret", "secre", false},   {"", "", true},                {"", "   ", true},
      {hashed, " Secret ", true},   {hashed, "secret", false},     {"{ssha256}broken", "x", false},
      // A user file written by an earlier version keeps working: salt "a1b2", SHA-256 of "a1b2Secret".
      {"{ssha256}a1b2$e22189604cc61aa41a597a7e85112cf2a94d5e6a696f70401daedcb794dfbc67", "Secret", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(startup::passwordMatches(c.stored, c.typed), c.ok) << c.stored.toStdString() << " / " << c.typed;
}
