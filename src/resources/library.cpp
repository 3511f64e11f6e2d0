// The picture library: a group's pictures as pages of sixteen thumbnails,
// one picture at a time through the record opener, and the download.
#include <QDir>
#include <QLabel>
#include <QTreeWidget>

#include "display/locator.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "display/service.h"
#include "links/service.h"
#include "navigation/service.h"
#include "resources/panel.h"
#include "store/globals.h"
#include "store/paths.h"

namespace resources {

namespace {
const QString kImage7 = QStringLiteral("Image7");
}  // namespace

void Panel::unloadThumbnails() {
  decoder_.cancel();
  pending_ = 0;
  for (int i : s_.indexes(kImage7))
    if (i > 0) s_.removeControl(kImage7, i);
}

QString Panel::treesmall(const QString& code) {
  const auto [path, fileName] = pictureOf(code);
  if (path.isEmpty()) return {};
  s_.state().lastresfile = fileName;
  smallimagepath_ = path;
  s_.hide(QStringLiteral("WebBrowser1"));
  return path;
}

std::pair<QString, QString> Panel::pictureOf(const QString& code) const {
  if (code.isEmpty()) return {};
  store::Globals& g = s_.globals();
  const shell::MainState& st = s_.state();
  try {
    const QString table = st.tableref2.isEmpty() ? store::contentTableRef(g, QStringLiteral("jmzx")) : st.tableref2;
    store::Statement q = store::sharedConnection(g).prepare(QStringLiteral("select * from ") + table +
                                                            QStringLiteral("  where eee is not null and xxbh=?"));
    q.bind(1, code);
    if (!q.next()) return {};
    const display::locator::Columns c{q.text(QStringLiteral("eee")), q.text(QStringLiteral("fff")),
                                      q.text(QStringLiteral("ggg")), q.text(QStringLiteral("hhh"))};
    const auto file = display::locator::mediaFile(c);
    if (!file) return {};
    const store::Globals& cg = g;
    const QString root = store::joinPath(cg.roots.fileroot, cg.datafoldname.isEmpty() ? store::datafoldname : cg.datafoldname);
    const auto path = display::locator::contentPath(root, file.value);
    if (!path) return {};
    return {*path, file.value.fileName()};
  } catch (const store::Error&) {
    // A picture that cannot be resolved leaves its thumbnail empty.
    return {};
  }
}

void Panel::thumbnails() {
  auto* sections = s_.service<navigation::Sections>();
  if (!sections) return;
  const int current = sections->currentTreeNode();
  if (current <= 0) return;
  // The group's children, in sibling order: the nodes after it one level deeper.
  groupCodes_.clear();
  auto* tree = s_.ctl<QTreeWidget>(QStringLiteral("TreeView1"));
  if (QTreeWidgetItem* group = tree ? tree->currentItem() : nullptr)
    for (int i = 0; i < group->childCount(); ++i)
      groupCodes_ << group->child(i)->data(0, shell::kNodeKeyRole).toString().mid(1);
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

void Panel::pagerButtons() {
  s_.setText(QStringLiteral("Command49"), pager_.previousCaption());
  s_.setText(QStringLiteral("Command50"), pager_.nextCaption());
  s_.enable(QStringLiteral("Command49"), pager_.previousEnabled());
  s_.enable(QStringLiteral("Command50"), pager_.nextEnabled());
}

void Panel::fillPage() {
  unloadThumbnails();
  const int paneWidth = s_.get(QStringLiteral("Picture1"), shell::Edge::Width);
  const int paneHeight = s_.get(QStringLiteral("Picture1"), shell::Edge::Height);
  QWidget* pane = s_.control(QStringLiteral("Picture1"));
  QWidget* page = s_.control(QStringLiteral("WebBrowser1"));
  pagePaths_.clear();
  smallimagepath_.clear();
  const int first = pager_.firstOnPage();
  for (int k = 0; k < pager_.onPage(); ++k) {
    const QString code = groupCodes_.value(first + k);
    // A child without a picture shows an empty frame of its own.
    pagePaths_ << treesmall(code);
    QLabel* thumb = k == 0 ? s_.ctl<QLabel>(kImage7, 0) : nullptr;
    if (!thumb) {
      thumb = new QLabel;
      thumb->setScaledContents(true);
      s_.addControl(thumb, kImage7, k, pane);
    }
    const TwipBox b = thumbnailBox(k, paneWidth, paneHeight);
    s_.layout().define(shell::controlKey(kImage7, k), shell::TwipRect{b.left, b.top, b.width, b.height});
    thumb->setGeometry(platform::twipsRect(b.left, b.top, b.width, b.height));
    thumb->clear();
    thumb->setFrameStyle(QFrame::NoFrame);
    thumb->setStyleSheet(QStringLiteral("QLabel{background:#F0F0F0;}"));
    s_.setTag(kImage7, code, k);
    thumb->show();
    // Under the page: the single picture covers them.
    if (page) thumb->stackUnder(page);
  }
  s_.applyLayout();
  // The pictures come decoded at the thumbnails' size; the next page's are
  // decoded ahead.
  QStringList ahead;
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
    if (pending_ > 0) --pending_;
    auto* thumb = s_.ctl<QLabel>(kImage7, index);
    if (thumb && !image.isNull()) thumb->setPixmap(QPixmap::fromImage(image));
  });
}

void Panel::Image7_MouseMove(int index) {
  for (int i : s_.indexes(kImage7))
    if (auto* l = s_.ctl<QLabel>(kImage7, i)) l->setFrameStyle(i == index ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
}

void Panel::Image7_DblClick(int index) {
  pager_.open(index);
  if (!pager_.single()) return;
  const QString code = s_.tag(kImage7, index);
  if (auto* records = s_.service<display::Records>()) records->gototree(code);
  pagerButtons();
  s_.show(QStringLiteral("Command51"));
  s_.show(QStringLiteral("WebBrowser1"));
}

void Panel::stepPicture(bool forward) {
  const bool moved = forward ? pager_.nextPicture() : pager_.previousPicture();
  if (moved)
    if (auto* records = s_.service<display::Records>()) records->gototree(s_.tag(kImage7, pager_.index()));
  pagerButtons();
}

void Panel::Command51_Click() {
  pager_.restore();
  s_.hide(QStringLiteral("WebBrowser1"));
  s_.hide(QStringLiteral("Command51"));
  s_.show(QStringLiteral("Command49"));
  s_.show(QStringLiteral("Command50"));
  pagerButtons();
}

void Panel::Command49_Click() {
  if (s_.state().label5 != QStringLiteral("界面资源库")) return previousQuestion();
  if (!s_.isVisible(QStringLiteral("Command51"))) {
    pager_.back();
    pagerButtons();
    return fillPage();
  }
  stepPicture(false);
}

void Panel::Command50_Click() {
  if (s_.state().label5 != QStringLiteral("界面资源库")) {
    if (s_.text(QStringLiteral("Command50")) == QStringLiteral("开始测试")) return startQuiz();
    if (s_.tag(QStringLiteral("Command49")) == QStringLiteral("恢复")) return backToQuestion();
    return nextQuestion();
  }
  if (!s_.isVisible(QStringLiteral("Command51"))) {
    pager_.forward();
    pagerButtons();
    return fillPage();
  }
  stepPicture(true);
}

void Panel::copypicturef() {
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
