// 添加 › 导入资源 on a file of the data root that is one of the program's
// stores: the content box never shows it and 保存 stores nothing of it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <unistd.h>

#include "managerwindow.h"

using personaltest::Window;
using testsupport::click;
using testsupport::waitFor;

namespace {

const QByteArray kSecret = "start-up-password-4711";

// Whether a file of the personal folder holds the user file's words.
bool storedSecret(const QString& folder) {
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext())
    if (testsupport::readFile(it.next()).contains(kSecret)) return true;
  return false;
}

}  // namespace

// The import's file is the user file, through a link and then a hard link
// under an innocent name, twice in a row: the click on 导入资源 says which
// file it refused, the content box keeps no word of it, and 保存 asks for
// content instead of saying "保存成功!!". An ordinary text file after them
// imports and saves as before.
TEST(ManagerImport, AFileThatIsTheUserFileIsRefusedAndNothingIsSaved) {
  Window w;
  const QString userFile = w.s.root.path("cadrum/5211098735/982612741317.htm");
  testsupport::writeFile(userFile, "jl51\r\n" + kSecret + "\r\n");
  const QString linked = w.s.root.path("导入示例/学习计划.txt"), hard = w.s.root.path("导入示例/笔记.txt");
  QDir().mkpath(w.s.root.path("导入示例"));
  ASSERT_TRUE(QFile::link("../cadrum/5211098735/982612741317.htm", linked));
  ASSERT_EQ(::link(QFile::encodeName(userFile).constData(), QFile::encodeName(hard).constData()), 0);
  for (const QString& file : {linked, hard}) {
    SCOPED_TRACE(file.toStdString());
    click(w.m->ctl<QPushButton>("Command23"));
    w.m->chooseFile = [file] { return file; };
    {
      testsupport::MessageRecorder msg;
      click(w.m->ctl<QPushButton>("Command2"));
      ASSERT_TRUE(waitFor([&] { return !w.m->converting(); }, personaltest::conversionWaitMs()));
      ASSERT_EQ(msg.messages.size(), 1u);
      EXPECT_TRUE(msg.messages[0].text.contains(QDir::toNativeSeparators(file))) << msg.messages[0].text.toStdString();
      EXPECT_TRUE(msg.messages[0].text.contains(QStringLiteral("是本程序自己的数据文件"))) << msg.messages[0].text.toStdString();
    }
    EXPECT_FALSE(w.m->ctl<QTextEdit>("RichTextBox26")->toPlainText().contains(QString::fromLatin1(kSecret)));
    w.pick(QStringLiteral("技术文档"), QStringLiteral("PHP基础"));
    {
      testsupport::MessageRecorder msg;
      click(w.m->ctl<QPushButton>("Command24"));
      ASSERT_TRUE(waitFor([&] { return !w.m->converting(); }, personaltest::conversionWaitMs()));
      ASSERT_EQ(msg.messages.size(), 1u);
      EXPECT_EQ(msg.messages[0].text, personal::kNoContent);
    }
    EXPECT_EQ(w.rowsTitled(QFileInfo(file).completeBaseName()), 0);
    EXPECT_FALSE(storedSecret(w.s.folder()));
    click(w.m->ctl<QPushButton>("Command25"));
    w.browsing();
  }
  // An ordinary text file still comes in.
  const QString plain = w.s.root.path("导入示例/计划.txt");
  testsupport::writeFile(plain, "每天读一章");
  click(w.m->ctl<QPushButton>("Command23"));
  w.m->chooseFile = [plain] { return plain; };
  click(w.m->ctl<QPushButton>("Command2"));
  ASSERT_TRUE(waitFor([&] { return !w.m->converting(); }, personaltest::conversionWaitMs()));
  EXPECT_EQ(w.m->ctl<QTextEdit>("RichTextBox26")->toPlainText(), QStringLiteral("每天读一章"));
  w.pick(QStringLiteral("技术文档"), QStringLiteral("PHP基础"));
  testsupport::MessageRecorder msg;
  click(w.m->ctl<QPushButton>("Command24"));
  ASSERT_TRUE(waitFor([&] { return !w.m->converting(); }, personaltest::conversionWaitMs()));
  ASSERT_EQ(msg.messages.size(), 1u);
  EXPECT_EQ(msg.messages[0].text, QStringLiteral("保存成功!!"));
  EXPECT_EQ(w.rowsTitled(QStringLiteral("计划")), 1);
  w.browsing();
}
