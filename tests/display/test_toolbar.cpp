// The page toolbar and automatic reading in the window, driven by real
// input: the walk over the history (record pages and records opened again
// by code), the tidy-up of every item, the search in a real page that shows
// tags as text, page top, copy, Command91 walking the tree to its end and
// the record it began on opening again after it, Check6 scrolling a long
// page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTest>
#include <optional>

#include "display/service.h"
#include "navigation/service.h"
#include "support/wait.h"
#include "display/reading.h"
#include "links/favourites.h"
#include "links/notes.h"
#include "navigation/treeview.h"
#include "platform/messages.h"
#include "store/note.h"
#include "windowfixture.h"

using namespace displaytest;

namespace {

using testsupport::bodyOf;
using testsupport::waitFor;

// Answers the input box for the life of the object and records what it asked.
struct InputAnswers {
  QStringList answers;
  QStringList asked;
  InputAnswers() {
    platform::setTextHandler([this](const platform::Message& m, const QString&) -> std::optional<QString> {
      asked << m.title + "|" + m.text;
      if (answers.isEmpty()) return std::nullopt;
      return answers.takeFirst();
    });
  }
  ~InputAnswers() { testsupport::failOnUnexpectedMessages(); }
  InputAnswers(const InputAnswers&) = delete;
  InputAnswers& operator=(const InputAnswers&) = delete;
};

const QString kPage1 = "102645010001", kPage2 = "102645010002", kByCode = "1026410101";

void fillRecords(databuilder::DataRootBuilder& b) {
  b.addRecord("slzx", "10264501", "实例组");
  // The first page has code and a source link, the second neither.
  b.addRecord("slzx", kPage1, "例一", {{"link1", "1026810101"}});
  b.addRecord("slzx", kPage2, "例二");
  testsupport::writeFile(b.root() + "/cadrum/7078991652/" + kPage1 + ".htm",
                         "<p>" + kPage1.toLatin1() + "</p>\r\n<p class=a1>echo 1;</p>\r\n");
  testsupport::writeFile(b.root() + "/cadrum/7078991652/" + kPage2 + ".htm", "<p>" + kPage2.toLatin1() + "</p>\r\n");
  addPageRecord(b, "jszx", kByCode, "技术", samplePage(*forTable("jszx")), {1, 1},
                {"<p>1</p>\r\n", "<p>2</p>\r\n", "<p>3</p>\r\n", "<p>4</p>\r\n"});
}

const std::vector<std::array<QString, 3>> kTree = {
    {"a10264501", "实例组", ""},
    {"a102645010001", "例一", "a10264501"},
    {"a102645010002", "例二", "a10264501"},
    {"a10264502", "第二组", ""},
    {"a102645020001", "例三", "a10264502"},
};

using testsupport::loadPage;

using testsupport::evaluate;

// The window shown with its panes, as the user sees them.
void showWindow(Window& w) {
  w.shell->show();
  w.c("usekz")->show();
}

}  // namespace

TEST(PageToolbar, BackAndForwardWalkTheHistory) {
  testsupport::MessageRecorder messages;
  Window w(fillRecords);
  showWindow(w);
  w.fillTree(kTree);
  auto& st = w.st();
  st.label5 = "实例资源库";
  const QString page1 = w.root.path("cadrum/7078991652/" + kPage1 + ".htm");
  const QString page2 = w.root.path("cadrum/7078991652/" + kPage2 + ".htm");
  const QString assembled = w.data("6412908733/123499999999.htm");

  // Two record pages by the tree, one record by code.
  w.clickNode("a" + kPage1);
  w.clickNode("a" + kPage2);
  st.recordtitle = "技术";
  w.shell->service<display::Records>()->gototree(kByCode);
  ASSERT_EQ(st.historylist, (QStringList{"a" + kPage1, "a" + kPage2, kByCode}));
  ASSERT_EQ(st.historypos, 3);
  const QString nodekey = st.nodekey, recordcode = st.recordcode;

  QWidget* back = w.c("Label2", 0);
  QWidget* forward = w.c("Label2", 1);
  const auto enabled = [&](int i) { return w.c("Label30", i)->isEnabled(); };
  // The page shown takes its own code view and buttons: the toggle for a
  // page with code, the source button for a record with a source link.
  struct Step {
    const char* name;
    QWidget* item;
    QStringList navigated;
    int pos;
    bool back, forward;
    QString pagepath;
    bool codeToggle, source;
  } steps[] = {
      {"back to a record page", back, {page2}, 2, true, true, page2, false, false},
      {"back to the first", back, {page1}, 1, false, true, page1, true, true},
      {"back at the first shows nothing", back, {}, 1, false, true, page1, true, true},
      {"forward", forward, {page2}, 2, true, true, page2, false, false},
      {"forward to a code: opened again by the record opener", forward, {assembled}, 3, true, false, assembled, false,
       false},
      {"forward at the newest shows nothing", forward, {}, 3, true, false, assembled, false, false},
      {"back from the code", back, {page2}, 2, true, true, page2, false, false},
      {"back to the page with code", back, {page1}, 1, false, true, page1, true, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    w.navigated().clear();
    testsupport::click(s.item);
    EXPECT_EQ(w.navigated().value(0), s.navigated.value(0));
    EXPECT_EQ(st.pagepath, s.pagepath);
    EXPECT_EQ(w.shown("Picture16", 0), s.codeToggle);
    EXPECT_EQ(w.shown("Picture16", 1), s.source);
    EXPECT_EQ(st.historypos, s.pos);
    EXPECT_EQ(enabled(0), s.back);
    EXPECT_EQ(enabled(1), s.forward);
    // The walk pushes nothing and leaves the record state.
    EXPECT_EQ(st.historycount, 3);
    EXPECT_EQ(st.historylist, (QStringList{"a" + kPage1, "a" + kPage2, kByCode}));
    EXPECT_EQ(st.historynav, "no");
    EXPECT_EQ(st.nodekey, nodekey);
    EXPECT_EQ(st.recordcode, recordcode);
    EXPECT_INVARIANTS(w.st(), w.g.sharedconn.get());
  }
  // After the walk showed another page, the node clicked last opens again.
  st.lastnodekey = "a" + kPage1;
  w.navigated().clear();
  testsupport::click(forward);
  testsupport::click(back);
  ASSERT_EQ(w.navigated().value(1), page1);
  w.navigated().clear();
  w.clickNode("a" + kPage1);
  EXPECT_EQ(w.navigated(), QStringList{page1});
  EXPECT_TRUE(messages.messages.empty());
}

// The hover as the pointer makes it: over item i only item i is lit (its
// caption 26, 16, 78, its icon, the filled frame at its place); over a
// caption below the items, over the toolbar's background or over the page
// nothing is.
TEST(PageToolbar, TheHoverLightsTheItemUnderThePointerOnly) {
  Window w;
  showWindow(w);
  w.shell->show("WebBrowser1");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.shell.get(), testsupport::waitBudgetMs()));
  const auto lit = [&](int i) {
    return w.c("Label30", i)->styleSheet().contains("#1A104E") && w.shown("Image6", i);
  };
  const auto at = [&](const char* name, int index, QPoint offset = {}) {
    QWidget* c = w.c(name, index);
    return c->mapTo(w.shell.get(), offset.isNull() ? c->rect().center() : offset);
  };
  struct Move {
    const char* name;
    QPoint point;
    int lit;  // the item lit after the move; -1: none
  };
  QWidget* caption8 = w.c("Label30", 8);
  // Right of the last item, on the toolbar's own picture.
  QWidget* last = w.c("Label2", 8);
  const QPoint background = last->mapTo(w.shell.get(), QPoint(last->width() + 4, 4));
  ASSERT_EQ(testsupport::describe(w.shell->childAt(background)), "Image5");
  const Move moves[] = {
      {"over the toolbar's background first", background, -1},
      {"over item 0", at("Label2", 0), 0},
      {"over item 4", at("Label2", 4), 4},
      {"over the page", at("WebBrowser1", -1), -1},
      {"over item 4 again", at("Label2", 4), 4},
      {"over a caption below the items", at("Label30", 8, QPoint(caption8->width() / 2, caption8->height() - 2)), -1},
      {"over item 8", at("Label2", 8), 8},
      {"over the toolbar's background", background, -1},
      {"over item 8 again", at("Label2", 8), 8},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    QTest::mouseMove(w.shell.get(), m.point);
    QCoreApplication::processEvents();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(lit(i), i == m.lit) << i;
    EXPECT_EQ(w.shown("Shape9"), m.lit >= 0);
    if (m.lit < 0) continue;
    EXPECT_FALSE(w.c<QLabel>("Image6", m.lit)->pixmap().isNull());
    EXPECT_EQ(w.c("Shape9")->x(), w.c("Label2", m.lit)->x());
    EXPECT_TRUE(w.c("Shape9")->styleSheet().contains("background:#"));
  }
}

// A record page reached by "后退" or "前进" is the record on screen: the
// favourites take it (they said "请选择要收藏的文件!!").
TEST(PageToolbar, AFavouriteOfTheRecordReachedByBackAndForward) {
  testsupport::MessageRecorder messages;
  Window w([](databuilder::DataRootBuilder& b) {
    fillRecords(b);
    // Pages of more than one line: pages the favourites keep.
    testsupport::writeFile(b.root() + "/cadrum/7078991652/" + kPage2 + ".htm",
                           "<p>" + kPage2.toLatin1() + "</p>\r\n<p>second</p>\r\n");
    b.writeOtherDatabases();
  });
  showWindow(w);
  w.shell->showPages = true;
  w.fillTree(kTree);
  auto& st = w.st();
  st.label5 = "实例资源库";
  st.activetab = "0";
  auto* page = w.c<platform::PageView>("WebBrowser1");
  // The record's page loaded whole (asked of the page itself).
  const auto loaded = [&](const QString& code) {
    const QString script =
        QStringLiteral("document.readyState=='complete'&&location.href.endsWith('/%1.htm')").arg(code);
    return waitFor([&] { return !page->loading() && evaluate(*page, script)->toBool(); });
  };
  w.clickNode("a" + kPage1);
  w.clickNode("a" + kPage2);
  ASSERT_TRUE(loaded(kPage2));
  struct Step {
    const char* name;
    int item;  // 0 后退, 1 前进
    QString code, favourite;
  } steps[] = {{"back", 0, kPage1, "例一收藏"}, {"forward", 1, kPage2, "例二收藏"}};
  QStringList listed;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    w.click("Label2", step.item);
    ASSERT_TRUE(loaded(step.code));
    w.click("Label2", 3);  // the favourites panel
    ASSERT_TRUE(w.shown("Frame22"));
    messages.texts.push_back(step.favourite);
    w.click("Command36");
    ASSERT_TRUE(waitFor([&] { return w.c("Command36")->isEnabled(); }));
    listed << step.favourite;
    auto* list = w.c<QListWidget>("List3");
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    EXPECT_EQ(items, listed);
    auto db = store::Database::open(links::Favourites::pathIn(w.g.roots), testsupport::kContentPassword);
    EXPECT_EQ(db->scalar("select xxbh from cellection where cellname = ?", step.favourite).toString(), step.code);
  }
  EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text.toStdString();
}

// "书签" keeps the record on screen through the favourites' own add: its
// name box, its list, its refusal of a record kept already.
TEST(PageToolbar, TheBookmarkAddsTheRecordShownToTheFavourites) {
  testsupport::MessageRecorder messages;
  Window w([](databuilder::DataRootBuilder& b) {
    fillRecords(b);
    testsupport::writeFile(b.root() + "/cadrum/7078991652/" + kPage2 + ".htm",
                           "<p>" + kPage2.toLatin1() + "</p>\r\n<p>second</p>\r\n");
    b.writeOtherDatabases();
  });
  showWindow(w);
  w.shell->showPages = true;
  w.fillTree(kTree);
  w.st().label5 = "实例资源库";
  w.st().activetab = "0";
  auto* page = w.c<platform::PageView>("WebBrowser1");
  auto* list = w.c<QListWidget>("List3");
  const auto bookmark = [&](const QString& code, std::optional<QString> name) {
    w.clickNode("a" + code);
    const QString script =
        QStringLiteral("document.readyState=='complete'&&location.href.endsWith('/%1.htm')").arg(code);
    ASSERT_TRUE(waitFor([&] { return !page->loading() && evaluate(*page, script)->toBool(); }));
    messages.texts.push_back(name);  // the name box; nothing: cancelled
    w.click("Label2", 8);
    EXPECT_TRUE(w.shown("Frame22"));
    ASSERT_TRUE(waitFor([&] { return w.c("Command36")->isEnabled(); }));
  };
  bookmark(kPage1, QStringLiteral("书签一"));
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "书签一");
  ASSERT_EQ(messages.prompts.size(), 1u);
  EXPECT_EQ(messages.prompts[0].defaultText, "例一");
  // The same record again: the favourites' own refusal.
  bookmark(kPage1, std::nullopt);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, links::kFavRecordTaken);
  bookmark(kPage2, QStringLiteral("书签二"));
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), "书签二");
  auto db = store::Database::open(links::Favourites::pathIn(w.g.roots), testsupport::kContentPassword);
  EXPECT_EQ(db->scalar("select xxbh from cellection where cellname = ?", QStringLiteral("书签二")).toString(), kPage2);
}

// 心得 shows the record the note is written to, the one selected in the
// tree, whatever road opened the page on screen: a record opened by code (a
// search hit) neither lends its title nor its note, a leaf clicked shows its
// own (the record page's road carries it), a group clicked its own. A note
// added goes to the record the boxes show. Two leaves in turn, each after
// a search hit.
TEST(PageToolbar, TheNotesPanelShowsTheRecordTheNoteIsWrittenTo) {
  testsupport::MessageRecorder messages;
  const QString kNote1 = QStringLiteral("例一的旧心得：注意转义");
  const QString kHitNote = QStringLiteral("技术的心得，不属于树上的记录");
  Window w([&](databuilder::DataRootBuilder& b) {
    fillRecords(b);
    for (const QString& code : {kPage1, kPage2})
      testsupport::writeFile(b.root() + "/cadrum/7078991652/" + code + ".htm",
                             "<p>" + code.toLatin1() + "</p>\r\n<p>second</p>\r\n");
    b.writeOtherDatabases();
  });
  auto content = [&] { return store::Database::open(w.g.contentDbPath(), testsupport::kContentPassword); };
  content()->run("update slzx set bz = ? where xxbh = ?", store::encodeNote(kNote1, kPage1), kPage1);
  content()->run("update jszx set bz = ? where xxbh = ?", store::encodeNote(kHitNote, kByCode), kByCode);
  showWindow(w);
  w.shell->showPages = true;
  w.fillTree(kTree);
  w.st().label5 = "实例资源库";
  w.st().activetab = "0";
  auto* page = w.c<platform::PageView>("WebBrowser1");
  auto* note = w.c<QPlainTextEdit>("Text9");
  const auto title = [&] { return w.shell->text("Text10"); };
  const auto loaded = [&](const QString& end) {
    const QString script = QStringLiteral("document.readyState=='complete'&&location.href.endsWith('%1')").arg(end);
    return waitFor([&] { return !page->loading() && evaluate(*page, script)->toBool(); });
  };
  std::vector<display::OpenedRecord> opened;
  QObject context;
  QObject::connect(w.shell->service<display::Records>(), &display::Records::recordOpened, &context,
                   [&](const display::OpenedRecord& r) { opened.push_back(r); });
  const struct {
    QString code, title, note;  // the leaf, its title and its stored note
  } leaves[] = {{kPage1, "例一", kNote1}, {kPage2, "例二", ""}};
  for (const auto& leaf : leaves) {
    SCOPED_TRACE(leaf.title.toStdString());
    // A search hit on screen, the panel open over it.
    w.shell->service<display::Records>()->gototree(kByCode);
    w.click("Label2", 5);
    ASSERT_TRUE(w.shown("Frame24"));
    EXPECT_NE(title(), "技术") << "the hit is not the record the note goes to";
    EXPECT_NE(note->toPlainText(), kHitNote);
    // The leaf clicked in the tree: its page, its title and its note.
    opened.clear();
    w.clickNode("a" + leaf.code);
    ASSERT_TRUE(loaded("/" + leaf.code + ".htm"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].note, std::optional<QString>(leaf.note)) << "the record page's road carries the note";
    EXPECT_EQ(title(), leaf.title);
    EXPECT_EQ(note->toPlainText(), leaf.note);
    // Another hit opened meanwhile: the boxes still show the tree's record.
    w.shell->service<display::Records>()->gototree(kByCode);
    EXPECT_EQ(title(), leaf.title);
    EXPECT_EQ(note->toPlainText(), leaf.note);
    // The hit's page, not the leaf's still standing before the step starts.
    ASSERT_TRUE(waitFor([&] {
      return !page->loading() &&
             evaluate(*page, QStringLiteral("document.readyState=='complete'&&/\\.htm$/.test(location.href)&&"
                                            "!location.href.endsWith('/%1.htm')")
                                 .arg(leaf.code))
                 ->toBool();
    }));
    // A new note, typed and added: written to the record shown.
    const QString typed = "a new note on " + leaf.code;
    note->clear();
    note->setFocus();
    QTest::keyClicks(note, typed);
    messages.messages.clear();
    w.click("Command44");
    ASSERT_TRUE(waitFor([&] { return w.c("Command44")->isEnabled(); }));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, links::kNoteAdded);
    EXPECT_EQ(store::decodeNote(content()->scalar("select bz from slzx where xxbh = ?", leaf.code).toString()).text,
              typed);
    EXPECT_EQ(store::decodeNote(content()->scalar("select bz from jszx where xxbh = ?", kByCode).toString()).text,
              kHitNote)
        << "the hit's note stays";
    // The group above it clicked: its own title, no note.
    w.clickNode("a10264501");
    EXPECT_EQ(title(), "实例组");
    EXPECT_EQ(note->toPlainText(), "");
    w.click("Command42");
  }
}

TEST(PageToolbar, WithOneEntryBackAndForwardShowNothing) {
  testsupport::MessageRecorder messages;
  Window w(fillRecords);
  w.fillTree(kTree);
  w.st().label5 = "实例资源库";
  w.clickNode("a" + kPage1);
  w.navigated().clear();
  w.shell->panels().display->toolbar().back();
  w.shell->panels().display->toolbar().forward();
  EXPECT_TRUE(w.navigated().isEmpty());
  EXPECT_EQ(w.st().historypos, 1);
  EXPECT_FALSE(w.c("Label30", 0)->isEnabled());
  EXPECT_FALSE(w.c("Label30", 1)->isEnabled());
}

TEST(PageToolbar, EveryItemFirstClosesMenusAndPanelsAndPressedItemsShowIt) {
  testsupport::MessageRecorder messages;
  InputAnswers input;  // the search item asks; no answer
  Window w;
  showWindow(w);
  for (int item = 0; item < 9; ++item) {
    SCOPED_TRACE(item);
    w.st().menuopen = "1";
    for (const char* panel : {"Image24", "Picture5", "Frame22", "Frame24"}) w.c(panel)->show();
    QWidget* area = w.c("Label2", item);
    QTest::mousePress(area, Qt::LeftButton);
    // Pressed: the item's text blue, the hover frame filled dark.
    EXPECT_TRUE(area->styleSheet().contains("#0000FF"));
    EXPECT_TRUE(w.c("Shape9")->styleSheet().contains("rgb(64,64,64)"));
    QTest::mouseRelease(area, Qt::LeftButton);
    EXPECT_TRUE(area->styleSheet().contains("#000000"));
    EXPECT_FALSE(w.c("Shape9")->styleSheet().contains("rgb(64,64,64)"));
    EXPECT_EQ(w.st().menuopen, "0");
    // Items 3 (favourites), 8 (bookmark: the favourites' add) and 5 (notes)
    // then open their own panel.
    for (const char* panel : {"Image24", "Picture5", "Frame22", "Frame24"}) {
      const bool own = ((item == 3 || item == 8) && QLatin1String(panel) == "Frame22") ||
                       (item == 5 && QLatin1String(panel) == "Frame24");
      EXPECT_EQ(w.c(panel)->isHidden(), !own) << panel;
    }
  }
  EXPECT_EQ(input.asked, QStringList{"TaverinQuorvix|请输入要查询的内容"});
}

TEST(PageToolbar, SearchMarksTheTypedTextInTurnColoursAndKeepsThePage) {
  testsupport::MessageRecorder messages;
  InputAnswers input;
  Window w;
  showWindow(w);
  auto* page = w.c<platform::PageView>("WebBrowser1");
  page->show();
  page->resize(600, 400);
  // A PHP page that shows tags as text.
  const QString path = w.root.path("cadrum/tags.htm");
  testsupport::writeFile(path, store::encodeText(QStringLiteral(
                                   "<html><body><p>用 &lt;b&gt;粗体&lt;/b&gt; 和 &lt;b&gt;。</p>"
                                   "<pre>&lt;?php echo \"hi\"; ?&gt;</pre><p>it's \"quoted\" \\ here</p></body></html>")));
  ASSERT_TRUE(loadPage(*page, path));
  const QString before = *bodyOf(*page);
  ASSERT_TRUE(before.contains("<b>"));

  display::PageToolbar& toolbar = w.shell->panels().display->toolbar();
  QWidget* item = w.c("Label2", 4);
  const auto spans = [&] { return evaluate(*page, "document.querySelectorAll('span').length")->toInt(); };
  struct Case {
    const char* answer;
    int added;          // marks added by this search
    int colourIndex;    // findcolorindex after it
    const char* colour; // of the newest mark
  } cases[] = {
      {"<b>", 2, 1, "green"},
      {"<?php", 1, 2, "blue"},
      {"", 0, 2, ""},                       // an empty answer (or a cancel) changes nothing
      {"不在页面上", 0, 3, ""},             // no hit, but a colour is used up
      {"it's \"quoted\" \\", 1, 4, "magenta"},  // quotes and a backslash reach the page as text
  };
  int total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    input.answers = {QString::fromUtf8(c.answer)};
    testsupport::click(item);
    total += c.added;
    ASSERT_TRUE(waitFor([&] { return spans() == total; })) << spans();
    EXPECT_EQ(toolbar.findcolorindex(), c.colourIndex);
    if (c.added) {
      EXPECT_EQ(evaluate(*page, "var s = document.querySelectorAll('span'); s[s.length - 1].style.background")
                    ->toString()
                    .toLower(),
                QString::fromLatin1(c.colour));
    }
  }
  // The marks hold the page's own text: nothing of it changed.
  EXPECT_EQ(*bodyOf(*page), before);
  EXPECT_EQ(evaluate(*page, "document.querySelectorAll('b').length")->toInt(), 0);
  EXPECT_TRUE(messages.messages.empty());
}

TEST(PageToolbar, PageTopAndCopy) {
  testsupport::MessageRecorder messages;
  Window w;
  showWindow(w);
  auto* page = w.c<platform::PageView>("WebBrowser1");
  page->show();
  page->resize(400, 200);
  QByteArray html = "<html><body>";
  for (int i = 0; i < 200; ++i) html += "<p>line " + QByteArray::number(i) + "</p>";
  html += "</body></html>";
  const QString path = w.root.path("cadrum/long.htm");
  testsupport::writeFile(path, html);
  ASSERT_TRUE(loadPage(*page, path));
  ASSERT_TRUE(evaluate(*page, "window.scrollTo(0, 1500)"));
  ASSERT_TRUE(waitFor([&] { return evaluate(*page, "window.scrollY")->toInt() > 0; }));
  w.click("Label2", 6);
  ASSERT_TRUE(waitFor([&] { return evaluate(*page, "window.scrollY")->toInt() == 0; }));

  // Copy: the code view's selection while it is shown, else the page's.
  auto* code = w.c<QPlainTextEdit>("Text15");
  code->setPlainText("echo 1;\necho 2;");
  code->selectAll();
  code->show();
  w.click("Label2", 2);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "echo 1;\necho 2;");
  code->hide();
  w.st().pageseltext = QStringLiteral("页面所选");
  w.click("Label2", 2);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("页面所选"));
}

TEST(AutomaticReading, Command91WalksTheTreeToItsEnd) {
  testsupport::MessageRecorder messages;
  // The tree's records, as the section's tree is read from them.
  Window w([](databuilder::DataRootBuilder& b) {
    for (const auto& node : kTree) b.addRecord("slzx", node[0].mid(1), node[1]);
  });
  showWindow(w);
  w.shell->relayout();
  w.fillTree(kTree);
  w.tree()->setCurrentItem(nullptr);
  auto& st = w.st();
  st.autoruninterval = 10;
  QTimer* timer2 = w.shell->timer("Timer2");
  timer2->setInterval(10);  // as a tick before left it
  auto* run = w.c<QAbstractButton>("Command91");
  // The button is there, beside Command4, never over it.
  EXPECT_TRUE(run->isVisible());
  EXPECT_TRUE(w.c("Command4")->isVisible());
  EXPECT_FALSE(run->geometry().intersects(w.c("Command4")->geometry()));
  EXPECT_EQ(run->y(), w.c("Command4")->y());

  testsupport::click(run);
  EXPECT_TRUE(timer2->isActive());
  EXPECT_EQ(run->text(), "停止运行");
  EXPECT_EQ(navigation::nodeKey(w.tree()->currentItem()), "a10264501");
  ASSERT_TRUE(waitFor([&] { return !timer2->isActive(); }));
  // Groups were only selected; the end stopped the run.
  const QString pages = w.root.path("cadrum/7078991652/");
  EXPECT_EQ(w.navigated(), (QStringList{pages + "102645010001.htm", pages + "102645010002.htm",
                                        pages + "102645020001.htm"}));
  EXPECT_EQ(st.pagepath, pages + "102645020001.htm");
  EXPECT_EQ(run->text(), "自动执行");
  EXPECT_EQ(navigation::nodeKey(w.tree()->currentItem()), "a102645020001");
  EXPECT_EQ(st.historycount, 0);  // the run pushes no history

  // Started and stopped again by the button.
  w.tree()->setCurrentItem(w.node("a10264501"));
  timer2->setInterval(60000);
  testsupport::click(run);
  EXPECT_TRUE(timer2->isActive());
  testsupport::click(run);
  EXPECT_FALSE(timer2->isActive());
  EXPECT_EQ(run->text(), "自动执行");
  EXPECT_INVARIANTS(w.st(), w.g.sharedconn.get());
}

namespace {

// Two sections whose leaves the tree click looks up itself: 实例资源库
// (whole table slzx) and 从零开始 (study under its root).
void fillRunRecords(databuilder::DataRootBuilder& b) {
  b.addRecord("slzx", "10264501", "输出与变量");
  b.addRecord("slzx", "102645010001", "实例：显示服务器信息 phpinfo");
  b.addRecord("slzx", "102645010002", "实例：输出字符串");
  b.addRecord("study", "10261107", "从零开始");
  b.addRecord("study", "102611070001", "基本语法");
  b.addRecord("study", "1026110700010001", "变量");
  b.addRecord("study", "1026110700010002", "常量");
  for (const char* code : {"102645010001", "102645010002", "1026110700010001", "1026110700010002"})
    testsupport::writeFile(b.root() + "/cadrum/7078991652/" + code + ".htm", QByteArray("<p>") + code + "</p>\r\n");
}

}  // namespace

// 自动执行 from a record, moved on to the next, 停止运行: the leaf the run
// left lit is the record on screen, and a click on it does nothing and
// makes no history entry; a click on the record the run began on opens it
// again; a second click on it, now on screen, does nothing either. On two
// tabs, twice each.
TEST(AutomaticReading, TheRecordTheRunBeganOnOpensAgainAfterIt) {
  testsupport::MessageRecorder messages;
  Window w(fillRunRecords);
  w.shell->resize(1016, 734);
  showWindow(w);
  w.shell->relayout();
  w.shell->panels().navigation->setlabelall();
  auto& st = w.st();
  st.autoruninterval = 600000;  // one step for each start
  QTimer* timer2 = w.shell->timer("Timer2");
  auto* run = w.c<QAbstractButton>("Command91");
  const auto clickNode = [&](const QString& key) {
    QTreeWidgetItem* item = w.node(key);
    ASSERT_TRUE(item) << key.toStdString();
    w.tree()->scrollToItem(item);
    QCoreApplication::processEvents();
    testsupport::click(w.tree()->viewport(), w.tree()->visualItemRect(item).center());
  };
  const QString pages = w.root.path("cadrum/7078991652/");
  struct Tab {
    const char* caption;
    int tab, section;
    QString first, next;  // node keys
  } tabs[] = {{"实例资源库", 2, 1, "a102645010001", "a102645010002"},
              {"从零开始", 0, 0, "l1026110700010001", "l1026110700010002"}};
  for (const Tab& t : tabs) {
    SCOPED_TRACE(t.caption);
    w.click("Image9", t.tab == 1 ? 2 : 1);
    w.click("Image9", t.tab);
    w.click("Label1", t.section);
    ASSERT_EQ(st.label5, t.caption);
    clickNode(t.first);
    ASSERT_EQ(st.pagepath, pages + t.first.mid(1) + ".htm");
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      timer2->setInterval(10);  // the first step soon
      testsupport::click(run);
      ASSERT_EQ(run->text(), "停止运行");
      ASSERT_TRUE(waitFor([&] { return st.pagepath == pages + t.next.mid(1) + ".htm"; }));
      testsupport::click(run);
      ASSERT_FALSE(timer2->isActive());
      ASSERT_EQ(navigation::nodeKey(w.tree()->currentItem()), t.next);
      EXPECT_EQ(st.shownrecord, t.next.mid(1));
      const int history = st.historycount;
      const QStringList entries = st.historylist;
      // The lit leaf is on screen: its click opens nothing.
      w.navigated().clear();
      clickNode(t.next);
      EXPECT_TRUE(w.navigated().isEmpty()) << w.navigated().join(" ").toStdString();
      EXPECT_EQ(st.historycount, history);
      EXPECT_EQ(st.historylist, entries);
      EXPECT_EQ(st.shownrecord, t.next.mid(1));
      w.navigated().clear();
      clickNode(t.first);
      EXPECT_EQ(w.navigated(), QStringList{pages + t.first.mid(1) + ".htm"});
      EXPECT_EQ(st.pagepath, pages + t.first.mid(1) + ".htm");
      EXPECT_EQ(st.shownrecord, t.first.mid(1));
      EXPECT_EQ(st.historycount, history + 1);
      // On screen now: the same click again does nothing.
      w.navigated().clear();
      clickNode(t.first);
      EXPECT_TRUE(w.navigated().isEmpty()) << w.navigated().join(" ").toStdString();
      EXPECT_EQ(st.historycount, history + 1);
      EXPECT_EQ(navigation::nodeKey(w.tree()->currentItem()), t.first);
    }
  }
  EXPECT_TRUE(messages.messages.empty());
}

TEST(AutomaticReading, Check6ScrollsALongPage) {
  testsupport::MessageRecorder messages;
  Window w;
  showWindow(w);
  auto& st = w.st();
  auto* page = w.c<platform::PageView>("WebBrowser1");
  page->show();
  page->resize(400, 200);
  QByteArray html = "<html><body>";
  for (int i = 0; i < 120; ++i) html += "<p>line " + QByteArray::number(i) + "</p>";
  html += "</body></html>";
  const QString path = w.root.path("cadrum/long.htm");
  testsupport::writeFile(path, html);
  ASSERT_TRUE(loadPage(*page, path));
  ASSERT_EQ(page->elementCount(), 123);
  st.autoscrollinterval = 10;
  w.shell->timer("Timer2")->setInterval(10);
  auto* box = w.c<QCheckBox>("Check6");
  testsupport::click(box);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(st.scrolloff, 0);
  EXPECT_EQ(w.c<QAbstractButton>("Command91")->text(), "自动运行");
  ASSERT_TRUE(waitFor([&] { return !w.shell->timer("Timer2")->isActive(); }));
  // 30, 60 … 270: past twice the element count the scrolling stops.
  EXPECT_EQ(st.scrollpos, 270);
  ASSERT_TRUE(waitFor([&] { return evaluate(*page, "window.scrollY")->toInt() > 1000; }));
  EXPECT_EQ(w.c<QAbstractButton>("Command91")->text(), "自动执行");

  // The caption label: the first click ticks the box, the second unticks it.
  QWidget* label = w.c("check6label");
  testsupport::click(label);  // box already ticked: unticked
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(st.scrolloff, 1);
  testsupport::click(label);
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(w.shell->timer("Timer2")->isActive());
  testsupport::click(label);
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(w.shell->timer("Timer2")->isActive());
}

// The program's own start and placeholder pictures fill the content pane
// (they were small cards in a white pane); a record's picture keeps its size.
TEST(ContentPane, TheProgramsOwnPicturesFillThePane) {
  Window w;
  using Fit = platform::PageView::PictureFit;
  const struct {
    const char* what;
    QString path;
    Fit fit;
  } cases[] = {
      {"the start picture", w.data("5999282828/901.jpg"), Fit::Fill},
      {"the section placeholder", w.data("5999282828/555.jpg"), Fit::Fill},
      {"the search placeholder, named with a dot step", w.data("5999282828/./001.jpg"), Fit::Fill},
      {"a record's picture", w.data("1997258251/界面.jpg"), Fit::Natural},
      {"a folder that only starts like the program's", w.data("59992828281/901.jpg"), Fit::Natural},
      {"a picture under the program's folder", w.data("5999282828/sub/901.jpg"), Fit::Natural},
  };
  for (const auto& c : cases) EXPECT_EQ(w.shell->panels().display->pictureFit(c.path), c.fit) << c.what;
}
