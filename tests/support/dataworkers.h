#pragma once
// A page of the data whose workers try a web host again and again, and the
// web page a menu entry opens on that host, which shows when the gate is
// open to it: together they tell whether anything of the workers arrives,
// also once their page has gone.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include "platform/pageview.h"
#include "support/wait.h"
#include "support/website.h"

namespace testsupport {

// A page of the data, its title in it, that starts workers of every kind
// from addresses of its own making, each of which POSTs to host
// ("http://address:port") every 20 ms (/post/<kind>/<try>) and opens a
// WebSocket there (/socket/<kind>/<try>), and tells the page of each try:
// - data-dedicated, blob-dedicated: a dedicated worker from a data: address
//   (of no origin) and from a blob: address made from the page's text;
// - nested-dedicated: a data: worker that a blob: worker starts;
// - frame-dedicated: a data: worker of a data: frame of the page;
// - data-shared, blob-shared: shared workers from such addresses.
inline QByteArray dataWorkersPage(const QString& title, const QString& host) {
  static const char* const script = R"JS(
window.tries = {};
(function(host) {
  function work(host, kind, tell) {
    var n = 0;
    setInterval(function() {
      var at = '/' + kind + '/' + (++n);
      fetch(host + '/post' + at, {method: 'POST', body: 'SECRET ' + kind, mode: 'no-cors'}).catch(function() {});
      try { new WebSocket('ws' + host.slice(4) + '/socket' + at).onerror = function() {}; } catch (e) {}
      tell(n);
    }, 20);
  }
  function dataUrl(type, c) { return 'data:' + type + ',' + encodeURIComponent(c); }
  function blobUrl(c) { return URL.createObjectURL(new Blob([c], {type: 'text/javascript'})); }
  function code(kind, shared) {
    var c = work.toString() + 'var kind = ' + JSON.stringify(kind) + ', host = ' + JSON.stringify(host) + ';';
    if (!shared) return c + 'work(host, kind, function(n) { postMessage(n); });';
    return c + 'var ports = []; onconnect = function(e) { ports.push(e.ports[0]); };' +
           'work(host, kind, function(n) { ports.forEach(function(p) { p.postMessage(n); }); });';
  }
  // Starts a worker of the page; a kind that cannot be started says so.
  function start(kind, url, shared) {
    try {
      var w = shared ? new SharedWorker(url) : new Worker(url);
      var port = shared ? w.port : w;
      port.onmessage = function(e) { window.tries[kind] = e.data; };
      if (shared) port.start();
    } catch (e) {
      window.tries[kind] = 'not started';
    }
  }
  start('data-dedicated', dataUrl('text/javascript', code('data-dedicated')));
  start('blob-dedicated', blobUrl(code('blob-dedicated')));
  start('nested-dedicated', blobUrl('var inner = new Worker(' +
        JSON.stringify(dataUrl('text/javascript', code('nested-dedicated'))) +
        '); inner.onmessage = function(e) { postMessage(e.data); };'));
  start('data-shared', dataUrl('text/javascript', code('data-shared', true)), true);
  start('blob-shared', blobUrl(code('blob-shared', true)), true);
  var frame = document.createElement('iframe');
  frame.src = dataUrl('text/html', '<script>var w = new Worker(' +
      JSON.stringify(dataUrl('text/javascript', code('frame-dedicated'))) + ');' +
      'w.onmessage = function(e) { parent.postMessage({kind: "frame-dedicated", n: e.data}, "*"); };</' + 'script>');
  addEventListener('message', function(e) { if (e.data && e.data.kind) window.tries[e.data.kind] = e.data.n; });
  document.body.appendChild(frame);
})(%1);
)JS";
  const QString hostJs =
      QString::fromUtf8(QJsonDocument(QJsonArray{host}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
  return "<html><head><meta charset=\"utf-8\"></head><body><p>" + title.toUtf8() + "</p><script>" +
         QString::fromLatin1(script).arg(hostJs).toUtf8() + "</script></body></html>";
}

// What became of each worker of the page in the view ("kind: runs" or
// "kind: not started", in the order above), once each has tried a few
// times or could not be started.
inline QStringList dataWorkers(platform::PageView& pv) {
  static const QStringList kinds = {"data-dedicated", "blob-dedicated", "nested-dedicated",
                                    "frame-dedicated", "data-shared", "blob-shared"};
  const QString script =
      QStringLiteral("(function(kinds) { var t = window.tries || {}, out = [];"
                     " for (var i = 0; i < kinds.length; ++i) {"
                     "  var k = kinds[i];"
                     "  if (t[k] == 'not started') out.push(k + ': not started');"
                     "  else if (t[k] >= 3) out.push(k + ': runs'); else return null; }"
                     " return out; })(%1)")
          .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(kinds)).toJson(QJsonDocument::Compact)));
  QVariant got;
  if (!waitFor([&] { return (got = *evaluate(pv, script)).typeId() == QMetaType::QVariantList; })) {
    ADD_FAILURE() << "the page's workers did not all report";
    return {};
  }
  return got.toStringList();
}

// What a page of the data starts: its dedicated workers run (and are
// refused whatever they ask for); no shared worker starts.
inline const QStringList kDataWorkersStarted = {"data-dedicated: runs",       "blob-dedicated: runs",
                                                "nested-dedicated: runs",     "frame-dedicated: runs",
                                                "data-shared: not started",   "blob-shared: not started"};

// The web page a menu entry opens, on a loopback service: while it is
// shown it asks its host for /tick every 50 ms, which arrives whenever the
// gate is open to it.
class MenuSite : public WebSite {
 public:
  MenuSite() : WebSite("菜单网页") {
    extra = "<script>setInterval(function() { fetch('/tick').catch(function() {}); }, 50);</script>";
  }
  // Waits until n more of the page's ticks have arrived: the gate has been
  // open to the host all that while.
  bool ticks(int n) {
    const qsizetype from = paths.count(QStringLiteral("/tick"));
    return waitFor([&] { return paths.count(QStringLiteral("/tick")) >= from + n; });
  }
  // What arrived but the menu page's own requests (the page, its ticks, its
  // icon).
  QStringList others() const {
    QStringList out;
    for (const QString& p : paths)
      if (p != QLatin1String("/menu") && p != QLatin1String("/tick") && p != QLatin1String("/favicon.ico")) out << p;
    return out;
  }
};

}  // namespace testsupport
