#pragma once
// The page engine's start switches: the engine reaches the network only
// through the program's own gate (platform/webgate.h), which lets through
// the one web address the user chose while no page of the data lives, and
// nothing where the program's request filter cannot see: peer-to-peer
// connections send no UDP and open TCP only through the gate; the engine
// resolves no host name (the gate resolves what it lets through); it speaks
// no QUIC and offers pages no WebTransport and no shared workers (whose
// WebSockets no request filter sees). No page has the file-system-access
// pickers or handles (platform/pagedesktop.h). Nothing in the data root chooses
// any of this. Chosen before the application object exists; the engine
// reads them once, when it starts.
#include <QByteArray>
#include <QByteArrayList>
#include <optional>
#include <vector>

namespace platform {

// The switches, with the proxy on the loopback port given.
QByteArrayList confinedEngineSwitches(quint16 proxyPort);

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
// bypass list, host resolution, peer connection routes and QUIC taken out,
// the user's blink features turned off joining ours; every other argument
// and flag kept as it was.
EngineStart withSwitches(EngineStart user, const QByteArrayList& switches);

// The environment variable's value as the engine reads it: split at spaces
// outside double quotes, the quotes removed.
QByteArrayList splitChromiumFlags(const QByteArray& flags);

// The program's arguments with the switches, kept for the application object
// (which keeps a reference to them): make it with argc() and argv(). When
// the user set QTWEBENGINE_CHROMIUM_FLAGS, the switches are added to it
// instead. Starts the gate; should it not listen, the proxy is a port of
// the loopback held closed while the process runs, and nothing is reached.
class ConfinedEngineArguments {
 public:
  ConfinedEngineArguments(int argc, char** argv);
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
