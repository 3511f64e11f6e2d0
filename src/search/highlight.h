#pragma once
// Marking the search keywords in the page shown. Timer3's tick marks the
// keyword slots of the shared state (highlight1 red, highlight2 blue,
// highlight3 green) in WebBrowser1 and writes the hit count into Label7.
// The tick waits for a page that is still loading: its 300 ms start again
// when the page has loaded. The page toolbar's marking modes choose quick
// marking (the page hidden while it is marked, then back at its top) or
// gradual marking.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <vector>

#include "shell/form.h"

#include <QObject>

namespace platform {
class PageView;
}

namespace display {
class Pages;
}

namespace search {

// The words a search looked for become the keyword slots that the pages
// are marked with: the first red, the second blue, the third green; the
// slots past them are emptied (a word of an earlier search is no mark).
void setHighlightWords(shell::MainState& st, const QStringList& words);

class Highlight : public QObject {
 public:
  // Registers Label7 and the handler of Timer3. The page and the page
  // toolbar's modes are the display panel's, composed later: they are taken
  // up once the event loop runs (or at the first tick).
  explicit Highlight(shell::Form& s);
  ~Highlight();
  Highlight(const Highlight&) = delete;
  Highlight& operator=(const Highlight&) = delete;

  static std::span<const shell::ControlSpec> controls();

  void Timer3_Timer();
  // Marks the keyword box's text in the page, without counting.
  void setbed();

  // The caption of the hit count: "   共找到 ", the count, " 个" and the
  // keywords joined by "或".
  static QString caption(int count, const QStringList& keywords);
  // A marking run waits for the page's answers.
  bool marking() const { return marking_; }
  // A tick came while the page loaded; the timer starts when it has.
  bool waitingForLoad() const { return waitingForLoad_; }
  // The marks of the last finished run.
  int hits() const { return hits_; }

 private:
  struct Pass {
    QString keyword, background;
    int slot;  // 1, 2, 3
  };
  platform::PageView* page();
  display::Pages* pages() const;
  void attach();
  void runPass(std::size_t i);
  void showCount();
  void finish();

  shell::Form& s_;
  QPointer<platform::PageView> page_;
  bool attached_ = false;
  bool pageChanging_ = false;  // a page was asked for and has not loaded yet
  bool waitingForLoad_ = false;
  bool marking_ = false;
  bool quick_ = false;
  unsigned run_ = 0;  // tells a late answer of an ended run
  int count_ = 0, hits_ = 0;
  std::vector<Pass> passes_;
  QStringList keywords_;  // the slots as the run found them
};

}  // namespace search
