#include "platform/pageview.h"

#include <QApplication>

#include <QChildEvent>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineScriptCollection>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QCryptographicHash>
#include <QHash>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <QMutex>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>
#include <limits>
#include <optional>
#include <utility>
#include <vector>
#include <unistd.h>
#include <csignal>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "platform/hangwatch.h"
#include "platform/messages.h"
#include "platform/pagedesktop.h"
#include "platform/pagedialogs.h"
#include "platform/pagehome.h"
#include "platform/procstat.h"
#include "platform/webgate.h"
#include "store/guard.h"

namespace platform {

namespace {

Q_LOGGING_CATEGORY(pageWatchLog, "lumtrace.pagewatch", QtInfoMsg)

// The scheme of the program's own through which every local page and its
// files are shown: <scheme>://<home>/<absolute path>.
constexpr char kPageScheme[] = "lumpage";

// The same web address however it is spelled ("http://h" and "http://h/",
// a name in its letters or percent-encoded, with a place in the page after
// "#" or without, as its request names it).
bool sameAddress(const QUrl& a, const QUrl& b) {
  const auto spelled = [](QUrl u) {
    u = u.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment);
    if (u.path().isEmpty()) u.setPath(QStringLiteral("/"));
    return u.toString(QUrl::FullyEncoded);
  };
  return !a.isEmpty() && spelled(a) == spelled(b);
}

// Whether the page engine refuses the address without a word (no load
// starts, nothing is reported): an address it cannot read, one longer than
// it takes, or a host of numbers alone that makes no IPv4 address
// ("12345678901234567890", "1.2.3.4.5", "256.1.1.1").
bool engineRefuses(const QUrl& u) {
  constexpr qsizetype kLongestAddress = 2 * 1024 * 1024;
  if (!u.isValid() || u.toEncoded().size() > kLongestAddress) return true;
  QStringList parts = u.host(QUrl::FullyEncoded).split(u'.');
  if (parts.size() > 1 && parts.last().isEmpty()) parts.removeLast();
  // A number as the engine reads one: decimal, hex after "0x", octal after
  // "0"; empty when it is none.
  const auto number = [](const QString& part) -> std::optional<quint64> {
    if (part.isEmpty()) return std::nullopt;
    int base = 10;
    QString digits = part;
    if (part.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
      base = 16;
      digits = part.mid(2);
      if (digits.isEmpty()) return 0;
    } else if (part.size() > 1 && part.startsWith(u'0')) {
      base = 8;
      digits = part.mid(1);
    }
    for (const QChar c : digits)
      if (!(base == 16 ? c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c) : c >= u'0' && c < QChar(u'0' + base)))
        return std::nullopt;
    bool ok = false;
    const quint64 v = digits.toULongLong(&ok, base);
    // Too long for 64 bits: no address either.
    return ok ? v : std::numeric_limits<quint64>::max();
  };
  std::vector<quint64> values;
  for (const QString& part : parts) {
    const std::optional<quint64> v = number(part);
    if (!v) return false;  // a name, not an address
    values.push_back(*v);
  }
  if (values.empty()) return false;
  if (values.size() > 4) return true;
  for (size_t i = 0; i + 1 < values.size(); ++i)
    if (values[i] > 255) return true;
  return values.back() >= (quint64(1) << (8 * (5 - values.size())));
}

// The empty page that replaces a page of the data being closed.
bool isClosingPage(const QUrl& u) {
  return u.scheme() == QLatin1String("about") && u.fragment().startsWith(QLatin1String("lumtrace-closed-"));
}

// A request for a worker's script, of any kind.
bool isWorker(const QWebEngineUrlRequestInfo& info) {
  const auto type = info.resourceType();
  return type == QWebEngineUrlRequestInfo::ResourceTypeWorker ||
         type == QWebEngineUrlRequestInfo::ResourceTypeSharedWorker ||
         type == QWebEngineUrlRequestInfo::ResourceTypeServiceWorker;
}

bool isWeb(const QUrl& u) {
  const QString scheme = u.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Where a page of the data may go, whatever its home: the program's scheme
// (whose handler serves what the home allows), data:, blob: and about:;
// no file: address, no web address, no scheme of another program.
bool localAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String(kPageScheme) || scheme == QLatin1String("data") || scheme == QLatin1String("blob") ||
         scheme == QLatin1String("about");
}

// Whether a main-frame request that names no page is a view's navigation to
// the web address the program asked for there (asked), or where that
// address sends it on.
bool goesWhereAsked(const QUrl& url, const QUrl& asked, bool redirect) {
  return !asked.isEmpty() && (redirect || sameAddress(url, asked));
}

// The rule every request meets, whichever page, frame or worker makes it,
// judged by who makes it (its initiator), never by where it goes alone. A
// worker's script is loaded for a web page only. The program's scheme is
// asked by a page (its handler judges the rest by that page) or by the
// program's own navigation of a view. data:, blob: and about: are local. A
// web address (http, https, ws, wss) is reached by a web page the user
// chose (an http or https origin), or by the program's own navigation of a
// view to the address it asked for and that navigation's redirects (asked
// says whether the program asked for it): a request that names no page and
// is no view's navigation is refused. So is one of an opaque origin, which
// names none either: a worker started from a data: address, a sandboxed
// frame. Everything else is refused.
bool requestMayGo(const QWebEngineUrlRequestInfo& info, const std::function<bool(const QUrl&, bool)>& asked) {
  const QUrl u = info.requestUrl();
  const QUrl from = info.initiator();
  const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
  const QString scheme = u.scheme().toLower();
  // A page of the data starts no worker, of any kind or address.
  if (isWorker(info)) return isWeb(from);
  // No page makes a request that names no page but the program's own
  // navigation (a page of no origin of its own is none of ours).
  if (scheme == QLatin1String(kPageScheme)) return !from.isEmpty() || mainFrame;
  if (localAddress(u)) return true;
  static const QStringList webSchemes = {"http", "https", "ws", "wss"};
  if (!webSchemes.contains(scheme)) return false;
  // A web page's own requests.
  if (isWeb(from)) return true;
  return from.isEmpty() && mainFrame &&
         asked(u, info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeRedirect);
}

// Whether a view's own navigation goes to the address (Gatekeeper, below).
bool anyViewNavigatesTo(const QUrl& url, bool redirect);

// The homes named by the addresses handed out, by their host name (a page
// may be written, its base named, on a worker).
QMutex& homesLock() {
  static QMutex m;
  return m;
}
QHash<QString, PageHome>& homes() {
  static QHash<QString, PageHome> h;
  return h;
}

// A home's host name: a letter and 16 hex digits of a hash of the home, so
// that no folder's name is ever read as a number or an address (16 decimal
// digits alone would be taken for an IPv4 address, and refused).
QString hostOf(const PageHome& home) {
  return u'h' +
         QString::fromLatin1(QCryptographicHash::hash(home.key().toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

std::optional<PageHome> homeOfHost(const QString& host) {
  QMutexLocker lock(&homesLock());
  const auto it = homes().constFind(host);
  if (it == homes().constEnd()) return std::nullopt;
  return *it;
}

// How much of a text file's head tells its code page.
constexpr qint64 kSniffed = 1 << 20;

// The content type of a file served: by its name; a text that does not name
// its code page in its head gets one: UTF-8 when its head is, else the data
// root's code page (as the engine guesses for a file of the disk). A byte
// order mark speaks for itself.
QByteArray contentType(const QString& path, QFile& file) {
  static const QMimeDatabase mimes;
  QByteArray type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("htm") || suffix == QLatin1String("html")) type = "text/html";
  if (!type.startsWith("text/")) return type;
  const QByteArray head = file.peek(kSniffed);
  if (head.left(2048).toLower().contains("charset") || head.startsWith("\xEF\xBB\xBF")) return type;
  // A character cut at the end of the head is no error: the decoder keeps
  // it for the next bytes.
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString decoded = utf8.decode(head);
  Q_UNUSED(decoded);
  return type + (utf8.hasError() ? "; charset=GB18030" : "; charset=UTF-8");
}

// Serves the files of the data folders, judged by the page that asks: the
// program itself (a page it navigates to) is served what the address's
// home allows; a page of the program's scheme what its own home allows
// (another home's files only where it may borrow them); a web page, or a
// page of no known home, nothing. A file is streamed as the engine reads
// it, so no file of any size holds up the window.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QUrl u = job->requestUrl();
    const QString path = u.path(QUrl::FullyDecoded);
    const std::optional<PageHome> home = homeOfHost(u.host());
    if (!home || !askerMayReach(job->initiator(), u.host(), *home)) {
      job->fail(QWebEngineUrlRequestJob::RequestDenied);
      return;
    }
    // The file is judged as it was opened, and that same opened file is
    // served: nothing swapped in on the way after the check is read.
    bool refused = false;
    const int fd = home->openServed(path, &refused);
    if (fd < 0) {
      job->fail(refused ? QWebEngineUrlRequestJob::RequestDenied : QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    auto* file = new QFile(job);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    job->reply(contentType(path, *file), file);
  }

 private:
  static bool askerMayReach(const QUrl& initiator, const QString& host, const PageHome& home) {
    // The program's own navigation names no page.
    if (initiator.isEmpty()) return true;
    if (initiator.scheme().toLower() != QLatin1String(kPageScheme)) return false;
    if (initiator.host() == host) return true;
    const std::optional<PageHome> asker = homeOfHost(initiator.host());
    return asker && asker->mayBorrow(home);
  }
};

// The scheme is known to the engine before it starts: registered while the
// program loads, as the engine asks.
const bool schemeRegistered = [] {
  QWebEngineUrlScheme scheme(kPageScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // Secure, so that a page served by it never loads a plain web address.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
  QWebEngineUrlScheme::registerScheme(scheme);
  return true;
}();

// Every request of the engine meets the rule here first, whichever view,
// frame or worker makes it. What belongs to no view (a shared worker) and
// what outlives its view meet this check alone: a worker of a page whose
// view has gone (its window closed) runs on a moment, and the gate may
// have opened for the web page meanwhile. Each view then checks its own
// page's requests (PageView::allowsRequest). Called on the window thread.
class DataPageInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (!requestMayGo(info, anyViewNavigatesTo)) info.block(true);
  }
};

void installSchemeHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
  profile->installUrlSchemeHandler(kPageScheme, new PageSchemeHandler(profile));
  profile->setUrlRequestInterceptor(new DataPageInterceptor(profile));
}

}  // namespace

QUrl PageView::urlOf(const QString& path) {
  const PageHome home = PageHome::ofLocalPage(path);
  const QString host = hostOf(home);
  {
    QMutexLocker lock(&homesLock());
    homes().insert(host, home);
  }
  QUrl u;
  u.setScheme(QString::fromLatin1(kPageScheme));
  u.setHost(host);
  QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (path.endsWith(u'/') && !abs.endsWith(u'/')) abs += u'/';
  u.setPath(abs);
  return u;
}

QString PageView::pathOf(const QUrl& url) {
  if (url.isLocalFile()) return url.toLocalFile();
  if (url.scheme() == QLatin1String(kPageScheme)) return url.path(QUrl::FullyDecoded);
  return {};
}

// Every request a page makes is checked here (PageView::allowsRequest); a
// page with no view of the program's (one made ahead) reaches nothing
// beyond the local addresses.
class HomeInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  explicit HomeInterceptor(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}
  std::function<bool(const QWebEngineUrlRequestInfo&)> allows;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (!(allows ? allows(info) : localAddress(info.requestUrl()))) info.block(true);
  }
};

// The page of every view: confined by its settings (no scheme is handed to
// the desktop, no window opened), its navigation policy and its request
// check; its local pages come through the program's own scheme.
class ConfinedPage : public QWebEnginePage {
 public:
  explicit ConfinedPage(QObject* parent) : QWebEnginePage(parent), interceptor_(new HomeInterceptor(this)) {
    installSchemeHandler();
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    setUrlRequestInterceptor(interceptor_);
    // A page that no view of the program's holds (one made ahead) has its
    // dialogs answered at once. A page whose renderer ended waits for no
    // answer.
    dialogs_ = new PageDialogs([this]() -> QWidget* { return owner_.data(); },
                               [this] {
                                 // The entry's time of commit tells a document that took the place
                                 // of one of the same address (a page asked for again before
                                 // another one committed replaces its entry).
                                 const QWebEngineHistory* h = history();
                                 const QWebEngineHistoryItem item = h->currentItem();
                                 return QString::number(h->currentItemIndex()) + u' ' +
                                        QString::number(item.lastVisited().toMSecsSinceEpoch()) + u' ' +
                                        item.url().toString();
                               },
                               this);
    connect(this, &QWebEnginePage::renderProcessTerminated, dialogs_, &PageDialogs::leaving);
    // Nothing of the user's desktop (platform/pagedesktop.h): no page's
    // script writes the clipboard, and no handle reaches a file.
    scripts().insert(clipboardGuardScript());
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
  }
  // What the engine says as the page goes reaches none of the page's parts:
  // they go with it.
  ~ConfinedPage() override { QObject::disconnect(this, nullptr, dialogs_, nullptr); }
  PageDialogs& dialogs() { return *dialogs_; }
  void setOwner(PageView* owner) {
    owner_ = owner;
    interceptor_->allows = [this](const QWebEngineUrlRequestInfo& info) {
      return owner_ ? owner_->allowsRequest(info) : localAddress(info.requestUrl());
    };
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    return owner_ ? owner_->acceptNavigation(url, type, isMainFrame) : localAddress(url);
  }
  // The page's dialogs are the program's own (platform/pagedialogs.h): they
  // never hold the program, and leaving a page is never asked about.
  void javaScriptAlert(const QUrl&, const QString& msg) override { dialogs_->answer(PageDialogs::Kind::Alert, msg); }
  bool javaScriptConfirm(const QUrl&, const QString& msg) override {
    if (PageDialogs::isLeaveQuestion(msg)) return true;
    return dialogs_->answer(PageDialogs::Kind::Confirm, msg).accepted;
  }
  // No file dialog for a page of the data; the web page the user chose
  // opens files through its chooser.
  QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles, const QStringList& types) override {
    if (!mayChooseFiles(owner_ && owner_->showsWebPage(), mode)) return {};
    return QWebEnginePage::chooseFiles(mode, oldFiles, types);
  }
  bool javaScriptPrompt(const QUrl&, const QString& msg, const QString& defaultValue, QString* result) override {
    const PageDialogs::Reply r = dialogs_->answer(PageDialogs::Kind::Prompt, msg, defaultValue);
    if (r.accepted && result) *result = r.text;
    return r.accepted;
  }

 private:
  HomeInterceptor* interceptor_;
  PageDialogs* dialogs_;
  QPointer<PageView> owner_;
};

namespace {

// The view that prewarm() made and no PageView has taken over yet.
QPointer<QWebEngineView>& spareView() {
  static QPointer<QWebEngineView> v;
  return v;
}

QWebEngineView* takeSpareOrMake(QWidget* parent) {
  QWebEngineView* v = spareView().data();
  spareView().clear();
  if (!v) {
    v = new QWebEngineView(parent);
    v->setPage(new ConfinedPage(v));
    return v;
  }
  v->setParent(parent);
  return v;
}

}  // namespace

// Keeps the gate's one open road to what the views hold: the web address the
// user chose last, while no view holds a page of the data; nothing
// otherwise. Window thread only.
struct Gatekeeper {
  static QList<PageView*>& views() {
    static QList<PageView*> v;
    return v;
  }
  // The view that was asked for a web address last.
  static QPointer<PageView>& chosen() {
    static QPointer<PageView> v;
    return v;
  }
  static bool anyDataPage() {
    for (const PageView* v : views())
      if (v->holds_ == PageView::Holds::Data) return true;
    return false;
  }
  static bool anyClosing() {
    for (const PageView* v : views())
      if (!v->closing_.isEmpty()) return true;
    return false;
  }
  static void update() {
    const PageView* c = chosen().data();
    std::optional<WebEndpoint> open;
    if (c && c->holds_ == PageView::Holds::Web && !anyDataPage()) open = endpointOf(c->asked_);
    WebGate::instance().admit(open);
  }
  // Whether a view's own navigation goes to the address, or is sent on
  // from the one it asked for.
  static bool navigatesTo(const QUrl& url, bool redirect) {
    for (const PageView* v : views())
      if (goesWhereAsked(url, v->asked_, redirect)) return true;
    return false;
  }
  // A view closed its page of the data (or went): the web addresses that
  // waited are asked for once no view is closing one.
  static void closedOne() {
    update();
    if (anyClosing()) return;
    for (PageView* v : views())
      if (!v->webAfterClosing_.isEmpty()) v->openWeb();
  }
};

namespace {

bool anyViewNavigatesTo(const QUrl& url, bool redirect) { return Gatekeeper::navigatesTo(url, redirect); }

// Whether pid is a process of this program's page engine: this process is
// its parent, or a parent of its parent a few steps up (the engine starts
// its renderers through a helper process of its own). No other process is
// ever ended.
bool startedHere(qint64 pid) {
  qint64 p = pid;
  for (int step = 0; step < 4 && p > 1; ++step) {
    const std::optional<ProcStat> stat = readProcStat(QStringLiteral("/proc/%1/stat").arg(p));
    if (!stat) return false;
    p = stat->parent;
    if (p == ::getpid()) return true;
  }
  return false;
}

// What every view's watch shares (window thread only).
HangWatch::Shared watches;

}  // namespace

void PageView::prewarm() {
  static bool done = false;
  if (done || !QCoreApplication::instance()) return;
  done = true;
  auto* v = new QWebEngineView;
  // The page is made with the default profile, which starts the engine.
  v->setPage(new ConfinedPage(v));
  spareView() = v;
  // The engine must be gone before the application object is.
  QCoreApplication* app = QCoreApplication::instance();
  QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { delete spareView().data(); });
}

// The view as its watch sees it: the view's timer, its renderer, the
// kernel's account of that renderer's main thread (whose id is the
// process's own).
struct PageView::WatchHost : HangWatch::Host {
  explicit WatchHost(PageView& v) : view(v) { clock.start(); }
  void startTimer(int ms) override { view.watchTimer_->start(ms); }
  void stopTimer() override { view.watchTimer_->stop(); }
  qint64 renderer() const override { return view.noteRenderer(); }
  void ask(int probe) override {
    qCDebug(pageWatchLog) << view.objectName() << "asks renderer" << view.renderer_ << "to answer, probe" << probe;
    view.view_->page()->runJavaScript(QStringLiteral("1"), [v = QPointer<PageView>(&view), probe](const QVariant& a) {
      // An invalid answer comes while the page is being destroyed.
      if (a.isValid() && v) v->watch_->answered(probe);
    });
  }
  bool end(qint64 pid) override {
    const bool ended = startedHere(pid) && ::kill(pid_t(pid), SIGKILL) == 0;
    qCDebug(pageWatchLog) << view.objectName() << "ends renderer" << pid << "that holds it:" << ended;
    return ended;
  }
  qint64 nowMs() const override { return clock.elapsed(); }
  std::optional<SchedStat> mainThread(qint64 pid, QString* why) const override {
    return readSchedStat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid), why);
  }
  std::optional<SchedStat> programThread() const override {
    QString why;
    return mainThread(QCoreApplication::applicationPid(), &why);
  }
  void blind(const QString& why) override {
    qCWarning(pageWatchLog, "cannot tell whether a page stopped answering, so none is ended: %s", qUtf8Printable(why));
  }
  PageView& view;
  QElapsedTimer clock;
};

PageView::PageView(QWidget* parent)
    : QWidget(parent),
      watchHost_(std::make_unique<WatchHost>(*this)),
      watch_(std::make_unique<HangWatch>(*watchHost_, watches)),
      watchTimer_(new QTimer(this)),
      view_(takeSpareOrMake(this)) {
  Gatekeeper::views() << this;
  watchTimer_->setSingleShot(true);
  connect(watchTimer_, &QTimer::timeout, this, [this] { watch_->timerFired(); });
  connect(view_->page(), &QWebEnginePage::renderProcessPidChanged, this, [this] { noteRenderer(); });
  connect(view_->page(), &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int) { rendererEnded(int(status)); });
  connect(view_->page(), &QWebEnginePage::renderProcessTerminated, this, &PageView::answerAwaited);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(view_);
  static_cast<ConfinedPage*>(view_->page())->setOwner(this);
  // Focus goes to the view's focus proxy (the widget that draws the page),
  // not to the view: the page has focus when the new focus widget lies
  // inside this view and the old one did not.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    const auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
    if (inside(now) && !inside(old)) Q_EMIT focused();
  });
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    if (contextHook_) contextHook_(p);
  });
  // The data root's pages are in the Chinese code page; most say so, the
  // code-paragraph page does not.
  view_->settings()->setDefaultTextEncoding(QStringLiteral("GB18030"));
  // A page that could not be loaded (a web address out of reach, a file
  // that cannot be read) shows our own page naming it, in place of the
  // engine's English one. A load given up for the next one says nothing.
  view_->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  connect(view_->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    qCDebug(pageWatchLog) << objectName() << "load" << int(info.status()) << info.url() << "error" << info.errorCode()
                          << (gone_ ? "(renderer gone)" : "");
    if (gone_) return;
    if (!closing_.isEmpty() && info.url() == closing_) {
      // Gone once the empty page has replaced it; asked again should the
      // empty page not have arrived.
      if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) closed();
      else if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) closeDataPage();
      return;
    }
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && info.url() == requested_) arrived_ = true;
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && info.url() == requested_) onItsWay_ = false;
    constexpr int kAborted = -3;
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == kAborted) return;
    // A load that failed without an error is one whose renderer went (ended
    // by a view's watch, or by itself): its report may come after the view
    // was asked again for the page, or for the line that says why it went,
    // which stays.
    if (info.errorCode() == 0 && info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain) return;
    const QUrl u = info.url();
    // An address of another scheme is refused without a word: the page stays.
    static const QStringList shown = {"http", "https", "file", kPageScheme};
    if (!shown.contains(u.scheme().toLower())) return;
    if (const QString path = pathOf(u); !path.isEmpty())
      showOwnPage(QStringLiteral("无法打开要显示的文件："), QDir::toNativeSeparators(path), QUrl());
    else
      showOwnPage(QStringLiteral("无法打开要显示的网址："), u.toDisplayString(), QUrl());
  });
  connect(view_, &QWebEngineView::loadStarted, this, [this] {
    loading_ = true;
    elementCount_ = -1;
  });
  // The page shown gave way once the renderer reports the page asked for:
  // its load moving on, its arrival. A renderer held by the page shown
  // reports neither. What the engine says by itself (a load's progress at 0,
  // at its first tenth or at 100, its title as the address asked for, the
  // end of a load given up, which may be the step before's) is no such sign,
  // nor is what the page shown still reports of itself (its size).
  constexpr int kEnginesOwnProgress = 10;
  connect(view_, &QWebEngineView::loadProgress, this, [this](int progress) {
    if (progress > kEnginesOwnProgress && progress < 100) gaveWay();
  });
  connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
    qCDebug(pageWatchLog) << objectName() << "load finished" << ok << view_->url() << (gone_ ? "(renderer gone)" : "");
    if (gone_) return;
    noteRenderer();
    if (ok) gaveWay();
    // The empty page that replaced a page of the data is nobody's page: the
    // page or the line that follows it is.
    if (isClosingPage(view_->url())) return;
    // Whatever address the engine ended on, nothing is on its way now.
    onItsWay_ = false;
    if (!ok) {
      loading_ = false;
      elementCount_ = 0;
      Q_EMIT loadFinished(ok);
      return;
    }
    // The count is taken before anyone hears of the page.
    // The page may outlive this view (kept until its box is answered): the
    // answer comes to a view that is still there.
    view_->page()->runJavaScript(QStringLiteral("document.getElementsByTagName('*').length"),
                                 [self = QPointer<PageView>(this)](const QVariant& v) {
                                   if (!self) return;
                                   qCDebug(pageWatchLog) << self->objectName() << "counted" << v;
                                   // An invalid answer comes while the page is being destroyed.
                                   if (!v.isValid()) return;
                                   self->loading_ = false;
                                   self->elementCount_ = v.toInt();
                                   Q_EMIT self->loadFinished(true);
                                 });
  });
  // What the user selected, for the copy keys: the engine tells when it
  // changes, and says nothing when a new document comes in its place.
  connect(view_->page(), &QWebEnginePage::selectionChanged, this, [this] { selected_ = view_->page()->selectedText(); });
  connect(view_, &QWebEngineView::loadStarted, this, [this] { selected_.clear(); });
  watchPresses(view_);
}

PageView::~PageView() {
  // What the engine says as the view and its page go (its renderer's end
  // among it) reaches no part of this view, which is going first.
  QObject::disconnect(view_->page(), nullptr, this, nullptr);
  QObject::disconnect(view_, nullptr, this, nullptr);
  // A page waiting for the answer of its box is answered, its view kept
  // until the engine has the answer.
  dialogs().keepUntilAnswered(view_);
  Gatekeeper::views().removeAll(this);
  Gatekeeper::closedOne();
}

QUrl PageView::url() const { return view_->url(); }

bool PageView::showsWebPage() const {
  return holds_ == Holds::Web && isWeb(view_->page()->history()->currentItem().url());
}

PageDialogs& PageView::dialogs() const { return static_cast<ConfinedPage*>(view_->page())->dialogs(); }

void PageView::closeDataPage() {
  static int count = 0;
  closing_ = QUrl(QStringLiteral("about:blank#lumtrace-closed-%1").arg(++count));
  onItsWay_ = false;
  ask([this, u = closing_] { view_->setUrl(u); });
}

void PageView::closed() {
  closing_.clear();
  holds_ = Holds::Nothing;
  // A view that does not show the web page says why its page went.
  if (webAfterClosing_.isEmpty())
    showOwnPage(QStringLiteral("网页打开期间，这里的页面已关闭。"), QString(), QUrl());
  Gatekeeper::closedOne();
}

void PageView::openWeb() {
  const QUrl u = webAfterClosing_;
  webAfterClosing_.clear();
  holds_ = Holds::Web;
  Gatekeeper::update();
  requested_ = u;
  arrived_ = false;
  onItsWay_ = true;
  ask([this, u] { view_->setUrl(u); });
}

bool PageView::acceptNavigation(const QUrl& url, int type, bool mainFrame) {
  // A page of the data coming to the view by any way (the history too)
  // closes the web's road before it arrives.
  const QString scheme = url.scheme().toLower();
  if (mainFrame && holds_ != Holds::Data &&
      (scheme == QLatin1String(kPageScheme) || scheme == QLatin1String("blob") || scheme == QLatin1String("file"))) {
    holds_ = Holds::Data;
    Gatekeeper::update();
  }
  if (localAddress(url)) return true;
  if (!isWeb(url)) return false;
  // The program's own navigation, and where the web sends it on.
  if (mainFrame && !asked_.isEmpty() &&
      ((type == QWebEnginePage::NavigationTypeTyped && sameAddress(url, asked_)) ||
       type == QWebEnginePage::NavigationTypeRedirect))
    return true;
  // A web page on screen follows its own links; a page of the data never
  // reaches the web, not even while the web address is on its way.
  return isWeb(view_->page()->history()->currentItem().url());
}

bool PageView::allowsRequest(const QWebEngineUrlRequestInfo& info) const {
  // The program's own navigation is this view's, to the address asked for
  // here.
  return requestMayGo(info, [this](const QUrl& u, bool redirect) { return goesWhereAsked(u, asked_, redirect); });
}

void PageView::showOwnPage(const QString& say, const QString& what, const QUrl& base) {
  onItsWay_ = false;
  const QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head>"
                                      "<body style=\"margin:24px;background:#fff;font-size:14px\">"
                                      "<p>%1</p><p>%2</p></body></html>")
                           .arg(say.toHtmlEscaped(), what.toHtmlEscaped());
  ask([this, html, base] { view_->setHtml(html, base); });
}

void PageView::navigate(const QString& pathOrUrl, PictureFit fit) {
  qCDebug(pageWatchLog) << objectName() << "navigates to" << pathOrUrl;
  location_ = pathOrUrl;
  Q_EMIT navigating(pathOrUrl);
  const bool local = pathOrUrl.startsWith('/') || QFileInfo(pathOrUrl).isAbsolute();
  // A local page comes through the program's scheme, confined to its home.
  const QUrl u = local ? urlOf(pathOrUrl) : QUrl::fromUserInput(pathOrUrl);
  if (engineRefuses(u)) {
    if (local) showOwnPage(QStringLiteral("无法打开要显示的文件："), QDir::toNativeSeparators(pathOrUrl), QUrl());
    else showOwnPage(QStringLiteral("无法打开要显示的网址："), pathOrUrl, QUrl());
    return;
  }
  asked_ = local || !isWeb(u) ? QUrl() : u;
  webAfterClosing_.clear();
  if (!asked_.isEmpty()) {
    if (WebGate::instance().port() == 0) {
      showOwnPage(QStringLiteral("无法打开要显示的网址（程序的网络通道未能打开：%1）：").arg(WebGate::instance().error()),
                  u.toDisplayString(), QUrl());
      return;
    }
    // The web page is asked for once no page of the data lives in any view.
    webAfterClosing_ = u;
    Gatekeeper::chosen() = this;
    for (PageView* v : Gatekeeper::views())
      if (v->holds_ == Holds::Data && v->closing_.isEmpty()) v->closeDataPage();
    if (!Gatekeeper::anyClosing()) openWeb();
    return;
  }
  // Whatever else the view is asked for counts as a page of the data, from
  // now until it is closed for a web page; the web's road closes first. A
  // page of the data being closed here stays, replaced by this one.
  holds_ = Holds::Data;
  const bool wasClosing = !closing_.isEmpty();
  closing_.clear();
  if (wasClosing) Gatekeeper::closedOne();
  else Gatekeeper::update();
  if (local && !QFileInfo::exists(pathOrUrl)) {
    // A page or picture that is not there: our own page says which file,
    // in place of the engine's error page.
    showOwnPage(QStringLiteral("找不到要显示的文件："), QDir::toNativeSeparators(pathOrUrl), QUrl());
    return;
  }
  if (local) {
    // A FIFO, a device or a link leading out of the program folder is
    // never opened.
    const QString why = store::readRefusal(pathOrUrl);
    if (!why.isEmpty()) {
      showOwnPage(why, QDir::toNativeSeparators(pathOrUrl), QUrl());
      return;
    }
  }
  static const QStringList pictures = {"jpg", "jpeg", "bmp", "gif", "png"};
  if (local && pictures.contains(QFileInfo(pathOrUrl).suffix().toLower())) {
    // A picture on its own is shown at the top left of a white page, or
    // fitted to the view.
    const QString style = fit == PictureFit::Fill
                              ? QStringLiteral(" style=\"display:block;width:100vw;height:100vh;object-fit:contain\"")
                              : QString();
    const QString body = fit == PictureFit::Fill ? QStringLiteral("margin:0;background:#fff;overflow:hidden")
                                                 : QStringLiteral("margin:0;background:#fff");
    onItsWay_ = false;
    const QString html = QStringLiteral("<html><body style=\"%1\"><img src=\"%2\"%3></body></html>")
                             .arg(body, QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(pathOrUrl).fileName())), style);
    ask([this, html, u] { view_->setHtml(html, u); });
    return;
  }
  // The page on its way asked for again: the load on its way brings it.
  // Asked of the engine a second time while it loads, the same address may
  // end in an empty page that is announced as loaded.
  if (local && u == requested_ && onItsWay_) return;
  // The page on screen asked for again reads it anew; one asked for while
  // another is still on its way is asked for, replacing that one (the last
  // click wins; a reload would bring back the page before).
  const bool onScreen = local && u == view_->url() && u == requested_ && arrived_;
  requested_ = u;
  arrived_ = false;
  onItsWay_ = true;
  if (onScreen) return reload();
  ask([this, u] { view_->setUrl(u); });
}

void PageView::reload() {
  ask([this] { view_->page()->triggerAction(QWebEnginePage::ReloadAndBypassCache); });
}

// ---- a page that does not give way ----

qint64 PageView::noteRenderer() {
  const qint64 pid = view_->page()->renderProcessPid();
  if (pid > 0) renderer_ = pid;
  return pid;
}

void PageView::ask(std::function<void()> step) {
  noteRenderer();
  // The page shown is being left: its dialogs are answered at once.
  dialogs().leaving();
  qCDebug(pageWatchLog) << objectName() << "asks a step of renderer" << renderer_;
  step_ = std::move(step);
  watch_->stepAsked();
  step_();
}

void PageView::gaveWay() {
  if (gone_) return;
  // The page asked for arrived: its dialogs are its own, shown again.
  if (watch_->stepOnItsWay()) dialogs().replaced();
  watch_->stepArrived();
}

void PageView::rendererEnded(int status) {
  const HangWatch::Ending ending = watch_->rendererEnded(renderer_);
  // A renderer the engine closed itself (no page of it left) is no news.
  if (ending == HangWatch::Ending::Unexpected && status == QWebEnginePage::NormalTerminationStatus) return;
  // The page whose renderer stopped answering gets what was asked for; a
  // view whose page went with it gets what was on its way to it, or a line
  // that says why its page went; a page whose renderer ended by itself
  // gives way to a line that says so, naming it (asked again, it might end
  // its renderer again).
  const bool again = ending == HangWatch::Ending::Here || watch_->stepOnItsWay();
  qCDebug(pageWatchLog) << objectName() << "renderer" << renderer_ << "ended, status" << status << "ending"
                        << int(ending) << "asked again" << again;
  const QString page = QDir::toNativeSeparators(location_);
  gone_ = true;
  // What the engine reports of the page that went follows this signal. The
  // step asked again is not watched again: a page asked for that stops
  // answering as it loads holds the view until the next step, never ended
  // over and over.
  QTimer::singleShot(0, this, [this, ending, again, page] {
    gone_ = false;
    if (ending == HangWatch::Ending::Unexpected) return showOwnPage(pageEndedUnexpectedly, page, QUrl());
    if (!again) return showOwnPage(closedWithStoppedPage, QString(), QUrl());
    step_();
  });
  // Said once for the renderer, from the event loop (not from inside the
  // engine's report), over the window of the view whose page it ended.
  if (ending == HangWatch::Ending::Here)
    QTimer::singleShot(0, qApp, [w = QPointer<QWidget>(window())] {
      showMessage(w.data(), pageStoppedMessage, MessageKind::Warning);
    });
}

void PageView::clearSelection() {
  runScript(QStringLiteral("window.getSelection && window.getSelection().removeAllRanges()"));
}

QString PageView::markScript(const QString& keyword, const QString& background) {
  // The keyword is matched as plain text: every character that a pattern
  // would read otherwise is escaped.
  static const QString script = QStringLiteral(R"JS((function(a){
try {
  var kw = a[0], bg = a[1];
  if (!kw || !document.body) return 0;
  var re = new RegExp(kw.replace(/[.*+?^${}()|[\]\\\/]/g, '\\$&'), 'gi');
  var skip = {SCRIPT: 1, STYLE: 1, TEXTAREA: 1, NOSCRIPT: 1};
  // One styled span, copied for every mark: setting the style anew on each
  // costs more than everything else together when the marks are many.
  var proto = document.createElement('span');
  proto.style.background = bg;
  var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, null), nodes = [], n = 0, t;
  while ((t = walker.nextNode())) if (!(t.parentNode && skip[t.parentNode.nodeName])) nodes.push(t);
  nodes.forEach(function(t) {
    var s = t.nodeValue, m, pos = 0, f = null;
    re.lastIndex = 0;
    while ((m = re.exec(s))) {
      f = f || document.createDocumentFragment();
      if (m.index > pos) f.appendChild(document.createTextNode(s.slice(pos, m.index)));
      var span = proto.cloneNode(false);
      span.textContent = m[0];
      f.appendChild(span);
      pos = m.index + m[0].length;
      n++;
    }
    if (f) {
      if (pos < s.length) f.appendChild(document.createTextNode(s.slice(pos)));
      t.parentNode.replaceChild(f, t);
    }
  });
  return n;
} catch (e) { return 0; }
})(%1))JS");
  const QString args = QString::fromUtf8(QJsonDocument(QJsonArray{keyword, background}).toJson(QJsonDocument::Compact));
  return script.arg(args);
}

void PageView::markText(const QString& keyword, const QString& background, std::function<void(int)> done) {
  runScript(markScript(keyword, background), [done = std::move(done)](const QVariant& v) {
    // No answer while the page is being destroyed.
    if (done && v.isValid()) done(v.toInt());
  });
}

QString PageView::selectedText() const { return view_->page()->selectedText(); }

void PageView::bodyText(std::function<void(const QString&)> done) {
  view_->page()->toPlainText([done = std::move(done)](const QString& t) { done(t); });
}

void PageView::runScript(const QString& script, std::function<void(const QVariant&)> done) {
  if (!done) return view_->page()->runJavaScript(script);
  // Each answer is taken once: from the page, or from a renderer that ended.
  std::erase_if(awaited_, [](const Awaited& a) { return !*a; });
  auto awaited = std::make_shared<std::function<void(const QVariant&)>>(std::move(done));
  awaited_.push_back(awaited);
  view_->page()->runJavaScript(script, [awaited](const QVariant& v) {
    if (auto answer = std::exchange(*awaited, nullptr)) answer(v);
  });
}

void PageView::answerAwaited() {
  // The engine does not answer what it asked the renderer that went: the
  // scripts are answered with nothing, from the event loop (not from inside
  // the engine's report; an answer may ask the user something).
  std::vector<Awaited> gone = std::exchange(awaited_, {});
  if (gone.empty()) return;
  QTimer::singleShot(0, this, [gone = std::move(gone)] {
    for (const Awaited& a : gone)
      if (auto answer = std::exchange(*a, nullptr)) answer(QVariant());
  });
}

void PageView::scrollTo(int x, int y) { runScript(QStringLiteral("window.scrollTo(%1,%2)").arg(x).arg(y)); }

void PageView::scrollBy(int dx, int dy) { runScript(QStringLiteral("window.scrollBy(%1,%2)").arg(dx).arg(dy)); }

void PageView::watchPresses(QObject* o) {
  o->installEventFilter(this);
  for (QObject* c : o->children())
    if (c->isWidgetType()) watchPresses(c);
}

bool PageView::eventFilter(QObject* o, QEvent* e) {
  // The widgets that draw the page come and go with it: each is watched
  // for the user's presses as it is added.
  if (e->type() == QEvent::ChildAdded) {
    QObject* c = static_cast<QChildEvent*>(e)->child();
    if (c && c->isWidgetType()) watchPresses(c);
  } else if (e->type() == QEvent::MouseButtonPress) {
    Q_EMIT pressed();
  } else if ((e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) && !showsWebPage()) {
    // The copy and cut keys never reach the page (platform/pagedesktop.h):
    // taken before the window's shortcuts, as the engine takes them.
    const ClipboardKey key = clipboardKeyOf(*static_cast<QKeyEvent*>(e));
    if (key != ClipboardKey::Other) {
      e->accept();
      if (e->type() == QEvent::KeyPress) copyPlainText(selected_);
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace platform
