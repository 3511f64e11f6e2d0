#include "platform/webgate.h"

#include <QByteArrayList>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// How long a client may take to name where it goes, and a host to answer.
constexpr int kHeadWaitMs = 30000;
constexpr int kConnectWaitMs = 30000;
// The longest request head read; a longer one is refused.
constexpr qsizetype kLongestHead = 64 * 1024;

// What is let through, and the connections open through the gate. Made once
// and never destroyed: the threads of open connections may outlive the
// program's static objects.
struct Shared {
  std::mutex lock;
  std::optional<WebEndpoint> admitted;
  // Counts the changes of what is admitted; a connection let through under
  // one count is closed when it changes.
  quint64 generation = 0;
  std::set<int> open;
};

Shared& shared() {
  static Shared* s = new Shared;
  return *s;
}

// Adds fd to the connections open when nothing changed since gen.
bool enlist(int fd, quint64 gen) {
  Shared& s = shared();
  const std::lock_guard<std::mutex> hold(s.lock);
  if (s.generation != gen) return false;
  s.open.insert(fd);
  return true;
}

void closeEnlisted(int fd) {
  if (fd < 0) return;
  {
    Shared& s = shared();
    const std::lock_guard<std::mutex> hold(s.lock);
    s.open.erase(fd);
  }
  ::close(fd);
}

bool sendAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

bool sendAll(int fd, const QByteArray& bytes) { return sendAll(fd, bytes.constData(), bytes.size()); }

// Waits for fd to become ready for events; false on a timeout or an error.
bool waitFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = ::poll(&p, 1, ms);
    if (r < 0 && errno == EINTR) continue;
    return r > 0 && (p.revents & events);
  }
}

// A request to the gate: where it goes and what to send there first.
struct Request {
  WebEndpoint to;
  bool tunnel = false;
  QByteArray forward;  // a plain web request, rewritten for the host
};

// "host:port" or "[address]:port".
std::optional<WebEndpoint> parseAuthority(const QByteArray& a) {
  QByteArray host, port;
  if (a.startsWith('[')) {
    const qsizetype end = a.indexOf(']');
    if (end < 0 || a.mid(end + 1, 1) != ":") return std::nullopt;
    host = a.mid(1, end - 1);
    port = a.mid(end + 2);
  } else {
    const qsizetype colon = a.lastIndexOf(':');
    if (colon <= 0) return std::nullopt;
    host = a.left(colon);
    port = a.mid(colon + 1);
  }
  bool ok = false;
  const uint p = port.toUInt(&ok);
  if (!ok || p == 0 || p > 65535 || host.isEmpty()) return std::nullopt;
  return WebEndpoint{QString::fromLatin1(host).toLower(), quint16(p)};
}

// The request of a head (up to its blank line), or none for one the gate
// does not take.
std::optional<Request> parseHead(const QByteArray& head) {
  QByteArrayList lines = head.split('\n');
  for (QByteArray& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  const QByteArrayList first = lines.value(0).split(' ');
  if (first.size() != 3 || !first[2].startsWith("HTTP/")) return std::nullopt;
  Request r;
  if (first[0] == "CONNECT") {
    const auto to = parseAuthority(first[1]);
    if (!to) return std::nullopt;
    r.to = *to;
    r.tunnel = true;
    return r;
  }
  const QUrl target(QString::fromLatin1(first[1]), QUrl::StrictMode);
  const auto to = endpointOf(target);
  if (!target.isValid() || target.scheme() != QLatin1String("http") || !to) return std::nullopt;
  r.to = *to;
  QByteArray path = target.path(QUrl::FullyEncoded).toLatin1();
  if (path.isEmpty()) path = "/";
  if (target.hasQuery()) path += '?' + target.query(QUrl::FullyEncoded).toLatin1();
  // The host gets the request as if it came to it directly, on a connection
  // that ends with the answer.
  r.forward = first[0] + ' ' + path + ' ' + first[2] + "\r\n";
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray name = lines[i].left(lines[i].indexOf(':')).trimmed().toLower();
    if (lines[i].isEmpty() || name.startsWith("proxy-") || name == "connection") continue;
    r.forward += lines[i] + "\r\n";
  }
  r.forward += "Connection: close\r\n\r\n";
  return r;
}

// A connection to the endpoint, enlisted under gen; -1 when none could be
// made (or what is admitted changed meanwhile).
int connectTo(const WebEndpoint& to, quint64 gen) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(to.host.toLatin1().constData(), QByteArray::number(to.port).constData(), &hints, &found) != 0)
    return -1;
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    if (!enlist(fd, gen)) {
      ::close(fd);
      fd = -1;
      break;
    }
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    int err = errno;
    if (err == EINPROGRESS && waitFor(fd, POLLOUT, kConnectWaitMs)) {
      socklen_t size = sizeof err;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &size) == 0 && err == 0) break;
    }
    closeEnlisted(fd);
    fd = -1;
  }
  ::freeaddrinfo(found);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Copies what arrives on either side to the other until one of them ends.
void relay(int a, int b) {
  pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
  char buffer[16384];
  for (;;) {
    const int r = ::poll(p, 2, -1);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    for (int i = 0; i < 2; ++i) {
      if (!p[i].revents) continue;
      const ssize_t n = ::recv(p[i].fd, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || !sendAll(p[1 - i].fd, buffer, n)) return;
    }
  }
}

void refuse(int client, const QByteArray& status) {
  sendAll(client, "HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

void serve(int client) {
  QByteArray read;
  qsizetype end = -1;
  char buffer[4096];
  while ((end = read.indexOf("\r\n\r\n")) < 0) {
    if (read.size() > kLongestHead || !waitFor(client, POLLIN, kHeadWaitMs)) return closeEnlisted(client);
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return closeEnlisted(client);
    read.append(buffer, n);
  }
  const std::optional<Request> r = parseHead(read.left(end + 2));
  if (!r) {
    refuse(client, "400 Bad Request");
    return closeEnlisted(client);
  }
  quint64 gen = 0;
  bool allowed = false;
  {
    Shared& s = shared();
    const std::lock_guard<std::mutex> hold(s.lock);
    gen = s.generation;
    allowed = s.admitted && *s.admitted == r->to;
    if (allowed) s.open.insert(client);
  }
  if (!allowed) {
    refuse(client, "403 Forbidden");
    return closeEnlisted(client);
  }
  const int host = connectTo(r->to, gen);
  if (host < 0) {
    refuse(client, "502 Bad Gateway");
    return closeEnlisted(client);
  }
  const QByteArray rest = read.mid(end + 4);
  const bool started = r->tunnel ? sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n") && sendAll(host, rest)
                                 : sendAll(host, r->forward + rest);
  if (started) relay(client, host);
  closeEnlisted(host);
  closeEnlisted(client);
}

}  // namespace

std::optional<WebEndpoint> endpointOf(const QUrl& address) {
  const QString scheme = address.scheme().toLower();
  const bool http = scheme == QLatin1String("http");
  if ((!http && scheme != QLatin1String("https")) || !address.isValid()) return std::nullopt;
  const QString host = address.host(QUrl::FullyEncoded).toLower();
  if (host.isEmpty()) return std::nullopt;
  return WebEndpoint{host, quint16(address.port(http ? 80 : 443))};
}

WebGate::WebGate() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 128) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    error_ = QString::fromLocal8Bit(::strerror(errno));
    if (fd >= 0) ::close(fd);
    return;
  }
  port_ = ntohs(a.sin_port);
  std::thread([fd] {
    for (;;) {
      const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        // Out of descriptors: the next try after the open connections had time to end.
        if (errno == EMFILE || errno == ENFILE) {
          ::usleep(50000);
          continue;
        }
        return;
      }
      std::thread(serve, client).detach();
    }
  }).detach();
}

WebGate& WebGate::instance() {
  // Never destroyed: its threads run until the process ends.
  static WebGate* gate = new WebGate;
  return *gate;
}

void WebGate::admit(const std::optional<WebEndpoint>& endpoint) {
  Shared& s = shared();
  const std::lock_guard<std::mutex> hold(s.lock);
  if (s.admitted == endpoint) return;
  s.admitted = endpoint;
  ++s.generation;
  // Each connection's thread finds its end and closes it.
  for (const int fd : s.open) ::shutdown(fd, SHUT_RDWR);
}

std::optional<WebEndpoint> WebGate::admitted() const {
  Shared& s = shared();
  const std::lock_guard<std::mutex> hold(s.lock);
  return s.admitted;
}

}  // namespace platform
