#pragma once
// The smart query of the advanced view ("数据智能查询"): the start panel
// (Frame19) and the continue panel (Frame20), the centre boxes (Check4) in
// Frame9, the result groups in the tree, the batch run of Timer5 that opens
// every record of the tree off-screen and gathers the lines around the
// keyword, the report page built from those lines, and the saved reports.
// The table queries run on a worker; the batch run waits for each page to
// load and goes on with the next node as soon as the page's text is read.
// A cancel on the wait bar stops either at its next step.
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>

#include "navigation/service.h"
#include "platform/worker.h"
#include "search/smartquery.h"
#include "shell/form.h"

class QTemporaryDir;

class QTimer;

namespace platform {
class PageView;
}

namespace display {
class Pages;
}

namespace search {

class Advanced;

// The result tree's nodes of a query: each group (a book) followed by its
// records (folders), in the groups' order.
std::vector<navigation::TreeNode> resultNodes(const std::vector<SmartGroup>& groups);

class Smart : public QObject {
 public:
  Smart(shell::Form& s, Advanced& adv, platform::Worker::Opener open);
  ~Smart();
  Smart(const Smart&) = delete;
  Smart& operator=(const Smart&) = delete;

  static std::span<const shell::ControlSpec> controls();
  static std::span<const shell::RectSpec> rects();

  void Command27_Click();  // shows the start panel
  void Command30_Click();  // starts the query with Combo5's keyword
  void Command34_Click();  // runs the query with Text7's keyword
  void Command31_Click();  // back from the start panel
  void Command32_Click();  // back from the continue panel
  void Command29_Click();  // back from the batch-retrieval panel
  void Check4_Click(int index);
  // Starts the batch run over the smart-query tree that TreeView1 holds;
  // false (and a message) when it holds none.
  bool Command15_Click();

  // The report: built from the current lines into the page browser. The
  // end of a run builds it again (`again`): a failure said at the run's
  // start is not said twice.
  void Command28_Click(bool again = false);
  void Command33_Click();  // saves the current report
  void list2index(int listindex);
  void Option6_Click();

  // One tick of the batch run.
  void Timer5_Timer();
  // Timer5's interval from a speed word ("快速" … "非常慢"), then starts it;
  // another word keeps the interval.
  void setautospeed(const QString& speed);

  // The centre boxes that are checked.
  QList<int> checkedBoxes() const;

  // Called by the wait bar's cancel: the query and the batch run stop.
  void cancelled();
  // The record opener sent this page off-screen for the run.
  void pageSent(const QString& path) { sent_ = path; }

  // State, for the tests and the bench.
  bool querying() const { return querying_; }
  bool extracting() const { return extracting_; }
  bool waitingForPage() const { return waitingForPage_; }
  const Report& report() const { return report_; }
  const ReportSlots& slots() const { return slots_; }
  // The report page, in a folder of its own in the temporary folder, made
  // at the first report ("" before).
  QString reportPath() const;
  // The name of that folder begins so.
  static constexpr const char* kReportFolderPrefix = "lumtrace-report-";
  // The report page has loaded and its keyword marks are in.
  bool reportShown() const { return reportShown_; }

 private:
  void wire();
  void queryDone(std::vector<navigation::TreeNode> nodes);
  void fillSlice();
  void queryFailed(const QString& file, const QString& reason);
  void startRun();
  void endRun();
  void workOn(int index);
  void autoBrowse();
  void settle();
  void pageRead(unsigned wait, const QString& text);
  // The run goes on with the next node as soon as the events waiting have
  // run; Timer5's tick is the longest pause between two nodes.
  void stepSoon();
  void step(int width);
  void loadTemplate();
  // A report build's failure, said once for what the user asked.
  void reportFailed(const QString& message);
  void showReport(unsigned built, const QString& path, const QString& keyword);
  // Runs `then` once the page has loaded `path`, unless live() says the
  // work that waits is over.
  void whenLoaded(platform::PageView* page, const QString& path, std::function<bool()> live,
                  std::function<void()> then);
  QString templatePath() const;
  // The owners of the tree and of the pages.
  navigation::Sections& sections() const;
  display::Pages& pages() const;
  void showContinuePanel();
  // The result list (and the history at its top) at this place.
  void placeResultList(int top, int height);
  bool eventFilter(QObject* watched, QEvent* e) override;  // the continue panel's hiding
  // The result tree of the query with this keyword into TreeView1, unless
  // the tree shows it already; false when it is not kept.
  bool showResultTree(const QString& keyword);
  // Keeps only the result trees of the reports that can come back.
  void pruneTrees();

  shell::Form& s_;
  Advanced& adv_;
  QString sent_;  // the page the opener sent off-screen last
  std::shared_ptr<QTemporaryDir> tmp_;
  Report report_;
  ReportSlots slots_;
  QString option6Tag_;  // "" or the index of the saved report the query reused
  // The result tree of each query whose report is kept, by keyword, and
  // the keyword whose tree TreeView1 shows ("" when another's).
  std::map<QString, std::shared_ptr<const std::vector<navigation::TreeNode>>> trees_;
  QString treeKeyword_;
  // The result list's place before the continue panel moved it under itself.
  std::optional<shell::TwipRect> listBefore_;
  bool querying_ = false;
  bool extracting_ = false;
  bool waitingForPage_ = false;
  bool reportShown_ = false;
  // A report build's failure was said since the user last asked for one.
  bool reportFailureSaid_ = false;
  // The report in hand is a finished run's (or a saved one): only such a
  // report can be saved ("保存当前数据" is enabled with it).
  bool whole_ = false;
  void setWhole(bool whole);
  unsigned run_ = 0;       // tells the answers of an ended run
  unsigned wait_ = 0;      // tells the answers of an ended wait for a page
  int cursor_ = 0;         // the tree node (1-based, in order) the next tick works on
  int lastWorked_ = 0;     // the node the run worked on last (0: none yet)
  int stepwidth_ = 1;
  unsigned reportBuilds_ = 0;  // tells the load of an older report page
  QTimer* pageTimeout_ = nullptr;
  QTimer* filler_ = nullptr;            // makes the result tree a slice per turn
  std::unique_ptr<navigation::PreparedTree> results_;  // the tree being made
  // Last: the workers end (and their posts are dropped) before the rest.
  std::unique_ptr<platform::Worker> reportWorker_;  // makes and writes the report page
  std::unique_ptr<platform::Worker> worker_;
};

}  // namespace search
