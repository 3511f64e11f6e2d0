#pragma once
// The page engine's start switches that keep pages off the network where
// the program's request filter cannot see: peer-to-peer connections (STUN
// and TURN servers a page names, the addresses of a remote description it
// makes up) and the host names they name. Chosen before the application
// object exists; the engine reads them once, when it starts.
//
// A peer connection sends no UDP and opens TCP only through a proxy; the
// proxy is a port of this machine that the program holds closed; the engine
// resolves no host name. The web addresses the program itself shows (the
// menus') are let through: their hosts resolve, and their plain HTTP (any
// port) and HTTPS (their own port) go direct. A peer connection's TCP is
// looked up as HTTPS, so it reaches no HTTP host and, of an HTTPS one, only
// that host's own port.
#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QUrl>
#include <optional>
#include <vector>

namespace platform {

// The switches, letting through the web addresses given. An address that is
// not http or https, or whose host is not a plain name or IPv4 address, is
// let through nowhere.
QByteArrayList confinedEngineSwitches(const QList<QUrl>& webAddresses, quint16 closedPort);

// What the engine starts from: the program's arguments (the engine's own
// follow "--webEngineArgs") and the user's QTWEBENGINE_CHROMIUM_FLAGS (which,
// when set, even empty, the engine takes in place of those arguments).
struct EngineStart {
  QByteArrayList arguments;
  std::optional<QByteArray> chromiumFlags;
  bool operator==(const EngineStart&) const = default;
};

// The user's start with the switches added where the engine takes them
// (before a "--" that ends its switches), the user's own choices of proxy,
// bypass list, host resolution and peer connection routes taken out; every
// other argument and flag kept as it was.
EngineStart withSwitches(EngineStart user, const QByteArrayList& switches);

// The environment variable's value as the engine reads it: split at spaces
// outside double quotes, the quotes removed.
QByteArrayList splitChromiumFlags(const QByteArray& flags);

// The program's arguments with the switches, kept for the application object
// (which keeps a reference to them): make it with argc() and argv(). When
// the user set QTWEBENGINE_CHROMIUM_FLAGS, the switches are added to it
// instead. Holds the closed proxy port while the process runs.
class ConfinedEngineArguments {
 public:
  ConfinedEngineArguments(int argc, char** argv, const QList<QUrl>& webAddresses);
  ConfinedEngineArguments(const ConfinedEngineArguments&) = delete;
  ConfinedEngineArguments& operator=(const ConfinedEngineArguments&) = delete;
  int& argc() { return argc_; }
  char** argv() { return argv_.data(); }

 private:
  QByteArrayList arguments_;
  std::vector<char*> argv_;
  int argc_ = 0;
};

// The engine has started and read its switches: the user's own
// QTWEBENGINE_CHROMIUM_FLAGS, when it was set, is given back, so that the
// programs started from here on get it as the user left it.
void engineStarted();

}  // namespace platform
