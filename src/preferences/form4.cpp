#include "preferences/form4.h"

#include <QDir>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <algorithm>
#include <utility>

#include "platform/geometry.h"
#include "platform/pageview.h"
#include "store/paths.h"

namespace preferences {

namespace {

using shell::Kind;

constexpr int kSize = 9180;  // outer width and height, twips

constexpr shell::ControlSpec kControls[] = {
    {"Command1", -1, Kind::Button, "", "上一帖", true},
    {"Command2", -1, Kind::Button, "", "下一帖", true},
    {"Command3", -1, Kind::Button, "", "退出", true},
    {"WebBrowser1", -1, Kind::Web, "", "", true},
};

// The three buttons in a row along the top edge, all of them inside the
// window.
constexpr shell::RectSpec kRects[] = {
    {"Command1", {2895, 0, 1905, 420}},
    {"Command2", {4800, 0, 1905, 420}},
    {"Command3", {6705, 0, 1905, 420}},
};

}  // namespace

QStringList tipPictures(const QString& folder) {
  // The pattern ignores letter case ("A.JPG" is listed too), and so does the order.
  QStringList names = QDir(folder).entryList(QDir::Files);
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const QString& n) { return !n.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive); }),
              names.end());
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

TipSteps::TipSteps(Draw draw) : draw_(std::move(draw)) {
  if (!draw_) draw_ = [](int n) { return int(QRandomGenerator::global()->bounded(n)); };
}

void TipSteps::start(int n) {
  n_ = std::max(0, n);
  index_ = n_ > 0 ? std::clamp(draw_(n_), 0, n_ - 1) : 0;
}

void TipSteps::next() {
  if (n_ > 0) index_ = (index_ + 1) % n_;
}

void TipSteps::previous() {
  if (n_ > 0) index_ = (index_ + n_ - 1) % n_;
}

std::optional<int> TipSteps::current() const {
  if (n_ == 0) return std::nullopt;
  return index_;
}

Form4::Form4(shell::Services& services, QWidget* parent, TipSteps::Draw draw)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      shell::Form(*this, services),
      steps_(std::move(draw)) {
  setObjectName(QStringLiteral("Form4"));
  folder_ = globals().roots.dataFile(QStringLiteral("5211309562"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QStringLiteral("每日一贴"));
  setFixedSize(platform::px(kSize), platform::px(kSize) - 30);
  addRects(kRects);
  addControls(kControls);
  WebBrowser1 = ctl<platform::PageView>(QStringLiteral("WebBrowser1"));
  // The page under the buttons, as wide as the window and to its bottom.
  WebBrowser1->setGeometry(0, platform::px(450), width(), height() - platform::px(450));
  on(shell::Event::Click, QStringLiteral("Command1"), [this](const shell::Input&) {
    steps_.previous();
    showTip();
  });
  on(shell::Event::Click, QStringLiteral("Command2"), [this](const shell::Input&) {
    steps_.next();
    showTip();
  });
  on(shell::Event::Click, QStringLiteral("Command3"), [this](const shell::Input&) { close(); });
  // The first showing runs the activation step itself: the window may
  // not become the active one then (the main window, shown after it, takes
  // that), and the first activation that follows it is the same step.
  onActivation([this] {
    if (std::exchange(shownNotActivated_, false)) return;
    activation();
  });
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

Form4::~Form4() { detachHandlers(); }

void Form4::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_) return;
  shown_ = shownNotActivated_ = true;
  activation();
}


void Form4::activation() {
  // A folder that cannot be read leaves the list and the picture as they were.
  if (!QFileInfo(tipFolder()).isDir()) return;
  pictures_ = tipPictures(tipFolder());
  steps_.start(int(pictures_.size()));
  showTip();
}

void Form4::showTip() {
  const auto i = steps_.current();
  if (!i) {
    // No picture: the page stays empty.
    if (!tippath_.isEmpty()) WebBrowser1->navigate(QStringLiteral("about:blank"));
    tippath_.clear();
    return;
  }
  tippath_ = store::joinPath(tipFolder(), pictures_.at(*i));
  WebBrowser1->navigate(tippath_);
}

}  // namespace preferences
