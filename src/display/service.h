#pragma once
// What the display subsystem offers the others: the record opener and the
// page view of the content pane, automatic reading, and what they announce.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QVariant;
class QWidget;

namespace platform {
class PageView;
}

namespace display {

// A record the opener has opened, as the panels that follow it need it.
struct OpenedRecord {
  // The code asked for; found: its row was read (else only the code is
  // known, and the rest is empty).
  QString code;
  bool found = false;
  // Read for a batch run: its page went off-screen, and nothing on screen
  // belongs to it.
  bool offScreen = false;
  // Opened by the record opener (gototree's road, whatever the code), not
  // as the record page of a tree leaf: an opener that found no row leaves
  // the link buttons as they were.
  bool viaRecordOpener = false;
  // The record's name.
  QString title;
  // The linked source and video codes: empty when the record links none
  // (a link of up to six characters, "no", leads nowhere).
  QString source, video;
  // The related links for this record, whatever road opened it: its
  // technology keyword and its instance keyword, its name standing in for
  // an empty one; none when its row was not read.
  struct Keywords {
    QString technology, instance;
  };
  std::optional<Keywords> keywords;
  // The record's note (the notes panel takes it), when its row was read.
  std::optional<QString> note;
  // The title its assembled page was shown under (the notes panel's
  // title), when one was shown.
  std::optional<QString> shownTitle;
  // Its row names no technology keyword (the column empty or "no"): the
  // advanced query is offered for it.
  bool keywordless = false;
  // The file name of the picture or video it opened, when it opened one.
  std::optional<QString> mediaFile;
};

class Records : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kService = "display.records";
  ~Records() override = default;
  // The record opener: opens and shows the record with this code.
  virtual void gototree(const QString& code) = 0;

 Q_SIGNALS:
  // A record was opened (by the opener, a tree click or automatic
  // reading), after its page was sent to its browser. Listeners change
  // their own controls only; none may assume another listener ran before.
  void recordOpened(const display::OpenedRecord& record);
  // A picture took the page (a picture record, the update section's
  // picture): it has no code to show, and the picture download copies the
  // file at path; downloadable: the download is offered for it.
  void pictureShown(const QString& path, bool downloadable);
};

// Automatic reading: Timer2 stepping through the tree or scrolling the
// page, and the run button's caption. Display owns it; the others ask.
class AutoReading : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kService = "display.reading";
  ~AutoReading() override = default;
  // Timer2 ticks (stepping through the tree, or scrolling).
  virtual bool running() const = 0;
  // The run steps through the tree (the run button offers to stop it).
  virtual bool advancing() const = 0;
  // The run ends: Timer2 off, the button offers to start again; while
  // automatic scrolling is ticked, the next record opened scrolls again.
  virtual void stop() = 0;

 Q_SIGNALS:
  // Timer2 was started or stopped.
  void readingChanged(bool running);
};

// The content pane's page as it announces itself: listeners react with
// their own controls (the frame's timers follow the page).
class ContentPage : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kService = "display.contentpage";
  explicit ContentPage(QObject* parent = nullptr) : QObject(parent) {}
  ~ContentPage() override = default;

 Q_SIGNALS:
  // The page of the content pane finished loading.
  void pageLoaded();
  // The page of the content pane took the focus.
  void pageFocused();
};

// WebBrowser1, the page view of the content pane.
class Pages {
 public:
  static constexpr const char* kService = "display.pages";
  virtual ~Pages() = default;
  // Shows a local path that is no record page: the code view's toggle goes.
  virtual void navigate(const QString& path) = 0;
  // The page emptied when it shows path (a page its maker has taken back,
  // asked for through navigate); whether it showed it.
  virtual bool clearPageShowing(const QString& path) = 0;

  // ---- For the search views (the result list, the query views, the smart
  // query's report and its batch run, the keyword marks) ----
  // The page shown or hidden (hidden while a report or the marks are made).
  virtual void showPage(bool visible) = 0;
  // The page scrolled to its end and back to its top, and shown.
  virtual void showPageFromTop() = 0;
  // The page toolbar on or off.
  virtual void enablePageToolbar(bool on) = 0;
  // The code view over the page hidden.
  virtual void hideCodeView() = 0;
  // The bars over and under the page (the test record bar, the thumbnail
  // bar) hidden.
  virtual void hideRecordBars() = 0;
  // The off-screen browser that reads the batch run's records made ready.
  virtual void showOffScreenPage() = 0;
  // The placeholder browser laid over the page and hidden, showing `path`;
  // and hidden again.
  virtual void placeholderOverPage(const QString& path) = 0;
  virtual void hidePlaceholder() = 0;
  // The marking modes of the page toolbar: quick, gradual (one is on).
  virtual bool quickMarking() const = 0;
  virtual bool gradualMarking() const = 0;
  // The page views whose pages search loads and reads: the content pane's
  // page (the report, the marks) and the off-screen page (the batch run).
  virtual platform::PageView* contentPage() const = 0;
  virtual platform::PageView* offScreenPage() const = 0;
  // ---- The content pane as the other panels need it changed.

  // ---- For the bars under the page: the page's width, twips.
  virtual int pageWidth() const = 0;
  // The page's height, twips (the related links' list stays within it).
  virtual int pageHeight() const = 0;
  // ---- For the resources subsystem (the picture library, the quiz) ----
  // `widget`, a control of the caller's in the content pane, placed right
  // under the page: the page covers it while both show.
  virtual void stackUnderPage(QWidget* widget) = 0;
  // A script run in the page; `done` takes what it answers once: nothing
  // valid at once when there is no page, and later when the page goes
  // before it answered (its renderer ended).
  virtual void runScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
  // The page's selection cleared (a note was taken from it).
  virtual void clearSelection() = 0;
};

// ---- For the resources subsystem: what its toolbar and its launching ask
// of the record display (the code view, the programs' one start with its
// message, the video viewer over the page), and what the code view
// announces (the toolbar's toggle follows it).
class Pane : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kService = "display.pane";
  explicit Pane(QObject* parent = nullptr) : QObject(parent) {}
  ~Pane() override = default;
  // The code/document toggle of the toolbar's button 0.
  virtual void codeToggle() = 0;
  // The page shown again in place of the code view; the toggle's next
  // click shows the code.
  virtual void showDocument() = 0;
  // shellbzszcj: starts a program; when it cannot, says why, naming the
  // file ("文件不存在!!", or a file that is no program of this system), and
  // answers false.
  virtual bool shellbzszcj(const QString& path) = 0;
  // A video file played in the viewer over the page.
  virtual void playVideo(const QString& path) = 0;
  // The code view shows over the page (in the page's place).
  virtual bool codeShown() const = 0;

 Q_SIGNALS:
  // The page shown has code to show (its toggle acts), or none (a record
  // page without code, a page that is no record's).
  void codeAvailable(bool available);
  // The toggle asked the page for its code and waits for the answer (true);
  // the answer came (false).
  void codeAwaited(bool awaited);
};

// ---- The tree's node clicks, as display takes them from navigation. Each
// click is announced in two steps, in this order, around display's own
// roads (the story, the record leaves, the personal resources); the other
// subsystems run their own roads of the tree on them. No step is announced
// for a click ignored while a record opens.
class TreeClicks : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kService = "display.treeclicks";
  explicit TreeClicks(QObject* parent = nullptr) : QObject(parent) {}
  ~TreeClicks() override = default;

 Q_SIGNALS:
  // A node was clicked (its key): automatic reading has stopped and the
  // state names the node (nodekey; for a tool or resource node, recordtitle
  // its code). Display's own roads follow.
  void nodeClickBegun(const QString& key);
  // The click opened its record leaf or personal resource in the page.
  void nodeOpened(const QString& key);
};

}  // namespace display
