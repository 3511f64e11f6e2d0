/*
 * Checks where store::Config looks for lumtrace.ini, and that a search which finds nothing names
 * every place it looked.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "store/config.h"
#include "store/database.h"
#include "support/fixture.h"

// A program folder given apart from the executable's is searched first, then the executable
// folder; when the two are the same folder, it is searched once.
TEST(Config, MissingEverywhereNamesEveryPlaceLooked) {
  QTemporaryDir d;
  const QString prog = d.path() + "/prog", exe = d.path() + "/exe";
  struct Case {
    const char* name;
    QString programFolder;
    QStringList looked;
  } cases[] = {
      {"program folder given with --root", prog, {prog + "/lumtrace.ini", exe + "/lumtrace.ini"}},
      {"program folder is the executable's", exe, {exe + "/lumtrace.ini"}},
  };
  for (const auto& c : cases) {
    const store::Config cfg = store::Config::locate(c.programFolder, exe);
    EXPECT_FALSE(cfg.found()) << c.name;
    EXPECT_EQ(cfg.looked(), c.looked) << c.name;
    // A config that was not found throws store::Error from requirePassword rather than returning
    // an empty password.
    try {
      cfg.requirePassword("content");
      ADD_FAILURE() << c.name << ": no error";
    } catch (const store::Error& e) {
      for (const QString& place : c.looked) EXPECT_TRUE(e.reason.contains(place)) << c.name << ": " << e.reason.toStdString();
    }
  }
  // Found in the second place: that file is used.
  testsupport::writeFile(exe + "/lumtrace.ini", "[passwords]\ncontent=pw\n");
  EXPECT_EQ(store::Config::locate(prog, exe).requirePassword("content"), "pw");
}
