#pragma once
// What the display subsystem offers the others: the record opener and the
// page view of the content pane, automatic reading, and what they announce.
#include <QObject>
#include <QString>
#include <optional>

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
  // as the record page of a tree leaf: the link editor takes its code.
  bool viaRecordOpener = false;
  // The record's name.
  QString title;
  // The linked source and video codes: empty when the record links none
  // (a link of up to six characters, "no", leads nowhere).
  QString source, video;
  // The related links for this record (the record opener's road only):
  // its technology keyword and its instance keyword, its name standing in
  // for an empty one.
  struct Keywords {
    QString technology, instance;
  };
  std::optional<Keywords> keywords;
  // The record's note (the notes panel takes it), on the record opener's
  // road only.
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
  // The page's selection cleared (a note was taken from it).
  virtual void clearSelection() = 0;
};

// ---- For the resources subsystem: what its toolbar and its launching ask
// of the record display (the code view, the programs' one start with its
// message, the video viewer over the page).
class Pane {
 public:
  static constexpr const char* kService = "display.pane";
  virtual ~Pane() = default;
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
};

}  // namespace display
