#pragma once
// The embedded page browser: shows a local HTML page or picture, and gives
// the program what it needs of the page (selection, body text, scrolling,
// a hook for the context menu).
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QWebEngineView;
class QWebEngineUrlRequestInfo;

namespace platform {

class ConfinedPage;
class HangWatch;
class PageDialogs;

// Said once, over the window, when the page a view showed stopped answering
// and was closed for the page asked for.
inline const QString pageStoppedMessage = QStringLiteral("页面停止响应，已被关闭。");
// The line a view shows in place of its page when that page was closed with
// one that stopped answering (they lived in the same renderer process).
inline const QString closedWithStoppedPage = QStringLiteral("这里的页面已随另一个停止响应的页面一起关闭。");
// The line a view shows in place of its page when the renderer process that
// held it ended by itself or was ended from outside; the page follows it.
inline const QString pageEndedUnexpectedly = QStringLiteral("这里的页面意外结束了：");

class PageView : public QWidget {
  Q_OBJECT
 public:
  explicit PageView(QWidget* parent = nullptr);
  ~PageView() override;

  // Starts the web engine ahead of the first page view: its browser side,
  // its helper processes and one page, in a view that the next PageView
  // made takes over as its own. Costs the UI thread some tens of
  // milliseconds, so call it where the thread is idle (the splash window
  // waiting for its timer). Once per process; later calls do nothing. A
  // view that nobody takes over is deleted when the event loop ends.
  static void prewarm();

  // How a picture shown on its own takes the view: at its own size from the
  // top left, or fitted to the whole view (larger or smaller, its aspect
  // ratio kept, centred), following the view's size.
  enum class PictureFit { Natural, Fill };
  // A local path ("/…/cadrum/5999282828/901.jpg") or a URL. A page without
  // a charset of its own is read as GB18030. The local page shown now, asked
  // for again, is read anew from disk (it may have been rewritten).
  //
  // A web address (http, https) is the user's choice: the page engine's gate
  // (platform/webgate.h) lets its host and port through while no page of
  // the data lives in any view. So the page of the data in this view, and
  // those of every other view (the off-screen one too), are closed first,
  // each view that held one left with a line saying so; the web page is
  // asked for once they are gone. A page of the data shown in any view
  // from then on closes the web page's road again.
  void navigate(const QString& pathOrUrl, PictureFit fit = PictureFit::Natural);
  // Whether a page of the data lives in the view, or is on its way to it (a
  // view that shows nothing, a web page or a page of the program's own
  // holds none).
  bool holdsDataPage() const { return holds_ == Holds::Data; }
  // Whether the view shows the web page the user chose (committed): only
  // that page keeps its own copy and its file chooser
  // (platform/pagedesktop.h).
  bool showsWebPage() const;
  // The address under which a local file (or a folder, with a trailing
  // "/") is shown: the program's own scheme, confined to the file's home
  // (PageHome::ofLocalPage, platform/pagehome.h). A page written elsewhere
  // names its base with it.
  static QUrl urlOf(const QString& path);
  // The local path of such an address (or of a file: one); "" for others.
  static QString pathOf(const QUrl& url);
  // Reads the page shown anew, past every cache.
  void reload();
  // A page that stops answering never holds the view. Whatever the view is
  // asked for (a page, a picture, a web address, its reload, the empty page
  // that closes a page of the data), the page shown gives way to it or is
  // closed. It gave way once the renderer reports the page asked for (its
  // load moving on, its arrival); a page that is then slow to load is the
  // renderer's work, never watched. When it has not given way after
  // HangWatch::giveWayMs, the renderer process that holds the view is asked
  // to run a trivial script. When that has no answer after
  // HangWatch::answerMs, of which the renderer's main thread spent
  // HangWatch::heldMs other than waiting for a processor (it ran: a page
  // that spins; or it waited for an event or a disk: a synchronous request
  // for a big file, a dialog, a loop of
  // dialogs answered at once as the page is left: platform/pagedialogs.h;
  // paging in), the page still not given way, the
  // renderer is ended (a process of the program's own engine only),
  // pageStoppedMessage is said once for it, and what was asked for last is
  // asked again (a new renderer takes it; a page that stops answering again
  // as it loads holds the view until the next step). A view whose page
  // lived in the same process asks again what was on its way to it, or
  // shows closedWithStoppedPage. A renderer the machine gives little time
  // to (a hidden view's on a busy machine) waits in the run queue: it is
  // slow, not held, and is waited for; so is one whose answer waits for
  // the program, starved on a busy machine. When the kernel's account of the
  // renderer cannot be read, the watch says why once (a warning in the
  // log, category lumtrace.pagewatch) and ends nothing.
  //
  // A renderer that ends by itself or from outside (a crash, no memory
  // left, killed) leaves pageEndedUnexpectedly in the view, with the page
  // it showed or was asked for; the next step asks a new one.
  QString location() const { return location_; }
  QUrl url() const;
  // The text selected in the page ("" when none).
  QString selectedText() const;
  void bodyText(std::function<void(const QString&)> done);
  // Runs a script in the page. done, when given, gets one answer: what the
  // page answered, or nothing valid when the page went first (its renderer
  // ended while the script was out, or the engine dropped the page).
  void runScript(const QString& script, std::function<void(const QVariant&)> done = {});
  void scrollTo(int x, int y);
  void scrollBy(int dx, int dy);
  // The number of elements of the page last loaded (its document.all),
  // taken when it finished loading, before loadFinished; -1 before the
  // first page and while one loads.
  int elementCount() const { return elementCount_; }
  void clearSelection();
  // Marks every occurrence of the keyword in the page's text (letter case
  // ignored, scripts and styles left alone): each is wrapped in a span with
  // the background colour, holding the page's own text. done gets the number
  // marked. Keyword and colour reach the page as JSON strings.
  void markText(const QString& keyword, const QString& background, std::function<void(int)> done = {});
  // The marking script for a keyword and colour (for tests).
  static QString markScript(const QString& keyword, const QString& background);
  // Called on a right click in the page; returns true when it handled it.
  void setContextMenuHook(std::function<bool(const QPoint&)> hook) { contextHook_ = std::move(hook); }
  bool loading() const { return loading_; }

 Q_SIGNALS:
  // A page or picture was asked for (before it loads).
  void navigating(const QString& pathOrUrl);
  void loadFinished(bool ok);
  // The focus came to the page (from another widget, or back with the
  // window's activation).
  void focused();
  // The user pressed a mouse button in the page.
  void pressed();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // Our own page in place of one that cannot be shown: what went wrong and
  // the file or address.
  void showOwnPage(const QString& say, const QString& what, const QUrl& base);
  friend class ConfinedPage;
  // The dialogs of the page in the view (platform/pagedialogs.h).
  PageDialogs& dialogs() const;
  // The page's navigation policy, judged by the page that navigates: the
  // program's own navigation to the web address it asked for; the
  // program's scheme, data:, blob: and about:; a web address only inside a
  // web page that is the one on screen (committed), never from a page of
  // the data, even while the program's web address is on its way.
  bool acceptNavigation(const QUrl& url, int type, bool mainFrame);
  // Whether a request reaches the network or the program's scheme, judged
  // by the page that makes it (its initiator), never by what the view will
  // show next: the program's own main-frame navigation to the web address
  // it asked for (and that navigation's redirects); a web page's own
  // requests; nothing that a page of the program's scheme, or no page,
  // makes.
  bool allowsRequest(const QWebEngineUrlRequestInfo& info) const;

  // The web address the program itself asked for last.
  QUrl asked_;

  // What the view holds for the gate, kept by the program's own steps.
  enum class Holds { Nothing, Data, Web };
  Holds holds_ = Holds::Nothing;
  // The page of the data in the view is being closed (the address of the
  // empty page that replaces it); the web address asked for meanwhile.
  QUrl closing_;
  QUrl webAfterClosing_;
  // Closes the page of the data in the view; a web address waits for it.
  void closeDataPage();
  void closed();
  // Asks for the web address that waited.
  void openWeb();
  friend struct Gatekeeper;

  // Hands the engine a step (an address, a page of our own, a reload) and
  // has the watch see that the page shown gives way to it; the step is kept
  // to be asked again should its renderer be ended.
  void ask(std::function<void()> step);
  std::function<void()> step_;
  // The renderer reported the step's page: the page shown gave way.
  void gaveWay();
  // The watch, what it needs of the view, and its timer.
  struct WatchHost;
  std::unique_ptr<WatchHost> watchHost_;
  std::unique_ptr<HangWatch> watch_;
  QTimer* watchTimer_;
  // The renderer process that holds the view, as last seen (the engine no
  // longer names it once it has ended): noted at every step and arrival.
  qint64 renderer_ = 0;
  qint64 noteRenderer();
  // The renderer ended: until the view's next step is handed on, what the
  // engine reports of the page that went is not the view's news.
  bool gone_ = false;
  void rendererEnded(int status);
  // The answers still awaited of scripts run in the page: a renderer that
  // ends answers them with nothing.
  using Awaited = std::shared_ptr<std::function<void(const QVariant&)>>;
  std::vector<Awaited> awaited_;
  void answerAwaited();

  // Watches o and the widgets in it for presses (and for widgets added).
  void watchPresses(QObject* o);

  QWebEngineView* view_;
  // The text selected in the page shown, as the engine last said ("" from
  // the start of a load until the new page's selection is said).
  QString selected_;
  QString location_;
  bool loading_ = false;
  // The address last handed to the engine by navigate, whether it has
  // arrived (nothing asked for since is on its way), and whether its load
  // is still on its way (neither arrived nor failed nor replaced).
  QUrl requested_;
  bool arrived_ = false;
  bool onItsWay_ = false;
  int elementCount_ = -1;
  std::function<bool(const QPoint&)> contextHook_;
};

}  // namespace platform
