#include "platform/pageview.h"

#include <QApplication>

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QCryptographicHash>
#include <QHash>
#include <QMimeDatabase>
#include <QBuffer>
#include <QStringDecoder>
#include <QMutex>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "platform/sysfolder.h"
#include "store/guard.h"

namespace platform {

namespace {

// The scheme of the program's own through which every local page and its
// files are shown: <scheme>://<home>/<absolute path>.
constexpr char kPageScheme[] = "lumpage";

bool within(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  if (folder == QLatin1String("/")) return true;
  return path == folder || path.startsWith(folder + u'/');
}

// The path with its links resolved, or its clean absolute form when nothing
// is there.
QString realPath(const QString& path) {
  const QFileInfo fi(path);
  const QString c = fi.canonicalFilePath();
  return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

// The first folder below base on the way to path (base/<first part>), or
// path itself when it lies directly in base.
QString firstBelow(const QString& base, const QString& path) {
  const QString rel = path.mid(base == QLatin1String("/") ? 1 : base.size() + 1);
  const qsizetype slash = rel.indexOf(u'/');
  return slash < 0 ? path : QDir::cleanPath(base + u'/' + rel.left(slash));
}

}  // namespace

PageHome PageHome::ofLocalPage(const QString& path) {
  const QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QString base;
  for (const QString& g : store::guardedFolders())
    if (abs != g && within(abs, g) && g.size() > base.size()) base = g;
  if (base.isEmpty()) {
    const QString cache = QDir::cleanPath(cacheFolderPath());
    if (abs != cache && within(abs, cache)) base = cache;
  }
  const QString folder = base.isEmpty() ? QFileInfo(abs).absolutePath() : firstBelow(base, abs);
  return {Kind::Local, realPath(folder)};
}

bool PageHome::mayServe(const QString& path) const {
  if (kind != Kind::Local) return false;
  const QFileInfo fi(path);
  // The settings file holds the databases' passwords.
  if (fi.fileName().compare(QLatin1String("lumtrace.ini"), Qt::CaseInsensitive) == 0) return false;
  // Only a regular file: a FIFO would block the read, a folder would be
  // listed.
  if (!fi.isFile() || !store::readRefusal(path).isEmpty()) return false;
  return within(fi.canonicalFilePath(), folder);
}

bool PageHome::mayLoad(const QUrl& url) const {
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("data") || scheme == QLatin1String("blob") || scheme == QLatin1String("about"))
    return true;
  // The scheme's handler serves only what the address's home allows.
  if (scheme == QLatin1String(kPageScheme)) return true;
  static const QStringList webSchemes = {"http", "https", "ws", "wss"};
  return kind == Kind::Web && webSchemes.contains(scheme);
}

namespace {

// The homes named by the addresses handed out, by their host name (a page
// may be written, its base named, on a worker).
QMutex& homesLock() {
  static QMutex m;
  return m;
}
QHash<QString, QString>& homes() {
  static QHash<QString, QString> h;
  return h;
}

QString hostOf(const QString& folder) {
  return QString::fromLatin1(QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// Serves the files of the data folders: a file the address's home allows,
// read whole; anything else fails as refused.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QUrl u = job->requestUrl();
    QString folder;
    {
      QMutexLocker lock(&homesLock());
      folder = homes().value(u.host());
    }
    const QString path = u.path(QUrl::FullyDecoded);
    // Asked for by the program, or by a page of the data (never by a web
    // page, which has no business with the user's data).
    const QString from = job->initiator().scheme().toLower();
    const bool byWeb = from == QLatin1String("http") || from == QLatin1String("https");
    if (byWeb || folder.isEmpty() || !PageHome{PageHome::Kind::Local, folder}.mayServe(path)) {
      job->fail(QWebEngineUrlRequestJob::RequestDenied);
      return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    auto* bytes = new QBuffer(job);
    bytes->setData(file.readAll());
    static const QMimeDatabase mimes;
    QByteArray type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html")) type = "text/html";
    if (type.startsWith("text/") && !bytes->data().left(2048).toLower().contains("charset")) {
      // A page that does not name its code page: UTF-8 when its bytes are,
      // else the data root's code page (as the engine guesses for a file of
      // the disk). It goes as UTF-8 with a byte order mark, which the engine
      // takes before any other sign.
      const QByteArray& b = bytes->data();
      if (!b.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(b);
        bytes->setData("\xEF\xBB\xBF" + (utf8.hasError() ? QStringDecoder("GB18030").decode(b) : text).toUtf8());
      }
    }
    job->reply(type, bytes);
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

void installSchemeHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
  profile->installUrlSchemeHandler(kPageScheme, new PageSchemeHandler(profile));
}

}  // namespace

QUrl PageView::urlOf(const QString& path) {
  const PageHome home = PageHome::ofLocalPage(path);
  const QString host = hostOf(home.folder);
  {
    QMutexLocker lock(&homesLock());
    homes().insert(host, home.folder);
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

// Web addresses reached from a page are checked here: only a web page the
// program opened reaches the web.
class HomeInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  explicit HomeInterceptor(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}
  std::function<bool(const QUrl&)> allows;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl u = info.requestUrl();
    if (!(allows ? allows(u) : PageHome().mayLoad(u))) info.block(true);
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
  }
  void setOwner(PageView* owner) {
    owner_ = owner;
    interceptor_->allows = [this](const QUrl& u) {
      return owner_ ? (owner_->home().mayLoad(u) || u == owner_->asked_) : PageHome().mayLoad(u);
    };
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    return owner_ ? owner_->acceptNavigation(url, isMainFrame) : PageHome().mayLoad(url);
  }

 private:
  HomeInterceptor* interceptor_;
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

PageView::PageView(QWidget* parent) : QWidget(parent), view_(takeSpareOrMake(this)) {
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
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && info.url() == requested_) arrived_ = true;
    constexpr int kAborted = -3;
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == kAborted) return;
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
  connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
    if (!ok) {
      loading_ = false;
      elementCount_ = 0;
      Q_EMIT loadFinished(ok);
      return;
    }
    // The count is taken before anyone hears of the page.
    view_->page()->runJavaScript(QStringLiteral("document.getElementsByTagName('*').length"), [this](const QVariant& v) {
      // An invalid answer comes while the page is being destroyed.
      if (!v.isValid()) return;
      loading_ = false;
      elementCount_ = v.toInt();
      Q_EMIT loadFinished(true);
    });
  });
  watchPresses(view_);
}

QUrl PageView::url() const { return view_->url(); }

bool PageView::acceptNavigation(const QUrl& url, bool mainFrame) {
  if (mainFrame && !asked_.isEmpty() && url == asked_) return true;
  return home_.mayLoad(url);
}

void PageView::showOwnPage(const QString& say, const QString& what, const QUrl& base) {
  view_->setHtml(QStringLiteral("<html><head><meta charset=\"utf-8\"></head>"
                                "<body style=\"margin:24px;background:#fff;font-size:14px\">"
                                "<p>%1</p><p>%2</p></body></html>")
                     .arg(say.toHtmlEscaped(), what.toHtmlEscaped()),
                 base);
}

void PageView::navigate(const QString& pathOrUrl, PictureFit fit) {
  location_ = pathOrUrl;
  Q_EMIT navigating(pathOrUrl);
  const bool local = pathOrUrl.startsWith('/') || QFileInfo(pathOrUrl).isAbsolute();
  // A local page comes through the program's scheme, confined to its home.
  const QUrl u = local ? urlOf(pathOrUrl) : QUrl::fromUserInput(pathOrUrl);
  const bool web = u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https");
  home_ = local ? PageHome::ofLocalPage(pathOrUrl) : web ? PageHome::web() : PageHome();
  asked_ = local ? QUrl() : u;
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
      home_ = {};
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
    view_->setHtml(QStringLiteral("<html><body style=\"%1\"><img src=\"%2\"%3></body></html>")
                       .arg(body, QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(pathOrUrl).fileName())), style),
                   u);
    return;
  }
  // The page on screen asked for again reads it anew; one asked for while
  // it or another is still on its way is asked for again, replacing that one
  // (the last click wins; a reload would bring back the page before).
  if (local && u == view_->url() && u == requested_ && arrived_) return reload();
  requested_ = u;
  arrived_ = false;
  view_->setUrl(u);
}

void PageView::reload() { view_->page()->triggerAction(QWebEnginePage::ReloadAndBypassCache); }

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
  if (done) view_->page()->runJavaScript(script, [done = std::move(done)](const QVariant& v) { done(v); });
  else view_->page()->runJavaScript(script);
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
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace platform
