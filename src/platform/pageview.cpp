#include "platform/pageview.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEnginePage>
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
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    if (contextHook_) contextHook_(p);
  });
  connect(view_, &QWebEngineView::loadStarted, this, [this] { loading_ = true; });
  connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
    loading_ = false;
    Q_EMIT loadFinished(ok);
  });
  view_->installEventFilter(this);
}

QUrl PageView::url() const { return view_->url(); }

void PageView::navigate(const QString& pathOrUrl) {
  location_ = pathOrUrl;
  const bool local = pathOrUrl.startsWith('/') || QFileInfo(pathOrUrl).isAbsolute();
  const QUrl u = local ? QUrl::fromLocalFile(pathOrUrl) : QUrl::fromUserInput(pathOrUrl);
  static const QStringList pictures = {"jpg", "jpeg", "bmp", "gif", "png"};
  if (local && pictures.contains(QFileInfo(pathOrUrl).suffix().toLower())) {
    // A picture on its own is shown at the top left of a white page.
    view_->setHtml(QStringLiteral("<html><body style=\"margin:0;background:#fff\"><img src=\"%1\"></body></html>")
                       .arg(QString::fromLatin1(QUrl::toPercentEncoding(u.fileName()))),
                   u);
    return;
  }
  view_->setUrl(u);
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

bool PageView::eventFilter(QObject* o, QEvent* e) {
  if (o == view_ && e->type() == QEvent::FocusIn) Q_EMIT focused();
  return QWidget::eventFilter(o, e);
}

}  // namespace platform
