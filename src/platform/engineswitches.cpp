#include "platform/engineswitches.h"

#include <QtGlobal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/webgate.h"

namespace platform {

namespace {

const char* const kFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
const QByteArray kEngineArguments = QByteArrayLiteral("--webEngineArgs");

// The user's value of the variable, given back once the engine has started.
std::optional<QByteArray> usersFlags;
bool flagsReplaced = false;

// The switches the confinement decides, and those that would undo its proxy
// (the engine prefers them to a fixed proxy server) or bring QUIC back.
const char* const kDecided[] = {"force-webrtc-ip-handling-policy", "proxy-server",       "proxy-bypass-list",
                                "host-resolver-rules",             "no-proxy-server",    "proxy-pac-url",
                                "proxy-auto-detect",               "disable-quic",       "enable-quic",
                                "origin-to-force-quic-on",         "quic-version",       "winhttp-proxy-resolver"};
// The blink features turned off: the user's join ours (the engine reads the
// switch once, its last value).
const QByteArray kFeaturesOff = "disable-blink-features";

// The name of a switch ("--name", "-name", with or without "=value"); ""
// for what is none.
QByteArray switchName(const QByteArray& arg) {
  if (!arg.startsWith('-') || arg == "--") return {};
  QByteArray name = arg.mid(arg.startsWith("--") ? 2 : 1);
  if (const qsizetype eq = name.indexOf('='); eq >= 0) name.truncate(eq);
  return name;
}

bool decided(const QByteArray& name) {
  for (const char* d : kDecided)
    if (name == d) return true;
  return false;
}

// The switches first (a "--" among the user's ends the engine's switches),
// then the user's own, without those the switches decide; the blink
// features the user turns off join those of the switches.
QByteArrayList engineArguments(const QByteArrayList& switches, const QByteArrayList& users) {
  QByteArrayList out = switches;
  bool switchesEnded = false;
  for (const QByteArray& a : users) {
    switchesEnded = switchesEnded || a == "--";
    const QByteArray name = switchesEnded ? QByteArray() : switchName(a);
    if (name == kFeaturesOff) {
      const QByteArray value = a.mid(a.indexOf('=') + 1);
      for (QByteArray& s : out)
        if (a.contains('=') && !value.isEmpty() && switchName(s) == kFeaturesOff) s += ',' + value;
      continue;
    }
    if (!decided(name)) out << a;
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
// process runs, in place of the gate should it not listen: a socket bound to it that never listens. No other program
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

QByteArrayList confinedEngineSwitches(quint16 proxyPort) {
  return {"--force-webrtc-ip-handling-policy=disable_non_proxied_udp",
          "--proxy-server=127.0.0.1:" + QByteArray::number(proxyPort),
          // Loopback addresses are otherwise never sent through the proxy.
          "--proxy-bypass-list=<-loopback>",
          // No name is resolved; the proxy's own address (which the rules
          // would map too) stays itself.
          "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
          "--disable-quic",
          // A shared worker belongs to no page and outlives the one that
          // started it, and the engine hands its WebSockets to no request
          // filter: no page starts one. No page has the file-system-access
          // pickers and handles either (the web page chosen from a menu
          // included): the engine creates or truncates the file a save
          // picker names before the page may write to it.
          "--" + kFeaturesOff + "=WebTransport,SharedWorker,FileSystemAccess"};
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

ConfinedEngineArguments::ConfinedEngineArguments(int argc, char** argv) {
  EngineStart user;
  for (int i = 0; i < argc; ++i) user.arguments << QByteArray(argv[i]);
  if (qEnvironmentVariableIsSet(kFlagsVariable)) user.chromiumFlags = qgetenv(kFlagsVariable);
  const quint16 gate = WebGate::instance().port();
  const EngineStart start = withSwitches(user, confinedEngineSwitches(gate ? gate : reservedClosedPort()));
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
