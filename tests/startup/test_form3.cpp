#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "app/app.h"
#include "mainwindow/frmmain.h"
#include "personal/frm_zygl.h"
#include "personal/panel.h"
#include "platform/singleinstance.h"
#include "startup/form3.h"
#include "support/click.h"
#include "support/fixture.h"
#include "support/wait.h"

namespace {

struct SplashRun : startup::Chain {
  testsupport::DataRoot root;
  store::Globals g;
  shell::Services services{g};
  int quitCode = -1;
  bool mainShown = false;
  QString dotsAtMain;
  QPointer<startup::Form3> form;

  SplashRun() {
    g.executableFolder = root.root();
    g.roots.programFolder = root.root();
    g.config = store::Config::fromFile(root.root() + "/lumtrace.ini");
  }
  // A splash a failed case leaves behind ticks no more on a root that is gone.
  ~SplashRun() { delete form; }
  void quit(int code) override { quitCode = code; }
  bool anotherInstance() override { return false; }
  bool showMain() override {
    mainShown = true;
    dotsAtMain = form->text("Text1");
    return true;
  }
  startup::Form3* make() {
    form = new startup::Form3(services, *this);
    return form;
  }
  // Lets events run until the main window shows or the program quits;
  // whether one of them came.
  [[nodiscard]] bool wait() {
    return testsupport::waitFor([this] { return mainShown || quitCode >= 0; });
  }
};

}  // namespace

TEST(Form3, ReachesTheMainWindowAfterFourTicks) {
  SplashRun r;
  r.make()->start();
  EXPECT_EQ(r.g.datafoldname, "cadrum");
  EXPECT_EQ(r.g.roots.dbroot, r.root.root());
  EXPECT_TRUE(r.g.sharedconn != nullptr);
  EXPECT_TRUE(r.form->timer("Timer1")->isActive());
  EXPECT_FALSE(r.form->control("Text2")->isVisible());
  ASSERT_TRUE(r.wait());
  EXPECT_TRUE(r.mainShown);
  EXPECT_EQ(r.quitCode, -1);
  EXPECT_EQ(r.dotsAtMain, "........");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(r.form.isNull());
}

// The window thread busy past a tick (making the main window, as the
// warm-up does) makes the ticks after it come sooner, so the splash does
// not last longer than its four ticks; each tick still counts once and
// leaves its dots.
TEST(Form3, TicksAfterALateOneComeSooner) {
  SplashRun r;
  r.make();
  // What the first tick left, seen right after it (the next one may follow
  // within a millisecond).
  int ticksAtFirst = -1, intervalAfterFirst = -1;
  QObject::connect(r.form->timer("Timer1"), &QTimer::timeout, [&] {
    if (ticksAtFirst >= 0) return;
    ticksAtFirst = r.form->splashticks;
    intervalAfterFirst = r.form->timer("Timer1")->interval();
  });
  r.form->start();
  ASSERT_TRUE(r.form->timer("Timer1")->isActive());
  QThread::msleep(700);  // the thread busy past three ticks' time
  ASSERT_TRUE(testsupport::waitFor([&] { return ticksAtFirst >= 0; }));
  ASSERT_EQ(ticksAtFirst, 1);
  EXPECT_LT(intervalAfterFirst, 200);
  ASSERT_TRUE(r.wait());
  EXPECT_TRUE(r.mainShown);
  EXPECT_EQ(r.dotsAtMain, "........");
}

// The warm-up of the later windows hangs on this signal: it must come once,
// with the splash painted and before its first tick, and never after a
// start-up failure.
TEST(Form3, SaysOnceWhenItIsOnScreenBeforeTheFirstTick) {
  for (const bool broken : {false, true}) {
    SplashRun r;
    if (broken) QFile::remove(r.root.path("cadrum/9800990069/tvcd.mdb"));
    testsupport::MessageRecorder rec;
    int said = 0, ticksThen = -1;
    r.make();
    QObject::connect(r.form, &startup::Form3::onScreen, [&] {
      ++said;
      ticksThen = r.form->splashticks;
    });
    r.form->start();
    if (broken) {
      QDeadlineTimer dl(500);
      while (!dl.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      EXPECT_EQ(said, 0);
      delete r.form;
      continue;
    }
    ASSERT_TRUE(r.wait());
    EXPECT_TRUE(r.mainShown);
    EXPECT_EQ(said, 1);
    EXPECT_EQ(ticksThen, 0);
  }
}

TEST(Form3, StartupFailuresNameTheFileAndEnd) {
  struct Case {
    const char* name;
    std::function<void(SplashRun&)> breakIt;
    const char* expectInText;
  } cases[] = {
      {"content database missing",
       [](SplashRun& r) { QFile::remove(r.root.path("cadrum/9800990069/tvcd.mdb")); }, "tvcd.mdb"},
      {"content database is an empty file",
       [](SplashRun& r) { testsupport::writeFile(r.root.path("cadrum/9800990069/tvcd.mdb"), QByteArray()); },
       "文件是空的（0 字节）"},
      {"not a database",
       [](SplashRun& r) { testsupport::writeFile(r.root.path("cadrum/9800990069/tvcd.mdb"), QByteArray(8192, 'x')); },
       "不是数据库文件"},
      {"wrong database password",
       [](SplashRun& r) {
         testsupport::writeFile(r.root.path("lumtrace.ini"), "[passwords]\ncontent=wrong\n");
         r.g.config = store::Config::fromFile(r.root.path("lumtrace.ini"));
       },
       "数据库密码错误"},
      {"password setting missing",
       [](SplashRun& r) {
         testsupport::writeFile(r.root.path("lumtrace.ini"), "[passwords]\n");
         r.g.config = store::Config::fromFile(r.root.path("lumtrace.ini"));
       },
       "lumtrace.ini"},
      {"data folder missing", [](SplashRun& r) { QDir(r.root.path("cadrum")).removeRecursively(); }, "cadrum"},
  };
  for (const auto& c : cases) {
    SplashRun r;
    c.breakIt(r);
    testsupport::MessageRecorder rec;
    r.make()->start();
    EXPECT_EQ(r.quitCode, 1) << c.name;
    ASSERT_EQ(rec.messages.size(), 1u) << c.name;
    EXPECT_EQ(rec.messages[0].title, "PHP  Lumtrace");
    EXPECT_TRUE(rec.messages[0].text.contains(QString::fromUtf8(c.expectInText))) << c.name << ": "
                                                                                  << rec.messages[0].text.toStdString();
    EXPECT_FALSE(r.form->timer("Timer1")->isActive()) << c.name;
    delete r.form;
  }
}

TEST(Form3, MissingSettingsNameEveryPlaceLooked) {
  SplashRun r;
  QFile::remove(r.root.path("lumtrace.ini"));
  const QString exe = r.root.path("bin");
  r.g.executableFolder = exe;
  r.g.config = store::Config::locate(r.root.root(), exe);
  testsupport::MessageRecorder rec;
  r.make()->start();
  EXPECT_EQ(r.quitCode, 1);
  ASSERT_EQ(rec.messages.size(), 1u);
  for (const QString& place : {r.root.path("lumtrace.ini"), exe + "/lumtrace.ini"})
    EXPECT_TRUE(rec.messages[0].text.contains(place)) << rec.messages[0].text.toStdString();
  delete r.form;
}

TEST(Form3, AsksForTheStartupPassword) {
  SplashRun r;
  r.root.builder().writeUserFile({"jl52", "kf8Secret"});
  testsupport::MessageRecorder rec;
  r.make()->start();
  EXPECT_FALSE(r.form->timer("Timer1")->isActive());
  EXPECT_TRUE(r.form->control("Text2")->isVisible());
  EXPECT_TRUE(r.form->control("Command1")->isVisible());
  EXPECT_EQ(r.form->ctl<QLineEdit>("Text2")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(r.form->text("Label2"), QStringLiteral("请输入登陆密码："));
  // The stored password stays inside the window: no control carries it.
  for (const QString& key : r.form->controlKeys())
    EXPECT_EQ(r.form->controlByKey(key)->property("Tag"), QVariant()) << key.toStdString();

  r.form->setText("Text2", "secret");
  testsupport::click(r.form->control("Command1"));
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, QStringLiteral("密码输入错误，请重新输入！！！"));
  EXPECT_EQ(r.form->text("Text2"), "");
  EXPECT_FALSE(r.form->timer("Timer1")->isActive());

  r.form->setText("Text2", "  Secret ");
  testsupport::click(r.form->control("Command1"));
  EXPECT_TRUE(r.form->timer("Timer1")->isActive());
  ASSERT_TRUE(r.wait());
  EXPECT_TRUE(r.mainShown);
}

// The wrong password's message stands over the splash, centred on it, as
// the splash stands centred on the screen; each time the user presses 登陆
// with a wrong password. The right one then goes on to the main window.
TEST(Form3, TheWrongPasswordsMessageStandsOverTheSplash) {
  SplashRun r;
  r.root.builder().writeUserFile({"jl52", "kf8Secret"});
  testsupport::MessageRecorder rec;
  r.make()->start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(r.form.data(), testsupport::waitBudgetMs()));
  const QRect splash = r.form->frameGeometry();
  const QRect screen = r.form->screen()->availableGeometry();
  EXPECT_LE((splash.center() - screen.center()).manhattanLength(), 2) << "the splash stands centred";
  for (const char* typed : {"secret", "Secret1"}) {
    SCOPED_TRACE(typed);
    rec.messages.clear();
    QTest::keyClicks(r.form->control("Text2"), QString::fromLatin1(typed));
    testsupport::click(r.form->control("Command1"));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, QStringLiteral("密码输入错误，请重新输入！！！"));
    const QRect box = rec.messages[0].place;
    ASSERT_FALSE(box.isEmpty());
    EXPECT_LE((box.center() - splash.center()).manhattanLength(), 2)
        << "box at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height() << ", splash at "
        << splash.x() << "," << splash.y() << " " << splash.width() << "x" << splash.height();
    EXPECT_TRUE(splash.contains(box)) << "over the splash";
    EXPECT_TRUE(r.form->text("Text2").isEmpty());
    EXPECT_FALSE(r.form->timer("Timer1")->isActive());
  }
  // Enter in the box goes on to 登陆, which the user then clicks.
  QTest::keyClicks(r.form->control("Text2"), QStringLiteral("Secret"));
  QTest::keyClick(r.form->control("Text2"), Qt::Key_Return);
  EXPECT_EQ(r.form->focusWidget(), r.form->control("Command1"));
  EXPECT_FALSE(r.form->timer("Timer1")->isActive());
  testsupport::click(r.form->control("Command1"));
  ASSERT_TRUE(r.wait());
  EXPECT_TRUE(r.mainShown);
}

TEST(Form3, InstallsFlashOnlyWhenAFileIsMissing) {
  SplashRun r;
  r.make();
  EXPECT_TRUE(r.form->flashInstalled());
  EXPECT_TRUE(QFileInfo::exists(r.g.syspath + "/flash8.ocx"));
  EXPECT_TRUE(QFileInfo::exists(r.g.syspath + "/flash.oca"));
  delete r.form;
  r.make();
  EXPECT_FALSE(r.form->flashInstalled());
  delete r.form;
  QFile::remove(r.g.syspath + "/flash.ocx");
  r.make();
  EXPECT_TRUE(r.form->flashInstalled());
  delete r.form;
}

namespace {

QProcessEnvironment offscreen() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

// Waits until the process holds the instance lock (it writes its number
// into the lock file once it holds it).
bool holdsLock(const QString& lock, const QProcess& p) {
  QDeadlineTimer dl(testsupport::waitBudgetMs());
  while (!dl.hasExpired() && p.state() == QProcess::Running) {
    if (testsupport::readFile(lock).trimmed() == QByteArray::number(p.processId())) return true;
    QThread::msleep(20);
  }
  return false;
}

}  // namespace

TEST(Program, SecondStartEndsAtOnce) {
  testsupport::DataRoot root;
  const QString lock = root.sysFolder() + "/lumtrace.lock";
  QProcess first, second;
  first.setProcessEnvironment(offscreen());
  second.setProcessEnvironment(offscreen());
  first.start(LUMTRACE_EXE, {"--root", root.root()});
  ASSERT_TRUE(first.waitForStarted());
  ASSERT_TRUE(holdsLock(lock, first));
  second.start(LUMTRACE_EXE, {"--root", root.root()});
  ASSERT_TRUE(second.waitForFinished(testsupport::waitBudgetMs()));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(second.readAllStandardError().contains("PHP"), false);
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished();
  // The kernel lets go of the lock of a killed process; the file stays.
  EXPECT_TRUE(QFileInfo::exists(lock));
  platform::SingleInstance next(root.sysFolder());
  EXPECT_FALSE(next.anotherRuns());
  EXPECT_EQ(next.error(), "");
}

TEST(Program, LeftoverLockFileDoesNotStopTheStart) {
  struct Case {
    const char* name;
    std::function<void(const QString& lock)> leave;
  } cases[] = {
      {"garbage", [](const QString& lock) { testsupport::writeFile(lock, "\x01\x02 not a lock \xff\n"); }},
      {"empty file", [](const QString& lock) { testsupport::writeFile(lock, ""); }},
      {"another host's lock", [](const QString& lock) { testsupport::writeFile(lock, "4242\nlumtrace\nother-host\n"); }},
      {"empty folder", [](const QString& lock) { QDir().mkpath(lock); }},
  };
  for (const auto& c : cases) {
    testsupport::DataRoot root;
    const QString lock = root.sysFolder() + "/lumtrace.lock";
    c.leave(lock);
    QProcess p;
    p.setProcessEnvironment(offscreen());
    p.start(LUMTRACE_EXE, {"--root", root.root()});
    ASSERT_TRUE(p.waitForStarted()) << c.name;
    EXPECT_TRUE(holdsLock(lock, p)) << c.name << ": exit code " << p.exitCode();
    EXPECT_EQ(p.state(), QProcess::Running) << c.name;
    p.kill();
    p.waitForFinished();
  }
}

TEST(Program, UnusableSystemFolderOrLockIsAMessageAndExitCode1) {
  struct Case {
    const char* name;
    std::function<QString(testsupport::DataRoot&)> breakIt;  // gives the place the message must name
  } cases[] = {
      {"XDG_DATA_HOME is a regular file",
       [](testsupport::DataRoot& root) {
         const QString file = root.path("xdg-file");
         testsupport::writeFile(file, "x");
         qputenv("XDG_DATA_HOME", file.toUtf8());  // DataRoot puts the old value back
         return file + "/lumtrace/system";
       }},
      {"a folder with files in the lock file's place",
       [](testsupport::DataRoot& root) {
         const QString lock = root.sysFolder() + "/lumtrace.lock";
         testsupport::writeFile(lock + "/keep.txt", "x");
         return lock;
       }},
  };
  for (const auto& c : cases) {
    testsupport::DataRoot root;
    const QString place = c.breakIt(root);
    testsupport::MessageRecorder rec;
    int code = -1;
    app::Options o;
    o.programFolder = o.executableFolder = root.root();
    app::Startup s(o, [&](int exitCode) { code = exitCode; });
    EXPECT_TRUE(s.begin()) << c.name << ": ends through quit, not as a second instance";
    EXPECT_EQ(code, 1) << c.name;
    ASSERT_EQ(rec.messages.size(), 1u) << c.name;
    EXPECT_EQ(rec.messages[0].title, "PHP  Lumtrace");
    EXPECT_TRUE(rec.messages[0].text.contains(place)) << c.name << ": " << rec.messages[0].text.toStdString();
  }
}

namespace {

// The start-up chain run in this process, up to the main window.
struct ChainRun {
  testsupport::DataRoot root;
  int code = -1;
  std::unique_ptr<app::Startup> s;
  QPointer<startup::Form3> splash;
  bool madeAtLastTick = false;  // the main window made, its start-up begun
  bool startedAtLastTick = false;  // and ended
  bool shownAtLastTick = false;
  bool made = false;
  bool started = false;

  ChainRun() {
    app::Options o;
    o.programFolder = o.executableFolder = root.root();
    s = std::make_unique<app::Startup>(o, [this](int c) { code = c; });
    s->setSplashWatcher([this](startup::Form3& f) {
      splash = &f;
      QObject::connect(&f, &startup::Form3::ticksEnded, [this] {
        madeAtLastTick = made;
        startedAtLastTick = started;
        shownAtLastTick = s->mainWindow() && s->mainWindow()->isVisible();
      });
    });
  }
  void watchMain(std::function<void()> beforeStartup = {}) {
    s->setMainWindowWatcher([this, beforeStartup](mainwindow::frmmain& w) {
      made = true;
      QObject::connect(&w, &mainwindow::frmmain::startupFinished, [this] { started = true; });
      if (beforeStartup) beforeStartup();
    });
  }
  // Lets events run until the main window shows or the chain quits; whether
  // one of them came.
  [[nodiscard]] bool waitForMain() {
    const bool came = testsupport::waitFor([this] { return (s->mainWindow() && s->mainWindow()->isVisible()) || code >= 0; });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return came;
  }
};

}  // namespace

// While the splash waits for its ticks the main window is made and runs its
// start-up, hidden; it shows at the last tick (or when a start-up longer than
// the ticks ends, below), and the splash goes.
TEST(Program, TheMainWindowStartsDuringTheTicksAndShowsAtTheLast) {
  ChainRun r;
  r.watchMain();
  ASSERT_TRUE(r.s->begin());
  ASSERT_TRUE(r.waitForMain());
  EXPECT_EQ(r.code, -1);
  EXPECT_TRUE(r.madeAtLastTick);
  EXPECT_FALSE(r.shownAtLastTick);
  ASSERT_NE(r.s->mainWindow(), nullptr);
  EXPECT_TRUE(r.s->mainWindow()->isVisible());
  EXPECT_TRUE(r.splash.isNull());
}

// A start-up that outlasts the ticks (its own pending events run the last
// one): the splash stays on screen meanwhile, so the program neither ends
// with no window nor shows a half-made one; the window shows once its
// start-up ends, and then the splash goes.
TEST(Program, AStartUpLongerThanTheTicksKeepsTheSplashUntilTheWindowShows) {
  ChainRun r;
  bool splashAfterLastTick = false, mainAfterLastTick = true;
  r.watchMain([&r, &splashAfterLastTick, &mainAfterLastTick] {
    QDeadlineTimer dl(testsupport::waitBudgetMs());
    while (r.splash && r.splash->splashticks < 4 && !dl.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    splashAfterLastTick = r.splash && r.splash->isVisible();
    mainAfterLastTick = r.s->mainWindow()->isVisible();
  });
  ASSERT_TRUE(r.s->begin());
  ASSERT_TRUE(r.waitForMain());
  EXPECT_EQ(r.code, -1);
  EXPECT_TRUE(r.madeAtLastTick);
  EXPECT_FALSE(r.startedAtLastTick);
  EXPECT_TRUE(splashAfterLastTick);
  EXPECT_FALSE(mainAfterLastTick);
  ASSERT_NE(r.s->mainWindow(), nullptr);
  EXPECT_TRUE(r.s->mainWindow()->isVisible());
  EXPECT_TRUE(r.splash.isNull());
}

// Closing the main window ends the program, whatever window of the
// personal store stands: the window always closes, the document manager
// closes with it and an add it had not saved is dropped; a save it runs
// ends first, stored whole, and then the program ends.
TEST(Program, ClosingTheMainWindowEndsTheProgramOnceTheManagersSaveEnded) {
  for (const bool saving : {false, true}) {
    SCOPED_TRACE(saving ? "a save running" : "an add not saved");
    ChainRun r;
    r.root.builder().writeOtherDatabases();
    const auto per = [&r] {
      return store::Database::open(r.root.path("个人资源管理/per.mdb"), testsupport::kContentPassword);
    };
    per()->exec(
        "insert into pertype (numall, type, perorder, numtype) values ('01', '技术资料', '', '01'),"
        " ('010001', '技术文档', '1', '0001'), ('0100010001', 'PHP基础', '', '')");
    r.watchMain();
    ASSERT_TRUE(r.s->begin());
    ASSERT_TRUE(r.waitForMain());
    ASSERT_EQ(r.code, -1);
    auto* main = static_cast<mainwindow::frmmain*>(r.s->mainWindow());
    QPointer<personal::frm_zygl> m = main->panels().personal->openManager();
    ASSERT_TRUE(m);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m.data()));
    testsupport::click(m->control("Command23"));  // 添加
    QTemporaryDir dir;
    const QString gate = dir.filePath("gate");
    QString title = QStringLiteral("未保存的资源");
    if (saving) {
      // A document whose conversion waits for the gate file.
      const QString converter = dir.filePath("fake-soffice");
      testsupport::writeFile(converter, QStringLiteral("#!/bin/sh\nARGS=\"$*\"\nOUT=\nwhile [ $# -gt 1 ]; do\n"
                                                       "  if [ \"$1\" = --outdir ]; then OUT=$2; fi; shift\ndone\n"
                                                       "BASE=$(basename \"$1\"); BASE=${BASE%.*}\ncase \"$ARGS\" in\n"
                                                       "  *html:HTML*) while [ ! -e '%1' ]; do sleep 0.05; done;"
                                                       " printf '<p>页</p>' > \"$OUT/$BASE.html\" ;;\n"
                                                       "  *) printf '文档的文字' > \"$OUT/$BASE.txt\" ;;\nesac\n")
                                            .arg(gate)
                                            .toUtf8());
      QFile::setPermissions(converter, QFile::permissions(converter) | QFile::ExeOwner);
      m->converterProgram = converter;
      const QString doc = dir.filePath(QStringLiteral("说明.doc"));
      testsupport::writeFile(doc, QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0'));
      m->chooseFile = [doc] { return doc; };
      testsupport::click(m->control("Command2"));  // 导入资源
      ASSERT_TRUE(testsupport::waitFor([&] { return !m->converting(); }));
      title = QStringLiteral("说明");
    } else {
      m->ctl<QLineEdit>("Text21")->setText(title);
      m->ctl<QTextEdit>("RichTextBox26")->setPlainText(QStringLiteral("写了一半的内容"));
    }
    auto* big = m->ctl<QComboBox>("Combo23");
    big->setCurrentIndex(big->findText(QStringLiteral("技术文档")));
    m->combo23click();
    const auto picked = m->ctl<QTreeWidget>("TreeView1")->findItems(QStringLiteral("PHP基础"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(picked.size(), 1);
    m->ctl<QTreeWidget>("TreeView1")->setCurrentItem(picked[0]);
    m->pickByDoubleClick();
    testsupport::MessageRecorder messages;
    if (saving) {
      testsupport::click(m->control("Command24"));  // 保存
      ASSERT_EQ(m->work(), personal::frm_zygl::Work::Saving);
    }
    const auto rows = [&] { return per()->scalar("select count(*) from percode where name = ?", title).toInt(); };

    main->close();
    EXPECT_FALSE(main->isVisible()) << "the window always closes";
    if (saving) {
      EXPECT_EQ(r.code, -1) << "the program waits for the save";
      EXPECT_TRUE(m && m->isVisible());
      testsupport::writeFile(gate, "");
      ASSERT_TRUE(testsupport::waitFor([&] { return r.code >= 0; }));
      ASSERT_EQ(messages.messages.size(), 1u);
      EXPECT_EQ(messages.messages[0].text, QStringLiteral("保存成功!!"));
    }
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(rows(), saving ? 1 : 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m.isNull()) << "the manager closed with the program";
  }
}
