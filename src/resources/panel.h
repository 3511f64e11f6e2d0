#pragma once
// The resources panel of the main window: the content-pane toolbar under
// the page (Picture16), the program database's tools and resources, the
// picture library's thumbnails with their bar, the quizzes with their bars
// and feedback animation, and the source folders copied for the user.
#include <QList>
#include <QPointer>
#include <QProgressDialog>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <deque>
#include <memory>
#include <span>

#include "platform/launcher.h"
#include "platform/worker.h"
#include "resources/linkpanel.h"
#include "resources/logic.h"
#include "resources/service.h"
#include "resources/thumbs.h"
#include "shell/form.h"

namespace platform {
class AnimationOverlay;
}

namespace resources {

class Panel : public QObject, public Resources {
 public:
  // After the display panel: the bars and thumbnails lie in its content pane.
  explicit Panel(shell::Form& s);
  ~Panel() override;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  static std::span<const shell::ControlSpec> controls();
  static std::span<const shell::RectSpec> rects();

  // ---- Resources
  void openfold(const QString& foldstr, const QString& foldmarkstr, int foldsetcount) override;
  void markfoldis(const QString& foldnamemark) override;
  platform::Launcher::Started startProgram(const QString& path) override;
  void callexecode(const QString& code, const QString& key) override;
  void treeviewtest() override;
  void thumbnails() override;
  void killprocessbyname(const QString& fileName) override;
  void sectionSwitched() override;
  void toolbarAtStart() override;
  void enableToolbar(bool on) override;
  void showToolbarButton(int index, bool visible) override;
  void enableToolbarButton(int index, bool on) override;
  QString toolbarTag(int index) const override;
  void setToolbarTag(int index, const QString& tag) override;
  void setShownPicture(const QString& path) override;
  void hideRecordBars() override;
  void hideThumbnailButtons() override;
  void hideRestoreButton() override;
  void preparePictureBar(int pageWidth) override;
  void pictureBarForGroup(bool entered) override;
  void stopQuizFeedback() override;
  QString nextCaption() const override;
  int toolbarButtonsRight() const override;

  // ---- The window's handlers
  void Picture16_Click(int index);
  void Picture16_MouseMove(int index);
  // The tree double-click: acts only while automatic running is on.
  void TreeView1_DblClick();
  void Command49_Click();
  void Command50_Click();
  void Command51_Click();
  void Image7_DblClick(int index);
  void Image7_MouseMove(int index);
  void Timer6_Timer();
  // copypicturef: the picture shown copied into the picture folder.
  void copypicturef();

  // The export tool (Command17): the selected course branch, record by
  // record, into the export tree cccc; exporting() while it walks.
  void Command17_Click();
  bool exporting() const { return exportRun_ != nullptr; }

  // A source copy is under way (or waiting for the one before it).
  bool copying() const { return copyRunning_ || !copies_.empty(); }
  // How a finished copy is opened on the desktop; tests put their own.
  void setFolderOpener(std::function<void(const QString&)> open) { openFolder_ = std::move(open); }

  // The thumbnails' pictures have all arrived (tests and the benchmark).
  bool thumbnailsPending() const { return pending_ > 0; }
  const ThumbPager& pager() const { return pager_; }
  LinkEditor& linkEditor() { return *editor_; }
  platform::Launcher& launcher() { return launcher_; }
  // How the quiz reads the page's answer field `da`, and how it draws a row
  // (0..n-1); tests put their own in place of the page's script and the
  // clock-seeded draw.
  using ChoiceReader = std::function<void(std::function<void(const QString&)> done)>;
  void setChoiceReader(ChoiceReader r) { readChoice_ = std::move(r); }
  void setRandom(std::function<int(int)> r) { random_ = std::move(r); }
  // The quiz's own state, for tests.
  int rightCount() const { return rightcount_; }
  QString questionShown() const { return quesbh_; }

 private:
  // The toolbar's every click: the bars, the query return and the batch
  // frame, the code view and the thumbnails go; the pictures show which
  // button was clicked.
  void tidyUp(int index);
  void testTree();
  void storyTree();
  void fillTree(const QString& sql);
  // The test record bar and the picture bar laid out for the quiz.
  QString dataPath(const QString& rel) const;  // <fileroot>/cadrum/<rel>
  // Opens a folder on the desktop; what went wrong is said when the opener
  // answers.
  void openFolder(const QString& path);

  // Picture library.
  void unloadThumbnails();
  void fillPage();
  // treesmall: the picture of the record with that code (smallimagepath,
  // lastresfile); "" when it has none. pictureOf resolves it only: its path
  // and file name.
  QString treesmall(const QString& code);
  std::pair<QString, QString> pictureOf(const QString& code) const;
  void stepPicture(bool forward);
  void pagerButtons();

  // Quiz.
  void startQuiz();
  void nextQuestion();
  void previousQuestion();
  void backToQuestion();
  // The answer graded and the feedback given; continues with `then`
  // (false: the user stayed on the question).
  void showDa(std::function<void(bool)> then);
  void gradedStep(bool viaShowDa);
  void showQuestion(const QString& bh);
  struct Question {
    QString bh, ans, type;
  };
  // The test's questions, in a stable order.
  std::vector<Question> questions() const;
  std::optional<Question> question(const QString& bh, bool sameGroup) const;
  void feedback(bool right);
  void endQuiz();

  // Source copies: one at a time on the copier, the window showing progress.
  struct Copy {
    QString source, target;
  };
  void startCopy();
  // The progress dialog's cancel: the copy stops, its folder is removed.
  void cancelCopy();
  void copyDone(const QString& target, const QString& failure);

  // The export, one record per turn of the event loop.
  struct ExportRun {
    struct Row {
      QString code, link1, link2;
    };
    std::vector<Row> rows;
    size_t next = 0;
    QStringList failed;
  };
  void exportStep();
  // One record's page (with its pictures), source folder and video; false
  // with the reason when something could not be written.
  bool exportRecord(const QString& code, const QString& link1, const QString& link2, QString* why);
  bool savecode(const QString& link1, QString* why);
  bool savesp(const QString& link2, QString* why);
  std::unique_ptr<ExportRun> exportRun_;

  shell::Form& s_;
  LinkEditor* editor_ = nullptr;  // Frame6, a child of the window
  platform::Launcher launcher_;
  platform::Worker copier_;
  std::deque<Copy> copies_;
  bool copyRunning_ = false;
  QPointer<QProgressDialog> progress_;
  std::function<void(const QString&)> openFolder_;
  platform::AnimationOverlay* flash_ = nullptr;  // Flash1
  ThumbDecoder decoder_;
  ThumbPager pager_;
  QStringList groupCodes_;   // the codes of the group's pictures, in sibling order
  QStringList pagePaths_;    // the page's picture files
  int pending_ = 0;
  QString smallimagepath_;

  // The quiz.
  QString testcode_, testfold_, quesbh_, prevquesbh_, quesans_;
  int quesall_ = 0, rightcount_ = 0, feedbackticks_ = 0;
  QList<int> usedindexes_;
  ChoiceReader readChoice_;
  std::function<int(int)> random_;
  bool grading_ = false;
};

}  // namespace resources
