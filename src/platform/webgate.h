#pragma once
// The page engine's only road to the network: a web proxy of the program's
// own on this machine's loopback, on threads of its own. The engine sends
// every connection through it (web requests, sockets, the TCP of peer
// connections), to loopback addresses too, and resolves no host name itself.
// The gate lets through one host and port at a time, the one the program
// admits (platform::PageView admits the web address the user chose, while
// no page of the data lives in any view), and nothing else: a tunnel
// ("CONNECT host:port") or a plain web request ("GET http://host:port/…")
// to any other place is refused. A change of what is admitted closes every
// connection open through the gate.
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <optional>

namespace platform {

// A host and a port, as the engine names them to a proxy: the host in
// lower-case ASCII (a name in another script in its ASCII form, an IPv6
// address without brackets).
struct WebEndpoint {
  QString host;
  quint16 port = 0;
  bool operator==(const WebEndpoint&) const = default;
};

// Where a web address (http or https, with a host) connects; none for any
// other address.
std::optional<WebEndpoint> endpointOf(const QUrl& address);

class WebGate {
 public:
  // The process's gate, listening from the first call on (call it before
  // the page engine starts).
  static WebGate& instance();
  // The loopback port it listens on; 0 when it could not listen (error()
  // says why), and then the engine reaches nothing.
  quint16 port() const { return port_; }
  QString error() const { return error_; }
  // What is let through from now on (none: nothing). Every connection open
  // through the gate is closed when this changes.
  void admit(const std::optional<WebEndpoint>& endpoint);
  std::optional<WebEndpoint> admitted() const;

  WebGate(const WebGate&) = delete;
  WebGate& operator=(const WebGate&) = delete;

 private:
  WebGate();
  quint16 port_ = 0;
  QString error_;
};

}  // namespace platform
