#pragma once
// Opening and showing records in the main window: the record opener
// gototree that every other subsystem calls with a record code, the record
// pages of the tree's leaves, the update section's pages (updateweb),
// automatic browsing's fetch (getdata) and the back/forward history they
// push onto. Each record opened is announced (Records::recordOpened); the
// panels that follow it react through their own connections.
#include <QString>
#include <optional>

#include "display/assembly.h"
#include "display/history.h"
#include "display/listcache.h"
#include "display/recordtables.h"
#include "display/service.h"
#include "shell/form.h"

namespace display {

class Overlays;
class Reading;

class Opener : public Records {
 public:
  Opener(shell::Form& s, Reading& reading, Overlays& overlays);
  ~Opener() override;
  Opener(const Opener&) = delete;
  Opener& operator=(const Opener&) = delete;

  // The record opener. A call while an opening or a tree click runs (a
  // timer ticking behind one of their message boxes) is ignored.
  void gototree(const QString& code) override;
  // The record opened as gototree opens it, with no history entry
  // (automatic reading steps through the tree: the leaf it reached stays
  // the node shown last).
  void openUnrecorded(const QString& code);
  // A record page of a table the tree click looks up itself, shown again
  // by the history walk or by automatic reading's advance: the record on
  // screen (shownrecord, announced), pagepath, the code view, the link
  // buttons and the related links follow that record's row; no history
  // entry, and nodekey, recordcode and the tree's selection stay.
  void showRecordPage(const QString& code);
  // A leaf of the tree with a record (key: the node's key, code: its
  // code): its record page, or the record opened as gototree opens it;
  // either way one history entry, the code view hidden.
  void openLeaf(const QString& key, const QString& code);
  // getdata: shows the record with this code from the current section's
  // table (tableref) in the page view the modes choose, with no history
  // entry, for automatic browsing. A call while an opening runs is ignored.
  void getdata(const QString& strwebgo);
  // The update section's file for the opener's code (see updatepage.h).
  void updateweb(const QString& code);

  // An opening or a tree click runs: the flag is raised while a Busy lives.
  bool busy() const { return busy_; }
  struct Busy {
    explicit Busy(Opener& o) : flag(o.busy_) { flag = true; }
    ~Busy() { flag = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    bool& flag;
  };

  // Another road replaces the page shown: the video viewer closes, and
  // (unless the tree click itself opens it) the last-clicked node opens
  // again at its next click.
  void pageReplaced(bool fromTree);
  // A page to a browser by name; the batch run learns of the off-screen
  // browser's pages.
  void navigateView(const QString& name, const QString& path);
  // A path from data that would leave its folder: said, and nothing done.
  static void refused(shell::Form& s, const QString& path);

  const History& history() const { return history_; }
  ListCache& lists() { return lists_; }
  PageAssembler& assembler();

 private:
  static QString missingFile(const QString& path);
  enum class Failure { None, ReadPastEnd, Other };
  // How the assembled-page road ended: early (nothing more), before the
  // page was shown (the failure check only), or with the page shown.
  enum class PageEnd { Ended, Check, Shown };

  // fromTree: the tree click opens a leaf of a table it does not look up
  // itself; lastnodekey stays the clicked node's.
  void open(const QString& code, bool fromTree);
  // The file name of the picture or video shown, if one was.
  std::optional<QString> pictureOrVideo(const QString& code, const RecordRow& row, bool video, bool fromTree);
  PageEnd assembledPage(const QString& code, const RecordRow& row, bool fromTree, Failure& fail);
  void closingSteps();
  // A batch run is opening records: their pages go off-screen.
  bool offScreen() const;
  void sourceFolder(const QString& mark);
  // The record page of a tree-click table with its row's buttons, code
  // view and related links, and the record on screen (shownrecord) set
  // before it is announced; false (buttons cleared, the record on screen
  // as it was) when the row or the page is not there.
  bool recordPage(const RecordTable& table, const QString& code);
  // The history: the shared state's walk position and mode taken in, and
  // the list, its position and the walk's labels given back.
  void historyIn();
  void historyOut();
  void pushFromOpener(const QString& code);

  // Pages to the browsers.
  void navigatePage(const QString& path);  // WebBrowser1, or WebBrowser2 while the modes say so
  QString contentRoot() const;
  QString dataPath(const QString& rel) const;     // <fileroot>/cadrum/<rel>
  QString programPath(const QString& rel) const;  // <program folder>/cadrum/<rel>

  shell::Form& s_;
  Reading& reading_;
  Overlays& overlays_;
  History history_;
  ListCache lists_;
  std::optional<PageAssembler> assembler_;
  bool busy_ = false;
  bool unrecorded_ = false;  // the record being opened gets no history entry
  std::optional<QString> shownTitle_;  // the title the assembled page was shown under
  bool linksBeside_ = true;            // the picture shown leaves room for the link buttons
};

}  // namespace display
