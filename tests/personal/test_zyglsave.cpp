#include <gtest/gtest.h>

#include <QHeaderView>
#include <QProgressDialog>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

#include "managerwindow.h"
#include "support/wait.h"

using namespace personal;
using personaltest::Window;
using testsupport::click;
using testsupport::waitFor;

TEST(ManagerSave, TypedContentTwiceInARowThenADuplicate) {
  Window w;
  const struct {
    const char* title;
    int attentionIndex;  // -1: the box as the add leaves it ("*")
    int stored;
  } adds[] = {{"第一条笔记", 3, 2}, {"第二条笔记", -1, 5}};
  for (const auto& a : adds) {
    click(w.m->ctl<QPushButton>("Command23"));
    ASSERT_EQ(w.m->editstate, QStringLiteral("添加"));
    w.m->ctl<QLineEdit>("Text21")->setText(QString::fromUtf8(a.title));
    w.pick(QStringLiteral("技术文档"), QStringLiteral("PHP函数"));
    if (a.attentionIndex >= 0) w.m->ctl<QComboBox>("Combo24")->setCurrentIndex(a.attentionIndex);
    w.m->ctl<QTextEdit>("RichTextBox26")->setPlainText(QStringLiteral("<script>alert(1)</script>\n笔记内容"));
    testsupport::MessageRecorder msg;
    click(w.m->ctl<QPushButton>("Command24"));
    ASSERT_EQ(msg.messages.size(), 1u) << a.title;
    EXPECT_EQ(msg.messages[0].text, QStringLiteral("保存成功!!"));
    w.browsing();
    const std::optional<Resource> r = [&] {
      store::Statement st = w.s.db->prepare(QStringLiteral("select xxbh from percode where name = ?"));
      st.bind(1, QString::fromUtf8(a.title));
      return st.next() ? resourceByCode(*w.s.db, st.text(0)) : std::nullopt;
    }();
    ASSERT_TRUE(r) << a.title;
    EXPECT_TRUE(r->xxbh.startsWith(QStringLiteral("0100010002"))) << "filed under the category picked";
    EXPECT_EQ(r->number.toInt(), a.stored) << a.title << ": the attention the box shows";
    EXPECT_GE(w.m->listModel().rowOf(r->xxbh), 0) << "listed at once";
    const QByteArray page = testsupport::readFile(w.s.folder() + u'/' + r->bz);
    EXPECT_TRUE(page.contains("&lt;script&gt;")) << "typed text is escaped";
    EXPECT_FALSE(page.contains("<script>"));
  }
  // The same title again: refused, the edit goes on.
  click(w.m->ctl<QPushButton>("Command23"));
  w.m->ctl<QLineEdit>("Text21")->setText(QStringLiteral("第一条笔记"));
  w.pick(QStringLiteral("技术文档"), QStringLiteral("PHP函数"));
  w.m->ctl<QTextEdit>("RichTextBox26")->setPlainText(QStringLiteral("x"));
  testsupport::MessageRecorder msg;
  click(w.m->ctl<QPushButton>("Command24"));
  ASSERT_EQ(msg.messages.size(), 1u);
  EXPECT_EQ(msg.messages[0].text, QStringLiteral("资源名称已经存在,请重新输入资源名称!!"));
  EXPECT_EQ(w.m->editstate, QStringLiteral("添加"));
  EXPECT_EQ(w.rowsTitled(QStringLiteral("第一条笔记")), 1);
  click(w.m->ctl<QPushButton>("Command25"));
  w.browsing();
}

TEST(ManagerSave, ADoubleClickOnSaveDuringAConversionStoresOneRow) {
  Window w;
  QTemporaryDir dir;
  // Reading the text is quick; the conversion to a page takes a while.
  w.m->converterProgram = personaltest::fakeConverter(
      dir, QStringLiteral("case \"$ARGS\" in\n"
                          "  *html:HTML*) sleep 1; printf '<img src=\"%s_html_1.png\">' \"$BASE\" > \"$OUT/$BASE.html\";"
                          " printf PNG > \"$OUT/${BASE}_html_1.png\" ;;\n"
                          "  *) printf '文档的文字' > \"$OUT/$BASE.txt\" ;;\nesac"));
  const QString doc = dir.filePath(QStringLiteral("说明.doc"));
  testsupport::writeFile(doc, QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0'));
  for (int round = 0; round < 2; ++round) {
    click(w.m->ctl<QPushButton>("Command23"));
    w.m->chooseFile = [&] { return doc; };
    click(w.m->ctl<QPushButton>("Command2"));
    ASSERT_TRUE(waitFor([&] { return !w.m->converting(); }, personaltest::conversionWaitMs()));
    ASSERT_EQ(w.m->filemode, "01");
    if (round == 1) {
      w.m->ctl<QLineEdit>("Text21")->setText(QStringLiteral("说明二"));
    }
    w.pick(QStringLiteral("技术文档"), QStringLiteral("PHP基础"));
    testsupport::MessageRecorder msg;
    click(w.m->ctl<QPushButton>("Command24"));
    ASSERT_TRUE(w.m->converting());
    for (QPushButton* b : {w.m->ctl<QPushButton>("Command24"), w.m->ctl<QPushButton>("Command24"), w.m->ctl<QPushButton>("Command25"), w.m->ctl<QPushButton>("Command26"), w.m->ctl<QPushButton>("Command22")}) click(b);
    EXPECT_EQ(w.m->editstate, QStringLiteral("添加")) << "取消 and 修改 wait too";
    ASSERT_TRUE(waitFor([&] { return !w.m->converting(); }, personaltest::conversionWaitMs()));
    ASSERT_EQ(msg.messages.size(), 1u);
    EXPECT_EQ(msg.messages[0].text, QStringLiteral("保存成功!!"));
    const QString title = round == 0 ? QStringLiteral("说明") : QStringLiteral("说明二");
    EXPECT_EQ(w.rowsTitled(title), 1) << "one row for the double click";
    w.browsing();
    const QString code = QStringLiteral("0100010001%1").arg(1003 + round);
    const auto r = resourceByCode(*w.s.db, code);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mark, QStringLiteral("文档的文字"));
    EXPECT_EQ(testsupport::readFile(w.s.folder() + QStringLiteral("/技术文档/") + code + QStringLiteral(".files/") + code +
                                    QStringLiteral("_html_1.png")),
              "PNG");
  }
}

TEST(ManagerSave, ModifyMovesOnlyForACategoryPickedInItsOwnEdit) {
  Window w;
  // A pick of an abandoned add is no pick of the next edit.
  click(w.m->ctl<QPushButton>("Command23"));
  w.pick(QStringLiteral("技术文档"), QStringLiteral("PHP基础"));
  click(w.m->ctl<QPushButton>("Command25"));
  w.clickCode(QStringLiteral("01000100021001"));
  click(w.m->ctl<QPushButton>("Command22"));
  ASSERT_EQ(w.m->editstate, QStringLiteral("修改"));
  EXPECT_FALSE(w.m->ctl<QTableView>("MSHFlexGrid1")->isVisible());
  w.m->ctl<QComboBox>("Combo24")->setCurrentIndex(4);
  click(w.m->ctl<QPushButton>("Command24"));
  w.browsing();
  auto r = resourceByCode(*w.s.db, QStringLiteral("01000100021001"));
  ASSERT_TRUE(r) << "same code";
  EXPECT_EQ(r->number, "1");
  EXPECT_TRUE(QFileInfo(w.s.folder() + QStringLiteral("/技术文档/01000100021001.jpg")).isFile());
  // Picked in this edit (the editor's 关闭 refreshes the picker): moved.
  w.clickCode(QStringLiteral("01000100021001"));
  click(w.m->ctl<QPushButton>("Command22"));
  w.m->combo23click();
  w.pick(QStringLiteral("技术文档"), QStringLiteral("PHP基础"));
  click(w.m->ctl<QPushButton>("Command24"));
  w.browsing();
  EXPECT_FALSE(resourceByCode(*w.s.db, QStringLiteral("01000100021001")));
  r = resourceByCode(*w.s.db, QStringLiteral("01000100011003"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->pertype, QStringLiteral("PHP基础"));
  EXPECT_EQ(testsupport::readFile(w.s.folder() + QStringLiteral("/技术文档/01000100011003.jpg")), "not really a picture");
  EXPECT_FALSE(QFileInfo(w.s.folder() + QStringLiteral("/技术文档/01000100021001.jpg")).exists());
}

TEST(ManagerSave, DeleteAsksThenRemovesRowAndFile) {
  Window w;
  const QString file = w.s.folder() + QStringLiteral("/音频视频/02000200011001.wav");
  {
    testsupport::MessageRecorder msg;
    click(w.m->ctl<QPushButton>("Command26"));
    ASSERT_EQ(msg.messages.size(), 1u);
    EXPECT_EQ(msg.messages[0].text, QStringLiteral("请在表格中选择要删除的数据!!!"));
  }
  w.clickCode(QStringLiteral("02000200011001"));
  for (platform::Answer a : {platform::Answer::Cancel, platform::Answer::Ok}) {
    testsupport::MessageRecorder msg;
    msg.answers.push_back(a);
    click(w.m->ctl<QPushButton>("Command26"));
    ASSERT_EQ(msg.messages.size(), 1u);
    EXPECT_EQ(msg.messages[0].title, QStringLiteral("资源管理"));
    EXPECT_EQ(msg.messages[0].buttons, platform::Buttons::OkCancel);
    const bool kept = a == platform::Answer::Cancel;
    EXPECT_EQ(resourceByCode(*w.s.db, QStringLiteral("02000200011001")).has_value(), kept);
    EXPECT_EQ(QFileInfo(file).exists(), kept);
    EXPECT_EQ(w.m->rowcode.isEmpty(), !kept);
  }
  EXPECT_LT(w.m->listModel().rowOf(QStringLiteral("02000200011001")), 0);
  EXPECT_EQ(w.m->shownViewer(), "") << "the deleted resource no longer shows";
  w.browsing();
  // Nothing loaded any more: 修改 says so.
  testsupport::MessageRecorder msg;
  click(w.m->ctl<QPushButton>("Command22"));
  ASSERT_EQ(msg.messages.size(), 1u);
  EXPECT_EQ(msg.messages[0].text, QStringLiteral("请在表格中选择要修改的记录,然后单击“修改”按钮!!!"));
  // A row that cannot be deleted keeps its file, and says which store.
  w.clickCode(QStringLiteral("01000100021001"));
  w.s.db->exec(QStringLiteral("create trigger refuse before delete on percode begin select raise(abort, '只读'); end"));
  testsupport::MessageRecorder failed;
  failed.answers.push_back(platform::Answer::Ok);
  click(w.m->ctl<QPushButton>("Command26"));
  ASSERT_EQ(failed.messages.size(), 2u);
  EXPECT_TRUE(failed.messages[1].text.contains(QStringLiteral("per.mdb"))) << failed.messages[1].text.toStdString();
  EXPECT_TRUE(QFileInfo(w.s.folder() + QStringLiteral("/技术文档/01000100021001.jpg")).isFile());
  EXPECT_TRUE(resourceByCode(*w.s.db, QStringLiteral("01000100021001")));
}

// A row that names a file not its own (another resource's page, a picture in
// another's companion folder): 删除 › 确定 removes the row and warns, naming
// the file, which stays; a page whose companion folder holds a file another
// row names loses its page and keeps the folder; a resource's own file goes
// without a word. One after another in one window, through the list and the
// button at their places.
TEST(ManagerSave, DeleteTakesOnlyTheResourcesOwnFiles) {
  using personaltest::Res;
  Window w([](personaltest::Store& s) {
    s.file(QStringLiteral("技术文档/01000100011001.files/a.png"), "PNG");
    s.add({Res{"01000200011001", "编辑器快捷键", "开发工具", "1", "技术文档/01000100011002.htm", "", 1, "编辑器"},
           Res{"01000200011002", "编辑器图标", "开发工具", "11", "技术文档/01000100011001.files/a.png", "", 1, "编辑器"}});
  });
  const QString page2 = w.s.folder() + QStringLiteral("/技术文档/01000100011002.htm");
  const QByteArray page2Bytes = testsupport::readFile(page2);
  const struct {
    const char* why;
    const char* code;
    const char* title;
    std::vector<const char*> gone, stay;  // below the personal folder
    std::vector<const char*> warned;      // in the warning; none: no warning
  } cases[] = {
      {"a row naming another resource's page", "01000200011001", "编辑器快捷键", {}, {"技术文档/01000100011002.htm"},
       {"技术文档/01000100011002.htm", "PHP 变量作用域", "记录已删除，文件保留"}},
      {"a page whose companion folder holds another's picture", "01000100011001", "PHP 变量入门",
       {"技术文档/01000100011001.htm"}, {"技术文档/01000100011001.files/a.png"},
       {"技术文档/01000100011001.files", "编辑器图标", "文件夹保留"}},
      {"a row naming a picture in another's companion folder", "01000200011002", "编辑器图标", {},
       {"技术文档/01000100011001.files/a.png"}, {"技术文档/01000100011001.files/a.png", "记录已删除，文件保留"}},
      {"a resource's own file", "02000200011001", "提示音", {"音频视频/02000200011001.wav"}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const QString code = QString::fromLatin1(c.code);
    w.clickCode(code);
    testsupport::MessageRecorder msg;
    msg.answers.push_back(platform::Answer::Ok);
    click(w.m->ctl<QPushButton>("Command26"));
    ASSERT_GE(msg.messages.size(), 1u);
    EXPECT_EQ(msg.messages.size(), c.warned.empty() ? 1u : 2u) << "a warning when, and only when, something stayed";
    EXPECT_TRUE(msg.messages[0].text.contains(QString::fromUtf8(c.title))) << "the question names the resource";
    if (!c.warned.empty() && msg.messages.size() == 2) {
      EXPECT_EQ(msg.messages[1].kind, platform::MessageKind::Warning);
      EXPECT_FALSE(msg.messages[1].text.contains(QStringLiteral("成功")));
      for (const char* s : c.warned)
        EXPECT_TRUE(msg.messages[1].text.contains(QDir::toNativeSeparators(QString::fromUtf8(s))))
            << s << " in " << msg.messages[1].text.toStdString();
    }
    EXPECT_FALSE(resourceByCode(*w.s.db, code)) << "the row goes";
    EXPECT_LT(w.m->listModel().rowOf(code), 0) << "and is no longer listed";
    for (const char* g : c.gone) EXPECT_FALSE(QFileInfo::exists(w.s.folder() + u'/' + QString::fromUtf8(g))) << g;
    for (const char* s : c.stay) EXPECT_TRUE(QFileInfo(w.s.folder() + u'/' + QString::fromUtf8(s)).isFile()) << s;
    w.browsing();
  }
  // PHP 变量作用域 keeps its row, its place in the list and its page.
  EXPECT_TRUE(resourceByCode(*w.s.db, QStringLiteral("01000100011002")));
  EXPECT_GE(w.m->listModel().rowOf(QStringLiteral("01000100011002")), 0);
  EXPECT_EQ(testsupport::readFile(page2), page2Bytes);
}

// Saving a large imported file copies it on the worker: the window keeps
// answering (a timer keeps firing) while a progress window names the file,
// and its "取消" stores nothing: no row, no file, no private folder. Twice,
// then a small file is saved as usual. The copy is held at its first piece
// until the test has seen what it checks.
TEST(ManagerSave, ALargeCopyRunsOnTheWorkerAndItsCancelStoresNothing) {
  std::atomic<bool> open{false};
  std::atomic<int> pieces{0};
  Window w;
  // Opened in every case before the window goes, so that its worker never
  // waits past the test.
  const std::shared_ptr<void> opener(nullptr, [&](void*) { open = true; });
  QTemporaryDir dir;
  const QString big = dir.filePath(QStringLiteral("大文件.rar"));
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(2) << 30)) << "a sparse file: no disk is used";
  }
  const QString small = dir.filePath(QStringLiteral("小文件.rar"));
  testsupport::writeFile(small, "Rar!");
  w.m->stepCheck = [&](const QString& step) {
    if (step == QLatin1String("copy")) {
      ++pieces;
      for (int i = 0; i < 12000 && !open; ++i) QThread::msleep(10);
    }
    return QString();
  };
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);
  const QString bigFolder = w.s.folder() + QStringLiteral("/技术文档");
  const auto leftovers = [&] {
    QStringList l = QDir(w.s.folder()).entryList({QStringLiteral(".lumtrace-edit-*")}, QDir::AllEntries | QDir::Hidden);
    l += QDir(bigFolder).entryList({QStringLiteral("01000100011003*")}, QDir::AllEntries | QDir::Hidden);
    return l;
  };
  // 添加, the file imported and filed under PHP基础, 保存.
  const auto addAndSave = [&](const QString& file) {
    click(w.m->ctl<QPushButton>("Command23"));
    w.m->chooseFile = [file] { return file; };
    click(w.m->ctl<QPushButton>("Command2"));
    w.pick(QStringLiteral("技术文档"), QStringLiteral("PHP基础"));
    click(w.m->ctl<QPushButton>("Command24"));
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round + 1);
    open = false;
    pieces = 0;
    testsupport::MessageRecorder msg;
    addAndSave(big);
    ASSERT_TRUE(w.m->converting()) << "the click returned with the copy still running";
    ASSERT_TRUE(waitFor([&] { return pieces > 0; }));
    const int before = ticks;
    ASSERT_TRUE(waitFor([&] { return ticks >= before + 3; })) << "the window's events go on during the copy";
    QProgressDialog* word = w.m->findChild<QProgressDialog*>();
    ASSERT_TRUE(word);
    ASSERT_TRUE(waitFor([&] { return word->isVisible(); }));
    EXPECT_TRUE(word->labelText().contains(QStringLiteral("大文件.rar"))) << word->labelText().toStdString();
    QPushButton* cancel = nullptr;
    for (QPushButton* b : word->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("取消")) cancel = b;
    ASSERT_TRUE(cancel);
    click(cancel);
    EXPECT_FALSE(w.m->converting());
    EXPECT_FALSE(word->isVisible());
    EXPECT_EQ(w.m->editstate, QStringLiteral("添加")) << "the edit goes on";
    open = true;
    ASSERT_TRUE(waitFor([&] { return leftovers().isEmpty(); })) << leftovers().join(u' ').toStdString();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(w.rowsTitled(QStringLiteral("大文件")), 0);
    EXPECT_TRUE(msg.messages.empty()) << "a cancel says nothing more";
    click(w.m->ctl<QPushButton>("Command25"));
    w.browsing();
  }
  // A small file after the cancels: saved as usual.
  testsupport::MessageRecorder msg;
  addAndSave(small);
  ASSERT_TRUE(waitFor([&] { return !w.m->converting(); }));
  ASSERT_EQ(msg.messages.size(), 1u);
  EXPECT_EQ(msg.messages[0].text, QStringLiteral("保存成功!!"));
  const auto r = resourceByCode(*w.s.db, QStringLiteral("01000100011003"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, QStringLiteral("小文件"));
  EXPECT_EQ(testsupport::readFile(w.s.folder() + u'/' + r->bz), "Rar!");
  EXPECT_FALSE(w.m->findChild<QProgressDialog*>()->isVisible());
  w.browsing();
}

// A modify stores the attention and the keywords, never the content: text
// typed into the content box is not dropped without a word. The row's text
// and its file stay; an unchanged box says nothing. Twice in a row.
TEST(ManagerSave, AModifySaysTheContentIsNotStored) {
  Window w;
  const QString code = QStringLiteral("01000100011001");
  const QString page = w.s.folder() + QStringLiteral("/技术文档/01000100011001.htm");
  const QByteArray pageBefore = testsupport::readFile(page);
  for (int round = 0; round < 3; ++round) {
    const bool typed = round < 2;
    SCOPED_TRACE(typed ? "content typed" : "content unchanged");
    w.clickCode(code);
    click(w.m->ctl<QPushButton>("Command22"));
    ASSERT_EQ(w.m->editstate, QStringLiteral("修改"));
    auto* content = w.m->ctl<QTextEdit>("RichTextBox26");
    ASSERT_TRUE(content->isVisible() && content->isEnabled());
    if (typed) {
      QTest::keyClick(content, Qt::Key_End, Qt::ControlModifier);
      personaltest::typeText(content, QStringLiteral("追加的文字"));
    }
    auto* keywords = w.m->ctl<QTextEdit>("Text25");
    QTest::keyClick(keywords, Qt::Key_A, Qt::ControlModifier);
    personaltest::typeText(keywords, QStringLiteral("关键词%1").arg(round));
    testsupport::MessageRecorder msg;
    click(w.m->ctl<QPushButton>("Command24"));
    if (typed) {
      ASSERT_EQ(msg.messages.size(), 1u);
      EXPECT_EQ(msg.messages[0].text, QStringLiteral("内容修改不了,如果要修改内容,请先删除本记录,然后再添加新记录!"));
    } else {
      EXPECT_TRUE(msg.messages.empty());
    }
    w.browsing();
    const auto r = resourceByCode(*w.s.db, code);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->option, QStringLiteral("关键词%1").arg(round)) << "the keywords are stored";
    EXPECT_EQ(r->mark, QStringLiteral("变量以美元符号开头")) << "the content is not";
    EXPECT_EQ(testsupport::readFile(page), pageBefore);
  }
}

// 保存 while the imported document is still being read says why nothing is
// saved yet, each time, and stores nothing; once the text is read the save
// runs, and while the converter works (it tells nothing of how far it is)
// the progress window shows a busy bar under the file's name, not a full
// one. Twice in a row.
TEST(ManagerSave, ASaveWhileTheDocumentIsReadSaysWhyAndTheConversionShowsBusy) {
  Window w;
  QTemporaryDir dir;
  // The reading and the conversion each wait for their gate file.
  const QString readGate = dir.filePath(QStringLiteral("read-gate")), convertGate = dir.filePath(QStringLiteral("convert-gate"));
  w.m->converterProgram = personaltest::fakeConverter(
      dir, QStringLiteral("case \"$ARGS\" in\n"
                          "  *html:HTML*) while [ ! -e '%2' ]; do sleep 0.05; done;"
                          " printf '<p>页</p>' > \"$OUT/$BASE.html\" ;;\n"
                          "  *) while [ ! -e '%1' ]; do sleep 0.05; done; printf '文档的文字' > \"$OUT/$BASE.txt\" ;;\nesac")
               .arg(readGate, convertGate));
  const QString doc = dir.filePath(QStringLiteral("说明.doc"));
  testsupport::writeFile(doc, QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0'));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round + 1);
    QFile::remove(readGate);
    QFile::remove(convertGate);
    click(w.m->ctl<QPushButton>("Command23"));
    w.m->chooseFile = [&] { return doc; };
    click(w.m->ctl<QPushButton>("Command2"));
    ASSERT_EQ(w.m->work(), frm_zygl::Work::Reading);
    EXPECT_EQ(w.m->ctl<QTextEdit>("RichTextBox26")->toPlainText(), readingNotice());
    if (round == 1) w.m->ctl<QLineEdit>("Text21")->setText(QStringLiteral("说明二"));
    w.pick(QStringLiteral("技术文档"), QStringLiteral("PHP基础"));
    {
      testsupport::MessageRecorder msg;
      for (int i = 0; i < 2; ++i) click(w.m->ctl<QPushButton>("Command24"));
      ASSERT_EQ(msg.messages.size(), 2u) << "each click says why";
      for (const auto& m : msg.messages) EXPECT_EQ(m.text, saveWhileReadingNotice());
      EXPECT_EQ(w.m->work(), frm_zygl::Work::Reading) << "nothing is saved meanwhile";
      EXPECT_EQ(w.m->editstate, QStringLiteral("添加"));
    }
    testsupport::writeFile(readGate, "");
    ASSERT_TRUE(waitFor([&] { return !w.m->converting(); }, personaltest::conversionWaitMs()));
    ASSERT_EQ(w.m->ctl<QTextEdit>("RichTextBox26")->toPlainText(), QStringLiteral("文档的文字"));
    testsupport::MessageRecorder msg;
    click(w.m->ctl<QPushButton>("Command24"));
    ASSERT_EQ(w.m->work(), frm_zygl::Work::Saving);
    QProgressDialog* word = w.m->findChild<QProgressDialog*>();
    ASSERT_TRUE(word);
    EXPECT_TRUE(waitFor([&] { return word->labelText().startsWith(QStringLiteral("正在转换 ")); }))
        << word->labelText().toStdString();
    EXPECT_TRUE(word->labelText().contains(QStringLiteral("说明.doc")));
    EXPECT_EQ(word->minimum(), 0);
    EXPECT_EQ(word->maximum(), 0) << "a busy bar while the converter works";
    testsupport::writeFile(convertGate, "");
    ASSERT_TRUE(waitFor([&] { return !w.m->converting(); }, personaltest::conversionWaitMs()));
    ASSERT_EQ(msg.messages.size(), 1u);
    EXPECT_EQ(msg.messages[0].text, QStringLiteral("保存成功!!"));
    EXPECT_EQ(w.rowsTitled(round == 0 ? QStringLiteral("说明") : QStringLiteral("说明二")), 1);
    w.browsing();
  }
}
