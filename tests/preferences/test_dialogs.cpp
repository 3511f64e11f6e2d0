// The preference dialogs: what the user chooses, the lines written, the
// running values, and what the dialog shows when it is opened again.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>

#include "dialogfixture.h"
#include "frame/mainframe.h"
#include "preferences/loadinfoset.h"
#include "preferences/settingsfiles.h"
#include "startup/userfile.h"
#include "store/secret.h"

using namespace preferences;
using prefstest::DialogRoot;
using prefstest::Driver;
using prefstest::settle;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The choices a combo box makes when the user picks entry i from its list.
void pick(QComboBox* combo, int i) {
  // Qt emits activated only for a user's pick and never for setCurrentIndex, so it is emitted by
  // hand; a dialog listening to activated then reacts as to the user.
  combo->setCurrentIndex(i);
  Q_EMIT combo->activated(i);
}

}  // namespace

TEST(SystemSettingsDialog, ChoicesRoundTripThroughTheFileAndTheNextStart) {
  struct Case {
    const char* name;
    int field, autorun, scroll;  // the options clicked
    QStringList lines;           // the file written
    int autorunMs, scrollMs;     // at once, and at the next start: the seconds captioned
    const char* searchmode;      // at the next start
  } cases[] = {
      {"60秒, 12秒, content", 1, 6, 3, {"1", "660", "312"}, 60000, 12000, "a"},
      {"title and content reopens as itself", 2, 0, 0, {"", "05", "02"}, 5000, 2000, "S"},
      {"title, 20秒, 30秒", 0, 2, 5, {"0", "220", "530"}, 20000, 30000, "S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRoot r;
    // Driver settles the event loop after taking the dialog, so it is shown before the first
    // click.
    Driver<frm_sysset> dlg(r.prefs().openSystemSettings());
    EXPECT_EQ(dlg.d->windowTitle(), QStringLiteral("系统设置"));
    dlg.click("Option1", c.field);
    dlg.click("Option2", c.autorun);
    dlg.click("Option3", c.scroll);
    dlg.click("Command1");
    settle();
    // The QPointer is null once the confirmed dialog has deleted itself; settle delivers the
    // deferred delete.
    EXPECT_TRUE(dlg.d.isNull());
    EXPECT_EQ(r.lines(systemSettingsPath(r.g.roots)), c.lines);
    EXPECT_EQ(r.st.autoruninterval, c.autorunMs);
    EXPECT_EQ(r.st.autoscrollinterval, c.scrollMs);

    Driver<frm_sysset> again(r.prefs().openSystemSettings());
    const SystemSettings shown = again.d->choices();
    EXPECT_EQ(shown.searchField.value_or(2), c.field);
    EXPECT_EQ(shown.autorunIndex, c.autorun);
    EXPECT_EQ(shown.scrollIndex, c.scroll);
    again.click("Command2");

    // A fresh MainState through loadinfoset plays the next start, so these values come from the
    // file alone and not from r.st.
    shell::MainState next;
    loadinfoset(next, r.g);
    EXPECT_EQ(next.autoruninterval, c.autorunMs);
    EXPECT_EQ(next.autoscrollinterval, c.scrollMs);
    EXPECT_EQ(next.searchmode, c.searchmode);
  }
}

TEST(SystemSettingsDialog, EveryGroupHasAChoiceWhateverTheFileHolds) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    int field, autorun, scroll;
  } cases[] = {
      {"no file", nullptr, 0, 0, 0},
      {"only line 1", "1\r\n", 1, 0, 0},
      {"empty line 1, a scroll line moved up", "\r\n330\r\n", 2, 3, 0},
      {"lines naming no option", "x\r\n9\r\n7\r\n", 0, 0, 0},
      {"line 1 of 2", "2\r\n440\r\n520\r\n", 0, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRoot r;
    if (c.content) writeFile(systemSettingsPath(r.g.roots), c.content);
    // Built directly without being shown or activated, so the ticks come from the file read while
    // the dialog is constructed.
    frm_sysset d(*r.window);
    const SystemSettings s = d.choices();
    EXPECT_EQ(s.searchField.value_or(2), c.field);
    EXPECT_EQ(s.autorunIndex, c.autorun);
    EXPECT_EQ(s.scrollIndex, c.scroll);
    // Each group has exactly one option on.
    for (const char* group : {"Option1", "Option2", "Option3"}) {
      // Counts the checked buttons across the group's indexes; exactly one means no file content
      // leaves a group empty or doubly set.
      int on = 0;
      for (int i : d.indexes(group)) on += d.ctl<QRadioButton>(group, i)->isChecked();
      EXPECT_EQ(on, 1) << group;
    }
  }
}

TEST(StartSettingsDialog, TicksRoundTripAndEachActivationReadsTheFile) {
  // Ticked boxes are written one per line in ascending order whatever the click order: ticks 4, 1,
  // 2 write 1, 2, 4, read back as 124. No tick writes an empty file.
  struct Case {
    const char* name;
    std::vector<int> ticks;
    QByteArray file;
    const char* startactions;
  } cases[] = {
      {"floating window and daily tip", {0, 2}, "0\r\n2\r\n", "02"},
      {"nothing", {}, "", ""},
      {"taskbar, tip and query window", {4, 1, 2}, "1\r\n2\r\n4\r\n", "124"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRoot r;
    // Box 3 is stored beforehand so activation must tick it, proving the dialog reads the file; it
    // is clicked off before the case's ticks.
    writeFile(r.settings("335589109827.htm"), "3\r\n");
    Driver<frm_loginset> dlg(r.prefs().openStartSettings());
    EXPECT_EQ(dlg.d->windowTitle(), QStringLiteral("Quorvix---程序启动设置"));
    dlg.d->activation();
    EXPECT_EQ(dlg.d->ticked(), std::set<int>{3});
    dlg.click("Check1", 3);  // off
    for (int i : c.ticks) dlg.click("Check1", i);
    dlg.click("Command1");
    settle();
    EXPECT_TRUE(dlg.d.isNull());
    EXPECT_EQ(readFile(r.settings("335589109827.htm")), c.file);
    shell::MainState next;
    loadinfoset(next, r.g);
    EXPECT_EQ(next.startactions, c.startactions);
    Driver<frm_loginset> again(r.prefs().openStartSettings());
    again.d->activation();
    EXPECT_EQ(again.d->ticked(), std::set<int>(c.ticks.begin(), c.ticks.end()));
    again.click("Command2");
  }

  // A line that names no box ends the reading; an unconfirmed tick is gone
  // when the window becomes active again.
  EXPECT_EQ(startActionBoxes({"1", "", "23", "2"}), std::set<int>{1});
  DialogRoot r;
  writeFile(r.settings("335589109827.htm"), "4\r\n");
  Driver<frm_loginset> dlg(r.prefs().openStartSettings());
  dlg.d->activation();
  // Box 0 is ticked but never confirmed, so the second activation rereads the file and shows box 4
  // alone.
  dlg.click("Check1", 0);
  dlg.d->activation();
  EXPECT_EQ(dlg.d->ticked(), std::set<int>{4});
}

TEST(MessageCategoriesDialog, NineCategoriesRoundTrip) {
  // One line of digits, each a ticked box out of nine: 0135 ticks 0, 1, 3, 5. Clicking 0, 3, 5
  // unticks them and 4, 7 tick, leaving 147, written and read back as infoflags.
  DialogRoot r;
  writeFile(r.settings("435589109827.htm"), "0135\r\n");
  Driver<frm_infoset> dlg(r.prefs().openMessageCategories());
  EXPECT_EQ(dlg.d->windowTitle(), QStringLiteral("软件服务信息提示"));
  EXPECT_EQ(dlg.d->ticked(), (std::set<int>{0, 1, 3, 5}));
  for (int i : {0, 3, 5, 4, 7}) dlg.click("Check1", i);
  EXPECT_EQ(dlg.d->ticked(), (std::set<int>{1, 4, 7}));
  dlg.click("Command1");
  settle();
  EXPECT_TRUE(dlg.d.isNull());
  EXPECT_EQ(readFile(r.settings("435589109827.htm")), "147\r\n");
  shell::MainState next;
  loadinfoset(next, r.g);
  EXPECT_EQ(next.infoflags, "147");
  Driver<frm_infoset> again(r.prefs().openMessageCategories());
  EXPECT_EQ(again.d->ticked(), (std::set<int>{1, 4, 7}));
  again.click("Command2");
  settle();
  // A repeated box is listed once, and this string also yields box 0.
  EXPECT_EQ(messageCategoryBoxes("8x8"), (std::set<int>{0, 8}));
}

TEST(UpdateSettingsDialog, ModeAndWeekdayRoundTrip) {
  // One line, the mode digit then the weekday digit, so mode 2 on weekday 3 writes 23; the weekday
  // is written even when its box is disabled.
  struct Case {
    const char* name;
    int mode, weekday;
    bool weekdayEnabled;
    const char* line;
  } cases[] = {
      {"staged on Wednesday", 2, 3, true, "23\r\n"},
      {"no update still writes the weekday", 0, 5, false, "05\r\n"},
      {"immediate", 1, 0, false, "10\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRoot r;
    Driver<frm_updatei> dlg(r.prefs().openUpdateSettings());
    EXPECT_EQ(dlg.d->windowTitle(), QStringLiteral("Quorvix---升级设置"));
    auto* mode = dlg.c<QComboBox>("Combo1");
    auto* weekday = dlg.c<QComboBox>("Combo2");
    EXPECT_FALSE(mode->isEditable());
    EXPECT_FALSE(weekday->isEditable());
    EXPECT_EQ(mode->currentText(), QStringLiteral("即时升级"));
    EXPECT_FALSE(weekday->isEnabled());
    // The weekday box is enabled for mode 2 and not for 0 or 1, so mode 2 is picked first to let
    // the weekday be chosen, then the case's mode, which may disable the box again.
    pick(mode, 2);
    EXPECT_TRUE(weekday->isEnabled());
    pick(weekday, c.weekday);
    pick(mode, c.mode);
    EXPECT_EQ(weekday->isEnabled(), c.weekdayEnabled);
    dlg.click("Command1");
    settle();
    EXPECT_TRUE(dlg.d.isNull());
    EXPECT_EQ(readFile(updateSettingsPath(r.g.roots)), c.line);
    Driver<frm_updatei> again(r.prefs().openUpdateSettings());
    // Activation reads the file back into both boxes and the weekday box's enabled state.
    again.d->activation();
    EXPECT_EQ(again.d->choice().mode, c.mode);
    EXPECT_EQ(again.d->choice().weekday, c.weekday);
    EXPECT_EQ(again.c<QComboBox>("Combo2")->isEnabled(), c.weekdayEnabled);
    again.click("Command2");
  }
}

TEST(PictureFolderDialog, TheStoredFolderStaysAndAChoiceIsInForceAtOnce) {
  DialogRoot r;
  const QString stored = r.root.path("下载/图片");
  QDir().mkpath(stored);
  QDir().mkpath(r.root.path("其他"));
  // The stored folder exists, so the dialog keeps it: the text box shows it disabled, the tree is
  // on it and the drive box on the volume holding it.
  writePictureFolder(pictureFolderPath(r.g.roots), stored);
  Driver<frm_picupdate> dlg(r.prefs().openPictureFolder());
  EXPECT_EQ(dlg.d->windowTitle(), QStringLiteral("界面下载位置设置"));
  EXPECT_EQ(dlg.c<QLineEdit>("Text1")->text(), stored);
  EXPECT_FALSE(dlg.c<QLineEdit>("Text1")->isEnabled());
  EXPECT_EQ(dlg.d->treeFolder(), stored);
  // volumeOf returns an index into the dialog's volume list, so the drive box shows the entry at
  // the deepest root above the stored folder.
  EXPECT_EQ(dlg.c<QComboBox>("Drive1")->currentText(),
            dlg.d->volumes().value(volumeOf(stored, dlg.d->volumes())));
  EXPECT_EQ(dlg.c("Command2")->property("text").toString(), QStringLiteral("退出"));

  // chooseFolder stands for a pick in the folder tree; confirming sets the running folder at once
  // and writes the file.
  dlg.d->chooseFolder(r.root.path("其他"));
  dlg.click("Command1");
  settle();
  EXPECT_TRUE(dlg.d.isNull());
  EXPECT_EQ(r.st.picdownfold, r.root.path("其他"));
  EXPECT_EQ(readPictureFolder(pictureFolderPath(r.g.roots)), r.root.path("其他"));

  // An empty box writes an empty line and empties the running folder.
  Driver<frm_picupdate> again(r.prefs().openPictureFolder());
  again.d->chooseFolder(QString());
  again.click("Command1");
  settle();
  EXPECT_EQ(readFile(pictureFolderPath(r.g.roots)), "\r\n");
  EXPECT_EQ(r.st.picdownfold, "");
}

TEST(PictureFolderDialog, AFolderBelongsToTheDeepestVolumeAboveIt) {
  // A root holds a path when it equals it or is followed there by a slash, and the longest such
  // root wins: /home/u/data/x takes 3 over /home, while /homework is not under /home and falls to
  // index 0.
  const QStringList roots = {"/", "/home", "/media/usb", "/home/u/data"};
  struct Case {
    const char* path;
    int volume;
  } cases[] = {
      {"/home/u/pics", 1}, {"/home", 1}, {"/homework", 0}, {"/home/u/data/x", 3},
      {"/media/usb/", 2},  {"/", 0},     {"", 0},          {"relative/path", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(volumeOf(c.path, roots), c.volume) << c.path;
  // On the machine running the test, the first mounted root listed is /.
  EXPECT_EQ(mountedVolumeRoots().value(0), "/");
}

TEST(UserSettingsDialog, LoadShowsTheModuleAndNeverTheStoredHash) {
  const QString hashed = store::saltedSecretForm("pw");
  struct Case {
    const char* name;
    QStringList file;
    const char* module;
    const char* box;
    bool cancelEnabled;
  } cases[] = {
      {"jl5 and 1", {"jl51", "wd9"}, "vododa", "", true},
      {"jl5 and 7", {"jl57", "wd9"}, "ruvir", "", true},
      {"older prefix, clear password", {"jl52", "kf8abc"}, "Lumtrace", "abc", true},
      {"salted password", {"jl52", "wd9" + hashed}, "Lumtrace", "", true},
      {"no password line", {"jl51"}, "vododa", "", false},
      {"no digit ends the reading", {"jl5x", "wd9abc"}, "ruvir", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRoot r;
    r.root.builder().writeUserFile(c.file);
    frm_userset d(*r.window);
    EXPECT_EQ(d.ctl<QComboBox>("Combo1")->currentText(), c.module);
    EXPECT_EQ(d.text("Text1"), c.box);
    EXPECT_TRUE(d.control("Text1")->isEnabled());
    EXPECT_EQ(d.control("Command5")->isEnabled(), c.cancelEnabled);
  }
}

TEST(UserSettingsDialog, APasswordWithBlanksIsAskedForAtTheNextStart) {
  DialogRoot r(true);
  Driver<frm_userset> dlg(r.prefs().openUserSettings());
  EXPECT_EQ(dlg.d->windowTitle(), QStringLiteral("Quorvix---用户信息设置"));
  pick(dlg.c<QComboBox>("Combo1"), 1);
  dlg.click("Text1");
  QTest::keyClicks(dlg.c("Text1"), " my pw ");
  // Command4 saves and leaves the dialog open, which the later Command1 on the same dialog relies
  // on.
  dlg.click("Command4");
  const QStringList lines = r.lines(userFilePath(r.g.roots));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "jl51");
  EXPECT_TRUE(lines[1].startsWith("wd9{ssha256}")) << lines[1].toStdString();
  EXPECT_FALSE(lines[1].contains("my pw"));
  // The start-up's own reading of the file.
  const startup::UserFile u = startup::readUserFile(userFilePath(r.g.roots));
  EXPECT_EQ(u.result, "y");
  // The blanks at the ends do not matter to the match, but the blank inside does.
  EXPECT_TRUE(startup::passwordMatches(u.password, " my pw "));
  EXPECT_TRUE(startup::passwordMatches(u.password, "my pw"));
  EXPECT_FALSE(startup::passwordMatches(u.password, "mypw"));

  // Another module saved with the box untouched keeps the password.
  dlg.click("Command1");
  settle();
  EXPECT_TRUE(dlg.d.isNull());
  Driver<frm_userset> again(r.prefs().openUserSettings());
  EXPECT_EQ(again.d->text("Text1"), "");
  pick(again.c<QComboBox>("Combo1"), 2);
  again.click("Command4");
  EXPECT_EQ(r.lines(userFilePath(r.g.roots)), (QStringList{"jl52", lines[1]}));

  // "取消密码" then "设置密码": no password.
  again.click("Command5");
  // Command5 disables the box; saving then writes a bare wd9, which the start-up reads as no
  // password to ask for.
  EXPECT_FALSE(again.c("Text1")->isEnabled());
  again.click("Command4");
  EXPECT_EQ(r.lines(userFilePath(r.g.roots)), (QStringList{"jl52", "wd9"}));
  EXPECT_EQ(startup::readUserFile(userFilePath(r.g.roots)).result, "");
  again.click("Command2");
  settle();

  // An older file's clear password, longer than the box takes, saved with
  // the box untouched: still the whole password, now salted.
  r.root.builder().writeUserFile({"jl50", "kf8longer than 8"});
  Driver<frm_userset> older(r.prefs().openUserSettings());
  older.click("Command4");
  const QString stored = startup::readUserFile(userFilePath(r.g.roots)).password;
  EXPECT_TRUE(store::isSaltedSecretForm(stored));
  EXPECT_TRUE(startup::passwordMatches(stored, "longer than 8"));
  older.click("Command2");
}

// "确认" stores what the dialog shows: a cancelled password is gone at the
// next start, a module chosen is the next start's; twice in a row.
TEST(UserSettingsDialog, ConfirmStoresWhatTheDialogShows) {
  DialogRoot r(true);
  r.root.builder().writeUserFile({"jl50", "wd9" + store::saltedSecretForm("secret")});
  ASSERT_EQ(startup::readUserFile(userFilePath(r.g.roots)).result, "y");
  for (int module : {1, 2}) {
    SCOPED_TRACE(module);
    Driver<frm_userset> dlg(r.prefs().openUserSettings());
    // Round 2 types a new password, round 1 cancels the old one; both end with Command1 alone,
    // with no Command4 first.
    if (module == 2) {
      // A password typed, then "确认" alone.
      dlg.click("Text1");
      QTest::keyClicks(dlg.c("Text1"), "new");
    } else {
      dlg.click("Command5");
    }
    pick(dlg.c<QComboBox>("Combo1"), module);
    dlg.click("Command1");
    settle();
    EXPECT_TRUE(dlg.d.isNull());
    const startup::UserFile u = startup::readUserFile(userFilePath(r.g.roots));
    EXPECT_EQ(r.lines(userFilePath(r.g.roots)).value(0), "jl5" + QString::number(module));
    if (module == 2) {
      EXPECT_EQ(u.result, "y");
      EXPECT_TRUE(startup::passwordMatches(u.password, "new"));
    } else {
      EXPECT_EQ(u.result, "");
      EXPECT_EQ(r.lines(userFilePath(r.g.roots)).value(1), "wd9");
    }
  }
}

// A write that fails: a message names the file, the dialog stays open with
// the user's choices, and nothing running changes.
TEST(PreferenceDialogs, AFailedWriteSaysSoAndKeepsTheChoices) {
  // Each case turns a folder into a plain file of the same path so that writing the dialog's file
  // under it fails, and names that file, the save button and a check that the choice survived.
  struct Case {
    const char* name;
    const char* blocked;  // a folder made a file
    std::function<QWidget*(preferences::Panel&)> open;
    std::function<void(Driver<QDialog>&)> choose;
    const char* saveButton;
    const char* file;
    std::function<void(Driver<QDialog>&)> kept;
  } cases[] = {
      {"system settings", "cadrum/5211098735", [](Panel& p) { return p.openSystemSettings(); },
       [](Driver<QDialog>& d) { d.click("Option2", 6); }, "Command1", "235589109827.htm",
       [](Driver<QDialog>& d) { EXPECT_TRUE(d.c<QRadioButton>("Option2", 6)->isChecked()); }},
      {"start settings", "cadrum/5211098735", [](Panel& p) { return p.openStartSettings(); },
       [](Driver<QDialog>& d) { d.click("Check1", 2); }, "Command1", "335589109827.htm",
       [](Driver<QDialog>& d) { EXPECT_TRUE(d.c<QAbstractButton>("Check1", 2)->isChecked()); }},
      {"message categories", "cadrum/5211098735", [](Panel& p) { return p.openMessageCategories(); },
       [](Driver<QDialog>& d) { d.click("Check1", 8); }, "Command1", "435589109827.htm",
       [](Driver<QDialog>& d) { EXPECT_TRUE(d.c<QAbstractButton>("Check1", 8)->isChecked()); }},
      {"picture folder", "cadrum/5211098735", [](Panel& p) { return p.openPictureFolder(); },
       [](Driver<QDialog>& d) { static_cast<frm_picupdate*>(d.form)->chooseFolder("/tmp"); }, "Command1",
       "535589109827.htm", [](Driver<QDialog>& d) { EXPECT_EQ(d.form->text("Text1"), "/tmp"); }},
      {"user settings", "cadrum/5211098735", [](Panel& p) { return p.openUserSettings(); },
       [](Driver<QDialog>& d) { pick(d.c<QComboBox>("Combo1"), 2); }, "Command4", "982612741317.htm",
       [](Driver<QDialog>& d) { EXPECT_EQ(d.c<QComboBox>("Combo1")->currentIndex(), 2); }},
      {"update settings", "cadrum/5508974623", [](Panel& p) { return p.openUpdateSettings(); },
       [](Driver<QDialog>& d) { pick(d.c<QComboBox>("Combo1"), 2); }, "Command1", "sysupset.ini",
       [](Driver<QDialog>& d) { EXPECT_EQ(d.c<QComboBox>("Combo1")->currentIndex(), 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRoot r;
    QDir(r.root.path(c.blocked)).removeRecursively();
    writeFile(r.root.path(c.blocked), "a file in the folder's place");
    r.st.autoruninterval = 111;
    r.st.picdownfold = "/before";
    // Every open function returns a QWidget, cast to QDialog so one Driver type serves all cases;
    // Driver finds the form by dynamic_cast.
    Driver<QDialog> dlg(static_cast<QDialog*>(c.open(r.prefs())));
    c.choose(dlg);
    // Made just before the save, so only the save's messages are counted.
    testsupport::MessageRecorder rec;
    dlg.click(c.saveButton);
    settle();
    ASSERT_TRUE(dlg.open());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_TRUE(rec.messages[0].text.contains(c.file)) << rec.messages[0].text.toStdString();
    c.kept(dlg);
    EXPECT_EQ(r.st.autoruninterval, 111);
    EXPECT_EQ(r.st.picdownfold, "/before");
    // The dialog stays open after the failure, so the test deletes it itself.
    delete dlg.d.data();
  }
}

// Each dialog opens from its system-menu entry; a second click raises the
// one that is open.
TEST(PreferenceDialogs, EachOpensOnceFromTheSystemMenu) {
  // System-menu entry numbers and the object names of the dialogs they open.
  struct Case {
    int entry;
    const char* dialog;
  } cases[] = {{0, "frm_sysset"},  {1, "frm_picupdate"}, {2, "frm_updatei"},
               {3, "frm_loginset"}, {5, "frm_userset"},  {6, "frm_infoset"}};
  // One root serves every case, since each case closes its dialog before the next.
  DialogRoot r;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    const auto shown = [&] {
      QList<QWidget*> out;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(c.dialog)) out << w;
      return out;
    };
    ASSERT_TRUE(frame::mainFrame(*r.window).menuEntry(c.entry));
    settle();
    ASSERT_EQ(shown().size(), 1);
    QWidget* first = shown().front();
    ASSERT_TRUE(frame::mainFrame(*r.window).menuEntry(c.entry));
    settle();
    ASSERT_EQ(shown().size(), 1);
    // The second click gives the same widget, not a new one.
    EXPECT_EQ(shown().front(), first);
    first->close();
    settle();
    EXPECT_TRUE(shown().isEmpty());
  }
}
