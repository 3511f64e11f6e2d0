#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include "personal/frm_zygl.h"
#include "personalfixture.h"
#include "support/click.h"

using namespace personal;
using testsupport::click;
using testsupport::waitFor;

namespace {

// The document manager on the sample store, driven by clicks.
struct Window {
  personaltest::Store s;
  shell::Services services{s.g};
  QPointer<frm_zygl> m;
  Window() {
    personaltest::fillSample(s);
    m = new frm_zygl(services, [] {});
    m->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m.data()));
    waitFor([&] { return m->ctl<QComboBox>("Combo23")->count() > 0; }, 2000);
  }
  ~Window() { delete m.data(); }
  void clickCode(const QString& code) {
    const int row = m->listModel().rowOf(code);
    ASSERT_GE(row, 0) << code.toStdString();
    QTableView* g = m->ctl<QTableView>("MSHFlexGrid1");
    click(g->viewport(), g->visualRect(m->listModel().index(row, kColName)).center());
    ASSERT_EQ(m->rowcode, code);
  }
  // A big category chosen from the list, then a category picked.
  void pick(const QString& big, const QString& category) {
    m->ctl<QComboBox>("Combo23")->setCurrentIndex(m->ctl<QComboBox>("Combo23")->findText(big));
    m->combo23click();
    ASSERT_FALSE(m->ctl<QTreeWidget>("TreeView1")->isHidden());
    const auto items = m->ctl<QTreeWidget>("TreeView1")->findItems(category, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    m->ctl<QTreeWidget>("TreeView1")->setCurrentItem(items[0]);
    m->pickByDoubleClick();
    ASSERT_EQ(m->ctl<QLineEdit>("Text1")->text(), category);
  }
  int rowsTitled(const QString& title) {
    return s.db->scalar(QStringLiteral("select count(*) from percode where name = ?"), title).toInt();
  }
  void browsing() {
    EXPECT_TRUE(m->editstate.isEmpty());
    EXPECT_EQ(m->filemode, "00");
    EXPECT_TRUE(m->ctl<QTableView>("MSHFlexGrid1")->isVisible()) << "the list shows";
    EXPECT_TRUE(m->ctl<QTableView>("MSHFlexGrid1")->isEnabled()) << "and is enabled";
    EXPECT_TRUE(m->ctl<QPushButton>("Command23")->isEnabled());
    EXPECT_FALSE(m->ctl<QPushButton>("Command24")->isEnabled());
  }
};

}  // namespace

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
    ASSERT_TRUE(waitFor([&] { return !w.m->converting(); }, personaltest::kConversionWait));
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
    ASSERT_TRUE(waitFor([&] { return !w.m->converting(); }, personaltest::kConversionWait));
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
