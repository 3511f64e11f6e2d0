#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "personal/frm_zygl.h"
#include "personalfixture.h"
#include "platform/mediaview.h"
#include "platform/pageview.h"
#include "support/click.h"
#include "support/wait.h"

using namespace personal;
using personaltest::Res;
using testsupport::waitFor;

namespace {

struct ManagerFixture {
  personaltest::Store s;
  shell::Services services{s.g};
  int browserOpened = 0;
  QPointer<frm_zygl> m;
  ManagerFixture() {
    personaltest::fillSample(s);
    // A short code: listed only by the reload that clears the follow box.
    s.add({Res{"0100011", "短码资源", "技术文档", "5", "技术文档/s.pdf", "", 0}});
    m = new frm_zygl(services, [this] { ++browserOpened; });
    m->show();
    testsupport::require(QTest::qWaitForWindowExposed(m.data(), testsupport::waitBudgetMs()), "the window shown");
    testsupport::require(waitFor([&] { return m->ctl<QComboBox>("Combo23")->count() > 0; }), "the categories listed");
  }
  ~ManagerFixture() { delete m.data(); }
  QString cell(int row, int col) const { return m->listModel().index(row, col).data().toString(); }
  void clickRow(int row) {
    QTableView* g = m->ctl<QTableView>("MSHFlexGrid1");
    testsupport::click(g->viewport(), g->visualRect(m->listModel().index(row, kColName)).center());
  }
  void chooseBig(const QString& name) {
    m->ctl<QComboBox>("Combo23")->setCurrentIndex(m->ctl<QComboBox>("Combo23")->findText(name));
    m->combo23click();
  }
};

}  // namespace

TEST(Manager, GridListsLoadsTheClickedRowAndKeepsItsWidths) {
  ManagerFixture f;
  EXPECT_EQ(f.m->windowTitle(), QStringLiteral("个人资源管理---资源管理"));
  ASSERT_EQ(f.m->listModel().rowCount(), 5) << "codes of 8 characters or fewer are not listed";
  EXPECT_EQ(f.cell(0, kColName), QStringLiteral("PHP 变量入门")) << "by attention";
  auto visible = [&] {
    std::vector<int> out;
    for (int c = 0; c < f.m->listModel().columnCount(); ++c)
      if (!f.m->ctl<QTableView>("MSHFlexGrid1")->isColumnHidden(c)) out.push_back(c);
    return out;
  };
  const std::vector<int> shown = {kColName, kColType, kColNumber, kColBig};
  EXPECT_EQ(visible(), shown);
  // The header: the list again, nothing loaded.
  f.m->ctl<QTableView>("MSHFlexGrid1")->horizontalHeader()->sectionClicked(kColName);
  EXPECT_TRUE(f.m->rowcode.isEmpty());
  EXPECT_FALSE(f.m->ctl<QPushButton>("Command22")->isEnabled() && !f.m->rowcode.isEmpty());

  f.clickRow(4);  // 提示音, kind 3, attention 5
  EXPECT_EQ(f.m->rowcode, "02000200011001");
  EXPECT_EQ(f.m->ctl<QLineEdit>("Text21")->text(), QStringLiteral("提示音"));
  EXPECT_EQ(f.m->ctl<QLineEdit>("Text1")->text(), QStringLiteral("声音"));
  EXPECT_EQ(f.m->ctl<QComboBox>("Combo24")->currentText(), "*");
  EXPECT_EQ(f.m->attention, 5);
  EXPECT_EQ(f.m->rowcategory, QStringLiteral("声音"));
  EXPECT_EQ(f.m->ctl<QTextEdit>("RichTextBox26")->toPlainText(), QStringLiteral("声音")) << "the clicked row's text, read for it alone";
  EXPECT_EQ(f.m->shownViewer(), "player");
  f.clickRow(0);
  EXPECT_EQ(f.m->shownViewer(), "web");
  f.clickRow(3);
  EXPECT_EQ(f.m->shownViewer(), "rich") << "a pdf: its path";
  EXPECT_TRUE(f.m->ctl<QTextEdit>("RichTextBox26")->toPlainText().endsWith(QStringLiteral("02000200021001.pdf")));

  // Clearing the follow box lists every resource (the short code first);
  // a click then loads the row clicked, not the row of that number in the
  // reloaded list.
  testsupport::click(f.m->ctl<QCheckBox>("Check1"));
  testsupport::click(f.m->ctl<QCheckBox>("Check1"));
  ASSERT_EQ(f.m->listModel().rowCount(), 6);
  EXPECT_EQ(visible(), shown) << "the widths stay through a reload";
  const QString clicked = f.cell(1, kColCode);
  f.clickRow(1);
  EXPECT_EQ(f.m->rowcode, clicked);
  EXPECT_EQ(f.m->listModel().rowCount(), 5);
  EXPECT_EQ(f.cell(f.m->ctl<QTableView>("MSHFlexGrid1")->currentIndex().row(), kColCode), clicked);
  testsupport::click(f.m->ctl<QPushButton>("Command1"));
  EXPECT_EQ(f.browserOpened, 1) << "浏览资源 opens the browser";
}

// Every button shows its whole caption ("批量导入数据" was cut off).
TEST(Manager, EveryButtonsCaptionFitsTheButton) {
  ManagerFixture f;
  const QList<QPushButton*> buttons = f.m->findChildren<QPushButton*>();
  ASSERT_FALSE(buttons.isEmpty());
  for (QPushButton* b : buttons) {
    if (b->isHidden() || b->text().isEmpty()) continue;
    const QFontMetrics fm(b->font());
    const QStringList lines = b->text().split('\n');
    for (const QString& line : lines)
      EXPECT_LE(fm.horizontalAdvance(line), b->width() - 4) << b->objectName().toStdString() << " " << line.toStdString();
    EXPECT_LE(fm.height() * lines.size(), b->height()) << b->objectName().toStdString();
  }
}

TEST(Manager, ActivationFillsTheBigCategoriesOnce) {
  ManagerFixture f;
  for (int i = 0; i < 2; ++i) {
    f.m->rowcategory = QStringLiteral("x");
    f.m->activation();
    EXPECT_EQ(f.m->ctl<QComboBox>("Combo23")->count(), 4) << "each big category once, activation " << i + 1;
    EXPECT_EQ(f.m->ctl<QComboBox>("Combo29")->count(), 4);
    EXPECT_EQ(f.m->ctl<QComboBox>("Combo29")->itemText(f.m->ctl<QComboBox>("Combo23")->findText(QStringLiteral("开发工具"))), "010002");
    EXPECT_TRUE(f.m->rowcategory.isEmpty());
  }
  // A window of its own (a dialog over it) coming and going is no return
  // from another window: the activation step does not run.
  f.m->activateWindow();
  ASSERT_TRUE(waitFor([&] { return f.m->isActiveWindow(); }));
  f.m->rowcategory = QStringLiteral("x");
  {
    QDialog own(f.m.data());
    own.show();
    own.activateWindow();
    ASSERT_TRUE(waitFor([&] { return own.isActiveWindow(); }));
  }
  f.m->activateWindow();
  ASSERT_TRUE(waitFor([&] { return f.m->isActiveWindow(); }));
  EXPECT_EQ(f.m->rowcategory, "x");
  // A return from another of the program's windows runs it.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(waitFor([&] { return other.isActiveWindow(); }));
  f.m->activateWindow();
  ASSERT_TRUE(waitFor([&] { return f.m->isActiveWindow(); }));
  EXPECT_TRUE(f.m->rowcategory.isEmpty());
  EXPECT_EQ(f.m->ctl<QComboBox>("Combo23")->count(), 4);
}

TEST(Manager, PickerByBigCategory) {
  ManagerFixture f;
  testsupport::click(f.m->ctl<QPushButton>("Command23"));  // 添加
  ASSERT_EQ(f.m->editstate, QStringLiteral("添加"));
  struct Case {
    const char* big;
    bool shown;
    int nodes;
    const char* afterEnter;  // Text1 after Enter in Combo23
    const char* picked;
    bool message;
  } cases[] = {
      {"读书笔记", false, 0, "", "", true},
      {"开发工具", true, 2, "编辑器", "0100020001", false},
      {"技术文档", true, 3, "", "", false},
  };
  for (const Case& c : cases) {
    f.m->ctl<QLineEdit>("Text1")->clear();
    f.m->pickedcode.clear();
    f.chooseBig(QString::fromUtf8(c.big));
    EXPECT_EQ(!f.m->ctl<QTreeWidget>("TreeView1")->isHidden(), c.shown) << c.big;
    int n = 0;
    for (QTreeWidgetItemIterator it(f.m->ctl<QTreeWidget>("TreeView1")); *it; ++it) ++n;
    EXPECT_EQ(n, c.nodes) << c.big;
    EXPECT_EQ(QFileInfo(f.s.folder() + u'/' + QString::fromUtf8(c.big)).isDir(), c.shown) << c.big << ": its folder";
    testsupport::MessageRecorder m;
    QTest::keyClick(f.m->ctl<QComboBox>("Combo23"), Qt::Key_Return);
    EXPECT_EQ(f.m->ctl<QLineEdit>("Text1")->text(), QString::fromUtf8(c.afterEnter)) << c.big;
    EXPECT_EQ(f.m->pickedcode, QString::fromUtf8(c.picked)) << c.big << ": Enter sets the code with the name";
    EXPECT_EQ(!m.messages.empty(), c.message) << c.big;
  }
  // Choosing the same big category again: no error.
  f.chooseBig(QStringLiteral("技术文档"));
  QTreeWidgetItem* root = f.m->ctl<QTreeWidget>("TreeView1")->topLevelItem(0);
  {
    testsupport::MessageRecorder m;
    f.m->ctl<QTreeWidget>("TreeView1")->setCurrentItem(root);
    f.m->pickByDoubleClick();
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, QStringLiteral("请选择下级分类！！"));
    EXPECT_FALSE(f.m->ctl<QTreeWidget>("TreeView1")->isHidden()) << "the picker stays";
  }
  f.m->ctl<QTreeWidget>("TreeView1")->setCurrentItem(root->child(1));
  f.m->pickByDoubleClick();
  EXPECT_EQ(f.m->ctl<QLineEdit>("Text1")->text(), QStringLiteral("PHP函数"));
  EXPECT_EQ(f.m->pickedcode, "0100010002");
  EXPECT_TRUE(f.m->ctl<QTreeWidget>("TreeView1")->isHidden());
  // A key on the root picks its first child.
  f.chooseBig(QStringLiteral("技术文档"));
  f.m->ctl<QTreeWidget>("TreeView1")->setCurrentItem(f.m->ctl<QTreeWidget>("TreeView1")->topLevelItem(0));
  QTest::keyClick(f.m->ctl<QTreeWidget>("TreeView1"), Qt::Key_Down);
  EXPECT_EQ(f.m->pickedcode, "0100010001");
  EXPECT_TRUE(f.m->ctl<QTreeWidget>("TreeView1")->isHidden());
  // Leaving an empty big-category box: the message and the default; a
  // pop-up taking the focus is no leaving.
  f.m->ctl<QComboBox>("Combo23")->setEditText(QString());
  {
    testsupport::MessageRecorder m;
    m.answers.push_back(platform::Answer::Ok);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(f.m->ctl<QComboBox>("Combo23"), &popup);
    EXPECT_TRUE(m.messages.empty());
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f.m->ctl<QComboBox>("Combo23"), &tab);
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, QStringLiteral("必须添加类别信息"));
  }
  EXPECT_EQ(f.m->ctl<QComboBox>("Combo23")->currentText(), QStringLiteral("技术文档"));
}

TEST(Manager, ImportByClassAndCancel) {
  ManagerFixture f;
  QTemporaryDir dir;
  auto file = [&](const char* name, const QByteArray& bytes) {
    const QString p = dir.filePath(QString::fromUtf8(name));
    testsupport::writeFile(p, bytes);
    return p;
  };
  testsupport::click(f.m->ctl<QPushButton>("Command23"));
  struct Case {
    QString path;
    const char* filemode;
    const char* viewer;
    bool preview;
    const char* title;
  } cases[] = {
      {file("笔记.txt", QByteArray("文本文件的内容")), "01", "rich", false, "笔记"},
      {file("a.b/照片.JPG", "x"), "11", "web", true, "照片"},
      {file("clip.avi", "RIFF"), "11", "player", true, "clip"},
      {file("REPORT.XYZ", "x"), "11", "rich", true, "REPORT"},
  };
  for (const Case& c : cases) {
    f.m->chooseFile = [&] { return c.path; };
    testsupport::click(f.m->ctl<QPushButton>("Command2"));
    ASSERT_TRUE(waitFor([&] { return !f.m->converting(); }, personaltest::conversionWaitMs()));
    EXPECT_EQ(f.m->filemode, QString::fromLatin1(c.filemode)) << c.title;
    EXPECT_EQ(f.m->shownViewer(), QString::fromLatin1(c.viewer)) << c.title;
    EXPECT_EQ(!f.m->ctl<QPushButton>("Command7")->isHidden(), c.preview) << c.title;
    EXPECT_EQ(f.m->ctl<QLineEdit>("Text21")->text(), QString::fromUtf8(c.title)) << c.title;
    EXPECT_EQ(f.m->importpath, c.path);
    if (f.m->filemode == QLatin1String("01")) {
      EXPECT_EQ(f.m->ctl<QTextEdit>("RichTextBox26")->toPlainText(), QStringLiteral("文本文件的内容")) << "a text file is read by our own code";
    }
  }
  // The dialog cancelled after an import: nothing changes, the save still
  // stores the file imported last (a document stays a converted page).
  f.m->chooseFile = [] { return QString(); };
  testsupport::click(f.m->ctl<QPushButton>("Command2"));
  EXPECT_EQ(f.m->filemode, "11");
  EXPECT_EQ(f.m->importpath, cases[3].path);
  EXPECT_EQ(f.m->ctl<QLineEdit>("Text21")->text(), QStringLiteral("REPORT"));
  EXPECT_FALSE(f.m->ctl<QPushButton>("Command7")->isHidden());
  f.m->chooseFile = [&] { return cases[0].path; };
  testsupport::click(f.m->ctl<QPushButton>("Command2"));
  ASSERT_TRUE(waitFor([&] { return !f.m->converting(); }, personaltest::conversionWaitMs()));
  f.m->chooseFile = [] { return QString(); };
  for (int i = 0; i < 2; ++i) {
    testsupport::click(f.m->ctl<QPushButton>("Command2"));
    EXPECT_EQ(f.m->filemode, "01") << "cancel " << i + 1 << " after a document's import";
    EXPECT_EQ(f.m->request().filemode, "01");
    EXPECT_EQ(f.m->request().importpath, cases[0].path);
    EXPECT_EQ(f.m->ctl<QTextEdit>("RichTextBox26")->toPlainText(), QStringLiteral("文本文件的内容"));
    EXPECT_EQ(f.m->ctl<QLineEdit>("Text21")->text(), QStringLiteral("笔记"));
    EXPECT_EQ(f.m->shownViewer(), "rich");
  }
  // A document that cannot be read: said, and the save will not convert it.
  {
    testsupport::MessageRecorder m;
    const QString bad = file("坏的.doc", "not a word document");
    f.m->chooseFile = [&] { return bad; };
    testsupport::click(f.m->ctl<QPushButton>("Command2"));
    ASSERT_TRUE(waitFor([&] { return !f.m->converting(); }, personaltest::conversionWaitMs()));
    EXPECT_EQ(f.m->filemode, "00");
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_TRUE(m.messages[0].text.contains(QStringLiteral("坏的.doc")));
  }
  // 试播 of a video plays it.
  f.m->chooseFile = [&] { return cases[2].path; };
  testsupport::click(f.m->ctl<QPushButton>("Command2"));
  testsupport::click(f.m->ctl<QPushButton>("Command7"));
  EXPECT_EQ(f.m->shownViewer(), "player");
  // 取消: back to browsing.
  testsupport::click(f.m->ctl<QPushButton>("Command25"));
  EXPECT_TRUE(f.m->editstate.isEmpty());
  EXPECT_EQ(f.m->filemode, "00");
  EXPECT_TRUE(f.m->ctl<QPushButton>("Command23")->isEnabled());
  EXPECT_FALSE(f.m->ctl<QPushButton>("Command2")->isEnabled());
  EXPECT_FALSE(f.m->ctl<QPushButton>("Command25")->isEnabled());
  EXPECT_TRUE(f.m->ctl<QTableView>("MSHFlexGrid1")->isEnabled());
  EXPECT_TRUE(f.m->ctl<QPushButton>("Command7")->isHidden());
  // While modifying ("修改" disabled) the import is refused.
  f.m->ctl<QPushButton>("Command22")->setEnabled(false);
  testsupport::MessageRecorder m;
  testsupport::click(f.m->ctl<QPushButton>("Command23"));
  f.m->ctl<QPushButton>("Command22")->setEnabled(false);
  testsupport::click(f.m->ctl<QPushButton>("Command2"));
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_TRUE(m.messages[0].text.startsWith(QStringLiteral("内容修改不了")));
}

// "新增" adds a child of the chosen big category; a name in the box that is
// no big category of the list opens no editor (it would show another
// category, ready to be renamed), twice in a row.
TEST(Manager, NewCategoryNeedsAChosenBigCategory) {
  ManagerFixture f;
  std::vector<std::pair<QString, QString>> opened;
  f.m->openEditor = [&](const QString& mode, const QString& code) { opened.emplace_back(mode, code); };
  testsupport::click(f.m->ctl<QPushButton>("Command23"));
  f.chooseBig(QStringLiteral("开发工具"));
  testsupport::click(f.m->ctl<QPushButton>("Command3"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], std::make_pair(QStringLiteral("no"), QStringLiteral("010002")));
  // A return to the window lists the big categories again, none chosen:
  // the name shown still names one.
  f.m->activation();
  testsupport::click(f.m->ctl<QPushButton>("Command3"));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].second, "010002");
  for (int i = 0; i < 2; ++i) {
    f.m->ctl<QComboBox>("Combo23")->setFocus();
    f.m->ctl<QComboBox>("Combo23")->lineEdit()->selectAll();
    QTest::keyClicks(f.m->ctl<QComboBox>("Combo23"), "Tools");
    testsupport::MessageRecorder m;
    testsupport::click(f.m->ctl<QPushButton>("Command3"));
    EXPECT_EQ(opened.size(), 2u) << "round " << i + 1 << ": no editor";
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, QStringLiteral("请先选择大类，再用“新增”建立它的下级分类！"));
  }
}

// Leaving an empty big-category box by the Tab key asks, OK/Cancel under
// the title "资源管理"; the box gets "技术文档" either way, and after OK the
// focus comes back to it.
TEST(Manager, LeavingAnEmptyBigCategoryAsks) {
  ManagerFixture f;
  testsupport::click(f.m->ctl<QPushButton>("Command23"));
  f.m->activateWindow();
  ASSERT_TRUE(waitFor([&] { return f.m->isActiveWindow(); }));
  for (platform::Answer a : {platform::Answer::Ok, platform::Answer::Cancel, platform::Answer::Ok}) {
    f.m->ctl<QComboBox>("Combo23")->setFocus();
    f.m->ctl<QComboBox>("Combo23")->setEditText(QString());
    testsupport::MessageRecorder m;
    m.answers.push_back(a);
    QTest::keyClick(f.m->ctl<QComboBox>("Combo23"), Qt::Key_Tab);
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, QStringLiteral("必须添加类别信息"));
    EXPECT_EQ(m.messages[0].title, QStringLiteral("资源管理"));
    EXPECT_EQ(m.messages[0].buttons, platform::Buttons::OkCancel);
    EXPECT_EQ(f.m->ctl<QComboBox>("Combo23")->currentText(), QStringLiteral("技术文档"));
    EXPECT_EQ(f.m->ctl<QComboBox>("Combo23")->hasFocus(), a == platform::Answer::Ok);
  }
}

// The picker shows every one of its rows; a double click on its root is
// refused whatever big category the lists' first entry is (an activation
// refills them), and a double click on a category picks it.
TEST(Manager, PickerRowsAndItsRootAfterAnActivation) {
  ManagerFixture f;
  testsupport::click(f.m->ctl<QPushButton>("Command23"));
  QTreeWidget* t = f.m->ctl<QTreeWidget>("TreeView1");
  f.chooseBig(QStringLiteral("开发工具"));
  ASSERT_FALSE(t->isHidden());
  for (QTreeWidgetItemIterator it(t); *it; ++it) {
    const QRect r = t->visualItemRect(*it);
    EXPECT_TRUE(t->viewport()->rect().contains(r)) << (*it)->text(0).toStdString() << " is cut off by the picker's height";
  }
  // A double click as the user makes it: a press and release, then the
  // second press (a double click) and its release.
  const auto doubleClick = [t](QTreeWidgetItem* item) {
    const QPoint at = t->visualItemRect(item).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
  };
  f.chooseBig(QStringLiteral("音频视频"));
  f.m->activation();
  for (int round = 0; round < 2; ++round) {
    QTreeWidgetItem* root = t->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    {
      testsupport::MessageRecorder m;
      doubleClick(root);
      ASSERT_EQ(m.messages.size(), 1u) << "round " << round + 1;
      EXPECT_EQ(m.messages[0].text, QStringLiteral("请选择下级分类！！"));
    }
    EXPECT_FALSE(t->isHidden()) << "the picker stays";
    QTreeWidgetItem* sound = root->child(0);
    doubleClick(sound);
    EXPECT_EQ(f.m->ctl<QLineEdit>("Text1")->text(), QStringLiteral("声音"));
    EXPECT_EQ(f.m->pickedcode, "0200020001");
    EXPECT_TRUE(t->isHidden());
    f.chooseBig(QStringLiteral("音频视频"));
    f.m->activation();
  }
}

// Escape keeps the manager open while an add or a modify is begun: what is
// typed or imported is not dropped by a key. Each case twice; the close
// box still closes the window in the middle of an add.
TEST(Manager, EscapeKeepsABegunEditOpen) {
  ManagerFixture f;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("资料.pdf"));
  testsupport::writeFile(file, "%PDF-1.4");
  f.m->chooseFile = [&] { return file; };
  auto* title = f.m->ctl<QLineEdit>("Text21");
  auto* content = f.m->ctl<QTextEdit>("RichTextBox26");
  auto* keywords = f.m->ctl<QTextEdit>("Text25");
  const struct {
    const char* name;
    std::function<QWidget*()> begin;  // the widget that has the key
  } cases[] = {
      {"a title and content typed",
       [&]() -> QWidget* {
         testsupport::click(f.m->ctl<QPushButton>("Command23"));
         personaltest::typeText(title, QStringLiteral("未保存的标题"));
         personaltest::typeText(content, QStringLiteral("未保存的内容"));
         return content;
       }},
      {"a file imported",
       [&]() -> QWidget* {
         testsupport::click(f.m->ctl<QPushButton>("Command23"));
         testsupport::click(f.m->ctl<QPushButton>("Command2"));
         return title;
       }},
      {"a modify begun",
       [&]() -> QWidget* {
         f.clickRow(f.m->listModel().rowOf(QStringLiteral("01000100011001")));
         testsupport::click(f.m->ctl<QPushButton>("Command22"));
         personaltest::typeText(keywords, QStringLiteral("新关键词"));
         return keywords;
       }},
  };
  for (const auto& c : cases) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round + 1));
      QWidget* has = c.begin();
      const QString state = f.m->editstate, t = title->text(), ct = content->toPlainText(), k = keywords->toPlainText();
      ASSERT_FALSE(state.isEmpty());
      QTest::keyClick(has, Qt::Key_Escape);
      QCoreApplication::processEvents();
      ASSERT_TRUE(f.m);
      EXPECT_TRUE(f.m->isVisible()) << "Escape closed the manager";
      EXPECT_EQ(f.m->editstate, state);
      EXPECT_EQ(title->text(), t);
      EXPECT_EQ(content->toPlainText(), ct);
      EXPECT_EQ(keywords->toPlainText(), k);
      testsupport::click(f.m->ctl<QPushButton>("Command25"));
    }
  }
  testsupport::click(f.m->ctl<QPushButton>("Command23"));
  personaltest::typeText(title, QStringLiteral("标题"));
  EXPECT_TRUE(f.m->close()) << "the close box closes it while adding";
  EXPECT_FALSE(f.m->isVisible());
}

// The delete question names the resource; after an add, "删除" acts on no
// row loaded before it.
TEST(Manager, DeleteNamesItsResourceAndNotTheRowBeforeAnAdd) {
  ManagerFixture f;
  QTemporaryDir dir;
  const QString pic = dir.filePath(QStringLiteral("截图.jpg"));
  testsupport::writeFile(pic, "not really a picture");
  for (int round = 0; round < 2; ++round) {
    f.clickRow(f.m->listModel().rowOf(QStringLiteral("02000200011001")));  // 提示音
    ASSERT_EQ(f.m->rowcode, "02000200011001");
    {
      testsupport::MessageRecorder m;
      m.answers.push_back(platform::Answer::Cancel);
      testsupport::click(f.m->ctl<QPushButton>("Command26"));
      ASSERT_EQ(m.messages.size(), 1u);
      EXPECT_TRUE(m.messages[0].text.contains(QStringLiteral("提示音"))) << m.messages[0].text.toStdString();
    }
    testsupport::click(f.m->ctl<QPushButton>("Command23"));
    f.m->chooseFile = [&] { return pic; };
    testsupport::click(f.m->ctl<QPushButton>("Command2"));
    f.m->ctl<QLineEdit>("Text21")->setText(QStringLiteral("截图%1").arg(round));
    f.chooseBig(QStringLiteral("技术文档"));
    f.m->ctl<QTreeWidget>("TreeView1")->setCurrentItem(f.m->ctl<QTreeWidget>("TreeView1")->topLevelItem(0)->child(0));
    f.m->pickByDoubleClick();
    {
      testsupport::MessageRecorder m;
      testsupport::click(f.m->ctl<QPushButton>("Command24"));
      // The file is copied on the worker.
      ASSERT_TRUE(waitFor([&] { return !f.m->converting(); }));
      ASSERT_EQ(m.messages.size(), 1u);
      EXPECT_EQ(m.messages[0].text, QStringLiteral("保存成功!!"));
    }
    testsupport::MessageRecorder m;
    testsupport::click(f.m->ctl<QPushButton>("Command26"));
    ASSERT_EQ(m.messages.size(), 1u) << "no question: nothing is loaded";
    EXPECT_EQ(m.messages[0].text, QStringLiteral("请在表格中选择要删除的数据!!!"));
    EXPECT_TRUE(resourceByCode(*f.s.db, QStringLiteral("02000200011001")).has_value());
  }
}

// A text too long for the content box is refused with a message naming
// the file and saying why; a text within the limit fills the box.
TEST(Manager, ATextTooLongForTheBoxIsRefused) {
  ManagerFixture f;
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray bytes;
    bool refused;
  } cases[] = {
      {"大文件.txt", QByteArray(kMaxContentChars * 4 + 1, 'a'), true},
      {"长文本.txt", QByteArray(kMaxContentChars + 1, 'b'), true},
      {"中文长文本.txt", QByteArray("\xe5\xad\x97").repeated(kMaxContentChars + 1), true},
      {"刚好.txt", QByteArray("line of text\n").repeated(kMaxContentChars / 13), false},
  };
  testsupport::click(f.m->ctl<QPushButton>("Command23"));
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString::fromUtf8(c.name));
    testsupport::writeFile(path, c.bytes);
    f.m->chooseFile = [&] { return path; };
    testsupport::MessageRecorder m;
    testsupport::click(f.m->ctl<QPushButton>("Command2"));
    ASSERT_TRUE(waitFor([&] { return !f.m->converting(); }, personaltest::conversionWaitMs())) << c.name;
    if (c.refused) {
      ASSERT_EQ(m.messages.size(), 1u) << c.name;
      EXPECT_TRUE(m.messages[0].text.contains(QString::fromUtf8(c.name))) << m.messages[0].text.toStdString();
      EXPECT_TRUE(m.messages[0].text.contains(QStringLiteral("太长"))) << m.messages[0].text.toStdString();
      EXPECT_TRUE(f.m->ctl<QTextEdit>("RichTextBox26")->toPlainText().isEmpty()) << c.name;
      EXPECT_EQ(f.m->filemode, "00") << c.name << ": the save will not convert it";
    } else {
      EXPECT_TRUE(m.messages.empty()) << c.name;
      EXPECT_EQ(f.m->filemode, "01");
      EXPECT_EQ(f.m->ctl<QTextEdit>("RichTextBox26")->toPlainText().size(), (kMaxContentChars / 13) * 13);
    }
  }
}

// A file the player cannot play says so in the pane, naming the file; the
// player has its controls.
TEST(Manager, AnUnplayableFileIsSaidInThePlayer) {
  ManagerFixture f;
  for (int round = 0; round < 2; ++round) {
    f.clickRow(f.m->listModel().rowOf(QStringLiteral("02000200011001")));  // 提示音: "RIFF" only
    ASSERT_EQ(f.m->shownViewer(), "player");
    platform::MediaView* v = f.m->ctl<platform::MediaView>("WindowsMediaPlayer1");
    ASSERT_TRUE(waitFor([&] { return v->messageLabel()->isVisible(); })) << "round " << round + 1;
    EXPECT_TRUE(v->messageLabel()->text().contains(QStringLiteral("02000200011001.wav"))) << v->messageLabel()->text().toStdString();
    EXPECT_EQ(testsupport::coverAt(v->playPauseButton()), nullptr);
    EXPECT_EQ(testsupport::coverAt(v->volumeSlider()), nullptr);
    EXPECT_TRUE(v->positionSlider()->isVisible());
    f.clickRow(f.m->listModel().rowOf(QStringLiteral("01000100011001")));
    EXPECT_EQ(f.m->shownViewer(), "web");
  }
}

// What a save cut short left in the personal folder (a private folder of
// the edit, hidden) is removed when the manager starts; nothing else is.
TEST(Manager, StartRemovesTheLeftoversOfASaveCutShort) {
  personaltest::Store s;
  personaltest::fillSample(s);
  const QString stale = s.folder() + QStringLiteral("/.lumtrace-edit-Ab12Cd");
  testsupport::writeFile(stale + QStringLiteral("/说明.doc"), "copy of the import");
  testsupport::writeFile(s.folder() + QStringLiteral("/.lumtrace-edit-note.txt"), "a file, not ours");
  testsupport::writeFile(s.folder() + QStringLiteral("/.hidden/keep"), "someone else's");
  QTemporaryDir outside;
  testsupport::writeFile(outside.filePath(QStringLiteral("keep")), "outside");
  QFile::link(outside.path(), s.folder() + QStringLiteral("/.lumtrace-edit-Zz99Yy"));
  shell::Services services{s.g};
  for (int round = 0; round < 2; ++round) {
    QPointer<frm_zygl> m = new frm_zygl(services, [] {});
    m->show();
    EXPECT_FALSE(QFileInfo::exists(stale)) << "round " << round + 1;
    EXPECT_TRUE(QFileInfo(s.folder() + QStringLiteral("/.lumtrace-edit-note.txt")).isFile());
    EXPECT_TRUE(QFileInfo(s.folder() + QStringLiteral("/.hidden/keep")).isFile());
    EXPECT_TRUE(QFileInfo(outside.filePath(QStringLiteral("keep"))).isFile()) << "a link is not followed";
    EXPECT_TRUE(QFileInfo(s.folder() + QStringLiteral("/技术文档/01000100011001.htm")).isFile());
    delete m.data();
  }
}

// A manager that goes while a document of its import is being read takes
// no late answer, and the next manager reads its import as the first would.
TEST(Manager, ClosedWhileReadingADocument) {
  personaltest::Store s;
  personaltest::fillSample(s);
  shell::Services services{s.g};
  QTemporaryDir dir;
  const QString gate = dir.filePath(QStringLiteral("gate"));
  const QString converter = personaltest::fakeConverter(
      dir, QStringLiteral("while [ ! -e '%1' ]; do sleep 0.05; done; printf '文档的文字' > \"$OUT/$BASE.txt\"").arg(gate));
  const QString doc = dir.filePath(QStringLiteral("说明.rtf"));
  testsupport::writeFile(doc, "{\\rtf1 x}");
  for (bool closedEarly : {true, false}) {
    SCOPED_TRACE(closedEarly ? "closed while reading" : "left to finish");
    QFile::remove(gate);
    QPointer<frm_zygl> m = new frm_zygl(services, [] {});
    m->converterProgram = converter;
    m->chooseFile = [&] { return doc; };
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m.data(), testsupport::waitBudgetMs()));
    testsupport::click(m->ctl<QPushButton>("Command23"));
    testsupport::click(m->ctl<QPushButton>("Command2"));
    ASSERT_TRUE(m->converting());
    EXPECT_EQ(m->ctl<QTextEdit>("RichTextBox26")->toPlainText(), readingNotice());
    if (closedEarly) {
      m->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      ASSERT_TRUE(m.isNull());
      testsupport::writeFile(gate, "go");
      // Whatever the reading would have posted is dropped with the window.
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      continue;
    }
    testsupport::writeFile(gate, "go");
    ASSERT_TRUE(waitFor([&] { return !m->converting(); }, personaltest::conversionWaitMs()));
    EXPECT_EQ(m->ctl<QTextEdit>("RichTextBox26")->toPlainText(), QStringLiteral("文档的文字"));
    delete m.data();
  }
}
