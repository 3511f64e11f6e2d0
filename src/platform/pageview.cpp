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
#include <QWebEngineView>

namespace platform {

namespace {

// The view that prewarm() made and no PageView has taken over yet.
QPointer<QWebEngineView>& spareView() {
  static QPointer<QWebEngineView> v;
  return v;
}

QWebEngineView* takeSpareOrMake(QWidget* parent) {
  QWebEngineView* v = spareView().data();
  spareView().clear();
  if (!v) return new QWebEngineView(parent);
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
  v->page();
  spareView() = v;
  // The engine must be gone before the application object is.
  QCoreApplication* app = QCoreApplication::instance();
  QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { delete spareView().data(); });
}

PageView::PageView(QWidget* parent) : QWidget(parent), view_(takeSpareOrMake(this)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(view_);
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
    constexpr int kAborted = -3;
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == kAborted) return;
    const QUrl u = info.url();
    if (u.isLocalFile())
      showOwnPage(QStringLiteral("无法打开要显示的文件："), QDir::toNativeSeparators(u.toLocalFile()), u);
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
  const QUrl u = local ? QUrl::fromLocalFile(pathOrUrl) : QUrl::fromUserInput(pathOrUrl);
  if (local && !QFileInfo::exists(pathOrUrl)) {
    // A page or picture that is not there: our own page says which file,
    // in place of the engine's error page.
    showOwnPage(QStringLiteral("找不到要显示的文件："), QDir::toNativeSeparators(pathOrUrl),
                QUrl::fromLocalFile(QFileInfo(pathOrUrl).absolutePath() + u'/'));
    return;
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
                       .arg(body, QString::fromLatin1(QUrl::toPercentEncoding(u.fileName())), style),
                   u);
    return;
  }
  if (local && u == view_->url()) return reload();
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
