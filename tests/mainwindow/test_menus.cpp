// The menu row, its drop-down panels and the hover states the frame takes
// back, driven through the window's one dispatch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <set>

#include "mainfixture.h"
#include "mainwindow/menuentries.h"
#include "platform/geometry.h"
#include "platform/pageview.h"
#include "frame/menus.h"
#include "frame/skinpictures.h"
#include "skinrender/skinrender.h"
#include "links/service.h"
#include "navigation/service.h"
#include "personal/store.h"
#include "support/dataworkers.h"
#include "support/fakeshell.h"
#include "support/wait.h"
#include "support/website.h"
#include "search/bigbuttons.h"

namespace {

using maintest::Window;
using mainwindow::EntryKind;

// The open drop-down panel (index of its title), -1 for none.
int openPanel(Window& win) {
  int open = -1;
  const auto panels = frame::menuPanels();
  for (int p = 0; p < int(panels.size()); ++p)
    if (win.shown(panels[p].control)) {
      EXPECT_EQ(open, -1) << "two panels open";
      open = p;
    }
  return open;
}

QWidget* openedChooser() {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == "frm_picset" && t->isVisible()) return t;
  return nullptr;
}

}  // namespace

// Menu mode by real pointer input: each step moves onto or clicks a control,
// then the row's mode, the open panel, the title highlight and automatic
// reading are as the step says.
TEST(MenuBar, MenuModeFollowsThePointerAndTheClicks) {
  Window win;
  ASSERT_TRUE(win.start());
  win.showForInput();
  QTimer* timer2 = win.w->timer("Timer2");
  enum Act { Move, Click };
  struct Step {
    const char* what;
    Act act;
    const char* control;
    int index;
    const char* menuopen;
    int panel;       // open panel, -1 none
    bool highlight;  // Image24 shown
    bool stopsReading;
  } steps[] = {
      {"a hover without a click only lights the title", Move, "Label8", 1, "0", -1, true, false},
      {"a click opens the title's panel", Click, "Label8", 0, "1", 0, true, true},
      {"a hover over another title switches panels", Move, "Label8", 2, "1", 2, true, false},
      {"a click on the open title keeps it open", Click, "Label8", 2, "1", 2, true, true},
      {"an entry click closes the panels and keeps the mode", Click, "Label28", 21, "1", -1, true, true},
      {"so the next hover opens a panel without a click", Move, "Label8", 3, "1", 3, true, false},
      {"a move over the sub-section bar closes it, the mode stays", Move, "Imagebar", -1, "1", -1, false, false},
      {"a hover opens the help panel", Move, "Label8", 4, "1", 4, true, false},
      {"a move over the tree closes it, the mode stays", Move, "TreeView1", -1, "1", -1, false, false},
      {"a hover opens the upgrade panel", Move, "Label8", 1, "1", 1, true, false},
      {"a click on the page toolbar's background ends the mode", Click, "Image5", -1, "0", -1, false, false},
      {"then a hover only lights the title", Move, "Label8", 3, "0", -1, true, false},
      {"a click opens the forum panel", Click, "Label8", 3, "1", 3, true, true},
      {"a click on the sub-section bar ends the mode", Click, "Imagebar", -1, "0", -1, false, false},
      {"a hover only lights the title", Move, "Label8", 0, "0", -1, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    timer2->start();
    win.w->setText("Command91", "停止运行");
    if (s.act == Move) {
      QTest::mouseMove(win.w.get(), win.bare(s.control, s.index));
    } else {
      win.clickBare(s.control, s.index);
    }
    EXPECT_EQ(win.st().menuopen, s.menuopen);
    EXPECT_EQ(openPanel(win), s.panel);
    EXPECT_EQ(win.shown("Image24"), s.highlight);
    EXPECT_EQ(timer2->isActive(), !s.stopsReading);
    EXPECT_EQ(win.w->text("Command91"), s.stopsReading ? "自动执行" : "停止运行");
    if (s.panel >= 0) {
      EXPECT_EQ(win.w->control(frame::menuPanels()[s.panel].control)->x(), win.w->control("Label8", s.panel)->x());
    }
    if (s.act == Move && QString(s.control) == "Label8") {
      EXPECT_EQ(win.w->control("Image24")->x(), win.w->control("Label8", s.index)->x());
      EXPECT_EQ(win.w->control("Image24")->width(), win.w->control("Label8", s.index)->width());
    }
    EXPECT_INVARIANTS(win.st(), win.g.sharedconn.get());
  }
  timer2->stop();
  // The click on the sub-section bar gives the titles the skin's menu colour.
  win.st().menutextcolor = "255";
  win.clickBare("Imagebar");
  for (int i = 0; i < int(frame::menuTitles().size()); ++i)
    EXPECT_EQ(win.w->control("Label27", i)->palette().color(QPalette::WindowText), QColor(Qt::red)) << i;
}

TEST(MenuBar, TheEntryBarStaysOnTheEntryHoveredLast) {
  Window win;
  ASSERT_TRUE(win.start());
  win.showForInput();
  win.click("Label8", 4);  // help: its bar is Image23(5)
  EXPECT_FALSE(win.shown("Image23", 5));
  win.moveTo("Label28", 30);
  ASSERT_TRUE(win.shown("Image23", 5));
  const int top = platform::px(frame::menuEntryPlace(30)->iconTop - 30);
  EXPECT_EQ(win.w->control("Image23", 5)->y(), top);
  // Closed and opened again: the bar still marks entry 30.
  win.clickBare("Image5");
  win.click("Label8", 4);
  EXPECT_TRUE(win.shown("Image23", 5));
  EXPECT_EQ(win.w->control("Image23", 5)->y(), top);
  // A hover in another panel moves only that panel's bar.
  win.moveTo("Label8", 2);
  win.moveTo("Label28", 17);
  EXPECT_EQ(win.w->control("Image23", 2)->y(), platform::px(frame::menuEntryPlace(17)->iconTop - 30));
  EXPECT_EQ(win.w->control("Image23", 5)->y(), top);
}

// Every entry a panel shows lies whole inside it, at the panel's own size;
// the help panel's last entry, meant to lie unseen below the panel's foot,
// shows not at all (its caption and icon showed as a sliver along the foot).
TEST(MenuBar, EveryEntryShownLiesWholeInItsPanel) {
  Window win;
  ASSERT_TRUE(win.start());
  win.showForInput();
  const auto titles = frame::menuTitles();
  const auto panels = frame::menuPanels();
  for (int round = 0; round < 2; ++round) {
    for (int t = 0; t < int(titles.size()); ++t) {
      if (!titles[t].visible) continue;
      SCOPED_TRACE(std::string(panels[t].control) + " round " + std::to_string(round));
      win.click("Label8", t);
      QWidget* panel = win.w->control(panels[t].control);
      ASSERT_TRUE(panel->isVisible());
      EXPECT_EQ(panel->size(), QSize(platform::px(panels[t].width), platform::px(panels[t].height)));
      const QRect whole(panel->mapTo(win.w.get(), QPoint(0, 0)), panel->size());
      for (const frame::MenuEntryPlace& e : panels[t].entries) {
        // The bar of the entry under the pointer comes along.
        if (win.shown("Label28", e.entry)) win.moveTo("Label28", e.entry);
        for (const auto& [part, index] : {std::pair{"Label28", e.entry}, {"Image22", e.entry}, {"Image23", panels[t].bar}}) {
          QWidget* c = win.w->control(part, index);
          if (!c->isVisible()) continue;
          const QRect r(c->mapTo(win.w.get(), QPoint(0, 0)), c->size());
          EXPECT_GE(r.top(), whole.top()) << part << "(" << index << ") at entry " << e.entry;
          EXPECT_LE(r.bottom(), whole.bottom()) << part << "(" << index << ") at entry " << e.entry;
        }
      }
    }
    for (const char* part : {"Label28", "Image22"}) EXPECT_FALSE(win.shown(part, 34)) << part;
    win.clickBare("Imagebar");
  }
}

TEST(MenuBar, TheHelpPanelClosesNearItsLeftAndRightEdges) {
  Window win;
  ASSERT_TRUE(win.start());
  win.showForInput();
  QWidget* help = win.w->control("Picture9");
  struct Case {
    const char* what;
    int xTwips;
    bool closes;
  } cases[] = {{"inside", 900, false}, {"within 80 twips of the left edge", 30, true},
               {"right of 1620 twips", 1680, true}, {"just inside the right limit", 1605, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win.click("Label8", 4);
    ASSERT_TRUE(help->isVisible());
    // Between the entries 31 and 32, where the panel itself takes the pointer.
    const QPoint at(platform::px(c.xTwips), platform::px(1500));
    ASSERT_EQ(win.w->childAt(help->mapTo(win.w.get(), at)), help);
    QTest::mouseMove(win.w.get(), help->mapTo(win.w.get(), at));
    EXPECT_EQ(help->isVisible(), !c.closes);
    EXPECT_EQ(win.st().menuopen, "1");
  }
}

// What each entry does: every entry stops automatic reading, closes the
// panels and keeps menu mode; only http and https addresses are shown.
TEST(MenuEntries, EachEntryDoesWhatItsTableSays) {
  testsupport::DataRoot root;
  store::Globals g = root.globals();
  testsupport::FakeShell s(g);
  s.show();
  shell::MainState& st = s.state();
  st.sitelinks = {"https://www.example.com/", "", "javascript:alert(1)", "http://svc.example.com/a?b=1"};
  st.forumlinks = {"file:///etc/passwd", "data:text/html,hi", "https://forum.example.com/"};
  st.upgradelinks = {"https://u.example.com/0", "  https://u.example.com/1 ", "ftp://u.example.com/2",
                     "www.example.com", "https://u.example.com/4", ""};
  const QString pages = root.root() + "/cadrum/5123843265/";
  struct Case {
    int entry;
    QString navigates;  // "" nothing
  } cases[] = {
      {0, ""}, {1, ""}, {2, ""}, {3, ""}, {5, ""}, {6, ""},
      {16, "https://www.example.com/"}, {17, ""}, {18, ""}, {19, "http://svc.example.com/a?b=1"}, {20, ""}, {21, ""},
      {22, ""}, {23, ""}, {24, "https://forum.example.com/"}, {25, ""}, {26, ""}, {27, ""},
      {28, pages + "help.htm"}, {29, pages + "buy.htm"}, {30, pages + "everyday.htm"}, {31, pages + "ans.htm"},
      {32, pages + "tvcp.htm"}, {33, pages + "price.htm"}, {34, ""},
      {35, "https://u.example.com/0"}, {36, "https://u.example.com/1"}, {37, ""}, {38, ""},
      {39, "https://u.example.com/4"}, {40, ""},
      {11, ""}, {12, ""}, {13, ""}, {14, ""}, {15, ""},
  };
  QTimer* timer2 = s.timer("Timer2");
  mainwindow::Frame& frame = *s.panels().frame;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    s.navigated.clear();
    testsupport::MessageRecorder said;
    frame.Label8_Click(frame::panelOfEntry(c.entry));
    timer2->start();
    frame.Label28_Click(c.entry);
    EXPECT_EQ(s.navigated, c.navigates.isEmpty() ? QStringList() : QStringList{c.navigates});
    // A web entry that has no address it may open says why; nothing else
    // speaks.
    const bool link = mainwindow::findMenuEntry(c.entry)->kind == EntryKind::Link;
    if (link && c.navigates.isEmpty()) {
      ASSERT_EQ(said.messages.size(), 1u);
      EXPECT_EQ(said.messages[0].kind, platform::MessageKind::Warning);
      EXPECT_TRUE(said.messages[0].text.contains(QString::fromUtf8(mainwindow::findMenuEntry(c.entry)->caption).trimmed()))
          << said.messages[0].text.toStdString();
    } else {
      EXPECT_TRUE(said.messages.empty());
    }
    EXPECT_FALSE(timer2->isActive());
    EXPECT_EQ(st.menuopen, "1");
    for (const frame::MenuPanelPlace& p : frame::menuPanels()) EXPECT_TRUE(s.control(p.control)->isHidden());
  }
  // Entry 4 opens the skin chooser.
  ASSERT_EQ(openedChooser(), nullptr);
  frame.Label28_Click(4);
  QWidget* chooser = openedChooser();
  ASSERT_NE(chooser, nullptr);
  chooser->close();
  EXPECT_TRUE(s.navigated.isEmpty());
}

TEST(MenuEntries, EveryPlacedEntryHasItsCaptionAndEveryDialogItsWay) {
  testsupport::DataRoot root;
  store::Globals g = root.globals();
  testsupport::FakeShell s(g, mainwindow::PanelKind::Preferences | mainwindow::PanelKind::Personal);
  std::set<int> placed;
  for (const frame::MenuPanelPlace& p : frame::menuPanels())
    for (const frame::MenuEntryPlace& e : p.entries) placed.insert(e.entry);
  std::set<int> listed;
  for (const mainwindow::MenuEntry& e : mainwindow::menuEntries()) {
    SCOPED_TRACE(e.entry);
    listed.insert(e.entry);
    EXPECT_FALSE(QString::fromUtf8(e.caption).trimmed().isEmpty());
    if (e.kind != EntryKind::Dialog) continue;
    // Registered by its panel, or waiting for it on the "not built yet" list.
    const bool registered = frame::mainFrame(s).menuEntry(e.entry);
    EXPECT_NE(registered, s.isNotBuilt(QString::fromLatin1(e.target)));
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t != &s && t->isVisible() && t->objectName() == QLatin1String(e.target)) t->close();
  }
  EXPECT_EQ(placed, listed);
  EXPECT_EQ(mainwindow::findMenuEntry(8), nullptr);  // entry 7 opens the personal resource browser
  EXPECT_EQ(mainwindow::entryAction(41, shell::MainState{}, store::Globals{}).kind, EntryKind::None);
}

TEST(MenuEntries, TheDemoRootHoldsEveryHelpPage) {
  for (const mainwindow::MenuEntry& e : mainwindow::menuEntries()) {
    if (e.kind != EntryKind::Page) continue;
    const QString page = QStringLiteral(LUMTRACE_DEMO_DIR "/settings/") + mainwindow::kHelpPagesFolder + "/" + e.target;
    EXPECT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
  }
}

TEST(MenuEntries, OnlyWebAddressesAreShown) {
  struct Case {
    const char* address;
    bool shown;
  } cases[] = {
      {"https://www.example.com/", true}, {"http://example.com/a?b=1#c", true}, {"HTTPS://EXAMPLE.COM", true},
      {"", false}, {"javascript:alert(1)", false}, {"data:text/html,<b>x</b>", false},
      {"file:///etc/passwd", false}, {"ftp://example.com/", false}, {"www.example.com", false},
      {"https://", false}, {"http:///path", false},
  };
  for (const Case& c : cases) EXPECT_EQ(mainwindow::isWebAddress(c.address), c.shown) << c.address;
}

// ---- hover states ----

namespace {
QImage faceOf(QWidget* button) { return button->property("face").value<QPixmap>().toImage(); }
}  // namespace

TEST(BigButtons, TheButtonUnderThePointerIsLitUntilThePointerMovesOn) {
  Window win;
  ASSERT_TRUE(win.start());
  win.showForInput();
  for (const char* b : {"Command27", "Command14", "Command15"}) win.w->show(b);
  const QImage lit = frame::cachedBuiltinPixmap(frame::kBigButtonHover).toImage();
  const QImage rest = frame::cachedBuiltinPixmap(frame::kBigButtonNormal).toImage();
  ASSERT_FALSE(lit.isNull());
  ASSERT_NE(lit, rest);
  for (const char* b : {"Command27", "Command14", "Command15"}) EXPECT_TRUE(faceOf(win.w->control(b)) == rest) << b;

  struct Step {
    const char* what;
    const char* control;
    int lit;                // search's lit big button, 0 none
    const char* litButton;  // "" none
  } steps[] = {
      {"over Command27", "Command27", 27, "Command27"},
      {"on to Command14", "Command14", 14, "Command14"},
      {"over the navigation frame", "Frame5", 0, ""},
      {"over Command15", "Command15", 15, "Command15"},
      {"over the content pane", "Picture1", 0, ""},
      {"over Command27 again", "Command27", 27, "Command27"},
      {"over the tree: nothing of the buttons changes", "TreeView1", 27, "Command27"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    QTest::mouseMove(win.w.get(), win.bare(s.control));
    EXPECT_EQ(win.w->panels().search->bigButtons().litBigButton(), s.lit);
    for (const char* b : {"Command27", "Command14", "Command15"})
      EXPECT_TRUE(faceOf(win.w->control(b)) == (QString(b) == s.litButton ? lit : rest)) << b;
  }
}

// The bottom bar's pictures are decoded once per skin: a picture changed on
// disk shows only after a skin change.
TEST(HoverPictures, AreKeptUntilTheSkinChanges) {
  Window win([](testsupport::DataRoot& r) {
    QString error;
    ASSERT_TRUE(skinrender::writeProgramFolder(r.root(), &error)) << error.toStdString();
    r.builder().writeDataFile("5011087635/158758323177.htm", {"1"});
  });
  ASSERT_TRUE(win.start());
  win.showForInput();
  auto* button = win.w->ctl<QLabel>("Picture16", 3);
  win.moveTo("Picture16", 3);
  const QImage before = button->pixmap().toImage();
  ASSERT_FALSE(before.isNull());
  EXPECT_GT(frame::pictureCacheSize(), 0);

  QImage other(before.size(), QImage::Format_RGB32);
  other.fill(Qt::magenta);
  ASSERT_TRUE(other.save(win.root.path("cadrum/5765653177/223.bmp"), "BMP"));
  win.moveTo("Picture16", 4);
  win.moveTo("Picture16", 3);
  EXPECT_EQ(button->pixmap().toImage(), before);

  win.w->preferences().setpicis();
  win.moveTo("Picture16", 4);
  win.moveTo("Picture16", 3);
  EXPECT_EQ(button->pixmap().toImage().pixel(2, 2), other.pixel(2, 2));
}

// A host composed of some panels: those asked for and the ones they lie in,
// no controls of the others, and their services absent without a report.
TEST(TestHost, ComposesThePanelsAskedForAndWhatTheyLieIn) {
  using mainwindow::PanelKind;
  struct Case {
    const char* name;
    mainwindow::PanelKinds kinds;
    bool navigation, search, display, links;
  } cases[] = {
      {"the frame alone", {}, false, false, false, false},
      {"search lies in navigation's frame", PanelKind::Search, true, true, false, false},
      {"display alone", PanelKind::Display, false, false, true, false},
      {"links lie over display's page and take search's button", PanelKind::Links, true, true, true, true},
      {"every panel", mainwindow::kAllPanels, true, true, true, true},
  };
  testsupport::DataRoot root;
  store::Globals g = root.globals();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::FakeShell s(g, c.kinds);
    EXPECT_EQ(s.panels().navigation != nullptr, c.navigation);
    EXPECT_EQ(s.panels().search != nullptr, c.search);
    EXPECT_EQ(s.panels().display != nullptr, c.display);
    EXPECT_EQ(s.panels().links != nullptr, c.links);
    EXPECT_EQ(s.findChild<QWidget*>("TreeView1") != nullptr, c.navigation);
    EXPECT_EQ(s.findChild<QWidget*>("WebBrowser1") != nullptr, c.display);
    // Asked for, a left-out service is absent (a report would fail the test).
    EXPECT_EQ(s.service<navigation::Sections>() != nullptr, c.navigation);
    EXPECT_EQ(s.service<links::Links>() != nullptr, c.links);
  }
}

// A web address chosen from the menus opens in the page view, with a
// click, also while pages of the data live in the main view and in the
// hidden one the program reads pages in: those close first, and the hidden
// one holds none while the web page is shown. Twice.
TEST(MenuEntries, AWebAddressChosenOpensItsPageClosingThePagesOfTheDataFirst) {
  testsupport::WebSite site("官方网站");
  Window win;
  const QString page = win.root.path("cadrum/7078991652/1.htm");
  testsupport::writeFile(page, "<html><head><meta charset=\"utf-8\"></head><body><p>记录页</p></body></html>");
  ASSERT_TRUE(win.start());
  win.showForInput();
  win.st().sitelinks = {site.address("/site")};
  auto* shown = win.w->ctl<platform::PageView>("WebBrowser1");
  auto* hidden = win.w->ctl<platform::PageView>("WebBrowser2");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (platform::PageView* v : {shown, hidden}) ASSERT_TRUE(testsupport::loadPage(*v, page));
    ASSERT_TRUE(hidden->holdsDataPage());
    win.click("Label8", frame::panelOfEntry(16));
    win.click("Label28", 16);
    ASSERT_TRUE(maintest::waitFor([&] { return testsupport::bodyOf(*shown)->contains(QStringLiteral("官方网站")); }));
    EXPECT_FALSE(shown->holdsDataPage());
    EXPECT_FALSE(hidden->holdsDataPage());
    ASSERT_TRUE(maintest::waitFor(
        [&] { return testsupport::bodyOf(*hidden)->contains(QStringLiteral("网页打开期间，这里的页面已关闭")); }));
    EXPECT_TRUE(site.paths.contains("/site")) << site.paths.join(", ").toStdString();
    site.paths.clear();
  }
}

// The workers of the pages of the data reach nothing of the web address
// chosen, by the user's own steps: 论坛 › 技术论坛 chosen while a record
// page's workers (from data: and blob: addresses of its making) try the
// forum's host, a loopback service, every 20 ms; then, with the forum's page
// on screen, 个人资源管理 opened, a personal page whose workers do the same
// clicked in its tree, and the window closed with Esc. Only the forum page's
// own requests arrive. Twice.
TEST(MenuEntries, TheWorkersOfThePagesOfTheDataReachNothingOfTheWebAddressChosen) {
  testsupport::MenuSite site;
  Window win;
  const QString host = site.address("");
  testsupport::writeFile(win.root.path("cadrum/7078991652/1.htm"),
                         testsupport::dataWorkersPage(QStringLiteral("记录页"), host));
  testsupport::writeFile(win.root.path(QStringLiteral("个人资源管理/技术文档/01000100011001.htm")),
                         testsupport::dataWorkersPage(QStringLiteral("个人页"), host));
  {
    auto db = personal::openStore(win.g);
    db->exec(QStringLiteral("insert into pertype (level, numtype, numall, type, perorder) values "
                            "('1级', '01', '01', '技术资料', ''), ('2级', '0001', '010001', '技术文档', '1')"));
    db->exec(QStringLiteral("insert into percode (name, pertype, number, jbmc, xxbh, mark, bz, jbbh, jblb) values "
                            "('工作者页', '技术文档', 1, '技术文档', '01000100011001', '', "
                            "'技术文档/01000100011001.htm', 'htm', '1')"));
  }
  ASSERT_TRUE(win.start());
  win.showForInput();
  win.st().forumlinks = {site.address("/menu")};
  auto* shown = win.w->ctl<platform::PageView>("WebBrowser1");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(testsupport::loadPage(*shown, win.root.path("cadrum/7078991652/1.htm")));
    EXPECT_EQ(testsupport::dataWorkers(*shown), testsupport::kDataWorkersStarted);
    site.paths.clear();
    win.click("Label8", frame::panelOfEntry(22));
    win.click("Label28", 22);
    ASSERT_TRUE(maintest::waitFor([&] { return testsupport::bodyOf(*shown)->contains(QStringLiteral("菜单网页")); }));
    EXPECT_TRUE(site.ticks(20));
    EXPECT_EQ(site.others(), QStringList());

    win.click("Label8", frame::panelOfEntry(7));
    win.click("Label28", 7);
    QPointer<QWidget> manager;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->objectName() == "frm_browser" && t->isVisible()) manager = t;
    ASSERT_TRUE(manager);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.data(), testsupport::waitBudgetMs()));
    auto* tree = manager->findChild<QTreeWidget*>("TreeView1");
    QTreeWidgetItem* node = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->data(0, shell::kNodeKeyRole).toString() == "A01000100011001") node = *it;
    ASSERT_TRUE(node);
    tree->scrollToItem(node);
    testsupport::click(tree->viewport(), tree->visualItemRect(node).center());
    auto* page = manager->findChild<platform::PageView*>("WebBrowser25");
    ASSERT_TRUE(maintest::waitFor([&] { return testsupport::bodyOf(*page)->contains(QStringLiteral("个人页")); }));
    EXPECT_EQ(testsupport::dataWorkers(*page), testsupport::kDataWorkersStarted);
    site.paths.clear();
    QTest::keyClick(manager->focusWidget() ? manager->focusWidget() : manager.data(), Qt::Key_Escape);
    ASSERT_TRUE(maintest::waitFor([&] { return manager.isNull(); }));
    EXPECT_TRUE(site.ticks(20));
    EXPECT_EQ(site.others(), QStringList());
    EXPECT_TRUE(testsupport::bodyOf(*shown)->contains(QStringLiteral("菜单网页")));
  }
}
