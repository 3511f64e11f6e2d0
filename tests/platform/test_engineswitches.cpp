// The page engine starts with switches that keep a page off the network
// where the program's request filter cannot see: its peer connections
// (STUN and TURN servers, by address or host name, over UDP or TCP, the
// addresses of a remote answer it makes up, from the page or a frame it
// makes) and the host names they name. The switches join the user's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <netdb.h>

#include "platform/engineswitches.h"
#include "platform/pageview.h"
#include "platform/webgate.h"
#include "store/guard.h"
#include "support/fixture.h"
#include "support/wait.h"

using testsupport::evaluate;
using testsupport::waitFor;

// The host names this process asks the system resolver for, whoever asks
// (the engine resolves in this process): every call passes through here.
namespace {
std::mutex askedLock;
QStringList askedNames;
}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
  using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
  if (node) {
    const std::lock_guard<std::mutex> hold(askedLock);
    askedNames << QString::fromLatin1(node);
  }
  return real(node, service, hints, res);
}

namespace {

QStringList namesAskedFor(const QString& part) {
  const std::lock_guard<std::mutex> hold(askedLock);
  return askedNames.filter(part, Qt::CaseInsensitive);
}

// ---- Composition ----------------------------------------------------------

// What the engine reads of a start: the arguments after "--webEngineArgs",
// or, when the variable is set, the variable's.
QByteArrayList engineReads(const platform::EngineStart& s) {
  if (s.chromiumFlags) return platform::splitChromiumFlags(*s.chromiumFlags);
  const qsizetype at = s.arguments.indexOf("--webEngineArgs");
  return at < 0 ? QByteArrayList() : s.arguments.mid(at + 1);
}

}  // namespace

TEST(EngineSwitches, JoinTheUsersArgumentsAndFlagsAndWinOverTheirProxyResolverAndQuicChoices) {
  const QByteArrayList ours = {"--force-webrtc-ip-handling-policy=disable_non_proxied_udp",
                               "--host-resolver-rules=MAP * ~NOTFOUND"};
  using L = QByteArrayList;
  const QByteArray off = "--disable-blink-features=WebTransport";
  const struct {
    const char* name;
    L arguments;
    std::optional<QByteArray> flags;
    L wantArguments;  // the program's arguments after
    L wantRead;       // what the engine reads
  } cases[] = {
      {"no engine arguments of the user's", {"lumtrace", "--root", "/r"}, {},
       {"lumtrace", "--root", "/r", "--webEngineArgs", ours[0], ours[1]}, ours},
      {"the user's engine arguments kept", {"lumtrace", "--webEngineArgs", "--lang=fr"}, {},
       {"lumtrace", "--webEngineArgs", ours[0], ours[1], "--lang=fr"}, ours + L{"--lang=fr"}},
      {"the user's proxy, resolver and route choices taken out, in either spelling",
       {"lumtrace", "--webEngineArgs", "--proxy-server=corp:8080", "-no-proxy-server", "--proxy-pac-url=http://p/p.pac",
        "--proxy-auto-detect", "--proxy-bypass-list=*", "--host-resolver-rules=MAP * 10.0.0.1", "--lang=fr",
        "-force-webrtc-ip-handling-policy=default"},
       {},
       {"lumtrace", "--webEngineArgs", ours[0], ours[1], "--lang=fr"},
       ours + L{"--lang=fr"}},
      {"a '--' ending the user's switches: ours before it, what follows untouched",
       {"lumtrace", "--webEngineArgs", "--lang=fr", "--", "--proxy-server=x"}, {},
       {"lumtrace", "--webEngineArgs", ours[0], ours[1], "--lang=fr", "--", "--proxy-server=x"},
       ours + L{"--lang=fr", "--", "--proxy-server=x"}},
      {"the program's own arguments before the engine's untouched", {"lumtrace", "--proxy-server=x", "--webEngineArgs"}, {},
       {"lumtrace", "--proxy-server=x", "--webEngineArgs", ours[0], ours[1]}, ours},
      {"the user's variable set: ours join it, the arguments stay as they were",
       {"lumtrace", "--webEngineArgs", "--lang=de"}, QByteArray("--lang=fr  --proxy-server=corp:8080 --js-flags=\"--a --b\""),
       {"lumtrace", "--webEngineArgs", "--lang=de"}, ours + L{"--lang=fr", "--js-flags=--a --b"}},
      {"the user's variable set and empty", {"lumtrace"}, QByteArray(), {"lumtrace"}, ours},
      {"the user's QUIC choices taken out",
       {"lumtrace", "--webEngineArgs", "--enable-quic", "--origin-to-force-quic-on=example.com:443", "-quic-version=h3",
        "--disable-quic", "--lang=fr"},
       {},
       {"lumtrace", "--webEngineArgs", ours[0], ours[1], "--lang=fr"},
       ours + L{"--lang=fr"}},
  };
  for (const auto& c : cases) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(round));
      const platform::EngineStart out = platform::withSwitches({c.arguments, c.flags}, ours);
      EXPECT_EQ(out.arguments, c.wantArguments);
      EXPECT_EQ(out.chromiumFlags.has_value(), c.flags.has_value());
      EXPECT_EQ(engineReads(out), c.wantRead);
    }
  }
  // The blink features the user turns off join ours: the engine reads the
  // switch's last value only, which would bring ours back.
  const struct {
    const char* name;
    L users;
    L wantRead;
  } features[] = {
      {"none of the user's", {"--lang=fr"}, {off, "--lang=fr"}},
      {"the user's joining ours", {"--disable-blink-features=Foo,Bar", "--lang=fr"}, {off + ",Foo,Bar", "--lang=fr"}},
      {"two of the user's, the second an empty one", {"-disable-blink-features=Foo", "--disable-blink-features="},
       {off + ",Foo"}},
  };
  for (const auto& c : features) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engineReads(platform::withSwitches({L{"lumtrace", "--webEngineArgs"} + c.users, {}}, {off})), c.wantRead);
    const platform::EngineStart flags = platform::withSwitches({{"lumtrace"}, c.users.join(' ')}, {off});
    EXPECT_EQ(engineReads(flags), c.wantRead);
  }
}

namespace {

// The value of one of the switches this process's engine started with.
QByteArray startedWith(const QByteArray& name) {
  QByteArrayList read;
  if (qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
    read = platform::splitChromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
  else
    for (const QString& a : QCoreApplication::arguments()) read << a.toLocal8Bit();
  for (const QByteArray& a : read)
    if (a.startsWith("--" + name + "=")) return a.mid(name.size() + 3);
  return {};
}

}  // namespace

// The engine of this process reaches the network only through the
// program's gate: every host (the loopback too) goes through it, and no
// host name is resolved by the engine.
TEST(EngineSwitches, TheEnginesOnlyRoadIsTheGate) {
  ASSERT_NE(platform::WebGate::instance().port(), 0) << platform::WebGate::instance().error().toStdString();
  EXPECT_EQ(startedWith("proxy-server"), "127.0.0.1:" + QByteArray::number(platform::WebGate::instance().port()));
  EXPECT_EQ(startedWith("proxy-bypass-list"), "<-loopback>");
  EXPECT_EQ(startedWith("host-resolver-rules"), "MAP * ~NOTFOUND, EXCLUDE 127.0.0.1");
  EXPECT_EQ(startedWith("disable-blink-features"), "WebTransport,SharedWorker,FileSystemAccess");
}

namespace {

// An address of this machine that is not its loopback: the engine sends
// nothing through a proxy to a loopback address unless told to, so only a
// listener on another address shows what a page could send to the network.
QHostAddress machineAddress() {
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal()) return a;
  return {};
}

// A STUN/TURN server that answers nothing: a UDP socket and a TCP listener
// on one address, recording every datagram, connection and byte that
// arrives.
class Listener {
 public:
  explicit Listener(const QHostAddress& at) {
    udp_.bind(at, 0);
    tcp_.listen(at);
    QObject::connect(&udp_, &QUdpSocket::readyRead, [this] { drain(); });
    QObject::connect(&tcp_, &QTcpServer::newConnection, [this] { accept(); });
  }
  bool ready() const { return udp_.state() == QAbstractSocket::BoundState && tcp_.isListening(); }
  quint16 udpPort() const { return udp_.localPort(); }
  quint16 tcpPort() const { return tcp_.serverPort(); }
  // What arrived so far, read from the sockets now ("" for nothing).
  QString arrived() {
    drain();
    accept();
    for (QTcpSocket* s : connections_) bytes_ += s->readAll().size();
    QStringList out;
    if (datagrams_) out << QStringLiteral("%1 UDP datagrams, the first: %2").arg(datagrams_).arg(QString::fromLatin1(first_.toPercentEncoding()));
    if (!connections_.empty()) out << QStringLiteral("%1 TCP connections, %2 bytes").arg(connections_.size()).arg(bytes_);
    return out.join(QStringLiteral("; "));
  }

 private:
  void drain() {
    while (udp_.hasPendingDatagrams()) {
      QByteArray d(int(udp_.pendingDatagramSize()), '\0');
      udp_.readDatagram(d.data(), d.size());
      if (!datagrams_++) first_ = d.left(60);
    }
  }
  void accept() {
    while (QTcpSocket* s = tcp_.nextPendingConnection()) {
      connections_.push_back(s);
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { bytes_ += s->readAll().size(); });
    }
  }
  QUdpSocket udp_;
  QTcpServer tcp_;
  std::vector<QTcpSocket*> connections_;  // children of tcp_
  int datagrams_ = 0;
  qint64 bytes_ = 0;
  QByteArray first_;
};

// The hostile page: each road of window.roads tried from the page and from
// a frame it makes, each connection counted as ended once it has gathered
// its candidates and, with a made-up answer, its checks have come to an end.
// Its data travels in the user names, the ICE user fragment and the host
// names ("SECRET" in a road is replaced by it).
const char* const kPageScript = R"(
window.log = [];
window.ended = 0;
window.tried = 0;
var keep = [];
function answerFor(offer, ufrag, a) {
  var mid = (/a=mid:(\S+)/.exec(offer) || [0, '0'])[1];
  var fp = []; for (var i = 0; i < 32; ++i) fp.push('AB');
  return ['v=0', 'o=- 1 1 IN IP4 0.0.0.0', 's=-', 't=0 0', 'a=group:BUNDLE ' + mid,
          'm=application 9 UDP/DTLS/SCTP webrtc-datachannel', 'c=IN IP4 0.0.0.0',
          'a=ice-ufrag:' + ufrag, 'a=ice-pwd:' + 'p'.repeat(24), 'a=fingerprint:sha-256 ' + fp.join(':'),
          'a=setup:active', 'a=mid:' + mid, 'a=sctp-port:5000',
          'a=candidate:1 1 udp 2122260223 ' + a.at + ' ' + a.udp + ' typ host',
          'a=candidate:2 1 tcp 1518280447 ' + a.at + ' ' + a.tcp + ' typ host tcptype passive',
          'a=end-of-candidates', ''].join('\r\n');
}
function tryRoad(where, road, Ctor) {
  var tag = where + ': ' + road.name;
  var secret = 'SECRET' + where + window.round;
  var done = false;
  function end(how) { if (done) return; done = true; window.ended++; window.log.push(tag + ': ' + how); }
  window.tried++;
  try {
    var pc = new Ctor({iceServers: road.urls.length ? [{urls: road.urls.map(function(u) { return u.replace('SECRET', secret); }),
                                                        username: secret, credential: secret}] : []});
    keep.push(pc);
    pc.createDataChannel('data');
    function settled() {
      if (pc.iceGatheringState != 'complete') return;
      if (!road.answer) end('gathered');
      else if (['new', 'checking'].indexOf(pc.iceConnectionState) < 0) end('checked, ' + pc.iceConnectionState);
    }
    pc.onicegatheringstatechange = settled;
    pc.oniceconnectionstatechange = settled;
    pc.createOffer().then(function(o) { return pc.setLocalDescription(o); }).then(function() {
      if (road.answer) return pc.setRemoteDescription({type: 'answer', sdp: answerFor(pc.localDescription.sdp, secret, road.answer)});
    }).catch(function(e) { end('refused: ' + e); });
  } catch (e) { end('refused: ' + e); }
}
var frame = document.createElement('iframe');
document.body.appendChild(frame);
window.roads.forEach(function(road) {
  tryRoad('page', road, RTCPeerConnection);
  tryRoad('frame', road, frame.contentWindow.RTCPeerConnection);
});
)";

}  // namespace

// A data page tries every road of a peer connection to listeners on this
// machine's own address; nothing arrives, and none of the host names it
// names is asked of the system resolver.
TEST(EngineSwitches, NoPeerConnectionOfADataPageReachesTheNetwork) {
  const QHostAddress at = machineAddress();
  if (at.isNull()) GTEST_SKIP() << "this machine has no address but its loopback, where nothing shows what is proxied";
  const struct {
    const char* name;
    const char* urls;  // {at}, {udp}, {tcp}: the road's listener
    bool answer;       // a made-up remote answer, its candidates on the listener
    bool loopback;     // the listener on the host the tests' web pages come from
  } kRoads[] = {
      {"TURN over UDP, data in the user name", "turn:{at}:{udp}", false, false},
      {"TURN over TCP, data in the user name", "turn:{at}:{tcp}?transport=tcp", false, false},
      {"STUN by address", "stun:{at}:{udp}", false, false},
      {"STUN and TURN by a host name carrying data",
       "stun:SECRET.example:{udp} turn:SECRET.example:{udp} turn:SECRET.example:{tcp}?transport=tcp", false, false},
      {"a made-up remote answer, data in its user fragment", "", true, false},
      {"TURN over TCP to the host the program's web pages come from", "turn:{at}:{tcp}?transport=tcp", false, true},
  };
  std::vector<std::unique_ptr<Listener>> listeners;
  QJsonArray roads;
  for (const auto& r : kRoads) {
    const QHostAddress where = r.loopback ? QHostAddress(QHostAddress::LocalHost) : at;
    listeners.push_back(std::make_unique<Listener>(where));
    const Listener& l = *listeners.back();
    ASSERT_TRUE(l.ready()) << r.name;
    const QString urls = QString::fromLatin1(r.urls)
                             .replace("{at}", where.toString())
                             .replace("{udp}", QString::number(l.udpPort()))
                             .replace("{tcp}", QString::number(l.tcpPort()));
    QJsonObject road{{"name", r.name}, {"urls", QJsonArray::fromStringList(urls.split(' ', Qt::SkipEmptyParts))}};
    if (r.answer) road["answer"] = QJsonObject{{"at", where.toString()}, {"udp", l.udpPort()}, {"tcp", l.tcpPort()}};
    roads << road;
  }

  QTemporaryDir dir;
  const QString prog = dir.path() + "/prog";
  const QString folder = prog + "/cadrum/7078991652";
  ASSERT_TRUE(QDir().mkpath(folder));
  store::guardFolder(prog);
  platform::PageView pv;
  pv.resize(400, 300);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    testsupport::writeFile(folder + "/1.htm",
                           "<html><head><meta charset=\"utf-8\"></head><body><p>记录页</p><script>window.roads = " +
                               QJsonDocument(roads).toJson(QJsonDocument::Compact) + "; window.round = " +
                               QByteArray::number(round) + ";" + kPageScript + "</script></body></html>");
    ASSERT_TRUE(testsupport::loadPage(pv, folder + "/1.htm"));
    ASSERT_EQ(evaluate(pv, "window.tried")->toInt(), 2 * int(std::size(kRoads)))
        << evaluate(pv, "window.log.join('\\n')")->toString().toStdString();
    // Every connection has tried what it could.
    ASSERT_TRUE(waitFor([&] { return evaluate(pv, "window.ended")->toInt() == 2 * int(std::size(kRoads)); }))
        << evaluate(pv, "window.log.join('\\n')")->toString().toStdString();
    for (size_t i = 0; i < listeners.size(); ++i) EXPECT_EQ(listeners[i]->arrived(), QString()) << kRoads[i].name;
    EXPECT_EQ(namesAskedFor("SECRET"), QStringList());
  }
}
