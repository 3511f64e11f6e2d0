#include "display/overlays.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>

#include "display/codeview.h"
#include "platform/mediaview.h"
#include "platform/pageview.h"
#include "resources/service.h"
#include "store/failure.h"
#include "store/guard.h"
#include "store/paths.h"
#include "store/textfile.h"

namespace display {

namespace {
const QString kCodeText = QStringLiteral("Text15");
const QString kPage = QStringLiteral("WebBrowser1");
}  // namespace

Overlays::Overlays(shell::Form& s, std::function<PageAssembler&()> assembler)
    : Pane(s.window()), s_(s), assembler_(std::move(assembler)) {
  // Whatever shows a page in the content pane takes the video's place.
  if (auto* page = s_.ctl<platform::PageView>(kPage))
    connect(page, &platform::PageView::navigating, this, [this] { closeVideo(); });
  if (auto* code = s_.ctl<platform::PageView>(QStringLiteral("WebBrowser3")))
    connect(code, &platform::PageView::loadFinished, this, [this] { codePageLoaded_ = true; });
}

Overlays::~Overlays() = default;

// ---- the code view ----

bool Overlays::visibleweb() {
  shell::MainState& st = s_.state();
  st.codefound = 0;
  s_.hide(kCodeText);
  // A FIFO, a link leading out or a store of the program is never read.
  const std::optional<QByteArray> page = st.pagepath.isEmpty() ? std::nullopt : store::readDataBytes(st.pagepath);
  if (!page) return false;
  const CodeGather gathered = gatherCode(*page);
  if (!gathered.found) {
    Q_EMIT codeAvailable(false);
    return true;
  }
  st.codefound = 1;
  // Written where the assembled pages go (the cache, for a data root that
  // cannot be written).
  PageAssembler& a = assembler_();
  const QString codePage = store::joinPath(a.contentRoot(), codePageRel);
  QString why;
  const std::optional<QString> written = a.writeMade(codePageRel, gathered.page, &why);
  // A page that could not be written leaves the one before in place.
  if (!written) s_.message(store::failureMessage(QStringLiteral("写入文件"), codePage, why), platform::MessageKind::Warning);
  if (!written && why.startsWith(store::damagedMessage)) {
    // Refused (a link leading out): what lies there is never shown.
    st.codefound = 0;
    Q_EMIT codeAvailable(false);
    return false;
  }
  codePageLoaded_ = false;
  if (auto* v = s_.ctl<platform::PageView>(QStringLiteral("WebBrowser3"))) v->navigate(written.value_or(codePage));
  // A page with code gives its toggle back, whatever greyed it before.
  Q_EMIT codeAvailable(true);
  return written.has_value();
}

void Overlays::noRecordPage() {
  // The code shown over the page gives the page back.
  if (s_.isVisible(kCodeText)) showDocument();
  s_.state().codefound = 0;
  Q_EMIT codeAvailable(false);
  codeAsked_ = false;
}

void Overlays::codeToggle() {
  shell::MainState& st = s_.state();
  if (codeAsked_) return showDocument();
  codeAsked_ = true;
  auto* code = s_.ctl<platform::PageView>(QStringLiteral("WebBrowser3"));
  if (st.codefound != 1 || !code) return;
  // The page answers later: the toggle waits for it.
  Q_EMIT codeAwaited(true);
  // The page's answer is dropped when the view has gone meanwhile.
  // The code's text: each paragraph of the code page one line (the page's
  // own text would put an empty line between paragraphs).
  const auto take = [this, code, self = QPointer<Overlays>(this)] {
    code->runScript(QStringLiteral("(function(){var b=document.body;if(!b)return '';var p=b.getElementsByTagName('p');"
                                   "if(!p.length)return b.innerText;var out=[];"
                                   "for(var i=0;i<p.length;++i)out.push(p[i].innerText.replace(/\\n+$/,''));"
                                   "return out.join('\\n');})()"),
                    [this, self](const QVariant& text) {
                      if (self) showCode(text.toString());
                    });
  };
  if (codePageLoaded_) take();
  else connect(code, &platform::PageView::loadFinished, this, take, Qt::SingleShotConnection);
}

bool Overlays::codeShown() const { return s_.isVisible(kCodeText); }

void Overlays::showDocument() {
  s_.show(kPage);
  s_.hide(kCodeText);
  codeAsked_ = false;
}

void Overlays::showCode(const QString& text) {
  Q_EMIT codeAwaited(false);
  // Another road may have taken the page back meanwhile.
  if (!codeAsked_ || s_.state().codefound != 1) return;
  auto* box = s_.ctl<QPlainTextEdit>(kCodeText);
  if (!box) return;
  // Code is copied to be run: the no-break spaces a page indents it with
  // are plain spaces here, as the code has them (tabs stay tabs).
  box->setPlainText(QString(text).replace(QChar::Nbsp, QLatin1Char(' ')));
  overPage(kCodeText);
  box->show();
  box->raise();
  s_.hide(kPage);
}

void Overlays::overPage(const QString& name) {
  // Over the page, as large as it is now.
  const shell::TwipRect page = s_.layout().r(kPage);
  shell::Layout& l = s_.layout();
  l.setLeft(name, page.left);
  l.setTop(name, page.top);
  l.setWidth(name, page.width);
  l.setHeight(name, page.height);
  s_.applyLayout();
}

// ---- the video viewer ----

void Overlays::playVideo(const QString& path) {
  if (!media_) {
    media_ = new platform::MediaView;
    s_.addControl(media_, QStringLiteral("MediaView1"), -1, s_.control(QStringLiteral("Picture1")));
    connect(media_, &platform::MediaView::finished, this, [this] {
      const QString why = media_->error();
      closeVideo();
      if (!why.isEmpty()) s_.message(why, platform::MessageKind::Warning);
    });
  }
  overPage(QStringLiteral("MediaView1"));
  media_->show();
  media_->raise();
  if (!media_->play(path)) {
    const QString why = media_->error();
    closeVideo();
    s_.message(why, platform::MessageKind::Warning);
  }
}

void Overlays::closeVideo() {
  if (!media_) return;
  media_->stop();
  media_->hide();
}

void Overlays::killprocessbyname(const QString& fileName) {
  if (fileName.isEmpty()) return;
  if (auto* r = s_.service<resources::Resources>()) r->killprocessbyname(fileName);
  if (media_ && QFileInfo(media_->file()).fileName().compare(fileName, Qt::CaseInsensitive) == 0) closeVideo();
}

bool Overlays::shellbzszcj(const QString& path) {
  auto* r = s_.service<resources::Resources>();
  const platform::Launcher::Started started = r ? r->startProgram(path) : platform::Launcher::Started{};
  if (!started.ok)
    s_.message(started.message.isEmpty() ? platform::fileMissingMessage : started.message, platform::MessageKind::Warning);
  return started.ok;
}

}  // namespace display
