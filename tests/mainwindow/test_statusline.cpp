// The status line (ticker and update notice), the page view's hooks and the
// hidden copy button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>

#include "mainfixture.h"
#include "mainwindow/statusline.h"
#include "platform/pageview.h"
#include "frame/menus.h"
#include "store/textfile.h"
#include "support/richtext.h"

namespace {

using maintest::Window;
using mainwindow::tickerFallback;

// A stretch of ticks that show the same thing: a text, or the fallback
// text from character `from` on (one character further each tick when it
// scrolls).
struct Seg {
  int ticks;
  QString text;
  int from = -1;
  bool scroll = false;
};
Seg shows(int ticks, const QString& text) { return {ticks, text}; }
Seg fallback(int ticks, int from = 0, bool scroll = false) { return {ticks, QString(), from, scroll}; }

QString item(int k) { return QStringLiteral("第%1条").arg(k); }
QString shown(const QString& text) { return text.mid(1) + "   "; }

}  // namespace

TEST(Ticker, TheFallbackTextIs118BlanksAndADescription) {
  const QString& f = tickerFallback();
  EXPECT_EQ(f.size(), 288);
  EXPECT_EQ(f.left(118), QString(118, ' '));
  EXPECT_NE(f[118], ' ');
}

TEST(Ticker, StepsOverTheTexts) {
  struct Case {
    const char* name;
    std::vector<QString> items;
    std::vector<Seg> segs;
    int highestCount;
  };
  std::vector<Seg> all21 = {shows(19, shown(item(0)))};
  for (int k = 1; k <= 20; ++k) all21.push_back(shows(20, shown(item(k))));
  for (const Seg& s : {fallback(1181), fallback(1, 1), shows(19, shown(item(0)))}) all21.push_back(s);
  std::vector<QString> items21;
  for (int k = 0; k <= 20; ++k) items21.push_back(item(k));

  const Case cases[] = {
      {"no texts: the fallback scrolls and starts again whole",
       {},
       {fallback(1), fallback(284, 1, true), fallback(1), fallback(3, 1, true)},
       0},
      {"one text: 19 ticks, the fallback for 60, one tick shorter",
       {"ABC"},
       {shows(19, "BC   "), fallback(60), fallback(1, 1), shows(19, "BC   "), fallback(60)},
       79},
      {"21 texts: the count runs to 1600", items21, all21, 1600},
      {"an empty text among filled ones",
       {"甲一", "乙二", "", "丁四", "戊五"},
       {shows(19, "一   "), shows(20, "二   "), fallback(20), shows(20, "四   "), shows(20, "五   "), fallback(60),
        fallback(1, 1), shows(19, "一   ")},
       159},
      {"a text of one character shows the fallback", {"A"}, {fallback(79), fallback(1, 1), fallback(79)}, 79},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<QString, 101> infolist{};
    for (size_t k = 0; k < c.items.size(); ++k) infolist[k] = c.items[k];
    int count = 0, highest = 0, tick = 0;
    QString text = "  ";  // as the start-up leaves the box
    for (const Seg& s : c.segs) {
      for (int i = 0; i < s.ticks; ++i) {
        ++tick;
        mainwindow::tickerStep(count, text, infolist);
        highest = std::max(highest, count);
        const QString expected = s.text.isNull() ? tickerFallback().mid(s.from + (s.scroll ? i : 0)) : s.text;
        ASSERT_EQ(text, expected) << "tick " << tick;
      }
    }
    EXPECT_EQ(highest, c.highestCount);
  }
}

TEST(Ticker, RunsInTheStatusLineAndFillsAnEmptySectionTable) {
  Window win([](testsupport::DataRoot& r) {
    r.builder().writeDataFile("5508974623/801108901036.ini", {"\"欢迎使用\""});
  });
  ASSERT_TRUE(win.start());
  win.showForInput();
  auto* box = win.w->ctl<QLineEdit>("Text2");
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(box->isReadOnly());
  EXPECT_EQ(win.w->timer("Timer4")->interval(), 300);
  win.st().tickercount = 0;
  win.st().tableref.clear();
  win.frame().Timer4_Timer();
  EXPECT_EQ(box->text(), "迎使用   ");
  EXPECT_EQ(win.st().tickercount, 1);
  // The content database's technology table, attached as every section table is.
  EXPECT_TRUE(win.st().tableref.endsWith(".jszx")) << win.st().tableref.toStdString();
  EXPECT_INVARIANTS(win.st(), win.g.sharedconn.get());
}

// A ticker text is data: its tooltip shows its markup as letters (a line
// of the ticker file drew bold letters and a picture of the user's).
TEST(Ticker, TheTooltipShowsMarkupAsText) {
  const QStringList items = {QStringLiteral("★<b>粗体</b><img src=file:///home/user/Pictures/a.png>"),
                             QStringLiteral("★<font color=red>&lt;红&gt;</font> 与 &amp;")};
  Window win([&](testsupport::DataRoot& r) {
    r.builder().writeDataFile("5508974623/801108901036.ini", {'"' + items[0] + "\",\"" + items[1] + '"'});
  });
  ASSERT_TRUE(win.start());
  win.showForInput();
  auto* box = win.w->ctl<QLineEdit>("Text2");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    win.st().tickercount = 0;
    win.w->timer("Timer4")->start(20);  // the ticks' pace does not matter here
    for (const QString& item : items) {
      SCOPED_TRACE(item.toStdString());
      // The ticker shows an item without its first character.
      const QString text = item.mid(1);
      ASSERT_TRUE(maintest::waitFor([&] { return box->text().startsWith(text.left(3)); }));
      EXPECT_EQ(testsupport::shownText(box->toolTip()), text);
    }
  }
}

TEST(UpdateNotice, ReadsTheFirstOfAtMostSixItems) {
  struct Case {
    const char* name;
    std::optional<QString> file;
    QString caption;
    bool enabled;
  } cases[] = {
      {"file missing", std::nullopt, "程序版本:30.12.01   ", false},
      {"empty file", "", "", true},
      {"one item", "\"新版本已发布\"\n", "新版本已发布", true},
      {"first item empty, second not", "\"\",\"第二项\"\n", "", true},
      {"ten items", "一,二,三,四,五,六,七,八,九,十\n", "一", true},
      {"blanks around an unquoted item", "  程序版本:30.12.01   已是最新版本  \n", "程序版本:30.12.01   已是最新版本", true},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.path() + "/901131036287.ini";
    QFile::remove(path);
    if (c.file) {
      ASSERT_TRUE(store::writeFileAtomic(path, *c.file));
    }
    const mainwindow::NoticeBar bar = mainwindow::readNotice(path);
    EXPECT_EQ(bar.caption, c.caption);
    EXPECT_EQ(bar.enabled, c.enabled);
  }
}

// A click on the notice starts the update program, unless the notice file
// was missing.
TEST(UpdateNotice, AClickStartsTheUpdateProgram) {
  for (bool notice : {true, false}) {
    SCOPED_TRACE(notice ? "with a notice" : "without a notice file");
    Window win([notice](testsupport::DataRoot& r) {
      if (notice) r.builder().writeDataFile("5901278992/901131036287.ini", {"\"有新版本可以升级\""});
      const QString updater = r.path("cadrum/5901278992/901131036012");
      testsupport::writeFile(updater, "#!/bin/sh\necho started > started\n");
      QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner);
    });
    ASSERT_TRUE(win.start());
    win.showForInput();
    auto* bar = win.w->ctl<QLabel>("Label35");
    EXPECT_EQ(bar->text(), notice ? "有新版本可以升级" : "程序版本:30.12.01   ");
    EXPECT_EQ(bar->isEnabled(), notice);
    win.click("Label35");
    const QString started = win.root.path("cadrum/5901278992/started");
    EXPECT_EQ(maintest::waitFor([&] { return QFile::exists(started); }, notice ? testsupport::waitBudgetMs() : 500), notice);
  }
}

// The notice file is data: its markup is shown as text; an update program
// whose link leads out of the data root is said, not started.
TEST(UpdateNotice, MarkupIsShownAsTextAndALinkOutIsSaid) {
  testsupport::MessageRecorder messages;
  const QString spoof = QStringLiteral("<font color=red>免费升级</font><img src=/etc/x.png>");
  Window win([&](testsupport::DataRoot& r) {
    r.builder().writeDataFile("5901278992/901131036287.ini", {'"' + spoof + '"'});
    QFile::link("/bin/true", r.path("cadrum/5901278992/901131036012"));
  });
  ASSERT_TRUE(win.start());
  auto* bar = win.w->ctl<QLabel>("Label35");
  EXPECT_EQ(bar->text(), spoof);
  EXPECT_EQ(bar->textFormat(), Qt::PlainText);
  win.frame().Label35_Click();
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_TRUE(messages.messages[0].text.startsWith(QStringLiteral("数据被破坏!!!"))) << messages.messages[0].text.toStdString();
}

// ---- the page view ----

namespace {
platform::PageView* pageOf(Window& win) { return win.w->ctl<platform::PageView>("WebBrowser1"); }

bool loadPage(Window& win, const QString& path) {
  bool loaded = false;
  auto* page = pageOf(win);
  const auto c = QObject::connect(page, &platform::PageView::loadFinished, [&] { loaded = true; });
  page->navigate(path);
  const bool ok = maintest::waitFor([&] { return loaded; });
  QObject::disconnect(c);
  return ok;
}

// The widget that draws the page and takes its input (the view's focus
// proxy).
QWidget* pageTarget(Window& win) {
  QWidget* target = pageOf(win);
  for (QWidget* c : pageOf(win)->findChildren<QWidget*>())
    if (c->focusPolicy() != Qt::NoFocus && c->isVisible()) target = c;
  return target;
}

void writeHelpPage(testsupport::DataRoot& r) {
  r.builder().writeDataFile("5123843265/help.htm", {"<html><body><p>帮助页</p></body></html>"});
}
}  // namespace

TEST(PageHooks, AFinishedPageStartsTheTickerAndTheSelectionTimer) {
  Window win(writeHelpPage);
  ASSERT_TRUE(win.start());
  win.showForInput();
  for (const char* t : {"Timer4", "Timer1"}) win.w->timer(t)->stop();
  ASSERT_TRUE(loadPage(win, win.root.path("cadrum/5123843265/help.htm")));
  EXPECT_TRUE(win.w->timer("Timer4")->isActive());
  EXPECT_TRUE(win.w->timer("Timer1")->isActive());
  // No menu pops up with it.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The focus that comes back to the page with the window's activation (after
// a dialog; without a window manager, the click on a menu title that
// activates the window comes first) leaves the menus as they are: the first
// click on a title is not lost. It starts the ticker.
TEST(PageHooks, TheFocusComingBackToThePageKeepsTheMenusOpen) {
  Window win(writeHelpPage);
  ASSERT_TRUE(win.start());
  win.showForInput();
  ASSERT_TRUE(loadPage(win, win.root.path("cadrum/5123843265/help.htm")));
  QWidget* page = pageTarget(win);
  page->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(maintest::waitFor([&] { return page->hasFocus(); }));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // A dialog of the program takes the window's focus, and goes.
    QDialog other(win.w.get());
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(maintest::waitFor([&] { return !page->hasFocus(); }));
    win.click("Label8", 2);
    ASSERT_EQ(win.st().menuopen, "1");
    win.w->timer("Timer4")->stop();
    other.hide();
    QApplication::setActiveWindow(win.w.get());
    ASSERT_TRUE(maintest::waitFor([&] { return page->hasFocus(); }));
    EXPECT_EQ(win.st().menuopen, "1");
    EXPECT_TRUE(win.shown("Picture7"));
    EXPECT_TRUE(win.w->timer("Timer4")->isActive());
    // A click in the page ends it.
    testsupport::click(page);
    EXPECT_EQ(win.st().menuopen, "0");
    EXPECT_FALSE(win.shown("Picture7"));
    EXPECT_FALSE(win.shown("Image24"));
  }
}

// A real click in the page ends menu mode, also where the page has the
// focus already.
TEST(PageHooks, AClickInThePageEndsMenuMode) {
  Window win(writeHelpPage);
  ASSERT_TRUE(win.start());
  win.showForInput();
  ASSERT_TRUE(loadPage(win, win.root.path("cadrum/5123843265/help.htm")));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    win.click("Label8", 3);
    ASSERT_EQ(win.st().menuopen, "1");
    testsupport::click(pageTarget(win));
    EXPECT_EQ(win.st().menuopen, "0");
    EXPECT_FALSE(win.shown("Picture8"));
  }
}

TEST(CopyButton, CopiesTheLastSelectionOrAsksForOne) {
  Window win;
  ASSERT_TRUE(win.start());
  auto* copy = win.w->ctl<QPushButton>("Command39");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isHidden());
  testsupport::MessageRecorder rec;
  win.st().pageseltext.clear();
  copy->click();
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "请选择60行以内数据,然后进行复制!!!");
  EXPECT_EQ(rec.messages[0].title, platform::programTitle);
  // A selection taken once stays what the button copies.
  win.st().pageseltext = "选中的文字";
  QGuiApplication::clipboard()->setText("别的");
  copy->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "选中的文字");
  EXPECT_EQ(rec.messages.size(), 1u);
}

// A ticker text wider than the box scrolls through it while it stands, its
// end in view by the 17th tick (long texts were cut and never moved).
TEST(Ticker, ATextWiderThanTheBoxScrollsIntoView) {
  // A box that holds 10 characters.
  const auto box10 = [](int length) { return [length](int k) { return length - k <= 10; }; };
  struct Case {
    const char* name;
    int length, ticks, from;
  } cases[] = {
      {"a text that fits stands", 10, 12, 0},
      {"a long one first stands", 24, 2, 0},
      {"then moves", 24, 4, 1},
      {"14 over: one a tick", 24, 10, 7},
      {"its end in view", 24, 17, 14},
      {"and there it stays", 24, 19, 14},
      {"40 over: three a tick", 50, 5, 6},
      {"its end in view too", 50, 17, 40},
  };
  for (const Case& c : cases) EXPECT_EQ(mainwindow::tickerScroll(c.length, c.ticks, box10(c.length)), c.from) << c.name;

  const QString item = QStringLiteral("本月学习活动：完成十个实例练习即可获得学习证书，证书可在个人资源管理中查看并打印，"
                                      "活动截止日期为本月最后一天，详情请见帮助菜单中的活动说明页面。");
  Window win([&](testsupport::DataRoot& r) { r.builder().writeDataFile("5508974623/801108901036.ini", {item}); });
  ASSERT_TRUE(win.start());
  win.showForInput();
  win.w->resize(1016, 740);
  QCoreApplication::processEvents();
  auto* box = win.w->ctl<QLineEdit>("Text2");
  const QString text = item.mid(1) + "   ";  // what the ticker gives the box
  ASSERT_GT(box->fontMetrics().horizontalAdvance(text), box->width());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    win.st().tickercount = 0;
    QString before;
    for (int tick = 1; tick <= 19; ++tick) {
      win.frame().Timer4_Timer();
      ASSERT_EQ(win.st().tickercount, tick);
      EXPECT_TRUE(text.endsWith(box->text())) << tick;
      EXPECT_EQ(box->toolTip(), text.trimmed());
      if (tick > 1) {
        EXPECT_LE(box->text().size(), before.size()) << tick;
      }
      before = box->text();
    }
    // By the end of its ticks the end of the text stood in the box.
    EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->width());
    // The next item comes whole again.
    for (int tick = 20; tick < 80; ++tick) win.frame().Timer4_Timer();
  }
}
