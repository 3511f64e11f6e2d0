#include "resources/toolbar.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <tuple>

#include "display/service.h"
#include "frame/skinpictures.h"
#include "navigation/service.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "resources/library.h"
#include "resources/logic.h"
#include "resources/queries.h"
#include "resources/quiz.h"
#include "search/service.h"
#include "store/database.h"
#include "store/failure.h"
#include "store/globals.h"
#include "store/guard.h"
#include "store/paths.h"

namespace resources {

namespace {

const QString kPicture16 = QStringLiteral("Picture16");
constexpr int kButtons = 6;
constexpr int kToggle = 0, kSource = 1, kVideo = 2, kTests = 3, kStories = 4, kDownload = 5;
// Folders of the data folder.
const QString kSourceFolders = QStringLiteral("8765653355");
const QString kVideoCopies = QStringLiteral("8765653231");
const QString kPlaceholder = QStringLiteral("5999282828/001.jpg");

}  // namespace

Toolbar::Toolbar(shell::Form& s, Library& library, Quiz& quiz) : QObject(s.window()), s_(s), library_(library), quiz_(quiz) {
  using shell::Event;
  for (int i = 0; i < kButtons; ++i)
    s.layout().define(shell::controlKey(kPicture16, i), shell::TwipRect{60 + i * 1380, 30, 1320, 390});
  // The tree buttons show at start.
  QWidget* bar = s.control(QStringLiteral("Picture11"));
  for (int i = 0; i < kButtons; ++i) {
    auto* p = new QLabel;
    s.addControl(p, kPicture16, i, bar)->setVisible(i == kTests || i == kStories);
    p->setCursor(Qt::PointingHandCursor);
  }
  s.on(Event::Click, kPicture16, [this](const shell::Input& in) { Picture16_Click(in.index); });
  s.on(Event::MouseMove, kPicture16, [this](const shell::Input& in) { Picture16_MouseMove(in.index); });
  // The record on screen sets the source and video buttons; a picture
  // shown, the download; the code view, its toggle.
  if (auto* records = s.service<display::Records>()) {
    connect(records, &display::Records::recordOpened, this, [this](const display::OpenedRecord& r) { recordOpened(r); });
    connect(records, &display::Records::pictureShown, this,
            [this](const QString& path, bool downloadable) { pictureShown(path, downloadable); });
  }
  if (auto* pane = s.service<display::Pane>()) {
    connect(pane, &display::Pane::codeAvailable, this, [this](bool available) { codeAvailable(available); });
    // The page answers later: the toggle waits for it.
    connect(pane, &display::Pane::codeAwaited, this, [this](bool awaited) { enableButton(kToggle, !awaited); });
  }
}

// ---- The toolbar as the others change it

void Toolbar::sectionSwitched() {
  s_.hide(kPicture16, kDownload);
  s_.show(kPicture16, kTests);
  s_.enable(kPicture16, true, kTests);
  s_.enable(kPicture16, true, kStories);
  // The record left behind takes its code view, source and video along: a
  // click on them would act on a record no longer shown.
  for (int i : {kToggle, kSource, kVideo}) s_.hide(kPicture16, i);
  source_.clear();
  video_.clear();
}

void Toolbar::recordOpened(const display::OpenedRecord& r) {
  for (const auto& [index, value, code] : {std::tuple{kSource, r.source, &source_}, std::tuple{kVideo, r.video, &video_}}) {
    s_.hide(kPicture16, index);
    // The buttons belong to the page on screen, not to a batch run's; an
    // opener that found no row leaves the codes.
    if (r.offScreen || (r.viaRecordOpener && !r.found)) continue;
    *code = value;
    if (value.isEmpty()) continue;
    // A record with a link gives its button back, whatever greyed it.
    showButton(index, true);
    enableButton(index, true);
  }
}

void Toolbar::pictureShown(const QString& path, bool downloadable) {
  // The picture download copies what Text14 names.
  setShownPicture(path);
  showButton(kToggle, false);
  showButton(kDownload, downloadable);
}

void Toolbar::codeAvailable(bool available) {
  showButton(kToggle, available);
  // A page with code gives its toggle back, whatever greyed it before.
  if (available) enableButton(kToggle, true);
}

void Toolbar::atStart() {
  for (int i = 0; i < kButtons; ++i) s_.setVisible(kPicture16, i == kTests || i == kStories, i);
}

void Toolbar::enable(bool on) {
  for (int i = 0; i <= kStories; ++i) s_.enable(kPicture16, on, i);
}

void Toolbar::showButton(int index, bool visible) {
  s_.setVisible(kPicture16, visible, index);
  // The skin dresses buttons 0 to 4; a button shown without a picture (the
  // download) takes its resting one, else nobody sees it until a hover.
  auto* button = s_.ctl<QLabel>(kPicture16, index);
  if (!visible || !button || !button->pixmap().isNull()) return;
  const QPixmap rest = frame::cachedFolderPixmap(s_.state(), s_.globals(), 200 + index);
  if (!rest.isNull()) button->setPixmap(rest);
}

void Toolbar::enableButton(int index, bool on) { s_.enable(kPicture16, on, index); }

int Toolbar::buttonsRight() const {
  int right = 0;
  for (int i = 0; i < kButtons; ++i) {
    if (!s_.isVisible(kPicture16, i)) continue;
    const shell::TwipRect r = s_.layout().r(shell::controlKey(kPicture16, i));
    right = std::max(right, r.left + r.width);
  }
  return right;
}

void Toolbar::setShownPicture(const QString& path) { s_.setText(QStringLiteral("Text14"), path); }

// ---- The clicks

void Toolbar::Picture16_MouseMove(int index) {
  // Every button at rest, the one under the pointer lit. A picture that
  // cannot be loaded leaves the button as it was.
  const shell::MainState& st = s_.state();
  const store::Globals& g = s_.globals();
  for (int i = 0; i < kButtons; ++i) {
    const QPixmap p = frame::cachedFolderPixmap(st, g, 200 + i);
    if (!p.isNull()) s_.ctl<QLabel>(kPicture16, i)->setPixmap(p);
  }
  const QPixmap hover = frame::cachedFolderPixmap(st, g, 220 + index);
  if (!hover.isNull()) s_.ctl<QLabel>(kPicture16, index)->setPixmap(hover);
}

void Toolbar::tidyUp(int index) {
  quiz_.hideRecordBar();
  library_.hideBar();
  if (auto* views = s_.service<search::Views>()) views->queryReturnClosed();
  // The code view gives the page back (the toggle itself decides for 0).
  if (index != kToggle) {
    auto* pane = s_.service<display::Pane>();
    if (pane && pane->codeShown()) pane->showDocument();
  }
  library_.reset();
  const shell::MainState& st = s_.state();
  const store::Globals& g = s_.globals();
  for (int i = 0; i <= kStories; ++i) {
    const QPixmap p = frame::cachedFolderPixmap(st, g, 220 + i);
    if (!p.isNull()) s_.ctl<QLabel>(kPicture16, i)->setPixmap(p);
  }
  const QPixmap clicked = frame::cachedFolderPixmap(st, g, 200 + index);
  if (!clicked.isNull()) s_.ctl<QLabel>(kPicture16, index)->setPixmap(clicked);
}

void Toolbar::Picture16_Click(int index) {
  if (index < 0 || index >= kButtons) return;
  tidyUp(index);
  auto* pane = s_.service<display::Pane>();
  switch (index) {
    case kToggle:
      if (pane) pane->codeToggle();
      return;
    case kSource: {
      const QString code = source_;
      if (code.isEmpty()) return;
      // The code comes from the record: the folder stays inside its folder.
      const auto folder = store::isRecordCode(code) ? store::safeJoin(dataPath(s_.globals(), kSourceFolders), code) : std::nullopt;
      if (folder)
        platform::openFolder(*folder, this, [this](const QString& why) { s_.message(why, platform::MessageKind::Warning); });
      else
        s_.message(platform::fileMissingMessage + '\n' + QDir::toNativeSeparators(code), platform::MessageKind::Warning);
      return;
    }
    case kVideo: {
      const QString code = video_;
      if (code.isEmpty()) return;
      // A copy of the video under the record's code: the viewer plays it.
      const auto file = store::isRecordCode(code)
                            ? store::safeJoin(dataPath(s_.globals(), kVideoCopies), code + QStringLiteral(".hta"))
                            : std::nullopt;
      if (!file || !QFileInfo(*file).isFile()) {
        s_.message(platform::fileMissingMessage + '\n' + QDir::toNativeSeparators(file.value_or(code)),
                   platform::MessageKind::Warning);
        return;
      }
      if (pane) pane->playVideo(*file);
      return;
    }
    case kTests: return testTree();
    case kStories: return storyTree();
    case kDownload: return copypicturef();
  }
}

void Toolbar::testTree() {
  s_.hide(kPicture16, kVideo);
  s_.hide(kPicture16, kSource);
  if (auto* sections = s_.service<navigation::Sections>()) sections->setLabel5(QStringLiteral("能力测试"));
  if (auto* pages = s_.service<display::Pages>()) {
    pages->showPage(true);
    pages->navigate(dataPath(s_.globals(), kPlaceholder));
  }
  for (int i = 0; i <= kTests; ++i) s_.hide(kPicture16, i);
  // The quiz takes the bar under the page: the picture library's buttons
  // on it go, so that none stands over the quiz's lines.
  library_.hideThumbnailButtons();
  auto* pages = s_.service<display::Pages>();
  quiz_.showBars((pages ? pages->pageWidth() : 0) - 250);
  fillTree(true);
}

void Toolbar::storyTree() {
  auto* sections = s_.service<navigation::Sections>();
  if (sections) sections->setLabel5(QStringLiteral("编程人生"));
  s_.hide(kPicture16, kVideo);
  s_.hide(kPicture16, kSource);
  s_.show(kPicture16, kTests);
  if (auto* pages = s_.service<display::Pages>()) {
    pages->showPage(true);
    pages->navigate(dataPath(s_.globals(), kPlaceholder));
  }
  if (sections) sections->showTree(false);
  fillTree(false);
}

void Toolbar::fillTree(bool tests) {
  std::vector<TreeRow> rows;
  try {
    rows = toolTreeRows(s_.globals(), tests);
  } catch (const store::Error& e) {
    s_.message(store::failureMessage(tests ? QStringLiteral("读取测试目录") : QStringLiteral("读取故事目录"), e), platform::MessageKind::Warning);
  }
  auto* sections = s_.service<navigation::Sections>();
  if (!sections) return;
  // The tree takes the pane: the query views' panels and the result list
  // close, and the tree goes back under the section caption (the smart
  // query's panels stayed drawn over it).
  if (auto* views = s_.service<search::Views>()) {
    views->queryPanelsClosed();
    views->resultListClosed();
  }
  sections->treeUnderCaption();
  // A table without rows leaves the tree as it was.
  if (!rows.empty()) sections->treeFromNodes(toolTree(rows), true, -1);
  sections->showTree(true);
  s_.applyLayout();
}

void Toolbar::copypicturef() {
  shell::MainState& st = s_.state();
  // Where the picture goes when the chosen folder cannot take it: the
  // user's home folder. A file of the picture's name is replaced only when
  // the user says so.
  const Download d = copyPicture(s_.text(QStringLiteral("Text14")), st.picdownfold, QDir::homePath(), [this](const QString& question) {
    return platform::ask(s_.window(), question) == platform::Answer::Yes;
  });
  if (d.declined) return;
  if (!d.message.startsWith(kNotPicture)) st.picdownfold = d.folder;
  s_.message(d.message, d.copied || d.message == kNotPicture ? platform::MessageKind::Information
                                                              : platform::MessageKind::Warning);
}

}  // namespace resources
