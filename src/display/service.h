#pragma once
// What the display subsystem offers the others: the record opener and the
// page view of the content pane.
#include <QObject>
#include <QString>

namespace platform {
class PageView;
}

namespace display {

class Records {
 public:
  static constexpr const char* kService = "display.records";
  virtual ~Records() = default;
  // The record opener: opens and shows the record with this code.
  virtual void gototree(const QString& code) = 0;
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
  // Automatic reading stops (its timer); while automatic scrolling is
  // ticked, the next reading scrolls again (scrolloff 0).
  virtual void stopReading() = 0;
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
  // shellbzszcj: starts a program; "文件不存在!!" when it cannot.
  virtual void shellbzszcj(const QString& path) = 0;
  // A video file played in the viewer over the page.
  virtual void playVideo(const QString& path) = 0;
};

}  // namespace display
