// The picture library: a group's pictures as pages of sixteen thumbnails,
// one picture at a time through the record opener.
#include <QLabel>
#include <QWidget>

#include "display/service.h"
#include "links/service.h"
#include "navigation/service.h"
#include "platform/geometry.h"
#include "resources/library.h"
#include "resources/queries.h"
#include "store/globals.h"
#include "store/locator.h"
#include "store/paths.h"

namespace resources {

namespace {
const QString kImage7 = QStringLiteral("Image7");
}  // namespace

// Index 0 of Image7 is made once here; fillPage reuses it and creates indexes 1 and up, which
// unloadThumbnails alone removes, so index 0 outlives every page.
Library::Library(shell::Form& s) : QObject(s.window()), s_(s) {
  using shell::Event;
  auto* first = new QLabel;
  first->setScaledContents(true);
  s.addControl(first, kImage7, 0, s.control(QStringLiteral("Picture1")))->hide();
  s.on(Event::Click, QStringLiteral("Command48"), [this](const shell::Input&) { thumbnails(); });
  s.on(Event::Click, QStringLiteral("Command51"), [this](const shell::Input&) { Command51_Click(); });
  s.on(Event::DblClick, kImage7, [this](const shell::Input& in) { Image7_DblClick(in.index); });
  s.on(Event::MouseMove, kImage7, [this](const shell::Input& in) { Image7_MouseMove(in.index); });
}

// The decode callback set in fillPage captures this, so outstanding requests are cancelled before
// the members go.
Library::~Library() { decoder_.cancel(); }

void Library::reset() {
  s_.setText(QStringLiteral("Command50"), QStringLiteral("下一页"));
  unloadThumbnails();
}

// reset removes only indexes above 0, so the surviving first thumbnail is hidden separately here.
void Library::sectionSwitched() {
  s_.hide(QStringLiteral("Command51"));
  reset();
  s_.hide(kImage7, 0);
}

void Library::hideBar() { s_.hide(QStringLiteral("Picture18")); }

void Library::hideThumbnailButtons() {
  s_.hide(QStringLiteral("Command48"));
  s_.hide(QStringLiteral("Command51"));
}

void Library::hideRestoreButton() { s_.hide(QStringLiteral("Command51")); }

void Library::preparePictureBar(int pageWidth) {
  s_.set(QStringLiteral("Picture18"), shell::Edge::Width, pageWidth);
  s_.hide(QStringLiteral("Label33"));
  s_.hide(QStringLiteral("Label15"), 1);
}

void Library::pictureBarForGroup(bool entered) {
  const QString bar = QStringLiteral("Picture18");
  // Leaving the group only hides the bar; its height and the page buttons' top are set again each
  // time a group is entered.
  if (!entered) return s_.hide(bar);
  s_.set(bar, shell::Edge::Height, 510);
  s_.set(QStringLiteral("Command49"), shell::Edge::Top, 75);
  s_.set(QStringLiteral("Command50"), shell::Edge::Top, 75);
  s_.show(bar);
  s_.control(bar)->raise();
}

// Cancelling first and zeroing pending_ keeps late results off removed indexes and makes
// thumbnailsPending false at once.
void Library::unloadThumbnails() {
  decoder_.cancel();
  pending_ = 0;
  for (int i : s_.indexes(kImage7))
    if (i > 0) s_.removeControl(kImage7, i);
}

// Returns the resolved path, or an empty string with no state touched; on success it records
// lastresfile and smallimagepath_ and hides the page so the thumbnails show.
QString Library::treesmall(const QString& code) {
  const auto [path, fileName] = pictureOf(code);
  if (path.isEmpty()) return {};
  s_.state().lastresfile = fileName;
  smallimagepath_ = path;
  if (auto* pages = s_.service<display::Pages>()) pages->showPage(false);
  return path;
}

// Any failure, from an empty code or missing record, file or path to a store::Error, yields an
// empty pair; the folder name falls back to store::datafoldname.
std::pair<QString, QString> Library::pictureOf(const QString& code) const {
  if (code.isEmpty()) return {};
  store::Globals& g = s_.globals();
  const auto* sections = s_.service<navigation::Sections>();
  if (!sections) return {};
  try {
    const std::optional<store::locator::Columns> c = sections->pictureRecord(code);
    if (!c) return {};
    const auto file = store::locator::mediaFile(*c);
    if (!file) return {};
    const QString root = store::joinPath(g.roots.fileroot, g.datafoldname.isEmpty() ? store::datafoldname : g.datafoldname);
    const auto path = store::locator::contentPath(root, file.value);
    if (!path) return {};
    return {*path, file.value.fileName()};
  } catch (const store::Error&) {
    // A picture that cannot be resolved leaves its thumbnail empty.
    return {};
  }
}

void Library::thumbnails() {
  auto* sections = s_.service<navigation::Sections>();
  if (!sections) return;
  const int current = sections->currentTreeNode();
  if (current <= 0) return;
  // The group's children, in sibling order.
  groupCodes_.clear();
  // Each child key loses its first character to give the code that treesmall and the tags use.
  for (const QString& key : sections->childKeys(sections->treeNode(current).key)) groupCodes_ << key.mid(1);
  s_.hide(QStringLiteral("Command51"));
  if (auto* l = s_.service<links::Links>()) l->hideLinkLists();
  pager_.enter(int(groupCodes_.size()));
  if (pager_.lastPage() >= 1) {
    s_.show(QStringLiteral("Command49"));
    s_.show(QStringLiteral("Command50"));
  }
  pagerButtons();
  fillPage();
}

void Library::pagerButtons() {
  s_.setText(QStringLiteral("Command49"), pager_.previousCaption());
  s_.setText(QStringLiteral("Command50"), pager_.nextCaption());
  s_.enable(QStringLiteral("Command49"), pager_.previousEnabled());
  s_.enable(QStringLiteral("Command50"), pager_.nextEnabled());
}

void Library::fillPage() {
  unloadThumbnails();
  const int paneWidth = s_.get(QStringLiteral("Picture1"), shell::Edge::Width);
  const int paneHeight = s_.get(QStringLiteral("Picture1"), shell::Edge::Height);
  QWidget* pane = s_.control(QStringLiteral("Picture1"));
  auto* pages = s_.service<display::Pages>();
  pagePaths_.clear();
  smallimagepath_.clear();
  const int first = pager_.firstOnPage();
  // value() gives an empty code past the list's end, which treesmall turns into an empty path.
  for (int k = 0; k < pager_.onPage(); ++k) {
    const QString code = groupCodes_.value(first + k);
    // A child without a picture shows an empty frame of its own.
    pagePaths_ << treesmall(code);
    // Index 0 is reused; every other index was removed by unloadThumbnails and is created anew.
    QLabel* thumb = k == 0 ? s_.ctl<QLabel>(kImage7, 0) : nullptr;
    if (!thumb) {
      thumb = new QLabel;
      thumb->setScaledContents(true);
      s_.addControl(thumb, kImage7, k, pane);
    }
    const TwipBox b = thumbnailBox(k, paneWidth, paneHeight);
    // Defining the twip rectangle lets applyLayout rescale the thumbnail with the form, while
    // setGeometry places it right away.
    s_.layout().define(shell::controlKey(kImage7, k), shell::TwipRect{b.left, b.top, b.width, b.height});
    thumb->setGeometry(platform::twipsRect(b.left, b.top, b.width, b.height));
    thumb->clear();
    thumb->setFrameStyle(QFrame::NoFrame);
    thumb->setStyleSheet(QStringLiteral("QLabel{background:#F0F0F0;}"));
    // The tag keeps the code per index, which double click and picture stepping use to open the
    // record.
    s_.setTag(kImage7, code, k);
    thumb->show();
    // Under the page: the single picture covers them.
    if (pages) pages->stackUnderPage(thumb);
  }
  s_.applyLayout();
  // The pictures come decoded at the thumbnails' size; the next page's are
  // decoded ahead.
  QStringList ahead;
  // Read-ahead covers the next page only: with sixteen per page, 40 codes and a page starting at
  // 0, indexes 16 to 31 are resolved; from 16, min(48, 40) stops at 39.
  if (pager_.page() < pager_.lastPage()) {
    const int next = first + kThumbsPerPage;
    for (int i = next; i < std::min<int>(next + kThumbsPerPage, groupCodes_.size()); ++i) {
      // Resolving a path reads its row only; the file is decoded off the thread.
      const QString path = pictureOf(groupCodes_[i]).first;
      if (!path.isEmpty()) ahead << path;
    }
  }
  QLabel* first0 = s_.ctl<QLabel>(kImage7, 0);
  const QSize size = first0 ? first0->size() : QSize(160, 120);
  pending_ = int(pagePaths_.size());
  decoder_.request(pagePaths_, size, ahead, [this](int index, const QImage& image) {
    // Each arriving image counts pending_ down without going below zero; a null image or a missing
    // label leaves the placeholder.
    if (pending_ > 0) --pending_;
    auto* thumb = s_.ctl<QLabel>(kImage7, index);
    if (thumb && !image.isNull()) thumb->setPixmap(QPixmap::fromImage(image));
  });
}

void Library::Image7_MouseMove(int index) {
  for (int i : s_.indexes(kImage7))
    if (auto* l = s_.ctl<QLabel>(kImage7, i)) l->setFrameStyle(i == index ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
}

void Library::Image7_DblClick(int index) {
  // Unless the pager is now in single-picture mode nothing else happens; otherwise the record is
  // opened by its tagged code, the restore button shown and the page shown over the thumbnails.
  pager_.open(index);
  if (!pager_.single()) return;
  const QString code = s_.tag(kImage7, index);
  if (auto* records = s_.service<display::Records>()) records->gototree(code);
  pagerButtons();
  s_.show(QStringLiteral("Command51"));
  if (auto* pages = s_.service<display::Pages>()) pages->showPage(true);
}

void Library::stepPicture(bool forward) {
  // The record is reopened only when the pager actually moved; the buttons are refreshed either
  // way.
  const bool moved = forward ? pager_.nextPicture() : pager_.previousPicture();
  if (moved)
    if (auto* records = s_.service<display::Records>()) records->gototree(s_.tag(kImage7, pager_.index()));
  pagerButtons();
}

void Library::Command51_Click() {
  // The thumbnails stay loaded under the page, so hiding the page brings back the same page
  // without refilling it.
  pager_.restore();
  if (auto* pages = s_.service<display::Pages>()) pages->showPage(false);
  s_.hide(QStringLiteral("Command51"));
  s_.show(QStringLiteral("Command49"));
  s_.show(QStringLiteral("Command50"));
  pagerButtons();
}

void Library::Command49_Click() {
  // Command51's visibility is the mode: hidden means paging thumbnails, which refills the page,
  // visible means stepping single pictures.
  if (!s_.isVisible(QStringLiteral("Command51"))) {
    pager_.back();
    pagerButtons();
    return fillPage();
  }
  stepPicture(false);
}

void Library::Command50_Click() {
  if (!s_.isVisible(QStringLiteral("Command51"))) {
    pager_.forward();
    pagerButtons();
    return fillPage();
  }
  stepPicture(true);
}

}  // namespace resources
