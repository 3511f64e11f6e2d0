#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <unistd.h>

#include "support/wait.h"
#include "platform/pagehome.h"
#include "platform/pageview.h"
#include "platform/rendering.h"
#include "store/guard.h"
#include "store/textfile.h"
#include "support/fixture.h"

namespace {

QList<QWebEngineView*> parentlessEngineViews() {
  QList<QWebEngineView*> views;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<QWebEngineView*>(w)) views << v;
  return views;
}

using testsupport::bodyOf;
using testsupport::waitFor;


}  // namespace

TEST(PageView, TakesOverThePrewarmedViewAndShowsPagesWithIt) {
  platform::PageView::prewarm();
  const QList<QWebEngineView*> spare = parentlessEngineViews();
  ASSERT_EQ(spare.size(), 1);
  EXPECT_FALSE(spare[0]->isVisible());
  platform::PageView::prewarm();  // once per process
  EXPECT_EQ(parentlessEngineViews().size(), 1);

  platform::PageView pv;
  EXPECT_TRUE(parentlessEngineViews().isEmpty());
  EXPECT_EQ(spare[0]->parentWidget(), &pv);
  platform::PageView second;  // the next one makes its own view
  EXPECT_EQ(second.findChild<QWebEngineView*>()->parentWidget(), &second);

  QTemporaryDir d;
  testsupport::writeFile(d.path() + "/页.html", QStringLiteral("<html><body><p>第一页</p></body></html>").toUtf8());
  bool finished = false, ok = false;
  QObject::connect(&pv, &platform::PageView::loadFinished, [&](bool r) {
    finished = true;
    ok = r;
  });
  pv.resize(400, 300);
  pv.show();
  pv.navigate(d.path() + "/页.html");
  ASSERT_TRUE(waitFor([&] { return finished; }));
  EXPECT_TRUE(ok);
  EXPECT_EQ(bodyOf(pv)->trimmed(), QStringLiteral("第一页"));
}

namespace {

using testsupport::evaluate;

using testsupport::loadPage;

}  // namespace

TEST(PageView, ChinesePagesCountedMarkedAndReadAgain) {
  QTemporaryDir d;
  const QString path = d.path() + "/page.htm";
  // No charset of its own: the data root's code page.
  testsupport::writeFile(path, store::encodeText(QStringLiteral(
                                   "<html><body><p>中文页面</p><script>var php = 'PHP';</script>"
                                   "<p>PHP and php, Php.</p><p>a+b (x) 代码</p></body></html>")));
  platform::PageView pv;
  pv.resize(400, 300);
  EXPECT_EQ(pv.elementCount(), -1);
  ASSERT_TRUE(loadPage(pv, path));
  // html, head, body, three paragraphs and the script.
  EXPECT_EQ(pv.elementCount(), 7);
  const QString before = *bodyOf(pv);
  EXPECT_TRUE(before.contains(QStringLiteral("中文页面"))) << before.toStdString();

  // Marking: letter case ignored, the script's text left alone, the page's
  // own text kept; a keyword is plain text, quotes and tags included.
  struct Case {
    const char* keyword;
    int marked;
  } cases[] = {{"php", 3}, {"a+b (x)", 1}, {"代码", 1}, {"'\"</script><b>", 0}, {"", 0}};
  int spans = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    int marked = -1;
    pv.markText(QString::fromUtf8(c.keyword), "red", [&](int n) { marked = n; });
    ASSERT_TRUE(waitFor([&] { return marked >= 0; }));
    EXPECT_EQ(marked, c.marked);
    spans += c.marked;
    EXPECT_EQ(evaluate(pv, "document.querySelectorAll('span').length")->toInt(), spans);
  }
  EXPECT_EQ(evaluate(pv, "document.querySelector('span').style.background")->toString(), "red");
  EXPECT_EQ(*bodyOf(pv), before);

  ASSERT_TRUE(evaluate(pv, "window.getSelection().selectAllChildren(document.body)"));
  EXPECT_FALSE(evaluate(pv, "window.getSelection().toString()")->toString().isEmpty());
  pv.clearSelection();
  EXPECT_EQ(evaluate(pv, "window.getSelection().toString()")->toString(), "");

  // The same file, rewritten and asked for again, is read anew.
  testsupport::writeFile(path, store::encodeText(QStringLiteral("<p>新的内容</p>")));
  ASSERT_TRUE(loadPage(pv, path));
  EXPECT_EQ(bodyOf(pv)->trimmed(), QStringLiteral("新的内容"));
  EXPECT_EQ(pv.elementCount(), 4);
}

// A page (or picture) file that is not there, or a web address out of reach,
// shows our own page naming the file or address, in place of the engine's
// English error page; each case twice in a row.
// Quick clicks: the page on screen asked for again while another is on its
// way shows the one asked for last (it showed the one in between); a page
// asked for twice while it is on its way shows (a reload took the page
// before back), and the load announced is that page with its text (the
// engine, asked twice, could announce an empty page); asked for again once
// shown, it is read anew. Twice in a row.
TEST(PageView, ThePageAskedForLastIsTheOneShown) {
  QTemporaryDir d;
  testsupport::writeFile(d.path() + "/a.html", QByteArray("<html><body><p>A</p></body></html>"));
  testsupport::writeFile(d.path() + "/b.html", QByteArray("<html><body><p>B</p></body></html>"));
  platform::PageView pv;
  pv.resize(400, 300);
  pv.show();
  ASSERT_TRUE(loadPage(pv, d.path() + "/a.html"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    int finished = 0;
    const auto c = QObject::connect(&pv, &platform::PageView::loadFinished, [&](bool) { ++finished; });
    // B asked for twice, at once or once it is on its way: B shows.
    for (const bool onItsWay : {false, true}) {
      SCOPED_TRACE(onItsWay ? "B again once on its way" : "B twice at once");
      finished = 0;
      // The text of each page announced as loaded, read at once, as a
      // reader waiting for the page does.
      auto announced = std::make_shared<QStringList>();
      const auto reader = QObject::connect(&pv, &platform::PageView::loadFinished, [&pv, announced](bool) {
        if (!pv.loading()) pv.bodyText([announced](const QString& t) { *announced << t.trimmed(); });
      });
      pv.navigate(d.path() + "/b.html");
      if (onItsWay) {
        ASSERT_TRUE(waitFor([&] { return pv.loading(); }));
      }
      pv.navigate(d.path() + "/b.html");
      ASSERT_TRUE(waitFor([&] { return !announced->isEmpty(); }));
      EXPECT_EQ(announced->first(), "B");
      ASSERT_TRUE(waitFor([&] { return !pv.loading(); }));
      EXPECT_EQ(bodyOf(pv)->trimmed(), "B");
      QObject::disconnect(reader);
      ASSERT_TRUE(loadPage(pv, d.path() + "/a.html"));
    }
    finished = 0;
    pv.navigate(d.path() + "/b.html");
    // A again once B is on its way, before it shows.
    ASSERT_TRUE(waitFor([&] { return pv.loading(); }));
    pv.navigate(d.path() + "/a.html");
    ASSERT_TRUE(waitFor([&] { return finished > 0 && !pv.loading() && bodyOf(pv)->trimmed() == "A"; }));
    // Whatever the engine still reports, A stays.
    QTest::qWait(300);
    EXPECT_EQ(bodyOf(pv)->trimmed(), "A");
    // A on screen, asked for again: read anew.
    testsupport::writeFile(d.path() + "/a.html", QByteArray("<html><body><p>A2</p></body></html>"));
    ASSERT_TRUE(loadPage(pv, d.path() + "/a.html"));
    EXPECT_EQ(bodyOf(pv)->trimmed(), "A2");
    testsupport::writeFile(d.path() + "/a.html", QByteArray("<html><body><p>A</p></body></html>"));
    ASSERT_TRUE(loadPage(pv, d.path() + "/a.html"));
    QObject::disconnect(c);
  }
}

TEST(PageView, WhatCannotBeShownShowsOurOwnPageNamingIt) {
  QTemporaryDir d;
  platform::PageView pv;
  pv.resize(400, 300);
  pv.show();
  struct Case {
    const char* name;
    QString address;
    QString said;
    QString named;
  };
  const QString other = d.path() + "/别的页.htm";
  testsupport::writeFile(other, store::encodeText(QStringLiteral("<html><body><p>别的页</p></body></html>")));
  // Port 1 on this machine refuses at once.
  const std::vector<Case> cases = {
      {"a page not there", d.path() + "/删掉的页.htm", "找不到要显示的文件", "删掉的页.htm"},
      {"a picture not there", d.path() + "/删掉的图.jpg", "找不到要显示的文件", "删掉的图.jpg"},
      {"a web address out of reach", "http://127.0.0.1:1/论坛", "无法打开要显示的网址", "http://127.0.0.1:1/论坛"},
      {"another one", "http://127.0.0.1:1/index.php?a=1&b=2", "无法打开要显示的网址",
       "http://127.0.0.1:1/index.php?a=1&b=2"},
      // A host of digits alone is read as an IPv4 number, too big for one.
      {"an address the engine refuses", "lumpage://12345678901234567890/页.htm", "无法打开要显示的网址",
       "lumpage://12345678901234567890/页.htm"},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(round));
      pv.navigate(c.address);
      QString text;
      ASSERT_TRUE(waitFor([&] {
        text = *bodyOf(pv);
        return text.contains(c.said);
      })) << text.toStdString();
      EXPECT_TRUE(text.contains(c.named)) << text.toStdString();
      EXPECT_EQ(pv.location(), c.address);
      // Another page between the rounds.
      pv.navigate(other);
      ASSERT_TRUE(waitFor([&] { return bodyOf(pv)->contains("别的页"); }));
    }
  }
}

// A right click in the page opens no menu of the engine's (back, reload,
// view source…): the page view hands it to its hook only, twice in a row.
TEST(PageView, ARightClickInThePageOpensNoMenu) {
  QTemporaryDir d;
  platform::PageView pv;
  pv.resize(400, 300);
  pv.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pv, testsupport::waitBudgetMs()));
  const QString path = d.path() + "/页.htm";
  testsupport::writeFile(path, store::encodeText(QStringLiteral("<html><body><p>右键</p></body></html>")));
  bool finished = false;
  QObject::connect(&pv, &platform::PageView::loadFinished, [&](bool) { finished = true; });
  pv.navigate(path);
  ASSERT_TRUE(waitFor([&] { return finished; }));
  int asked = 0;
  pv.setContextMenuHook([&](const QPoint&) {
    ++asked;
    return true;
  });
  QWidget* drawn = pv.focusProxy() ? pv.focusProxy() : pv.findChild<QWebEngineView*>()->focusProxy();
  ASSERT_NE(drawn, nullptr);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    QTest::mouseClick(drawn, Qt::RightButton, {}, drawn->rect().center());
    ASSERT_TRUE(waitFor([&] { return asked == round; }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
}

// A picture shown on its own: at its own size from the top left, or fitted
// to the whole view with its aspect ratio kept, following the view's size
// (the start and placeholder pictures were small cards in a white pane).
TEST(PageView, APictureOnItsOwnFillsTheViewWhenAskedTo) {
  QTemporaryDir d;
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const QString path = d.path() + "/图片.jpg";
  ASSERT_TRUE(picture.save(path));
  platform::PageView pv;
  pv.resize(400, 300);
  pv.show();
  using Fit = platform::PageView::PictureFit;
  const struct {
    const char* what;
    Fit fit;
    QSize view;
    QString box;  // the picture's box: left,top,width,height
    QString objectFit;
  } cases[] = {
      {"at its own size", Fit::Natural, {400, 300}, "0,0,200,100", "fill"},
      {"fitted", Fit::Fill, {400, 300}, "0,0,400,300", "contain"},
      {"fitted in a wider view", Fit::Fill, {600, 200}, "0,0,600,200", "contain"},
      {"at its own size again", Fit::Natural, {600, 200}, "0,0,200,100", "fill"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pv.resize(c.view);
    int finished = 0;
    const auto conn = QObject::connect(&pv, &platform::PageView::loadFinished, [&](bool) { ++finished; });
    pv.navigate(path, c.fit);
    ASSERT_TRUE(waitFor([&] { return finished > 0; }));
    QObject::disconnect(conn);
    const QString script = QStringLiteral(
        "(function(){var i=document.images[0]; if(!i||!i.complete) return ''; var r=i.getBoundingClientRect();"
        "return [r.left,r.top,r.width,r.height].map(Math.round).join(',')+';'+getComputedStyle(i).objectFit;})()");
    QString answer;
    ASSERT_TRUE(waitFor([&] {
      answer = testsupport::evaluate(pv, script)->toString();
      return answer == c.box + ";" + c.objectFit;
    })) << answer.toStdString();
  }
}

// The drawing choice reaches the display connection only: a program started
// afterwards gets the environment as the user left it, and a value the user
// set is never replaced.
TEST(Drawing, TheChoiceStaysOutOfTheEnvironmentOfProgramsStartedLater) {
  const char* const var = "QT_XCB_GL_INTEGRATION";
  const QByteArray before = qgetenv(var);
  const bool wasSet = qEnvironmentVariableIsSet(var);
  struct Case {
    const char* name;
    std::optional<QByteArray> user;
    QByteArray whileChoosing;
  };
  const Case cases[] = {
      {"not set by the user", std::nullopt, "none"},
      {"set by the user", QByteArray("xcb_glx"), "xcb_glx"},
  };
  for (const Case& c : cases) {
    if (c.user) qputenv(var, *c.user);
    else qunsetenv(var);
    platform::chooseSoftwareDrawing();
    EXPECT_EQ(qgetenv(var), c.whileChoosing) << c.name;
    platform::drawingChosen();
    EXPECT_EQ(qEnvironmentVariableIsSet(var), c.user.has_value()) << c.name;
    EXPECT_EQ(qgetenv(var), c.user.value_or(QByteArray())) << c.name;
  }
  if (wasSet) qputenv(var, before);
  else qunsetenv(var);
}

// A page naming a picture of some gigabytes (a sparse file, which costs no
// disk) loads while the window goes on answering: the file is handed to the
// engine as it reads it, never read whole on the window's thread (which
// froze the window for the whole read). The probe is a timer that must keep
// ticking while the page loads; its limit is far above any stall a loaded
// machine makes. Twice in a row.
TEST(PageView, TheWindowAnswersWhileAPageNamesAHugePicture) {
  QTemporaryDir d;
  QFile big(d.path() + "/big.png");
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(qint64(3) << 30));
  big.close();
  const QString page = d.path() + "/page.htm";
  testsupport::writeFile(page, QByteArray("<html><body><p>big</p><img src=\"big.png\" onload=\"window.done='loaded'\" "
                                          "onerror=\"window.done='error'\"></body></html>"));
  testsupport::writeFile(d.path() + "/other.htm", QByteArray("<html><body><p>other</p></body></html>"));
  platform::PageView pv;
  pv.resize(400, 300);
  pv.show();
  QElapsedTimer sinceTick;
  qint64 longest = 0;
  QTimer probe;
  probe.setInterval(10);
  QObject::connect(&probe, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    longest = 0;
    sinceTick.start();
    probe.start();
    ASSERT_TRUE(testsupport::loadPage(pv, page));
    probe.stop();
    longest = std::max(longest, sinceTick.elapsed());
    EXPECT_LT(longest, 15000) << "the window stood still while the picture loaded";
    // Zeros are no picture.
    EXPECT_EQ(evaluate(pv, "window.done || ''")->toString(), "error");
    ASSERT_TRUE(testsupport::loadPage(pv, d.path() + "/other.htm"));
  }
}

// A script's answer comes once, also when the page goes first: a renderer
// ended while a script waits in it (here one that never returns) answers
// the script with nothing, and nothing comes after. Twice in a row.
TEST(PageView, AScriptWhosePageWentIsAnsweredWithNothing) {
  QTemporaryDir d;
  const QString page = d.path() + "/page.htm";
  testsupport::writeFile(page, QByteArray("<html><body><p>spin</p><script>window.spin = function() { for (;;) {} };"
                                          "</script></body></html>"));
  platform::PageView pv;
  pv.resize(400, 300);
  pv.show();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(testsupport::loadPage(pv, page));
    int answers = 0;
    QVariant answer = QStringLiteral("none yet");
    pv.runScript(QStringLiteral("spin()"), [&](const QVariant& v) {
      ++answers;
      answer = v;
    });
    QWebEnginePage* engine = pv.findChild<QWebEngineView*>()->page();
    const qint64 renderer = engine->renderProcessPid();
    ASSERT_GT(renderer, 0);
    bool ended = false;
    const auto heard = QObject::connect(engine, &QWebEnginePage::renderProcessTerminated, [&] { ended = true; });
    ASSERT_EQ(::kill(pid_t(renderer), SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return answers > 0; }))
        << "the script of the page that went was never answered; the engine "
        << (ended ? "reported" : "never reported") << " its renderer's end (pid " << renderer << ", now "
        << engine->renderProcessPid() << ")";
    QObject::disconnect(heard);
    EXPECT_FALSE(answer.isValid()) << answer.toString().toStdString();
    // (Nothing is to come: a short look.)
    EXPECT_FALSE(waitFor([&] { return answers > 1; }, 300));
    EXPECT_EQ(answers, 1);
  }
}

// Whatever the program folder is called, its record pages show, with their
// pictures: a folder whose pages' address once came out as 16 decimal
// digits (read by the engine as a number, and refused) among them; the
// test finds such a folder name by trying.
TEST(PageView, EveryProgramFolderShowsItsPages) {
  QTemporaryDir d;
  const QString base = QFileInfo(d.path()).canonicalFilePath();
  const auto allDigits = [](const QString& key) {
    const QByteArray head = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return std::all_of(head.begin(), head.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // A page of a data folder is named by its content folder; one in a
  // thousand or two of the names gives 16 digits.
  QString prog;
  for (int n = 0; n < 200000 && prog.isEmpty(); ++n) {
    const QString candidate = base + QStringLiteral("/程序%1").arg(n);
    if (allDigits(QStringLiteral("0\n%1/cadrum\n").arg(candidate))) prog = candidate;
  }
  ASSERT_FALSE(prog.isEmpty());
  const QString page = prog + "/cadrum/7078991652/1.htm", other = prog + "/cadrum/7078991652/2.htm";
  testsupport::writeFile(page, store::encodeText(QStringLiteral("<html><body><p>记录页</p><img id=p src=\"1.files/own.png\">"
                                                                "</body></html>")));
  testsupport::writeFile(other, store::encodeText(QStringLiteral("<html><body><p>别的页</p></body></html>")));
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QDir().mkpath(prog + "/cadrum/7078991652/1.files");
  ASSERT_TRUE(picture.save(prog + "/cadrum/7078991652/1.files/own.png"));
  store::guardFolder(prog);
  // The folder found is one whose home's name is all digits.
  ASSERT_TRUE(allDigits(platform::PageHome::ofLocalPage(page).key()));

  platform::PageView pv;
  pv.resize(400, 300);
  pv.show();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    pv.navigate(page);
    ASSERT_TRUE(waitFor([&] { return bodyOf(pv)->contains(QStringLiteral("记录页")); })) << bodyOf(pv)->toStdString();
    EXPECT_TRUE(waitFor([&] { return evaluate(pv, "document.getElementById('p').naturalWidth")->toInt() == 8; }));
    pv.navigate(other);
    ASSERT_TRUE(waitFor([&] { return bodyOf(pv)->contains(QStringLiteral("别的页")); }));
  }
}
