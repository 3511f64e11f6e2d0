// The program's command line: its own option, and the page engine's
// switches it starts with.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "app/app.h"
#include "store/textfile.h"
#include "support/fixture.h"
#include "support/wait.h"

TEST(CommandLine, RootIsTheProgramsOnlyOptionAndWhatFollowsTheEnginesMarkerIsTheEngines) {
  const QString exe = QStringLiteral("/opt/lumtrace");
  const struct {
    const char* name;
    QStringList args;
    QString folder;
    bool error;
  } cases[] = {
      {"no option", {"lumtrace"}, exe, false},
      {"--root DIR", {"lumtrace", "--root", "/data/root"}, "/data/root", false},
      {"--root=DIR", {"lumtrace", "--root=/data/root"}, "/data/root", false},
      {"--root before the engine's switches", {"lumtrace", "--root", "/data/root", "--webEngineArgs", "--lang=fr", "--x"},
       "/data/root", false},
      {"the engine's switches alone", {"lumtrace", "--webEngineArgs", "--proxy-server=127.0.0.1:9"}, exe, false},
      {"a --root among the engine's is not the program's", {"lumtrace", "--webEngineArgs", "--root", "/elsewhere"}, exe, false},
      {"an unknown option", {"lumtrace", "--bogus"}, exe, true},
      {"--root without its folder", {"lumtrace", "--root"}, exe, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const app::Options o = app::parseOptions(c.args, exe);
    EXPECT_EQ(o.programFolder, c.folder);
    EXPECT_EQ(o.executableFolder, exe);
    EXPECT_EQ(!o.error.isEmpty(), c.error);
  }
}

namespace {

// What the built program writes to its error output from its start until
// its main window is up: run with the logging rules given (none: no rule at
// all) and, when given, the user's own engine flags.
QString errorOutputUntilUp(const QString& root, const std::optional<QString>& loggingRules,
                           const std::optional<QByteArray>& userFlags = std::nullopt) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  if (loggingRules) env.insert("QT_LOGGING_RULES", *loggingRules);
  else env.remove("QT_LOGGING_RULES");
  const QString ready = root + "/ready.txt";
  QFile::remove(ready);
  env.insert("LUMTRACE_READY_FILE", ready);
  if (userFlags) env.insert("QTWEBENGINE_CHROMIUM_FLAGS", QString::fromLatin1(*userFlags));
  else env.remove("QTWEBENGINE_CHROMIUM_FLAGS");
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(LUMTRACE_EXE, {"--root", root});
  if (!p.waitForStarted()) return {};
  QByteArray err;
  if (!testsupport::waitFor([&] {
        err += p.readAllStandardError();
        return QFileInfo(ready).size() > 0 || p.state() != QProcess::Running;
      }))
    ADD_FAILURE() << "the program was neither up nor ended";
  p.kill();
  p.waitForFinished();
  err += p.readAllStandardError();
  return QString::fromLocal8Bit(err);
}

// The switches the page engine of the built program started with, as the
// engine lists them ("name value" a line) once it has started: the program
// is run until its main window is up.
QStringList engineSwitchesOfTheProgram(const QString& root, const std::optional<QByteArray>& userFlags) {
  const QString text = errorOutputUntilUp(root, QStringLiteral("qt.webenginecontext.debug=true"), userFlags);
  QStringList switches;
  const qsizetype from = text.indexOf("Init Parameters:");
  if (from < 0) return {};
  for (const QString& line : text.mid(from).split('\n').mid(1)) {
    if (!line.trimmed().startsWith('*')) break;
    switches << line.trimmed().mid(1).simplified();
  }
  return switches;
}

}  // namespace

// The program starts its page engine with the switches that keep pages off
// the network, its own gate the only road, whatever hosts the data root's
// web link list names, with or without the user's own engine flags (which
// it keeps, but for a proxy choice of theirs).
TEST(EngineStart, TheProgramStartsItsPageEngineConfinedWhateverHostsTheDataNames) {
  testsupport::DataRoot root;
  testsupport::writeFile(root.path("cadrum/5211098735/17639082312.htm"),
                         store::encodeText(QStringLiteral("301 官方网站-https://www.example.com/lumtrace/\r\n"
                                                          "401 技术论坛-http://forum.example.org/index.php\r\n"
                                                          "402 我的论坛-javascript:alert(1)\r\n")));
  const struct {
    const char* name;
    std::optional<QByteArray> flags;
    QStringList alsoWanted;
  } cases[] = {
      {"no engine flags of the user's", std::nullopt, {}},
      {"the user's own flags, one of them a proxy choice", QByteArray("--lang=fr --no-proxy-server"), {"lang fr"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList switches = engineSwitchesOfTheProgram(root.root(), c.flags);
    ASSERT_FALSE(switches.isEmpty());
    for (const QString& want : QStringList{"force-webrtc-ip-handling-policy disable_non_proxied_udp",
                                           "host-resolver-rules MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", "proxy-bypass-list <-loopback>",
                                           "disable-quic", "disable-blink-features WebTransport,SharedWorker,FileSystemAccess"} +
                                   c.alsoWanted)
      EXPECT_TRUE(switches.contains(want)) << want.toStdString() << "\n" << switches.join('\n').toStdString();
    EXPECT_TRUE(switches.filter("example.").isEmpty()) << switches.join('\n').toStdString();
    EXPECT_EQ(switches.filter(QRegularExpression("^proxy-server 127\\.0\\.0\\.1:[1-9][0-9]*$")).size(), 1)
        << switches.join('\n').toStdString();
    EXPECT_TRUE(switches.filter("no-proxy-server").isEmpty());
  }
}

// The page views' step-by-step lines are printed only when a logging rule
// asks for them: an ordinary start prints none.
TEST(ProgramLog, ThePageViewsStepsArePrintedOnlyWhenAsked) {
  testsupport::DataRoot root;
  const struct {
    const char* name;
    std::optional<QString> rules;
    bool printed;
  } cases[] = {
      {"no logging rule", std::nullopt, false},
      {"the views' debug lines asked for", QStringLiteral("lumtrace.pagewatch.debug=true"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString err = errorOutputUntilUp(root.root(), c.rules);
    EXPECT_EQ(err.contains(QLatin1String("lumtrace.pagewatch: ")), c.printed) << err.toStdString();
  }
}
