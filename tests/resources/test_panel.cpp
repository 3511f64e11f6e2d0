// The resources panel in the window: callexecode over the program database,
// the content-pane toolbar (video, source, the code view given back, the
// test and story trees), and the picture library's pages, single view and
// download.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>
#include <QTest>
#include <functional>
#include <optional>

#include "display/panel.h"
#include "navigation/service.h"
#include "platform/launcher.h"
#include "platform/mediaview.h"
#include "resources/toolbar.h"
#include "skinrender/skinrender.h"
#include "store/globals.h"
#include "windowfixture.h"
#include "support/wait.h"

using namespace restest;

namespace {

bool said(const testsupport::MessageRecorder& m, const QString& text) {
  for (const auto& msg : m.messages)
    if (msg.text.contains(text)) return true;
  return false;
}

void programRows(databuilder::DataRootBuilder& b) {
  auto db = b.openData("7573241925/tvcd.mdb");
  db->run("insert into fzcd (xxbh, name, bz) values (?, ?, ?)", "979100010001", "词典", "tools/missing.sh");
  db->run("insert into fzcd (xxbh, name, bz) values (?, ?, ?)", "979100010002", "越界", "../../outside.sh");
  db->run("insert into rescode (xxbh, name, bz) values (?, ?, ?)", "852000010002", "页面", "doc/a.htm");
  db->run("insert into rescode (xxbh, name, bz) values (?, ?, ?)", "852000010003", "文件夹", "kit");
}

TEST(Execode, ProgramsPagesAndRowsThatAreNotThere) {
  testsupport::MessageRecorder m;
  Window w(programRows);
  // A program that is not there: "文件不存在!!" once.
  w.panel->programs().callexecode("979100010001", "f");
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_TRUE(m.messages[0].text.startsWith("文件不存在!!"));
  // A resource ending in 2: its page, from the program folder's data folder.
  w.panel->programs().callexecode("852000010002", "y");
  EXPECT_EQ(w.navigated().value(w.navigated().size() - 1), w.root.path("cadrum/3235162897/doc/a.htm"));
  // A folder that is not there is said; a row that is not there does nothing.
  m.messages.clear();
  const int pages = w.navigated().size();
  w.panel->programs().callexecode("852000010003", "y");
  EXPECT_TRUE(said(m, "文件不存在!!"));
  m.messages.clear();
  w.panel->programs().callexecode("979100019999", "f");
  w.panel->programs().callexecode("123400010001", "f");
  EXPECT_TRUE(m.messages.empty());
  EXPECT_EQ(w.navigated().size(), pages);
  // A bz that leads out of the data folder starts nothing.
  w.panel->programs().callexecode("979100010002", "f");
  EXPECT_TRUE(said(m, "数据被破坏"));
  EXPECT_EQ(w.panel->programs().launcher().isRunning("outside.sh"), false);
}

// The record opener's branch for an update-section program key (one that
// begins m901110118801), reached by a click on a node carrying it: one of
// this system starts and nothing is said; another system's (the data's
// ".exe" files) is said, naming it, and the placeholder shows; one that is
// not there shows the placeholder. Each clicked twice. No control of the
// program puts such a key in a tree (the update section has no table and no
// sub-section, and the data builder writes only its files; a search hit
// would need a record table row under that code), so the test fills the
// tree itself.
TEST(UpdateOpener, ProgramBranchStartsOursNamesAForeignOneAndShowsThePlaceholderForAMissingOne) {
  testsupport::MessageRecorder m;
  Window w;
  const QString folder = w.root.path("cadrum/5017921135/");
  const QString runs = folder + "9011101188010001.exe", foreign = folder + "9011101188010002.exe";
  testsupport::writeFile(runs, "#!/bin/sh\nexit 0\n");
  QFile::setPermissions(runs, QFile::permissions(runs) | QFile::ExeOwner);
  testsupport::writeFile(foreign, QByteArray("MZ\x90\0\x03\0\0\0", 8));
  const QString placeholder = w.data("5999282828/001.jpg");
  w.shell->service<navigation::Sections>()->treeFromNodes({{"m901110118801", "升级工具", 1, -1},
                                                           {"m9011101188010001", "能运行的", 1, 0},
                                                           {"m9011101188010002", "别的系统的", 1, 0},
                                                           {"m9011101188010003", "没有的", 1, 0}},
                                                          true, -1);
  w.showWindow();
  struct Case {
    const char* name;
    QString key;
    QString said;  // "" nothing
    bool placeholder;
  } cases[] = {
      {"a program of this system", "m9011101188010001", "", false},
      {"another system's program", "m9011101188010002", platform::cannotRunMessage + '\n' + foreign, true},
      {"a program that is not there", "m9011101188010003", "", true},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(round));
      m.messages.clear();
      w.navigated().clear();
      w.clickNode(c.key);
      EXPECT_EQ(w.navigated(), c.placeholder ? QStringList{placeholder} : QStringList{});
      if (c.said.isEmpty()) {
        EXPECT_TRUE(m.messages.empty()) << m.messages[0].text.toStdString();
      } else {
        ASSERT_EQ(m.messages.size(), 1u);
        EXPECT_EQ(m.messages[0].text, c.said);
      }
    }
  }
}

TEST(TreeDoubleClick, ActsOnlyWhileAutomaticRunningIsOn) {
  // With search, whose hit-count line the double-click closes.
  Window w([](databuilder::DataRootBuilder& b) { b.addRecord("jszx", "10264101", "页"); },
           Window::kPanels | mainwindow::PanelKind::Search);
  auto* sections = w.shell->service<navigation::Sections>();
  sections->treeFromNodes({{"a10264101", "组", 1, -1}, {"m102641010001", "页", 1, 0}}, false, 0);
  w.c("Frame13")->show();
  // Automatic reading off: nothing at all, not even the hit-count line.
  w.panel->programs().TreeView1_DblClick();
  EXPECT_TRUE(w.shown("Frame13"));
  EXPECT_FALSE(w.tree()->topLevelItem(0)->isExpanded());
  // Automatic reading stepping through the tree (started by its run
  // button): a group opens, the related-link labels go.
  w.shell->panels().display->reading().reader().Command91_Click();
  ASSERT_TRUE(w.shell->service<display::AutoReading>()->advancing());
  w.st().linkson = 1;
  w.panel->programs().TreeView1_DblClick();
  EXPECT_FALSE(w.shown("Frame13"));
  EXPECT_TRUE(w.tree()->topLevelItem(0)->isExpanded());
  EXPECT_EQ(w.st().linkson, 0);
}

// The tree's double-click as the user makes it, at the node's place, while
// automatic reading (started by its run button) steps through the tree: the
// tool or resource of the node it made current opens. Each twice in a row.
TEST(TreeDoubleClick, OpensTheToolOrResourceOfTheNodeReadingReached) {
  testsupport::MessageRecorder m;
  Window w(programRows);
  auto* sections = w.shell->service<navigation::Sections>();
  sections->treeFromNodes({{"a97910001", "工具", 1, -1},
                           {"f979100010001", "词典", 1, 0},
                           {"y852000010002", "页面", 1, 0}},
                          true, 0);
  w.showWindow();
  w.click("Command91");
  ASSERT_TRUE(w.shell->service<display::AutoReading>()->advancing());
  struct Case {
    const char* name;
    QString key;
    QString page;  // the page it shows, "" none
    QString said;  // what is said, "" nothing
  } cases[] = {
      {"a program that is not there", "f979100010001", "", "文件不存在!!"},
      {"a resource's page", "y852000010002", w.root.path("cadrum/3235162897/doc/a.htm"), ""},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(round));
      m.messages.clear();
      w.navigated().clear();
      w.select(c.key);
      QTreeWidgetItem* item = w.node(c.key);
      ASSERT_TRUE(item);
      const QPoint at = w.tree()->visualItemRect(item).center();
      ASSERT_EQ(testsupport::coverAt(w.tree()->viewport(), at), nullptr);
      QTest::mouseDClick(w.tree()->viewport(), Qt::LeftButton, {}, at);
      EXPECT_EQ(w.navigated(), c.page.isEmpty() ? QStringList{} : QStringList{c.page});
      if (c.said.isEmpty()) {
        EXPECT_TRUE(m.messages.empty());
      } else {
        ASSERT_EQ(m.messages.size(), 1u);
        EXPECT_TRUE(m.messages[0].text.startsWith(c.said)) << m.messages[0].text.toStdString();
      }
    }
  }
}

TEST(Toolbar, VideoAndSourceButtons) {
  testsupport::MessageRecorder m;
  Window w;
  w.showWindow();
  const QString code = "1026710101";
  const QString copy = w.data("8765653231/" + code + ".hta");
  testsupport::writeFile(copy, "not really a video");
  // A record opened with these links: the toolbar keeps their codes.
  const auto recordLinks = [&](const QString& source, const QString& video) {
    display::OpenedRecord r;
    r.code = "1026410101";
    r.found = true;
    r.source = source;
    r.video = video;
    Q_EMIT w.shell->service<display::Records>()->recordOpened(r);
  };
  recordLinks("", code);
  w.click("Picture16", 2);
  platform::MediaView* video = w.shell->panels().display->overlays().mediaView();
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->file(), copy);
  // Twice in a row, and a copy that is not there is said.
  QFile::remove(copy);
  m.messages.clear();
  w.click("Picture16", 2);
  EXPECT_TRUE(said(m, "文件不存在!!"));
  // A code that is no record code reaches no path.
  m.messages.clear();
  recordLinks("", "../../x");
  w.click("Picture16", 2);
  EXPECT_TRUE(said(m, "文件不存在!!"));
  // An empty source code does nothing.
  m.messages.clear();
  recordLinks("", "");
  w.panel->toolbar().showButton(1, true);
  w.click("Picture16", 1);
  EXPECT_TRUE(m.messages.empty());
}

// The desktop's opener replaced for one test by a script of our own at the
// front of PATH: it records the folder it was given, then answers `exitCode`.
struct FakeOpener {
  QTemporaryDir dir;
  QByteArray oldPath = qgetenv("PATH");
  QString log() const { return dir.path() + "/opened.txt"; }
  QString ended() const { return dir.path() + "/ended"; }
  void answer(int exitCode) {
    testsupport::writeFile(dir.path() + "/xdg-open",
                           QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nsleep 0.2\ntouch '%2'\nexit %3\n")
                               .arg(log(), ended())
                               .arg(exitCode)
                               .toUtf8());
    QFile::setPermissions(dir.path() + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  FakeOpener() { qputenv("PATH", QFile::encodeName(dir.path()) + ":" + oldPath); }
  ~FakeOpener() { qputenv("PATH", oldPath); }
  QStringList opened() const { return QString::fromUtf8(testsupport::readFile(log())).split('\n', Qt::SkipEmptyParts); }
};

// The source button and a folder resource say what is missing: the folder,
// or (the folder there) a program of the desktop that opens folders, once
// the opener has answered that it found none (it starts, then fails). An
// opener that succeeds is told the folder and nothing is said. Each case is
// clicked twice.
TEST(Toolbar, AFolderThatCannotBeOpenedSaysWhatIsMissing) {
  testsupport::MessageRecorder m;
  FakeOpener opener;
  Window w(programRows);
  w.showWindow();
  const QString code = "1026450100010001";
  const QString folder = w.data("8765653355/" + code);
  const QString kit = w.root.path("cadrum/3235162897/kit");
  QDir().mkpath(kit);
  struct Case {
    const char* name;
    int openerAnswers;
    std::function<void()> act;
    QString said;        // "" nothing
    QString opened;      // the folder the opener was given ("" none)
  };
  const auto source = [&] { w.click("Picture16", 1); };
  const std::vector<Case> cases = {
      {"the source folder there, no program opens it", 1, [&] { QDir().mkpath(folder); source(); },
       platform::noFolderProgramMessage + '\n' + folder, folder},
      {"the source folder there and opened", 0, source, "", folder},
      {"the source folder not there", 0, [&] { QDir(folder).removeRecursively(); source(); },
       platform::fileMissingMessage + '\n' + folder, ""},
      {"a folder resource there, no program opens it", 3, [&] { w.panel->programs().callexecode("852000010003", "y"); },
       platform::noFolderProgramMessage + '\n' + kit, kit},
  };
  // A record opened with this source link: its button shows.
  display::OpenedRecord record;
  record.code = "1026450100010001";
  record.found = true;
  record.source = code;
  Q_EMIT w.shell->service<display::Records>()->recordOpened(record);
  for (const Case& c : cases) {
    opener.answer(c.openerAnswers);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(round));
      m.messages.clear();
      QFile::remove(opener.log());
      QFile::remove(opener.ended());
      c.act();
      if (!c.opened.isEmpty()) {
        ASSERT_TRUE(testsupport::waitFor([&] { return !opener.opened().isEmpty(); }));
        EXPECT_EQ(opener.opened(), QStringList{c.opened});
      }
      if (c.said.isEmpty()) {
        // Its answer has come once it has ended and the loop has run.
        ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo::exists(opener.ended()); }));
        QTest::qWait(300);
        EXPECT_TRUE(m.messages.empty()) << m.messages[0].text.toStdString();
        continue;
      }
      ASSERT_TRUE(testsupport::waitFor([&] { return !m.messages.empty(); }));
      QTest::qWait(50);
      ASSERT_EQ(m.messages.size(), 1u);
      EXPECT_EQ(m.messages[0].text, c.said);
    }
  }
}

TEST(Toolbar, EveryClickTidiesUpAndGivesThePageBack) {
  testsupport::MessageRecorder m;
  Window w;
  w.showWindow();
  // The code view over the page, the bars shown, a quiz caption.
  w.c("Text15")->show();
  w.c("WebBrowser1")->hide();
  display::Overlays& overlays = w.shell->panels().display->overlays();
  overlays.codeToggle();  // the code asked for: the toggle's next click shows the page
  w.c("Picture18")->show();
  w.c("Picture19")->show();
  w.shell->setText("Command50", "下一题");
  w.panel->toolbar().showButton(5, true);
  w.click("Picture16", 5);  // the download, with no picture shown
  EXPECT_TRUE(said(m, "非图片格式,不能下载!!"));
  EXPECT_FALSE(w.shown("Text15"));
  EXPECT_TRUE(w.shown("WebBrowser1"));  // was left blank
  EXPECT_FALSE(overlays.codeAsked());
  EXPECT_FALSE(w.shown("Picture18"));
  EXPECT_FALSE(w.shown("Picture19"));
  EXPECT_EQ(w.text("Command50"), "下一页");
}

void treeRows(databuilder::DataRootBuilder& b) {
  for (const auto& [code, name] : std::vector<std::pair<QString, QString>>{
           {"703100010001", "测验甲"}, {"70310001", "基础"}, {"7031000100", "十位"}, {"70310021", "综合"}, {"703100210001", "测验乙"}})
    b.addRecord("test", code, name);
  // Stored order: the second level-2 row stands under the root read before it.
  for (const auto& [code, name] : std::vector<std::pair<QString, QString>>{
           {"10131183", "人生"}, {"101311830001", "开始"}, {"10131184", "另一组"}, {"101311830002", "成长"}, {"1013118300020001", "一夜"}})
    b.addRecord("lzgs", code, name);
}

TEST(Toolbar, TheTestAndStoryTrees) {
  Window w(treeRows);
  w.showWindow();
  for (int round = 0; round < 2; ++round) {
    w.click("Picture16", 3);
    EXPECT_EQ(w.st().label5, "能力测试");
    EXPECT_EQ(w.treeLines(), (QStringList{"a70310001 基础", "  a703100010001 测验甲", "a70310021 综合", "  a703100210001 测验乙"}));
    EXPECT_TRUE(w.shown("Picture19"));
    for (int i = 0; i <= 3; ++i) EXPECT_FALSE(w.shown("Picture16", i)) << i;
    EXPECT_TRUE(w.navigated().last().endsWith("5999282828/001.jpg"));
    w.click("Picture16", 4);
    EXPECT_EQ(w.st().label5, "编程人生");
    EXPECT_EQ(w.treeLines(), (QStringList{"a10131183 人生", "  a101311830001 开始", "a10131184 另一组", "  a101311830002 成长",
                                          "    a1013118300020001 一夜"}));
    EXPECT_TRUE(w.shown("Picture16", 3));
    EXPECT_TRUE(w.shown("TreeView1"));
    EXPECT_FALSE(w.shown("Picture19"));
  }
}

// ---- The picture library

const QString kGroup17 = "220131110009", kGroup3 = "220131110008";

void pictureGroups(databuilder::DataRootBuilder& b) {
  b.addRecord("jmzx", "22013111", "后台");
  b.addRecord("jmzx", kGroup3, "三张");
  for (int i = 1; i <= 3; ++i) addPicture(b, kGroup3 + QStringLiteral("%1").arg(i, 4, 10, QChar('0')), 100 + i);
  b.addRecord("jmzx", kGroup17, "十七张");
  for (int i = 1; i <= 17; ++i) addPicture(b, kGroup17 + QStringLiteral("%1").arg(i, 4, 10, QChar('0')), i);
}

struct Library : Window {
  Library() : Window(pictureGroups) {
    st().label5 = "界面资源库";
    st().tableref2 = store::contentTableRef(g, "jmzx");
    std::vector<navigation::TreeNode> nodes = {{"a22013111", "后台", 1, -1}};
    for (const auto& [group, n] : {std::pair{kGroup3, 3}, std::pair{kGroup17, 17}}) {
      const int at = int(nodes.size());
      nodes.push_back({"a" + group, group, 1, 0});
      for (int i = 1; i <= n; ++i) nodes.push_back({"a" + group + QStringLiteral("%1").arg(i, 4, 10, QChar('0')), "图", 1, at});
    }
    shell->service<navigation::Sections>()->treeFromNodes(nodes, true, -1);
    showWindow();
  }
  // The group clicked in the tree, as the user does.
  void enterGroup(const QString& group) {
    clickNode("a" + group);
    waitPictures();
  }
  void waitPictures() { ASSERT_TRUE(testsupport::waitFor([&] { return !panel->library().thumbnailsPending(); })); }
  int thumbnails() { return int(shell->indexes("Image7").size()); }
  bool hasPicture(int i) {
    const auto* l = c<QLabel>("Image7", i);
    return l && !l->pixmap().isNull();
  }
};

TEST(PictureLibrary, PagesOfSixteenAndTheirButtons) {
  Library w;
  for (int round = 0; round < 2; ++round) {
    w.enterGroup(kGroup17);
    EXPECT_TRUE(w.shown("Picture18"));
    EXPECT_EQ(w.thumbnails(), 16);
    EXPECT_EQ(w.tag("Image7", 0), kGroup17 + "0001");
    EXPECT_TRUE(w.hasPicture(0) && w.hasPicture(15));
    EXPECT_FALSE(w.enabled("Command49"));
    EXPECT_TRUE(w.enabled("Command50"));
    EXPECT_FALSE(w.shown("WebBrowser1"));  // the thumbnails show
    for (int i : {0, 15}) {
      EXPECT_TRUE(w.c("Image7", i)->isVisible()) << i;
      EXPECT_EQ(testsupport::describe(testsupport::coverAt(w.c("Image7", i))), "(nothing)") << i;
    }
    w.click("Command50");
    w.waitPictures();
    EXPECT_EQ(w.thumbnails(), 1);
    EXPECT_EQ(w.tag("Image7", 0), kGroup17 + "0017");
    EXPECT_TRUE(w.enabled("Command49"));
    EXPECT_FALSE(w.enabled("Command50"));
    w.click("Command49");
    w.waitPictures();
    EXPECT_EQ(w.thumbnails(), 16);
    EXPECT_EQ(w.tag("Image7", 0), kGroup17 + "0001");
  }
  // A group of three: one page, both buttons off.
  w.enterGroup(kGroup3);
  EXPECT_EQ(w.thumbnails(), 3);
  EXPECT_FALSE(w.enabled("Command49"));
  EXPECT_FALSE(w.enabled("Command50"));
  // The sub-section switch takes them away.
  w.switchSection();
  EXPECT_EQ(w.thumbnails(), 1);
  EXPECT_FALSE(w.shown("Image7", 0));
  EXPECT_FALSE(w.shown("Picture18"));
}

TEST(PictureLibrary, TheSinglePictureAndBack) {
  Library w;
  QString error;
  ASSERT_TRUE(skinrender::writeProgramFolder(w.root.root(), &error)) << error.toStdString();
  w.st().skinfold = "/cadrum/5765653177/";
  w.enterGroup(kGroup3);
  // The hover frame: only the one under the pointer.
  w.moveOnto("Image7", 1);
  w.moveOnto("Image7", 2);
  EXPECT_EQ(w.c<QLabel>("Image7", 1)->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(w.c<QLabel>("Image7", 2)->frameShape(), QFrame::Box);
  w.doubleClick("Image7", 2);
  EXPECT_TRUE(w.navigated().last().endsWith("000000000103.jpg"));
  EXPECT_TRUE(w.shown("Command51"));
  // The download button shows with its picture (the skin dresses only 0 to 4).
  EXPECT_TRUE(w.shown("Picture16", 5));
  EXPECT_FALSE(w.c<QLabel>("Picture16", 5)->pixmap().isNull());
  EXPECT_EQ(w.text("Command49"), "上一图");
  EXPECT_TRUE(w.enabled("Command49"));
  EXPECT_FALSE(w.enabled("Command50"));
  w.click("Command49");
  EXPECT_TRUE(w.navigated().last().endsWith("000000000102.jpg"));
  w.click("Command49");
  EXPECT_FALSE(w.enabled("Command49"));
  EXPECT_TRUE(w.enabled("Command50"));
  w.click("Command51");
  EXPECT_FALSE(w.shown("Command51"));
  EXPECT_FALSE(w.shown("WebBrowser1"));
  EXPECT_EQ(w.text("Command50"), "下一页");
  EXPECT_FALSE(w.enabled("Command50"));

  // The download button takes the picture shown: written, then asked before
  // it is replaced ("no" keeps the file, "yes" replaces it); a folder that
  // cannot be used sends it to the home folder and says why.
  const QString folder = w.root.path("pics"), home = w.root.path("home");
  QDir().mkpath(folder);
  QDir().mkpath(home);
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", home.toLocal8Bit());
  w.st().picdownfold = folder;
  struct Round {
    const char* name;
    std::optional<platform::Answer> answer;  // to the question, when one is asked
    bool replaced;
  } rounds[] = {
      {"first download", std::nullopt, true},
      {"no keeps the file", platform::Answer::No, false},
      {"yes replaces it", platform::Answer::Yes, true},
  };
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.name);
    w.enterGroup(kGroup3);
    w.doubleClick("Image7", 0);
    if (r.answer) testsupport::writeFile(folder + "/图片0001.jpg", "the user's own");
    testsupport::MessageRecorder m;
    if (r.answer) m.answers = {*r.answer};
    w.click("Picture16", 5);
    ASSERT_EQ(m.messages.size(), (r.answer ? 1u : 0u) + (r.replaced ? 1u : 0u));
    if (r.answer) {
      EXPECT_EQ(m.messages[0].buttons, platform::Buttons::YesNo);
      EXPECT_TRUE(m.messages[0].text.contains("图片0001.jpg"));
    }
    if (r.replaced) {
      // The folder stands between a pair of quotation marks.
      EXPECT_EQ(m.messages.back().text, "图片已下载到 “" + QDir::toNativeSeparators(folder + "/") +
                                            "” 目录下,文件名为“图片0001.jpg”!!");
    }
    const QByteArray bytes = testsupport::readFile(folder + "/图片0001.jpg");
    EXPECT_EQ(bytes == "the user's own", !r.replaced);
    EXPECT_FALSE(bytes.isEmpty());
  }
  {
    w.st().picdownfold = w.root.path("gone");
    w.enterGroup(kGroup3);
    w.doubleClick("Image7", 1);
    testsupport::MessageRecorder m;
    w.click("Picture16", 5);
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_TRUE(m.messages[0].text.contains("不能使用：文件夹不存在")) << m.messages[0].text.toStdString();
    EXPECT_TRUE(m.messages[0].text.contains("图片已下载到了“"));
    EXPECT_FALSE(testsupport::readFile(home + "/图片0001.jpg").isEmpty());
  }
  qputenv("HOME", oldHome);
}

// What stands over a label's text at its place (a shown widget on top of
// it there), or meets it from under it (a shown widget beside it in its
// bar); "(nothing)" when the whole line shows.
std::string overLine(QWidget* label) {
  auto* l = qobject_cast<QLabel*>(label);
  if (!l || !l->isVisible()) return "the line is not shown";
  const QRect text(0, 0, std::min(l->width(), l->fontMetrics().horizontalAdvance(l->text())), l->height());
  for (int x = text.left(); x <= text.right(); x += 3)
    if (QWidget* c = testsupport::coverAt(l, QPoint(x, text.center().y()))) return testsupport::describe(c) + " over it";
  for (QObject* o : l->parentWidget()->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w != l && w->isVisible() && w->geometry().intersects(text.translated(l->pos())))
      return testsupport::describe(w) + " under it";
  }
  return "(nothing)";
}

// The quiz tree opened over the picture library is what its caption names:
// a node of it prepares a test and the bar's button starts it, where in the
// library a node shows pictures and the button pages them. Both as the user
// opens them (the title, the toolbar's button), twice. The quiz's lines on
// the bar show whole: none of the library's buttons (a single picture's
// "恢复缩略图" was shown last) stays on them.
TEST(PictureLibrary, TheQuizTreeOverTheLibraryIsTheQuiz) {
  const QString test = "703100010001";
  Window w([&](databuilder::DataRootBuilder& b) {
    pictureGroups(b);
    b.addRecord("test", "70310001", "基础");
    b.addRecord("test", test, "测验");
    for (int n = 1; n <= 3; ++n) {
      const QString bh = test + QStringLiteral("%1").arg(n, 2, 10, QChar('0'));
      b.content().run("insert into ques (bh, topic, ans, type) values (?, ?, ?, ?)", bh, test, "A", "1");
      testsupport::writeFile(b.dataPath("5287903763/" + bh + ".html"), "<form><input name=da></form>");
    }
  });
  int draws = 0;
  w.panel->quiz().setRandom([&](int all) { return draws++ % all; });
  w.panel->quiz().setChoiceReader([](auto done) { done(QStringLiteral("您选择的是：A")); });
  w.showWindow();
  w.shell->panels().navigation->setlabelall();
  w.click("Image9", 1);
  w.click("Image9", 2);
  const auto pictures = [&] {
    testsupport::require(testsupport::waitFor([&] { return !w.panel->library().thumbnailsPending(); }), "the thumbnails made");
    return int(w.shell->indexes("Image7").size());
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    w.click("Label1", 6);
    ASSERT_EQ(w.st().label5, "界面资源库");
    w.clickNode("a" + kGroup17);
    EXPECT_EQ(pictures(), 16);
    EXPECT_EQ(w.text("Command50"), "下一页");
    w.click("Command50");
    EXPECT_EQ(pictures(), 1);
    w.doubleClick("Image7", 0);
    ASSERT_TRUE(w.shown("Command51"));

    w.click("Picture16", 3);
    draws = 0;
    ASSERT_EQ(w.st().label5, "能力测试");
    // The section the quiz tree took the pane from stays the tab's.
    EXPECT_EQ(w.st().activetab, "2");
    EXPECT_EQ(w.st().activesection, 6);
    w.clickNode("a" + test);
    EXPECT_EQ(w.text("Command50"), "开始测试");
    EXPECT_TRUE(w.navigated().last().endsWith("5999282828/701.jpg"));
    w.click("Command50");
    EXPECT_EQ(w.text("Command50"), "下一题");
    EXPECT_TRUE(w.navigated().last().endsWith("5287903763/" + test + "01.html")) << w.navigated().last().toStdString();
    w.click("Command50");
    EXPECT_EQ(w.text("Label33"), "本次测试正确率：100%");
    EXPECT_EQ(overLine(w.c("Label33")), "(nothing)");
    EXPECT_TRUE(w.text("Label15", 1).endsWith("你选择的是：A"));
    EXPECT_EQ(overLine(w.c("Label15", 1)), "(nothing)");
  }
}

}  // namespace
