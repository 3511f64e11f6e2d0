#include "platform/engineswitches.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

const char* const kFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
const QByteArray kEngineArguments = QByteArrayLiteral("--webEngineArgs");

// The user's value of the variable, given back once the engine has started.
std::optional<QByteArray> usersFlags;
bool flagsReplaced = false;

// The switches the confinement decides, and those that would undo its proxy
// (the engine prefers them to a fixed proxy server).
const char* const kDecided[] = {"force-webrtc-ip-handling-policy", "proxy-server", "proxy-bypass-list",
                                "host-resolver-rules", "no-proxy-server", "proxy-pac-url", "proxy-auto-detect"};

// Whether arg is one of those switches ("--name", "-name", with or without
// "=value").
bool decided(const QByteArray& arg) {
  if (!arg.startsWith('-') || arg == "--") return false;
  QByteArray name = arg.mid(arg.startsWith("--") ? 2 : 1);
  if (const qsizetype eq = name.indexOf('='); eq >= 0) name.truncate(eq);
  for (const char* d : kDecided)
    if (name == d) return true;
  return false;
}

// The switches first (a "--" among the user's ends the engine's switches),
// then the user's own, without those the switches decide.
QByteArrayList engineArguments(const QByteArrayList& switches, const QByteArrayList& users) {
  QByteArrayList out = switches;
  bool switchesEnded = false;
  for (const QByteArray& a : users) {
    switchesEnded = switchesEnded || a == "--";
    if (switchesEnded || !decided(a)) out << a;
  }
  return out;
}

// The variable's value for arguments, each read back whole.
QByteArray joinChromiumFlags(const QByteArrayList& arguments) {
  QByteArrayList out;
  for (const QByteArray& a : arguments) out << (a.isEmpty() || a.contains(' ') ? '"' + a + '"' : a);
  return out.join(' ');
}

// A TCP port of the loopback that refuses every connection while the
// process runs: a socket bound to it that never listens. No other program
// can take the port meanwhile. Its descriptor is kept open on purpose.
quint16 reservedClosedPort() {
  static const quint16 port = []() -> quint16 {
    // A port only an administrator could open, should no socket be had.
    const quint16 fallback = 1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fallback;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
      ::close(fd);
      return fallback;
    }
    return ntohs(a.sin_port);
  }();
  return port;
}

}  // namespace

QByteArrayList confinedEngineSwitches(const QList<QUrl>& webAddresses, quint16 closedPort) {
  // Loopback addresses are otherwise never sent through the proxy.
  QByteArrayList bypass{"<-loopback>"};
  QByteArrayList rules{"MAP * ~NOTFOUND"};
  // Nothing that reads as a pattern, a list or a port in the switches.
  static const QRegularExpression plainHost(QStringLiteral("^[a-z0-9]([a-z0-9.-]*[a-z0-9])?$"));
  for (const QUrl& u : webAddresses) {
    const QString scheme = u.scheme().toLower();
    const QString host = u.host(QUrl::FullyEncoded).toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !plainHost.match(host).hasMatch())
      continue;
    const QByteArray h = host.toLatin1();
    const QByteArray direct = scheme == QLatin1String("http") ? "http://" + h : "https://" + h + ':' + QByteArray::number(u.port(443));
    if (!bypass.contains(direct)) bypass << direct;
    if (!rules.contains("EXCLUDE " + h)) rules << "EXCLUDE " + h;
  }
  return {"--force-webrtc-ip-handling-policy=disable_non_proxied_udp",
          "--proxy-server=127.0.0.1:" + QByteArray::number(closedPort),
          "--proxy-bypass-list=" + bypass.join(','),
          "--host-resolver-rules=" + rules.join(", ")};
}

QByteArrayList splitChromiumFlags(const QByteArray& flags) {
  QByteArrayList out;
  QByteArray arg;
  bool quoted = false, any = false;
  for (const char c : flags) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) out << arg;
      arg.clear();
      any = false;
    } else {
      arg += c;
      any = true;
    }
  }
  if (any) out << arg;
  return out;
}

EngineStart withSwitches(EngineStart user, const QByteArrayList& switches) {
  if (user.chromiumFlags) {
    user.chromiumFlags = joinChromiumFlags(engineArguments(switches, splitChromiumFlags(*user.chromiumFlags)));
    return user;
  }
  const qsizetype at = user.arguments.indexOf(kEngineArguments);
  if (at < 0) {
    user.arguments << kEngineArguments << switches;
    return user;
  }
  user.arguments = user.arguments.mid(0, at + 1) + engineArguments(switches, user.arguments.mid(at + 1));
  return user;
}

ConfinedEngineArguments::ConfinedEngineArguments(int argc, char** argv, const QList<QUrl>& webAddresses) {
  EngineStart user;
  for (int i = 0; i < argc; ++i) user.arguments << QByteArray(argv[i]);
  if (qEnvironmentVariableIsSet(kFlagsVariable)) user.chromiumFlags = qgetenv(kFlagsVariable);
  const EngineStart start = withSwitches(user, confinedEngineSwitches(webAddresses, reservedClosedPort()));
  if (start.chromiumFlags != user.chromiumFlags) {
    usersFlags = user.chromiumFlags;
    flagsReplaced = true;
    qputenv(kFlagsVariable, *start.chromiumFlags);
  }
  arguments_ = start.arguments;
  for (QByteArray& a : arguments_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  argc_ = int(arguments_.size());
}

void engineStarted() {
  if (!flagsReplaced) return;
  qputenv(kFlagsVariable, usersFlags.value_or(QByteArray()));
  flagsReplaced = false;
}

}  // namespace platform
