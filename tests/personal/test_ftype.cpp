// The category editor: code proposals, saves, deletes and the big-category
// rename on the store; the window driven by clicks (a child added twice in
// a row, the boxes, the tabs' states, a message box that keeps the typed
// name); the way in from the document manager and the ways out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "frame/mainframe.h"
#include "personal/categories.h"
#include "personal/frm_browser.h"
#include "personal/frm_type.h"
#include "personal/frm_zygl.h"
#include "personalfixture.h"
#include "store/guard.h"
#include "support/click.h"
#include "support/fakeshell.h"
#include "support/wait.h"

using namespace personal;
using personaltest::Cat;
using personaltest::Res;
using testsupport::waitFor;

namespace {

// The number of rows of pertype with that code.
int rows(personaltest::Store& s, const QString& code) {
  // Counts the pertype rows whose numall equals the code; the tests compare it before and after a
  // save or delete to show that exactly one row was added or removed, or none. A code with no row
  // gives 0.
  return int(s.db->scalar(QStringLiteral("select count(*) from pertype where numall = ?"), code).toLongLong());
}

// Walks every item of the tree depth-first, collapsed children included, and collects the key
// stored in column 0 under shell::kNodeKeyRole. The const_cast is needed only because
// QTreeWidgetItemIterator takes a non-const tree. The tests compare its size, 11 for the sample
// store, to show no node was added.
QStringList keys(const QTreeWidget* t) {
  QStringList out;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(t)); *it; ++it)
    out << (*it)->data(0, shell::kNodeKeyRole).toString();
  return out;
}

// Same walk as keys, but returns the first item whose key matches, or nullptr when none does. Keys
// are "A" followed by the category or resource code, e.g. "A0100010001", so a nullptr result is
// how a test sees that a node is gone.
QTreeWidgetItem* node(QTreeWidget* t, const QString& key) {
  for (QTreeWidgetItemIterator it(t); *it; ++it)
    if ((*it)->data(0, shell::kNodeKeyRole).toString() == key) return *it;
  return nullptr;
}

// Makes the window active and waits until it is.
void activate(QWidget* w) {
  // activateWindow is only a request, so the window may become active later; waitFor polls until
  // it is. A failed ASSERT here returns from this helper only, and the calling test goes on with
  // the failure recorded.
  w->activateWindow();
  ASSERT_TRUE(waitFor([&] { return w->isActiveWindow(); }));
}

}  // namespace

// Each case builds a fresh sample store, adds its own categories and resources, and asks for a
// child or sibling proposal from the code in from. A refused proposal has an empty code and a
// refusal text; a made one has a code, a level and no refusal.
TEST(CategoryCodes, ProposalsPassOverCodesInUseAndStopAt9999) {
  struct Case {
    const char* why;
    bool child;
    const char* from;
    std::initializer_list<Cat> cats;
    std::initializer_list<Res> res;
    const char* code;     // proposed, "" when refused
    const char* level;
    const char* refusal;  // "" when proposed
  } cases[] = {
      {"the first child of a level-1 category is 0001", true, "03", {{"03", "三"}}, {}, "030001", "2级", ""},
      {"a level-1 category's next child jumps to 0830", true, "01", {}, {}, "010830", "2级", ""},
      {"then 0831", true, "01", {{"010830", "甲"}}, {}, "010831", "2级", ""},
      {"after 0900 the jump finds 0830 taken: the next free code",
       true, "01", {{"010830", "甲"}, {"010831", "乙"}, {"010900", "丙"}}, {}, "010832", "2级", ""},
      {"below level 1 no jump: the greatest child + 1", true, "010001", {}, {}, "0100010003", "3级", ""},
      {"a code a resource holds is passed over", true, "010001",
       {{"0100011000", "千"}}, {{"0100011001", "资源", "技术文档"}}, "0100011002", "3级", ""},
      {"past 9999 is refused, never 0000", true, "010002", {{"0100029999", "满"}}, {}, "", "",
       "本级类别编号已用完（最多到9999）！"},
      {"level 6 gives a child of 26 characters", true, "0100010001000100010001", {
           {"01000100010001", "四"}, {"010001000100010001", "五"}, {"0100010001000100010001", "六"}},
       {}, "01000100010001000100010001", "7级", ""},
      {"level 7 gets no child", true, "01000100010001000100010001", {
           {"01000100010001", "四"}, {"010001000100010001", "五"}, {"0100010001000100010001", "六"},
           {"01000100010001000100010001", "七"}},
       {}, "", "", "类别职能设置到7级！！！"},
      {"no stored category chosen", true, "0100019999", {}, {}, "", "", "请先在左边的类别树中选择一个类别！"},
      {"a level-2 sibling jumps to 0330 after a block ending at 02", false, "010001", {}, {}, "010330", "2级", ""},
      {"a sibling of 0330 alone in its block is 0331", false, "030330", {{"03", "三"}, {"030330", "甲"}}, {}, "030331",
       "2级", ""},
      {"a level-3 sibling follows its block's greatest code", false, "0200020001",
       {{"0200020007", "七"}}, {}, "0200020008", "3级", ""},
      {"a sibling passes over a code a resource holds", false, "0100010002",
       {}, {{"0100010003", "资源", "技术文档"}}, "0100010004", "3级", ""},
      {"a category gone meanwhile: its own code + 1", false, "0300050005", {}, {}, "0300050006", "3级", ""},
      {"no sibling of a level-1 category", false, "01", {}, {}, "", "", "不能添加1级类别！"},
  };
  // A new Store per case, so categories added by one case never move the next case's proposal.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    personaltest::Store s;
    personaltest::fillSample(s);
    s.add(c.cats);
    s.add(c.res);
    const QString from = QString::fromUtf8(c.from);
    // child picks childProposal, otherwise siblingProposal; both start from the code given, stored
    // or not, as the "category gone meanwhile" case shows (0300050005 gives 0300050006).
    const Proposal p = c.child ? childProposal(*s.db, from) : siblingProposal(*s.db, from);
    EXPECT_EQ(p.code, QString::fromUtf8(c.code));
    EXPECT_EQ(p.refusal, QString::fromUtf8(c.refusal));
    // Level and number are checked only for a made proposal. The number is always the last four
    // characters, e.g. "010832" gives "0832", and the proposed code must not be in use either as a
    // category or as a code a resource holds.
    if (!p.code.isEmpty()) {
      EXPECT_EQ(p.level, QString::fromUtf8(c.level));
      EXPECT_EQ(p.number, p.code.right(4));
      EXPECT_FALSE(codeInUse(*s.db, p.code));
    }
  }
}

// Traced cases: "12a" keeps 12, "007" drops the leading zeros to 7, "0" and "abc" give an empty
// box, "-5" keeps its sign, " 3 " is trimmed to 3, and "1.50" loses its trailing zero to 1.5.
TEST(CategoryCodes, OrderBoxKeepsTheLeadingNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"12a", "12"}, {"007", "7"}, {"abc", ""}, {"0", ""}, {"-5", "-5"}, {" 3 ", "3"}, {"", ""}, {"1.50", "1.5"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normaliseOrder(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// One store is shared by all cases, so each refused case must leave the row count unchanged and
// the one accepted case leaves a row that the checks after the loop read back.
TEST(CategorySaves, AddInsertsModifyRenamesAndNamesAreChecked) {
  personaltest::Store s;
  personaltest::fillSample(s);
  // A resource holding 0100011001 makes that code taken although no category has it, which the
  // third case relies on.
  s.add({Res{"0100011001", "大类下的资源", "技术文档"}});
  // Builds the editor's boxes from a code: levelText for the level, the last four characters as
  // the number (0100010003 gives 0003), the whole code, the name, and an order and remark that
  // default to empty.
  const auto boxes = [](const char* code, const char* name, const char* order = "", const char* remark = "") {
    const QString c = QString::fromUtf8(code);
    return CategoryBoxes{levelText(c), c.right(4), c, QString::fromUtf8(name), QString::fromUtf8(order),
                         QString::fromUtf8(remark)};
  };
  struct Case {
    const char* why;
    CategoryBoxes b;
    bool done;
    const char* message;  // its beginning
  } cases[] = {
      {"a name of blanks is empty", boxes("0100010003", "   "), false, "系统不允许【分类名称】为空！"},
      {"a code in use is never renamed by an add", boxes("0100010001", "新名"), false, "分类编号已被使用：0100010001"},
      {"a code a resource holds", boxes("0100011001", "新名"), false, "分类编号已被使用：0100011001"},
      {"a big category of another's name", boxes("010830", " 开发工具 "), false, "已有同名的大类：开发工具"},
      {"a big category whose name cannot name its folder", boxes("010830", "a/b"), false, "大类名称不能用作文件夹名：a/b"},
      {"two sub-categories may share a name", boxes("0100010003", "编辑器", "12", " 备注 "), true, ""},
  };
  // Cases run in table order on the same store; only the last one inserts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const QString code = c.b.code;
    const int before = rows(s, code);
    CategoryOutcome o;
    // A refusal found from the boxes alone is taken first; only when there is none does
    // insertCategory decide against the database, and either way the outcome lands in o.
    if (const QString why = saveRefusal(c.b); !why.isEmpty()) o = {false, why};
    else o = insertCategory(*s.db, c.b, false);
    EXPECT_EQ(o.done, c.done);
    const QString message = QString::fromUtf8(c.message);
    // Only the start of the message is compared, so a message may carry more text after the
    // expected part.
    EXPECT_EQ(o.message.left(message.size()), message);
    if (c.done) {
      EXPECT_TRUE(o.message.isEmpty()) << o.message.toStdString();
    }
    // A refused case leaves the count as it was; an accepted one adds exactly one row for its
    // code.
    EXPECT_EQ(rows(s, code), before + (c.done ? 1 : 0));
    // 0100010001 is a sample category; the refused add under its code must not overwrite its name.
    if (code == QLatin1String("0100010001")) {
      EXPECT_EQ(readCategory(*s.db, code)->name, QStringLiteral("PHP基础")) << "the existing category keeps its name";
    }
  }
  const auto added = readCategory(*s.db, QStringLiteral("0100010003"));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->name, QStringLiteral("编辑器"));
  // The order "12" is stored as typed, the remark " 备注 " comes back trimmed, and the level column
  // holds the 3级 that levelText gave a ten-character code.
  EXPECT_EQ(added->order, "12");
  EXPECT_EQ(added->remark, QStringLiteral("备注"));
  EXPECT_EQ(s.db->scalar(QStringLiteral("select level from pertype where numall = '0100010003'")).toString(),
            QStringLiteral("3级"));

  // A rename of a sub-category: its resources show the new name too.
  ASSERT_TRUE(renameCategory(*s.db, s.g.roots, QStringLiteral("0100010001"), QStringLiteral(" 变量 ")).done);
  // The new name is stored trimmed. The resource 01000100011001, whose code begins with
  // 0100010001, shows the new pertype, while 01000100021001 under 0100010002 keeps its own.
  EXPECT_EQ(readCategory(*s.db, QStringLiteral("0100010001"))->name, QStringLiteral("变量"));
  EXPECT_EQ(resourceByCode(*s.db, QStringLiteral("01000100011001"))->pertype, QStringLiteral("变量"));
  EXPECT_EQ(resourceByCode(*s.db, QStringLiteral("01000100021001"))->pertype, QStringLiteral("PHP函数"));
}

// One store for all cases, in table order: 0200010002 is deleted before the final check shows that
// 0200010001, of the same name, stays.
TEST(CategoryDeletes, RefusedWhileChildrenOrResourcesRemainAndByTheSelectedCode) {
  personaltest::Store s;
  personaltest::fillSample(s);
  // Two categories of one name: the one selected goes, not the smaller code.
  s.add({Cat{"0200010001", "笔记"}, Cat{"0200010002", "笔记"}, Cat{"0100020002", "空"}});
  struct Case {
    const char* why;
    const char* code;
    DeleteCheck check;
    const char* message;
  } cases[] = {
      {"a category with children", "010002", DeleteCheck::HasChildren, "请先删除其子类,再删除该父类"},
      {"a category whose resources remain", "0100010001", DeleteCheck::HasResources,
       "该类别下还有资源,请先删除其资源,再删除该类别"},
      {"a code nobody holds", "0100019999", DeleteCheck::Gone, "没有要删除的数据！"},
      {"the second of two of one name", "0200010002", DeleteCheck::Deletable, ""},
      {"a category without children or resources", "0100020002", DeleteCheck::Deletable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const QString code = QString::fromUtf8(c.code);
    // deleteCheck is asked first and must agree with what deleteCategory then does.
    EXPECT_EQ(deleteCheck(*s.db, code), c.check);
    const int before = rows(s, code);
    const CategoryOutcome o = deleteCategory(*s.db, code);
    // done only for Deletable; the message must match exactly, so a successful delete gives an
    // empty message.
    EXPECT_EQ(o.done, c.check == DeleteCheck::Deletable);
    EXPECT_EQ(o.message, QString::fromUtf8(c.message));
    // A deleted code has no row left; a refused one keeps its count.
    EXPECT_EQ(rows(s, code), c.check == DeleteCheck::Deletable ? 0 : before);
  }
  EXPECT_EQ(rows(s, QStringLiteral("0200010001")), 1) << "the other category of that name stays";
}

// A big category whose folder is a link (to a folder outside, as a copied
// data root may hold): the link is never moved, the rename is refused with
// the damaged data message, and nothing changes; twice in a row.
TEST(CategoryRename, ABigCategoryFolderThatIsALinkIsNeverMoved) {
  personaltest::Store s;
  personaltest::fillSample(s);
  // The temporary folder and its keep.txt stand outside the store; the directory goes away when
  // the test ends.
  QTemporaryDir outside;
  testsupport::writeFile(outside.path() + QStringLiteral("/keep.txt"), "outside");
  const QString folder = s.folder() + QStringLiteral("/技术文档");
  // The real big-category folder is removed and a link put at its path; the ASSERT stops the test
  // if the link cannot be made.
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QFile::link(outside.path(), folder));
  const QString code = QStringLiteral("010001");
  // Two rounds show that a refused rename leaves the store such that the same rename is refused
  // again the same way.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const CategoryOutcome o = renameCategory(*s.db, s.g.roots, code, QStringLiteral("资料"));
    EXPECT_FALSE(o.done);
    // The refusal carries store::damagedMessage, and the checks below show nothing moved: the link
    // is still a link, no 资料 folder exists, the name is unchanged and the outside file keeps its
    // content.
    EXPECT_TRUE(o.message.contains(store::damagedMessage)) << o.message.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(s.folder() + QStringLiteral("/资料")));
    EXPECT_EQ(readCategory(*s.db, code)->name, QStringLiteral("技术文档"));
    EXPECT_EQ(testsupport::readFile(outside.path() + QStringLiteral("/keep.txt")), "outside");
  }
}

// The big category's folder moves with its name, and its resources' jbmc and
// bz follow: the browser's tree of that big category still lists them.
TEST(CategoryRename, ABigCategoryTakesItsFolderAndItsResourcesAlong) {
  personaltest::Store s;
  personaltest::fillSample(s);
  // A file inside a nested .files folder, so the move must carry sub-folders and not only the
  // resource files.
  s.file(QStringLiteral("技术文档/01000100011001.files/p.jpg"), "picture");
  const QString code = QStringLiteral("010001");
  // Fills the browser tree for the big category and keeps keys longer than 12 characters. Keys are
  // "A" plus the code: a big category gives 7 characters, a sub-category 11 and a resource 15, so
  // only resource nodes remain.
  const auto resourcesUnder = [&](const QString& big) {
    QStringList out;
    for (const store::Node& n : fill(*s.db, Filler::TwoLevelOne, big, code).tree.nodes)
      if (n.key.size() > 12) out << n.key;
    return out;
  };
  const QStringList before = resourcesUnder(QStringLiteral("技术文档"));
  // The three resources are 01000100011001, 01000100011002 and 01000100021001, the ones checked
  // after the successful rename.
  ASSERT_EQ(before.size(), 3);

  // Refused without a change: the new folder's name is taken on disk; a row
  // step that fails puts the folder back.
  // The folder without the database file.
  const auto files = [&] {
    // per.mdb is left out so the comparison covers only the folders and resource files a rename
    // could move.
    auto all = testsupport::snapshot(s.folder());
    all.remove(QStringLiteral("per.mdb"));
    return all;
  };
  // Taken before any attempt; each refused attempt must leave the disk equal to it.
  const auto store = files();
  const auto unchanged = [&](const char* why) {
    SCOPED_TRACE(why);
    EXPECT_EQ(readCategory(*s.db, code)->name, QStringLiteral("技术文档"));
    EXPECT_EQ(resourceByCode(*s.db, QStringLiteral("01000100011001"))->bz, QStringLiteral("技术文档/01000100011001.htm"));
    EXPECT_EQ(resourcesUnder(QStringLiteral("技术文档")), before);
  };
  // A folder of the new name made on disk, so the rename finds its target taken.
  QDir().mkpath(s.folder() + QStringLiteral("/资料"));
  CategoryOutcome o = renameCategory(*s.db, s.g.roots, code, QStringLiteral("资料"));
  EXPECT_FALSE(o.done);
  EXPECT_TRUE(o.message.contains(QStringLiteral("资料"))) << o.message.toStdString();
  unchanged("the folder of the new name exists");
  QDir(s.folder() + QStringLiteral("/资料")).removeRecursively();
  // With the blocking folder removed again, the snapshot must equal the starting one: the refused
  // rename moved or created nothing.
  EXPECT_EQ(files(), store);

  // The trigger aborts every update of percode with the text "injected", so the row step fails
  // after the folder step; the rename must move the folder back.
  s.db->exec(QStringLiteral("create trigger fail_rename before update on percode begin select raise(abort, 'injected'); end"));
  o = renameCategory(*s.db, s.g.roots, code, QStringLiteral("资料"));
  EXPECT_FALSE(o.done);
  // The message names the database file and carries the injected error text.
  EXPECT_TRUE(o.message.contains(QStringLiteral("per.mdb"))) << o.message.toStdString();
  EXPECT_TRUE(o.message.contains(QStringLiteral("injected")));
  unchanged("the rows cannot be written");
  EXPECT_EQ(files(), store) << "the folder is back";
  // Dropping the trigger lets the third attempt succeed.
  s.db->exec(QStringLiteral("drop trigger fail_rename"));

  o = renameCategory(*s.db, s.g.roots, code, QStringLiteral("资料"));
  ASSERT_TRUE(o.done) << o.message.toStdString();
  EXPECT_FALSE(QFileInfo::exists(s.folder() + QStringLiteral("/技术文档")));
  EXPECT_TRUE(QFileInfo(s.folder() + QStringLiteral("/资料/01000100011001.files/p.jpg")).isFile());
  // Each resource under the big category now has jbmc set to the new name, a bz starting with the
  // new folder, and a file that exists at that stored path.
  for (const char* x : {"01000100011001", "01000100011002", "01000100021001"}) {
    const auto r = resourceByCode(*s.db, QString::fromUtf8(x));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->jbmc, QStringLiteral("资料"));
    EXPECT_TRUE(r->bz.startsWith(QStringLiteral("资料/")));
    EXPECT_TRUE(QFileInfo(*storedFile(s.g.roots, r->bz)).isFile()) << r->bz.toStdString();
  }
  // Codes do not change with the name, so the new name lists the same resource keys as before.
  EXPECT_EQ(resourcesUnder(QStringLiteral("资料")), before);
  // 02000200011001 lies under another big category; its jbmc must not follow the rename.
  EXPECT_EQ(resourceByCode(*s.db, QStringLiteral("02000200011001"))->jbmc, QStringLiteral("音频视频"))
      << "another big category's resources stay";
}

namespace {

// Member order matters: s is declared first because services is built from s.g, and members are
// constructed in declaration order. e is a QPointer, so it becomes null once the form is
// destroyed, and delete on a null pointer does nothing.
struct EditorFixture {
  personaltest::Store s;
  shell::Services services{s.g};
  EditorLinks links;
  // Counted by the links below; each test reads them to see which way out called which link.
  int browser = 0, manager = 0, picker = 0;
  QPointer<frm_type> e;
  testsupport::FormDriver d;

  EditorFixture() {
    personaltest::fillSample(s);
    // A remark on one category so a test can see the box cleared when another category is clicked.
    s.db->run(QStringLiteral("update pertype set remark = ? where numall = '0100010001'"), QStringLiteral("入门"));
    // Every category with its own number, as the editor stores them.
    s.db->exec(QStringLiteral("update pertype set numtype = substr(numall, -min(4, length(numall))) where numtype = ''"));
    links.openBrowser = [this] { ++browser; };
    links.openManager = [this] { ++manager; };
    links.refreshPicker = [this] { ++picker; };
  }
  ~EditorFixture() { delete e.data(); }
  // A null string, the default, opens normally. Any non-null string, even an empty one, takes the
  // direct-add path: Tag is set to "no" before show and startDirectAdd gets the big category's
  // code.
  void open(const QString& directAddTo = {}) {
    e = new frm_type(services, links);
    d.form = e.data();
    if (!directAddTo.isNull()) {
      e->Tag = QStringLiteral("no");
      e->show();
      e->startDirectAdd(directAddTo);
    } else {
      e->show();
    }
    // Waits for the window to be exposed within the wait budget, then for it to be active, since
    // the direct add is prepared on activation.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e.data(), testsupport::waitBudgetMs()));
    activate(e.data());
  }
  // Scrolls the item into view so its rectangle lies inside the viewport, then clicks its centre
  // with the mouse, so the form's own selection handling runs.
  void clickNode(const QString& key) {
    QTreeWidgetItem* n = node(e->ctl<QTreeWidget>("TreeView1"), key);
    ASSERT_NE(n, nullptr) << key.toStdString();
    e->ctl<QTreeWidget>("TreeView1")->scrollToItem(n);
    testsupport::click(e->ctl<QTreeWidget>("TreeView1")->viewport(), e->ctl<QTreeWidget>("TreeView1")->visualItemRect(n).center());
  }
  // Keystrokes where the test driver can type them (ASCII), else the text.
  void type(const QString& t) {
    // Box 3 is the name box the tests read as boxes().name; it is cleared first so the text
    // replaces the previous name.
    e->ctl<QLineEdit>("Text1", 3)->clear();
    e->ctl<QLineEdit>("Text1", 3)->setFocus();
    bool ascii = true;
    // A single non-ASCII character sends the whole text through setText.
    for (const QChar c : t) ascii = ascii && c.unicode() < 128;
    if (ascii) QTest::keyClicks(e->ctl<QLineEdit>("Text1", 3), t);
    else e->ctl<QLineEdit>("Text1", 3)->setText(t);
  }
  // Switches the tab directly, without a click on the tab bar.
  void tab(int t) { e->ctl<QTabWidget>("SSTab1")->setCurrentIndex(t); }
  // States in the order the buttons are given, to compare with vectors such as add, delete, modify
  // on and save, cancel off.
  std::vector<bool> enabled(std::initializer_list<QPushButton*> bs) const {
    std::vector<bool> out;
    for (QPushButton* b : bs) out.push_back(b->isEnabled());
    return out;
  }
};

}  // namespace

TEST(CategoryEditor, OpensOnTheGreatestNumtypeWithTabOneAndTheWholeTree) {
  EditorFixture f;
  f.open();
  EXPECT_EQ(f.e->windowTitle(), QStringLiteral("个人资源管理---类别设置"));
  EXPECT_EQ(f.e->ctl<QTabWidget>("SSTab1")->currentIndex(), 1);
  EXPECT_EQ(f.e->boxes().code, "02") << "the greatest numtype first";
  EXPECT_EQ(f.e->boxes().level, QStringLiteral("1级"));
  // The sample store's tree has 11 nodes in all.
  EXPECT_EQ(keys(f.e->ctl<QTreeWidget>("TreeView1")).size(), 11);
  int expanded = 0;
  // Counts the leaves plus the expanded items; 11 means every item that has children is expanded.
  for (QTreeWidgetItemIterator it(f.e->ctl<QTreeWidget>("TreeView1")); *it; ++it) expanded += (*it)->childCount() == 0 || (*it)->isExpanded();
  EXPECT_EQ(expanded, 11);
  // Both tabs' rows of add, delete, modify, save and cancel start with the first three on and save
  // and cancel off.
  const auto on = std::vector<bool>{true, true, true, false, false};
  EXPECT_EQ(f.enabled({f.e->ctl<QPushButton>("Comadd"), f.e->ctl<QPushButton>("Comdel"), f.e->ctl<QPushButton>("Comupdate"), f.e->ctl<QPushButton>("Comsave"), f.e->ctl<QPushButton>("Comesc")}), on);
  EXPECT_EQ(f.enabled({f.e->ctl<QPushButton>("CmdAdd"), f.e->ctl<QPushButton>("CmdDelete"), f.e->ctl<QPushButton>("Cmdupdate"), f.e->ctl<QPushButton>("CmdSave"), f.e->ctl<QPushButton>("CmdEsc")}), on);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.e->ctl<QLineEdit>("Text1", i)->isEnabled());

  // An empty column empties its box: no remark left from the category before.
  f.clickNode(QStringLiteral("A0100010001"));
  EXPECT_EQ(f.e->boxes().remark, QStringLiteral("入门"));
  f.clickNode(QStringLiteral("A0100010002"));
  EXPECT_EQ(f.e->boxes().remark, QString());
  EXPECT_EQ(f.e->selectedCode(), "0100010002");
  // The order box keeps only a number.
  QTest::keyClicks(f.e->ctl<QLineEdit>("Text1", 4), "12a");
  EXPECT_EQ(f.e->ctl<QLineEdit>("Text1", 4)->text(), "12");
  f.e->ctl<QLineEdit>("Text1", 4)->setText(QStringLiteral("0"));
  EXPECT_EQ(f.e->ctl<QLineEdit>("Text1", 4)->text(), QString());

  // Enter: the next box, and from the remark box the showing tab's 保存
  // (when it can take the focus; otherwise the focus stays).
  f.d.click("Comupdate");
  f.tab(1);
  f.e->ctl<QLineEdit>("Text1", 3)->setFocus();
  // Enter goes from the name box to the order box, from there to the remark box, and from the
  // remark box to tab 1's 保存.
  QTest::keyClick(f.e->ctl<QLineEdit>("Text1", 3), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.e->ctl<QLineEdit>("Text1", 4));
  QTest::keyClick(f.e->ctl<QLineEdit>("Text1", 4), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.e->ctl<QPlainTextEdit>("Text1", 5));
  QTest::keyClick(f.e->ctl<QPlainTextEdit>("Text1", 5), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.e->ctl<QPushButton>("Comsave"));
  EXPECT_TRUE(f.e->ctl<QPlainTextEdit>("Text1", 5)->toPlainText().isEmpty()) << "Enter adds no line";
  // On tab 0 the modify begun on tab 1 leaves that tab's 保存 disabled, so Enter from the remark box
  // keeps the focus there.
  f.tab(0);
  f.e->ctl<QPlainTextEdit>("Text1", 5)->setFocus();
  QTest::keyClick(f.e->ctl<QPlainTextEdit>("Text1", 5), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.e->ctl<QPlainTextEdit>("Text1", 5)) << "tab 0's 保存 is off";
}

TEST(CategoryEditor, ChildAddedTwiceInARowByClicks) {
  EditorFixture f;
  f.open();
  f.clickNode(QStringLiteral("A010002"));
  for (const char* name : {"调试器", "版本控制"}) {
    SCOPED_TRACE(name);
    // Asked from the database before each click, so the second round expects the code after the
    // first saved one: 0100020002, then 0100020003.
    const QString proposal = childProposal(*f.s.db, QStringLiteral("010002")).code;
    f.d.click("Comadd");
    EXPECT_EQ(f.e->boxes().code, proposal);
    EXPECT_TRUE(f.e->boxes().name.isEmpty());
    EXPECT_EQ(f.enabled({f.e->ctl<QPushButton>("Comadd"), f.e->ctl<QPushButton>("Comdel"), f.e->ctl<QPushButton>("Comupdate"), f.e->ctl<QPushButton>("Comsave"), f.e->ctl<QPushButton>("Comesc")}),
              (std::vector<bool>{false, false, false, true, true}));
    f.type(QString::fromUtf8(name));
    f.d.click("Comsave");
    EXPECT_EQ(readCategory(*f.s.db, proposal)->name, QString::fromUtf8(name));
    EXPECT_NE(node(f.e->ctl<QTreeWidget>("TreeView1"), QStringLiteral("A") + proposal), nullptr);
    EXPECT_EQ(f.enabled({f.e->ctl<QPushButton>("Comadd"), f.e->ctl<QPushButton>("Comdel"), f.e->ctl<QPushButton>("Comupdate"), f.e->ctl<QPushButton>("Comsave"), f.e->ctl<QPushButton>("Comesc")}),
              (std::vector<bool>{true, true, true, false, false}));
    EXPECT_TRUE(f.e->ctl<QLineEdit>("Text1", 4)->isEnabled()) << "the order box can be typed again after a save";
    EXPECT_TRUE(f.e->ctl<QPlainTextEdit>("Text1", 5)->isEnabled());
    EXPECT_EQ(f.e->selectedCode(), proposal);
    // Selects 010002 again so the next add is a child of it and not of the category just saved.
    f.clickNode(QStringLiteral("A010002"));
  }
  EXPECT_EQ(rows(f.s, QStringLiteral("0100020002")), 1);
  EXPECT_EQ(rows(f.s, QStringLiteral("0100020003")), 1);

  // After 取消 an add starts from the selected stored category again, not
  // from the proposal left in the boxes.
  f.d.click("Comadd");
  f.d.click("Comesc");
  // 取消 leaves 0100020004 in the boxes; a new 添加 must propose from the stored 010002, or it would
  // give a child of 0100020004 instead.
  EXPECT_EQ(f.e->boxes().code, "0100020004") << "取消 leaves the proposal in the boxes";
  f.d.click("Comadd");
  EXPECT_EQ(f.e->boxes().code, "0100020004") << "a child of 010002 again, not of the unsaved code";
  f.d.click("Comesc");
  // A sibling add after the cancel: of the stored 010002, in its block.
  f.tab(0);
  // A sibling of 010002 on tab 0 gives 010330, as in the proposal table.
  f.d.click("CmdAdd");
  EXPECT_EQ(f.e->boxes().code, "010330");
  f.d.click("CmdEsc");
}

TEST(CategoryEditor, ModifyRenamesTheSelectedCategoryAndDeleteAsks) {
  EditorFixture f;
  f.open();
  // Tab 1 then tab 0, each with its own name, so the second save's change is visible over the
  // first.
  for (int t : {1, 0}) {
    SCOPED_TRACE(t);
    f.tab(t);
    f.clickNode(QStringLiteral("A0100020001"));
    f.d.click(t == 1 ? "Comupdate" : "Cmdupdate");
    const QString name = t == 1 ? QStringLiteral("编辑软件") : QStringLiteral("编辑工具");
    f.type(name);
    f.d.click(t == 1 ? "Comsave" : "CmdSave");
    EXPECT_EQ(readCategory(*f.s.db, QStringLiteral("0100020001"))->name, name);
    EXPECT_EQ(node(f.e->ctl<QTreeWidget>("TreeView1"), QStringLiteral("A0100020001"))->text(0), name);
    // Exactly one row: a modify updates the category and never inserts.
    EXPECT_EQ(rows(f.s, QStringLiteral("0100020001")), 1);
  }
  // Deletes: refused while children or resources remain, asked otherwise.
  f.s.add({Cat{"0200010001", "空类"}});
  f.e->ctl<QTabWidget>("SSTab1")->setCurrentIndex(1);
  struct Case {
    const char* why;
    const char* key;
    std::vector<platform::Answer> answers;
    const char* message;  // "" none
    bool deleted;
  } cases[] = {
      {"children", "A010002", {}, "请先删除其子类,再删除该父类", false},
      {"resources", "A0100010001", {}, "该类别下还有资源,请先删除其资源,再删除该类别", false},
      {"answered No", "A0200010001", {platform::Answer::No}, "", false},
      {"answered Cancel", "A0200010001", {platform::Answer::Cancel}, "", false},
      {"answered Yes", "A0200010001", {platform::Answer::Yes}, "", true},
  };
  // The tree is refilled after every delete, refused or not.
  f.e->close();
  // The new form reads its tree from the store, so it lists 0200010001.
  f.open();
  // Cases share the form and store; the Yes case comes last, so 0200010001 is still there for the
  // No and Cancel cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    f.clickNode(QString::fromUtf8(c.key));
    testsupport::MessageRecorder m;
    m.answers.assign(c.answers.begin(), c.answers.end());
    f.d.click("Comdel");
    // Every queued answer was used, so the form asked exactly once when answers were given.
    EXPECT_TRUE(m.answers.empty());
    const bool asked = !c.answers.empty();
    // One message when a question was asked or a refusal is expected, none otherwise; the ASSERT
    // keeps the read of the first message within range.
    ASSERT_EQ(m.messages.size(), asked || *c.message ? 1u : 0u);
    EXPECT_EQ(m.messages[0].text, asked ? QStringLiteral("您确实要删除这条数据吗?") : QString::fromUtf8(c.message));
    EXPECT_EQ(node(f.e->ctl<QTreeWidget>("TreeView1"), QString::fromUtf8(c.key)) == nullptr, c.deleted);
    // The key without its leading "A" is the category code.
    EXPECT_EQ(rows(f.s, QString::fromUtf8(c.key).mid(1)), c.deleted ? 0 : 1);
  }
  EXPECT_FALSE(f.e->selectedCode().isEmpty());
  EXPECT_EQ(f.e->boxes().code.trimmed(), f.e->selectedCode()) << "the boxes show a stored category after a deletion";
}

// Direct add from the document manager: tab 1, the big category's child
// prepared by the activation step. A message box over the editor is no
// return from another window: the typed name stays. A return from another
// of the program's windows prepares the child again.
TEST(CategoryEditor, DirectAddKeepsTheTypedNameThroughAMessageBox) {
  EditorFixture f;
  // A direct add under 010002; Tag is "no" and the child is prepared when the form is activated.
  f.open(QStringLiteral("010002"));
  // Prepared by the activation step, so the test waits for the proposal to appear.
  ASSERT_TRUE(waitFor([&] { return f.e->boxes().code == QLatin1String("0100020002"); }));
  EXPECT_EQ(f.e->boxes().code, "0100020002");
  EXPECT_EQ(f.e->boxes().level, QStringLiteral("3级"));
  // Only tab 1's 保存 and 取消 are on, and tab 0's 添加 and 退出 are off as well.
  EXPECT_EQ(f.enabled({f.e->ctl<QPushButton>("Comadd"), f.e->ctl<QPushButton>("Comdel"), f.e->ctl<QPushButton>("Comupdate"), f.e->ctl<QPushButton>("Comsave"), f.e->ctl<QPushButton>("Comesc"), f.e->ctl<QPushButton>("CmdAdd"), f.e->ctl<QPushButton>("CmdExit")}),
            (std::vector<bool>{false, false, false, true, true, false, false}));
  f.type(QStringLiteral("调试器"));
  // Someone takes the proposed code meanwhile: the save is refused with a
  // message, which a real box over the editor stands for here.
  f.s.add({Cat{"0100020002", "别人"}});
  {
    testsupport::MessageRecorder m;
    // The handler records the message, then shows a real dialog over the editor, activates it,
    // closes it and activates the editor again: the same activation changes a real message box
    // would cause.
    platform::setMessageHandler([&](const platform::Message& msg) {
      m.messages.push_back(msg);
      QDialog box(f.e.data());
      box.show();
      activate(&box);
      box.close();
      activate(f.e.data());
      return platform::Answer::Ok;
    });
    f.d.click("Comsave");
    // One message only: the save was refused because 0100020002 is now taken.
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, QStringLiteral("分类编号已被使用：0100020002"));
  }
  EXPECT_EQ(f.e->boxes().name, QStringLiteral("调试器")) << "the message box did not prepare the add again";
  EXPECT_EQ(f.e->boxes().code, "0100020002");
  // The row added meanwhile keeps its name; the refused save wrote nothing.
  EXPECT_EQ(readCategory(*f.s.db, QStringLiteral("0100020002"))->name, QStringLiteral("别人"));

  // Back from another window: the add is prepared again, with a free code.
  QWidget other;
  other.resize(100, 100);
  other.show();
  // Activating another window and then the editor again prepares a new add, whose proposal passes
  // over the now-taken 0100020002.
  activate(&other);
  activate(f.e.data());
  EXPECT_EQ(f.e->boxes().code, "0100020003");
  EXPECT_TRUE(f.e->boxes().name.isEmpty());
  f.type(QStringLiteral("调试器"));
  f.d.click("Comsave");
  EXPECT_EQ(readCategory(*f.s.db, QStringLiteral("0100020003"))->name, QStringLiteral("调试器"));
  // Tab 1's "关闭" refreshes the manager's picker; the others do not.
  f.d.click("Comexit");
  // Tab 1's 关闭 called the refresh link exactly once.
  EXPECT_EQ(f.picker, 1);
}

// A direct add whose big category has no node prepares nothing: its
// "保存" stays off, and a save without an add or a modify begun stores
// nothing (it renamed the category the boxes showed).
TEST(CategoryEditor, ASaveWithNothingBegunStoresNothing) {
  EditorFixture f;
  // QStringLiteral("") is empty but not null, so open takes the direct-add path with no big
  // category.
  f.open(QStringLiteral(""));  // no big category: no node to add under
  EXPECT_EQ(f.e->boxes().code, "02") << "the greatest numtype, shown";
  EXPECT_FALSE(f.e->ctl<QPushButton>("Comsave")->isEnabled());
  // Two rounds: neither the click on the disabled 保存 nor a direct call of save(frm_type::Child)
  // may store the typed name over category 02.
  for (int round = 0; round < 2; ++round) {
    f.type(QStringLiteral("改名"));
    f.d.click("Comsave");
    f.e->save(frm_type::Child);
    EXPECT_EQ(readCategory(*f.s.db, QStringLiteral("02"))->name, QStringLiteral("多媒体")) << "round " << round + 1;
  }
  // Still 11 nodes: no category was added either.
  EXPECT_EQ(keys(f.e->ctl<QTreeWidget>("TreeView1")).size(), 11) << "no category added";
}

TEST(CategoryEditor, WaysOut) {
  struct Case {
    const char* button;
    int tab;
    int browser, manager, picker;
  } cases[] = {
      {"Command1", 1, 1, 0, 0}, {"Command2", 1, 0, 1, 0}, {"Command3", 1, 0, 0, 0},
      {"CmdExit", 0, 0, 0, 0},  {"Comexit", 1, 0, 0, 1},
  };
  // A fresh fixture per case, so each button's counters start at zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    EditorFixture f;
    f.open();
    f.tab(c.tab);
    f.d.click(QString::fromLatin1(c.button));
    // QPointer becomes null only when the form is destroyed, so this waits for the form to be
    // deleted and not merely hidden.
    ASSERT_TRUE(waitFor([&] { return f.e.isNull(); }));
    EXPECT_TRUE(f.e.isNull()) << "the editor closes";
    // Only the link matching the button may have been called: Command1 the browser, Command2 the
    // manager, Comexit the picker, and none for Command3 and CmdExit.
    EXPECT_EQ(f.browser, c.browser);
    EXPECT_EQ(f.manager, c.manager);
    EXPECT_EQ(f.picker, c.picker);
  }
}

// Through the main window: the browser, the manager, its "类别管理" and
// "新增", and the editor's "关闭" refreshing the manager's picker while it
// adds; the resources of a renamed big category stay in the browser.
TEST(CategoryEditor, FromTheManagerAndBackThroughTheMainWindow) {
  personaltest::Store s;
  personaltest::fillSample(s);
  store::Globals g = s.root.globals();
  testsupport::FakeShell shell(g, mainwindow::PanelKind::Personal);
  // Finds a visible top-level window by its object name; a hidden window counts as absent.
  const auto window = [](const char* name) -> QWidget* {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->objectName() == QLatin1String(name) && t->isVisible()) return t;
    return nullptr;
  };
  // The main frame's menu entry 7 must succeed and open the browser.
  ASSERT_TRUE(frame::mainFrame(shell).menuEntry(7));
  auto* browser = qobject_cast<frm_browser*>(window("frm_browser"));
  ASSERT_NE(browser, nullptr);
  testsupport::click(browser->ctl<QPushButton>("Command2"));
  // The manager must be shown and the browser gone before the test goes on.
  ASSERT_TRUE(waitFor([&] { return window("frm_zygl") && !window("frm_browser"); }));
  auto* manager = qobject_cast<frm_zygl*>(window("frm_zygl"));
  ASSERT_NE(manager, nullptr);

  // "类别管理": the editor in management mode; the manager closes.
  testsupport::click(manager->ctl<QPushButton>("Command4"));
  // Command4 opens the editor and the manager closes.
  ASSERT_TRUE(waitFor([&] { return window("frm_type") && !window("frm_zygl"); }));
  auto* editor = qobject_cast<frm_type*>(window("frm_type"));
  ASSERT_NE(editor, nullptr);
  // Opened for management, Tag is "yes", against "no" for the direct add further down.
  EXPECT_EQ(editor->Tag, "yes");
  activate(editor);
  EXPECT_TRUE(editor->ctl<QPushButton>("Comadd")->isEnabled());
  // Rename the big category 技术文档 with its tab 1's 修改.
  testsupport::FormDriver d{editor};
  QTreeWidgetItem* big = node(editor->ctl<QTreeWidget>("TreeView1"), QStringLiteral("A010001"));
  ASSERT_NE(big, nullptr);
  testsupport::click(editor->ctl<QTreeWidget>("TreeView1")->viewport(), editor->ctl<QTreeWidget>("TreeView1")->visualItemRect(big).center());
  d.click("Comupdate");
  editor->ctl<QLineEdit>("Text1", 3)->setText(QStringLiteral("技术手册"));
  d.click("Comsave");
  // The big category 010001 is renamed through the editor's own 修改 and 保存.
  EXPECT_EQ(readCategory(*s.db, QStringLiteral("010001"))->name, QStringLiteral("技术手册"));
  // "浏览资源": the browser, whose tree of the renamed big category lists
  // its resources.
  d.click("Command1");
  // 浏览资源 closes the editor and opens the browser.
  ASSERT_TRUE(waitFor([&] { return window("frm_browser") && !window("frm_type"); }));
  browser = qobject_cast<frm_browser*>(window("frm_browser"));
  ASSERT_NE(browser, nullptr);
  // Picks the renamed big category by its new name, then calls categoryChoice to fill the tree for
  // that choice.
  browser->ctl<QComboBox>("Combo1")->setCurrentIndex(browser->ctl<QComboBox>("Combo1")->findText(QStringLiteral("技术手册")));
  browser->categoryChoice();
  // Resources of both sub-categories stay listed under the new name.
  EXPECT_NE(node(browser->ctl<QTreeWidget>("TreeView1"), QStringLiteral("A01000100011001")), nullptr);
  EXPECT_NE(node(browser->ctl<QTreeWidget>("TreeView1"), QStringLiteral("A01000100021001")), nullptr);

  // "资源管理", "添加", then "新增" under the chosen big category.
  testsupport::click(browser->ctl<QPushButton>("Command2"));
  ASSERT_TRUE(waitFor([&] { return window("frm_zygl") && !window("frm_browser"); }));
  manager = qobject_cast<frm_zygl*>(window("frm_zygl"));
  ASSERT_NE(manager, nullptr);
  activate(manager);
  testsupport::click(manager->ctl<QPushButton>("Command23"));
  manager->ctl<QComboBox>("Combo23")->setCurrentIndex(manager->ctl<QComboBox>("Combo23")->findText(QStringLiteral("开发工具")));
  // The choice in Combo23 is applied by calling combo23click directly before 新增.
  manager->combo23click();
  testsupport::click(manager->ctl<QPushButton>("Command3"));
  ASSERT_TRUE(waitFor([&] { return window("frm_type") != nullptr; }));
  editor = qobject_cast<frm_type*>(window("frm_type"));
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(manager->isVisible()) << "新增 leaves the manager open";
  EXPECT_EQ(editor->Tag, "no");
  // The editor proposes the next free child of 010002, waited for because it is prepared on
  // activation.
  ASSERT_TRUE(waitFor([&] { return editor->boxes().code == QLatin1String("0100020002"); }));
  EXPECT_EQ(editor->boxes().code, "0100020002");
  // The driver is pointed at the new editor; the earlier one closed when the browser opened.
  d.form = editor;
  editor->ctl<QLineEdit>("Text1", 3)->setText(QStringLiteral("调试器"));
  d.click("Comsave");
  d.click("Comexit");
  ASSERT_TRUE(waitFor([&] { return !window("frm_type"); }));
  // After 关闭 the manager's tree lists the category just added, so its picker was refreshed.
  EXPECT_NE(node(manager->ctl<QTreeWidget>("TreeView1"), QStringLiteral("A0100020002")), nullptr) << "the picker lists the new category";
  manager->close();
}
