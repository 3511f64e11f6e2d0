#pragma once
// Opening and showing records in the main window: the record opener
// gototree that every other subsystem calls with a record code, the tree
// click's dispatch, the code view (visibleweb), the update section's pages
// (updateweb) and the back/forward history they push onto.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "display/assembly.h"
#include "display/history.h"
#include "display/listcache.h"
#include "display/recordtables.h"
#include "platform/launcher.h"
#include "display/service.h"
#include "navigation/service.h"
#include "resources/service.h"
#include "shell/form.h"

namespace platform {
class MediaView;
}

namespace display {

class Opener : public QObject, public Records, public Pane {
 public:
  explicit Opener(shell::Form& s);
  ~Opener() override;
  Opener(const Opener&) = delete;
  Opener& operator=(const Opener&) = delete;

  // The record opener. A call while an opening or a tree click runs (a
  // timer ticking behind one of their message boxes) is ignored.
  void gototree(const QString& code) override;
  // The record opened as gototree opens it, with no history entry
  // (automatic reading steps through the tree).
  void openUnrecorded(const QString& code);
  // A record page of a table the tree click looks up itself, shown again
  // by the history walk: pagepath, the code view and the link buttons
  // follow that record's row; no history entry, and nodekey, recordcode
  // and the tree's selection stay.
  void showRecordPage(const QString& code);
  // The NodeClick of TreeView1 (key: the node's key).
  void TreeView1_NodeClick(const QString& key);
  // The code view of the page at pagepath; false when a step failed.
  bool visibleweb();
  // A page that is no record's (a welcome or start picture, a placeholder,
  // a help page) takes the content pane: the code view has nothing of it
  // to show, so the toggle goes and the next one shows code again.
  void noRecordPage();
  // getdata: shows the record with this code from the current section's
  // table (tableref) in the page view the modes choose, with no history
  // entry, for automatic browsing. A call while an opening runs is ignored.
  void getdata(const QString& strwebgo);
  // The update section's file for the opener's code (see updatepage.h).
  void updateweb(const QString& code);
  // Pane: the code/document toggle, Picture16(0); the page again; a
  // program started (shellbzszcj); a video played over the page.
  void codeToggle() override;
  void showDocument() override;
  void shellbzszcj(const QString& path) override;
  void playVideo(const QString& path) override;
  // killprocessbyname: ends the viewer or program this window started for
  // that file name.
  void killprocessbyname(const QString& fileName);

  const History& history() const { return history_; }
  ListCache& lists() { return lists_; }
  PageAssembler& assembler();
  // The video viewer over the content pane (MediaView1), made at the first video.
  platform::MediaView* mediaView() const { return media_; }
  // <fileroot>/cadrum: part files, assembled pages, pictures and videos.
  QString contentRoot() const;
  // <program folder>/cadrum/7078991652: the record pages of the tree's nodes.
  QString recordPagesFolder() const;

 private:
  // The resources subsystem's procedures.
  resources::Resources* resources() const;
  void openfold(const QString& foldstr, const QString& foldmarkstr, int foldsetcount);
  platform::Launcher::Started startProgram(const QString& path);
  // The content-pane toolbar's buttons (the resources subsystem's).
  void button(int index, bool visible);
  void enableButton(int index, bool on);
  QString buttonTag(int index) const;
  void setButtonTag(int index, const QString& tag);

  // A flag raised while an opening runs.
  struct Busy {
    explicit Busy(bool& b) : flag(b) { flag = true; }
    ~Busy() { flag = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    bool& flag;
  };
  static QString missingFile(const QString& path);

  enum class Failure { None, ReadPastEnd, Other };
  // How the assembled-page road ended: early (nothing more), before the
  // page was shown (the failure check only), or with the page shown.
  enum class PageEnd { Ended, Check, Shown };
  struct Row;

  // fromTree: the tree click opens a leaf of a table it does not look up
  // itself; lastnodekey stays the clicked node's.
  void open(const QString& code, bool fromTree);
  void pictureOrVideo(const QString& code, const Row& row, bool video, bool fromTree);
  PageEnd assembledPage(const QString& code, const Row& row, bool fromTree, Failure& fail);
  void closingSteps();
  // A batch run is opening records: their pages go off-screen.
  bool offScreen() const;
  void sourceFolder(const QString& mark);
  // Another road replaces the page shown: the video viewer closes, and
  // (unless the tree click itself opens it) the last-clicked node opens
  // again at its next click.
  void pageReplaced(bool fromTree);
  void closeVideo();
  // A path from data that would leave its folder: said, and nothing done.
  void refused(const QString& path);
  // The history: the shared state's walk position and mode taken in, and
  // the list, its position and the walk's labels given back.
  void historyIn();
  void historyOut();
  void pushFromOpener(const QString& code);
  void showCode(const QString& text);

  // The tree click's roads.
  // The clicked node as the tree has it (nothing when it has none).
  using Node = std::optional<navigation::NodeInfo>;
  void storyRoad(const QString& key, const Node& node);
  void quizRoad();
  bool pictureLibraryRoad(const QString& key, const Node& node);
  void pageRoad(const QString& key, const Node& node);
  // The record page of a tree-click table with its row's buttons and code
  // view; false (buttons cleared) when the row or the page is not there.
  bool recordPage(const RecordTable& table, const QString& code);
  void personalRoad(const QString& key, const Node& node);
  void otherNodes(const Node& node);

  // Pages to the browsers.
  void navigatePage(const QString& path);  // WebBrowser1, or WebBrowser2 while the modes say so
  void navigateView(const QString& name, const QString& path);
  QString dataPath(const QString& rel) const;     // <fileroot>/cadrum/<rel>
  QString programPath(const QString& rel) const;  // <program folder>/cadrum/<rel>

  shell::Form& s_;
  History history_;
  ListCache lists_;
  std::optional<PageAssembler> assembler_;
  platform::MediaView* media_ = nullptr;
  bool busy_ = false;
  bool unrecorded_ = false;  // the record being opened gets no history entry
  bool codePageLoaded_ = true;
};

}  // namespace display
