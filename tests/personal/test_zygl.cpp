#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "personal/frm_zygl.h"
#include "personalfixture.h"
#include "platform/pageview.h"
#include "support/click.h"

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
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m.data()));
    waitFor([&] { return m->Combo23->count() > 0; }, 2000);
  }
  ~ManagerFixture() { delete m.data(); }
  QString cell(int row, int col) const { return m->model->index(row, col).data().toString(); }
  void clickRow(int row) {
    QTableView* g = m->MSHFlexGrid1;
    testsupport::click(g->viewport(), g->visualRect(m->model->index(row, kColName)).center());
  }
  void chooseBig(const QString& name) {
    m->Combo23->setCurrentIndex(m->Combo23->findText(name));
    m->combo23click();
  }
};

}  // namespace

TEST(Manager, GridListsLoadsTheClickedRowAndKeepsItsWidths) {
  ManagerFixture f;
  EXPECT_EQ(f.m->windowTitle(), QStringLiteral("个人资源管理---资源管理"));
  ASSERT_EQ(f.m->model->rowCount(), 5) << "codes of 8 characters or fewer are not listed";
  EXPECT_EQ(f.cell(0, kColName), QStringLiteral("PHP 变量入门")) << "by attention";
  auto visible = [&] {
    std::vector<int> out;
    for (int c = 0; c < f.m->model->columnCount(); ++c)
      if (!f.m->MSHFlexGrid1->isColumnHidden(c)) out.push_back(c);
    return out;
  };
  const std::vector<int> shown = {kColName, kColType, kColNumber, kColBig};
  EXPECT_EQ(visible(), shown);
  // The header: the list again, nothing loaded.
  f.m->MSHFlexGrid1->horizontalHeader()->sectionClicked(kColName);
  EXPECT_TRUE(f.m->rowcode.isEmpty());
  EXPECT_FALSE(f.m->Command22->isEnabled() && !f.m->rowcode.isEmpty());

  f.clickRow(4);  // 提示音, kind 3, attention 5
  EXPECT_EQ(f.m->rowcode, "02000200011001");
  EXPECT_EQ(f.m->Text21->text(), QStringLiteral("提示音"));
  EXPECT_EQ(f.m->Text1->text(), QStringLiteral("声音"));
  EXPECT_EQ(f.m->Combo24->currentText(), "*");
  EXPECT_EQ(f.m->attention, 5);
  EXPECT_EQ(f.m->rowcategory, QStringLiteral("声音"));
  EXPECT_EQ(f.m->RichTextBox26->toPlainText(), QStringLiteral("声音")) << "the clicked row's text, read for it alone";
  EXPECT_EQ(f.m->shownViewer(), "player");
  f.clickRow(0);
  EXPECT_EQ(f.m->shownViewer(), "web");
  f.clickRow(3);
  EXPECT_EQ(f.m->shownViewer(), "rich") << "a pdf: its path";
  EXPECT_TRUE(f.m->RichTextBox26->toPlainText().endsWith(QStringLiteral("02000200021001.pdf")));

  // Clearing the follow box lists every resource (the short code first);
  // a click then loads the row clicked, not the row of that number in the
  // reloaded list.
  testsupport::click(f.m->Check1);
  testsupport::click(f.m->Check1);
  ASSERT_EQ(f.m->model->rowCount(), 6);
  EXPECT_EQ(visible(), shown) << "the widths stay through a reload";
  const QString clicked = f.cell(1, kColCode);
  f.clickRow(1);
  EXPECT_EQ(f.m->rowcode, clicked);
  EXPECT_EQ(f.m->model->rowCount(), 5);
  EXPECT_EQ(f.cell(f.m->MSHFlexGrid1->currentIndex().row(), kColCode), clicked);
  testsupport::click(f.m->Command1);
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
    EXPECT_EQ(f.m->Combo23->count(), 4) << "each big category once, activation " << i + 1;
    EXPECT_EQ(f.m->Combo29->count(), 4);
    EXPECT_EQ(f.m->Combo29->itemText(f.m->Combo23->findText(QStringLiteral("开发工具"))), "010002");
    EXPECT_TRUE(f.m->rowcategory.isEmpty());
  }
  // A window of its own (a dialog over it) coming and going is no return
  // from another window: the activation step does not run.
  f.m->activateWindow();
  waitFor([&] { return f.m->isActiveWindow(); }, 2000);
  f.m->rowcategory = QStringLiteral("x");
  {
    QDialog own(f.m.data());
    own.show();
    own.activateWindow();
    waitFor([&] { return own.isActiveWindow(); }, 2000);
  }
  f.m->activateWindow();
  waitFor([&] { return f.m->isActiveWindow(); }, 2000);
  EXPECT_EQ(f.m->rowcategory, "x");
  // A return from another of the program's windows runs it.
  QWidget other;
  other.show();
  other.activateWindow();
  waitFor([&] { return other.isActiveWindow(); }, 2000);
  f.m->activateWindow();
  waitFor([&] { return f.m->isActiveWindow(); }, 2000);
  EXPECT_TRUE(f.m->rowcategory.isEmpty());
  EXPECT_EQ(f.m->Combo23->count(), 4);
}

TEST(Manager, PickerByBigCategory) {
  ManagerFixture f;
  testsupport::click(f.m->Command23);  // 添加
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
    f.m->Text1->clear();
    f.m->pickedcode.clear();
    f.chooseBig(QString::fromUtf8(c.big));
    EXPECT_EQ(!f.m->TreeView1->isHidden(), c.shown) << c.big;
    int n = 0;
    for (QTreeWidgetItemIterator it(f.m->TreeView1); *it; ++it) ++n;
    EXPECT_EQ(n, c.nodes) << c.big;
    EXPECT_EQ(QFileInfo(f.s.folder() + u'/' + QString::fromUtf8(c.big)).isDir(), c.shown) << c.big << ": its folder";
    testsupport::MessageRecorder m;
    QTest::keyClick(f.m->Combo23, Qt::Key_Return);
    EXPECT_EQ(f.m->Text1->text(), QString::fromUtf8(c.afterEnter)) << c.big;
    EXPECT_EQ(f.m->pickedcode, QString::fromUtf8(c.picked)) << c.big << ": Enter sets the code with the name";
    EXPECT_EQ(!m.messages.empty(), c.message) << c.big;
  }
  // Choosing the same big category again: no error.
  f.chooseBig(QStringLiteral("技术文档"));
  QTreeWidgetItem* root = f.m->TreeView1->topLevelItem(0);
  {
    testsupport::MessageRecorder m;
    f.m->TreeView1->setCurrentItem(root);
    f.m->pickByDoubleClick();
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, QStringLiteral("请选择下级分类！！"));
    EXPECT_FALSE(f.m->TreeView1->isHidden()) << "the picker stays";
  }
  f.m->TreeView1->setCurrentItem(root->child(1));
  f.m->pickByDoubleClick();
  EXPECT_EQ(f.m->Text1->text(), QStringLiteral("PHP函数"));
  EXPECT_EQ(f.m->pickedcode, "0100010002");
  EXPECT_TRUE(f.m->TreeView1->isHidden());
  // A key on the root picks its first child.
  f.chooseBig(QStringLiteral("技术文档"));
  f.m->TreeView1->setCurrentItem(f.m->TreeView1->topLevelItem(0));
  QTest::keyClick(f.m->TreeView1, Qt::Key_Down);
  EXPECT_EQ(f.m->pickedcode, "0100010001");
  EXPECT_TRUE(f.m->TreeView1->isHidden());
  // Leaving an empty big-category box: the message and the default; a
  // pop-up taking the focus is no leaving.
  f.m->Combo23->setEditText(QString());
  {
    testsupport::MessageRecorder m;
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(f.m->Combo23, &popup);
    EXPECT_TRUE(m.messages.empty());
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f.m->Combo23, &tab);
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, QStringLiteral("必须添加类别信息"));
  }
  EXPECT_EQ(f.m->Combo23->currentText(), QStringLiteral("技术文档"));
}

TEST(Manager, ImportByClassAndCancel) {
  ManagerFixture f;
  QTemporaryDir dir;
  auto file = [&](const char* name, const QByteArray& bytes) {
    const QString p = dir.filePath(QString::fromUtf8(name));
    testsupport::writeFile(p, bytes);
    return p;
  };
  testsupport::click(f.m->Command23);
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
    testsupport::click(f.m->Command2);
    waitFor([&] { return !f.m->converting(); }, 20000);
    EXPECT_EQ(f.m->filemode, QString::fromLatin1(c.filemode)) << c.title;
    EXPECT_EQ(f.m->shownViewer(), QString::fromLatin1(c.viewer)) << c.title;
    EXPECT_EQ(!f.m->Command7->isHidden(), c.preview) << c.title;
    EXPECT_EQ(f.m->Text21->text(), QString::fromUtf8(c.title)) << c.title;
    EXPECT_EQ(f.m->importpath, c.path);
    if (f.m->filemode == QLatin1String("01")) {
      EXPECT_EQ(f.m->RichTextBox26->toPlainText(), QStringLiteral("文本文件的内容")) << "a text file is read by our own code";
    }
  }
  // The dialog cancelled: the mode goes back, nothing else changes.
  f.m->chooseFile = [] { return QString(); };
  testsupport::click(f.m->Command2);
  EXPECT_EQ(f.m->filemode, "00");
  EXPECT_EQ(f.m->Text21->text(), QStringLiteral("REPORT"));
  // A document that cannot be read: said, and the save will not convert it.
  {
    testsupport::MessageRecorder m;
    const QString bad = file("坏的.doc", "not a word document");
    f.m->chooseFile = [&] { return bad; };
    testsupport::click(f.m->Command2);
    waitFor([&] { return !f.m->converting(); }, 20000);
    EXPECT_EQ(f.m->filemode, "00");
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_TRUE(m.messages[0].text.contains(QStringLiteral("坏的.doc")));
  }
  // 试播 of a video plays it.
  f.m->chooseFile = [&] { return cases[2].path; };
  testsupport::click(f.m->Command2);
  testsupport::click(f.m->Command7);
  EXPECT_EQ(f.m->shownViewer(), "player");
  // 取消: back to browsing.
  testsupport::click(f.m->Command25);
  EXPECT_TRUE(f.m->editstate.isEmpty());
  EXPECT_EQ(f.m->filemode, "00");
  EXPECT_TRUE(f.m->Command23->isEnabled());
  EXPECT_FALSE(f.m->Command2->isEnabled());
  EXPECT_FALSE(f.m->Command25->isEnabled());
  EXPECT_TRUE(f.m->MSHFlexGrid1->isEnabled());
  EXPECT_TRUE(f.m->Command7->isHidden());
  // While modifying ("修改" disabled) the import is refused.
  f.m->Command22->setEnabled(false);
  testsupport::MessageRecorder m;
  testsupport::click(f.m->Command23);
  f.m->Command22->setEnabled(false);
  testsupport::click(f.m->Command2);
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_TRUE(m.messages[0].text.startsWith(QStringLiteral("内容修改不了")));
}
