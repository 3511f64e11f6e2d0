// The source download folder: copy numbering and names, the copy into a
// numbered folder (on the worker) with its failures, and the start-up check
// that warns and asks before deleting the copies.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "navigation/service.h"
#include "resources/sourcefolder.h"
#include "support/click.h"
#include "support/fixture.h"
#include "support/wait.h"
#include "windowfixture.h"

using namespace restest;
using namespace resources;

namespace {

void makeFolders(const QString& root, const QStringList& names) {
  for (const QString& n : names) ASSERT_TRUE(QDir().mkpath(root + '/' + n)) << n.toStdString();
}

QStringList folderNames(const QString& root) {
  return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

TEST(SourceFolder, CopyNumbering) {
  struct Case {
    const char* name;
    QStringList existing;
    int first;
    QString want;
  } cases[] = {
      {"first copy, no download folder yet", {}, 1, "节点01"},
      {"two clashes: the third number", {"节点01", "节点02"}, 1, "节点03"},
      {"the hundredth copy has three digits", {"节点99"}, 99, "节点100"},
      {"another node's copies do not count", {"别的01"}, 1, "节点01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir tmp;
    const QString download = tmp.path() + "/源码文件夹";
    if (!c.existing.isEmpty()) makeFolders(download, c.existing);
    const Reserved r = reserveCopyFolder(download, "节点", c.first);
    EXPECT_EQ(r.path, download + '/' + c.want);
    EXPECT_TRUE(QFileInfo(r.path).isDir());
  }
  // The numbers end: the last name taken stops with a reason, nothing made.
  QTemporaryDir tmp;
  makeFolders(tmp.path(), {"满999"});
  const Reserved full = reserveCopyFolder(tmp.path(), "满", kMaxCopyNumber);
  EXPECT_TRUE(full.path.isEmpty());
  EXPECT_FALSE(full.error.isEmpty());
}

TEST(SourceFolder, NodeTextsAsFolderNames) {
  struct Case {
    const char* name;
    QString text, want;
  } cases[] = {
      {"plain", "PHP 数组", "PHP 数组"},
      {"a slash cannot make a sub-folder", "a/b/../c", "a_b_.._c"},
      {"no node selected", "", kUntitledCopy},
      {"dots only", "..", kUntitledCopy},
      {"control characters", QString("x") + QChar(9) + "y", "x_y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(copyFolderStem(c.text), c.want);
  }
}

// Only the copies this program made count and go: the user's own folders
// stay whatever their names ("备份2023" ends in two digits, "节点999" looks
// like a copy), and so does what a link leads to.
TEST(SourceFolder, StartUpCheckWarnsAndAsks) {
  struct Case {
    const char* name;
    int copies;
    std::vector<platform::Answer> answers;
    int messages;  // shown, the question included
    bool deleted;
  } cases[] = {
      {"exactly 100 copies: nothing", 100, {}, 0, false},
      {"101: the warning alone", 101, {}, 1, false},
      {"108: the warning alone", 108, {}, 1, false},
      {"109, No: warned and asked, nothing deleted", 109, {platform::Answer::No}, 2, false},
      {"109, Yes: only the copies go", 109, {platform::Answer::Yes}, 2, true},
  };
  const QStringList own = {"备份2023", "我的项目", "节点999"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::MessageRecorder m;
    for (auto a : c.answers) m.answers.push_back(a);
    Window w;
    const QString download = w.root.path("源码文件夹");
    for (int i = 1; i <= c.copies; ++i) ASSERT_FALSE(reserveCopyFolder(download, "节点", 1).path.isEmpty());
    makeFolders(download, own);
    writeFile(download + "/节点01/a.php", "<?php");
    writeFile(download + "/说明.txt", "kept");
    // A link to a folder outside, marked like a copy: never followed.
    QTemporaryDir outside;
    writeFile(outside.path() + "/keep.txt", "outside");
    writeFile(outside.path() + '/' + kCopyMarkerName, "x");
    ASSERT_TRUE(QFile::link(outside.path(), download + "/链接99"));
    // A marker that is a link does not mark.
    ASSERT_TRUE(QFile::link(outside.path() + "/keep.txt", download + "/我的项目/" + kCopyMarkerName));
    EXPECT_EQ(countCopyFolders(download), c.copies);
    w.panel->markfoldis(download);
    ASSERT_EQ(int(m.messages.size()), c.messages);
    if (c.messages > 0) {
      EXPECT_TRUE(m.messages[0].text.contains("路径下的源程序文件过多"));
    }
    if (c.messages > 1) {
      EXPECT_EQ(m.messages[1].text, deleteCopiesQuestion(c.copies));
    }
    const QStringList left = folderNames(download);
    if (c.deleted) {
      EXPECT_EQ(left, QStringList({"备份2023", "我的项目", "节点999", "链接99"}));
      EXPECT_TRUE(QFile::exists(outside.path() + "/keep.txt"));
    } else {
      EXPECT_EQ(left.size(), c.copies + own.size() + 1);
    }
    EXPECT_TRUE(QFile::exists(download + "/说明.txt"));
  }
  // No download folder: nothing happens.
  testsupport::MessageRecorder m;
  Window w;
  w.panel->markfoldis(w.root.path("源码文件夹"));
  EXPECT_TRUE(m.messages.empty());
}

namespace {

struct CopyWindow : Window {
  QStringList opened;
  CopyWindow()
      : Window([](databuilder::DataRootBuilder& b) { b.addRecord("ymzx", "102681200001", "数组"); }) {
    panel->sourceCopies().setFolderOpener([this](const QString& f) { opened << f; });
    auto* sections = shell->service<navigation::Sections>();
    sections->treeFromNodes({{"m102681200001", "数组/排序", 1, -1}}, false, 0);
    select("m102681200001");
  }
  QString download() { return root.path("源码文件夹"); }
  void copy(const QString& source) {
    panel->openfold(source, download(), 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel->sourceCopies().copying(); }));
  }
};

}  // namespace

TEST(SourceFolder, CopiesIntoNumberedFoldersOnTheWorker) {
  testsupport::MessageRecorder m;
  CopyWindow w;
  const QString source = w.data("8765653355/src1");
  writeFile(source + "/index.php", "<?php echo 1;");
  writeFile(source + "/lib/util.php", "<?php");
  // No download folder yet: it is made; the trailing blanks of the path do
  // not matter; the contents land directly in the copy; used twice in a row.
  w.copy(source + "  ");
  w.copy(source);
  const QString first = w.download() + "/数组_排序01", second = w.download() + "/数组_排序02";
  EXPECT_EQ(w.opened, QStringList({first, second}));
  for (const QString& copy : {first, second}) {
    EXPECT_EQ(testsupport::readFile(copy + "/index.php"), QByteArray("<?php echo 1;"));
    EXPECT_TRUE(QFile::exists(copy + "/lib/util.php"));
    EXPECT_TRUE(isCopyFolder(copy));  // marked: the start-up check may tidy it away
  }
  EXPECT_EQ(countCopyFolders(w.download()), 2);
  EXPECT_EQ(w.st().foldcopynum, 1);
  EXPECT_TRUE(m.messages.empty());
  // The progress dialog is gone once the copies are over (also after its
  // delay before showing).
  QTest::qWait(600);
  for (auto* d : w.shell->findChildren<QProgressDialog*>()) EXPECT_FALSE(d->isVisible());
}

TEST(SourceFolder, MissingSourceSaysSoAndMakesNothing) {
  testsupport::MessageRecorder m;
  CopyWindow w;
  w.copy(w.data("8765653355/none"));
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_TRUE(m.messages[0].text.startsWith(platform::fileMissingMessage));
  EXPECT_FALSE(QFileInfo::exists(w.download()));
  EXPECT_TRUE(w.opened.isEmpty());
}

// A FIFO in a source folder is passed over as a link is (opening it would
// block the copy); a long copy is stopped by its dialog's cancel, its
// partial folder removed, and the window takes the next copy at once.
TEST(SourceFolder, AFifoIsPassedOverAndALongCopyCanBeCancelled) {
  testsupport::MessageRecorder m;
  CopyWindow w;
  const QString small = w.data("8765653355/src1");
  writeFile(small + "/index.php", "<?php echo 1;");
  ASSERT_EQ(::mkfifo(QFile::encodeName(small + "/pipe").constData(), 0600), 0);
  w.copy(small);
  const QString first = w.download() + "/数组_排序01";
  EXPECT_EQ(w.opened, QStringList({first}));
  EXPECT_EQ(testsupport::readFile(first + "/index.php"), QByteArray("<?php echo 1;"));
  EXPECT_FALSE(QFileInfo(first + "/pipe").exists());

  const QString big = w.data("8765653355/big");
  for (int i = 0; i < 8000; ++i) writeFile(QStringLiteral("%1/d%2/f%3.php").arg(big).arg(i / 100).arg(i), "<?php");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    w.opened.clear();
    w.panel->openfold(big, w.download(), 1);
    // The cancelled copy's number is free again for the next.
    const QString target = w.download() + "/数组_排序02";
    QProgressDialog* dialog = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] {
      for (auto* d : w.shell->findChildren<QProgressDialog*>())
        if (d->isVisible()) dialog = d;
      return dialog != nullptr;
    }));
    auto* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "取消");
    testsupport::click(cancel);
    EXPECT_FALSE(w.panel->sourceCopies().copying());
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(testsupport::waitFor([&] { return !QFileInfo::exists(target); })) << target.toStdString();
    EXPECT_TRUE(w.opened.isEmpty());
  }
  // The window answers: the next copy runs to its end.
  w.copy(small);
  EXPECT_EQ(w.opened.size(), 1);
  EXPECT_TRUE(m.messages.empty());
}
