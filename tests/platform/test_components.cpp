/*
 * Checks the component installer in three ways: the fixed list of twelve installation sets and
 * their order, a full installation against a library folder where most files are missing, and
 * which names registerComponent accepts and records.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/components.h"
#include "support/fixture.h"

using platform::ComponentInstaller;
using platform::InstallStep;

TEST(Components, InstallationRunsTheTwelveSetsInOrder) {
  const auto& sets = platform::installationSets();
  ASSERT_EQ(sets.size(), 12u);
  QStringList procs;
  for (const auto& s : sets) procs << s.procedure;
  EXPECT_EQ(procs, (QStringList{"COMDLG", "MSADODC", "MSDATGRd", "Regrich", "shdocvw", "mshtml", "MSDATLST",
                                "TABCTL32", "MSHFLXGD", "MSCOMCTL", "COMCT232", "wmp"}));
  // No set may name the scrrun procedure or copy a file whose source begins with flash, in any
  // letter case.
  for (const auto& s : sets) {
    EXPECT_NE(s.procedure, "scrrun");
    for (const auto& f : s.files) EXPECT_FALSE(f.source.startsWith("flash", Qt::CaseInsensitive));
  }
}

TEST(Components, MissingFilesAreSkippedAndTheRestInstalled) {
  QTemporaryDir d;
  const QString dll = d.path() + "/dll", sys = d.path() + "/sys";
  QDir().mkpath(sys);
  // Only two files of the first set and the wmp control exist.
  testsupport::writeFile(dll + "/comdlg32.dll", "lib");
  testsupport::writeFile(dll + "/comdlg32.ocx", "ocx");
  testsupport::writeFile(dll + "/wmp.ocx", "wmp");
  testsupport::writeFile(sys + "/COMDLG32.ocx", "old");  // replaced

  ComponentInstaller inst(dll, sys);
  inst.runInstallation();

  const auto& steps = inst.steps();
  ASSERT_EQ(steps.size(), 50u);  // 38 copies and 12 registrations
  EXPECT_EQ(steps[0].name, "COMDLG32.DEP");
  // This file is absent from the dll folder, so its copy fails and the run goes on with the next
  // step.
  EXPECT_FALSE(steps[0].ok);
  EXPECT_TRUE(steps[1].ok);
  EXPECT_TRUE(steps[2].ok);
  // The first set's registration comes right after the set's four earlier steps.
  EXPECT_EQ(steps[4].kind, InstallStep::Register);
  EXPECT_EQ(steps[4].name, "COMDLG32.OCX");
  EXPECT_TRUE(steps[4].ok);
  EXPECT_EQ(steps.back().name, "wmp.OCX");
  EXPECT_TRUE(steps.back().ok);

  EXPECT_TRUE(QFileInfo::exists(sys + "/COmdlg32.dll"));
  // The older copy in sys is overwritten with the dll folder's bytes.
  EXPECT_EQ(testsupport::readFile(sys + "/COMDLG32.ocx"), QByteArray("ocx"));
  // Every set has a registration step, yet only the two files that reached sys are recorded.
  EXPECT_EQ(inst.registered(), (QStringList{"COMDLG32.ocx", "wmp.ocx"}));
}

TEST(Components, OnlyLibrariesCanBeRegistered) {
  QTemporaryDir d;
  const QString sys = d.path();
  for (const char* f : {"shdocvw.oca", "mshtml.tlb", "x.ocx"}) testsupport::writeFile(sys + "/" + f, "x");
  ComponentInstaller inst(d.path() + "/none", sys);
  // Files ending in .oca or .tlb are refused even when present, and so is a missing file.
  EXPECT_FALSE(inst.registerComponent("shdocvw.oca"));
  EXPECT_FALSE(inst.registerComponent("mshtml.tlb"));
  EXPECT_FALSE(inst.registerComponent("missing.ocx"));
  EXPECT_TRUE(inst.registerComponent("X.OCX"));
  // Names match regardless of case, and a repeat is still accepted but is recorded only once.
  EXPECT_TRUE(inst.registerComponent("x.ocx"));  // recorded once
  EXPECT_EQ(inst.registered(), QStringList{"x.ocx"});
}
