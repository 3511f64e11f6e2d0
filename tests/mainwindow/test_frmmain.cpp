#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "mainwindow/frmmain.h"
#include "platform/geometry.h"
#include "platform/pageview.h"
#include "skinrender/skinrender.h"
#include "support/fixture.h"

namespace {
struct Window {
  testsupport::DataRoot root;
  store::Globals g;
  std::unique_ptr<mainwindow::frmmain> w;
  std::vector<int> switched;
  explicit Window(const std::function<void(testsupport::DataRoot&)>& prepare = {}) {
    if (prepare) prepare(root);
    g = root.globals();
    w = std::make_unique<mainwindow::frmmain>(g);
  }
  bool start() {
    mainwindow::MainHooks h;
    h.subsectionSwitch = [this](int i) {
      switched.push_back(i);
      w->state().activesection = i;
    };
    return w->startup(h);
  }
};
}  // namespace

TEST(Frmmain, StartupEndsOnTheThirdTab) {
  Window win([](testsupport::DataRoot& r) {
    r.builder().writeDataFile("5508974623/801108901036.ini", {"\"第一条\",\"\",\"第三条\""});
    r.builder().writeDataFile("1997258251/779809876576.htm", {"1"});
    r.builder().writeDataFile("5901278992/901131036287.ini", {"\"新版本已发布\""});
  });
  ASSERT_TRUE(win.start());
  const auto& st = win.w->state();
  EXPECT_EQ(st.activetab, "2");
  EXPECT_EQ(st.activesection, 1);
  // The skin opens the first tab's first section, then the third tab its second.
  EXPECT_EQ(win.switched, (std::vector<int>{0, 1}));
  EXPECT_EQ(st.browsermode, "11");
  EXPECT_EQ(st.batchmode, "11");
  EXPECT_EQ(st.formstarted, "ok");
  EXPECT_EQ(st.menuopen, "0");
  EXPECT_TRUE(st.lastmenuindex < 0 || st.lastmenuindex > 5);
  EXPECT_EQ(st.hoverindex, 9);
  EXPECT_EQ(st.historycount, 0);
  EXPECT_EQ(st.historypos, 0);
  EXPECT_EQ(st.linkson, 0);
  EXPECT_EQ(st.sectionstr, "1");
  EXPECT_EQ(st.scrolloff, 1);
  EXPECT_EQ(st.typeaheadflag, "1");
  EXPECT_EQ(st.othernodeflag, "0");
  EXPECT_EQ(st.leftbarwidth, 0);
  EXPECT_EQ(st.notebtnflag, "1");
  EXPECT_TRUE(win.w->ctl<QCheckBox>("option7")->isChecked());
  EXPECT_EQ(st.contentroot, win.root.root() + "/cadrum");
  EXPECT_EQ(st.sourcefold, win.root.root() + "/源码文件夹");
  EXPECT_EQ(st.infolist[0], QStringLiteral("第一条"));
  EXPECT_EQ(st.infolist[1], QString());
  EXPECT_EQ(st.infolist[2], QStringLiteral("第三条"));
  EXPECT_EQ(st.hoverbase, "901");  // the marker on the open section
  EXPECT_EQ(win.w->label1Count(), 9);
  EXPECT_EQ(win.w->control("Label1", 8)->x(), platform::px(11350));
  EXPECT_FALSE(win.w->control("Commandcj1")->isVisibleTo(win.w.get()));
  EXPECT_EQ(win.w->ctl<QLabel>("Label35")->text(), QStringLiteral("新版本已发布"));
  EXPECT_TRUE(win.w->ctl<QLabel>("Label35")->isEnabled());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(win.w->control("Picture16", i)->isVisibleTo(win.w.get()), i == 3 || i == 4);
  EXPECT_TRUE(win.w->WebBrowser1->location().endsWith("5999282828/555.jpg"));
}

TEST(Frmmain, StartupBuildsTheExamplesTree) {
  Window win([](testsupport::DataRoot& r) {
    auto& b = r.builder();
    for (const auto& [code, name] : std::vector<std::pair<QString, QString>>{
             {"10264101", "技术总览"}, {"10264501", "入门实例"}, {"102645010001", "输出与变量"},
             {"1026450100010001", "显示服务器信息"}, {"10264502", "表单实例"}, {"10261107", "从零开始"}})
      b.addRecord(code.startsWith("102641") ? "jszx" : code.startsWith("102645") ? "slzx" : "study", code, name);
  });
  testsupport::MessageRecorder rec;
  mainwindow::MainHooks none;
  ASSERT_TRUE(win.w->startup(none));
  EXPECT_TRUE(rec.messages.empty());
  const auto& st = win.w->state();
  EXPECT_EQ(st.activetab, "2");
  EXPECT_EQ(st.activesection, 1);
  EXPECT_EQ(st.label5, QStringLiteral("实例资源库"));
  EXPECT_EQ(win.w->ctl<QLabel>("Label5")->text(), QStringLiteral("实例资源库"));
  auto* tree = win.w->TreeView1;
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("入门实例"));
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("输出与变量"));
  EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
  EXPECT_FALSE(win.w->control("Image9", 2)->property("pixmap").value<QPixmap>().isNull());
}

TEST(Frmmain, TabClicksSwitchPicturesLabelsAndSection) {
  Window win;
  ASSERT_TRUE(win.start());
  auto* w = win.w.get();
  auto& st = w->state();
  auto lit = [w](int t) { return !w->ctl<QLabel>("Image9", t)->pixmap().isNull(); };
  struct Case {
    int tab;
    int labels;
    int section;
    const char* hoverbase;
    bool plugins;
  } cases[] = {{0, 8, 0, "820", false}, {1, 9, 0, "850", false}, {3, 7, 0, "930", true}, {2, 9, 1, "901", false}};
  for (const auto& c : cases) {
    win.switched.clear();
    w->Image9_Click(c.tab);
    EXPECT_EQ(st.activetab, QString::number(c.tab));
    EXPECT_EQ(win.switched, std::vector<int>{c.section}) << c.tab;
    EXPECT_EQ(w->label1Count(), c.labels) << c.tab;
    EXPECT_EQ(st.hoverindex, 9);
    EXPECT_EQ(st.hoverbase, QString(c.hoverbase)) << c.tab;
    for (int t = 0; t < 4; ++t) EXPECT_EQ(lit(t), t == c.tab) << c.tab << " " << t;
    EXPECT_EQ(w->control("Commandcj1")->isVisibleTo(w), c.plugins);
    if (c.plugins) EXPECT_EQ(w->control("Commandcj1")->geometry(), w->control("Command91")->geometry());
  }
  // The current tab again: nothing is rebuilt or opened.
  win.switched.clear();
  w->Image9_Click(2);
  EXPECT_TRUE(win.switched.empty());
  EXPECT_EQ(w->label1Count(), 9);
  // A hover over another tab lights it until the hover reset.
  w->Image9_MouseMove(1);
  EXPECT_TRUE(lit(1));
  EXPECT_FALSE(lit(2));
  w->unenableall();
  EXPECT_TRUE(lit(2));
  EXPECT_FALSE(lit(1));
  // Hovering a title moves the marker onto it (10 twips left on tab 2).
  w->Label1_MouseMove(4);
  EXPECT_EQ(st.hoverbase, "904");
  EXPECT_EQ(st.hoverredraw, "ok");
  EXPECT_EQ(w->control("Image3")->x(), platform::px(5740 - 10));
  w->Label1_MouseMove(4);
  EXPECT_EQ(st.hoverredraw, "no");
}

TEST(Frmmain, EverySkinFindsAllItsPictures) {
  for (int skin = 0; skin <= 4; ++skin) {
    Window win([skin](testsupport::DataRoot& r) {
      QString error;
      ASSERT_TRUE(skinrender::writeProgramFolder(r.root(), &error)) << error.toStdString();
      r.builder().writeDataFile("5011087635/158758323177.htm", {QString::number(skin)});
    });
    ASSERT_TRUE(win.start());
    EXPECT_EQ(win.w->state().skinindex, skin);
    EXPECT_TRUE(win.w->missingSkinPictures().isEmpty()) << skin << ": "
                                                        << win.w->missingSkinPictures().join(", ").toStdString();
    EXPECT_FALSE(win.w->ctl<QLabel>("Imagebar")->pixmap().isNull());
    EXPECT_FALSE(win.w->ctl<QLabel>("frmmain")->pixmap().isNull());
  }
}

TEST(Frmmain, MissingSkinFolderStillStarts) {
  Window win([](testsupport::DataRoot& r) { r.builder().writeDataFile("5011087635/158758323177.htm", {"3"}); });
  ASSERT_TRUE(win.start());
  EXPECT_EQ(win.w->state().activetab, "2");
  EXPECT_FALSE(win.w->missingSkinPictures().isEmpty());
  // Skin 0's built-in pictures stand in for the missing files.
  EXPECT_FALSE(win.w->ctl<QLabel>("Imagebar")->pixmap().isNull());
}
