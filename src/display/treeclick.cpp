/*
 * Handles a click on a TreeView1 node. A click that gets past the opener's busy guard ends
 * automatic reading, resets the scroll position and the marking hold, and records the key. It then
 * announces nodeClickBegun so other parts can take their own roads. After that it picks a road: by
 * the open section first (story, quiz, picture library), then by the key's first letter (m, l or a
 * open a record leaf, k a personal resource), and otherwise it toggles the node. lastnodekey in
 * the shared state keeps a leaf from reopening on a repeated click.
 */
#include "display/treeclick.h"

#include <QAbstractButton>

#include "display/opener.h"
#include "display/overlays.h"
#include "display/reading.h"
#include "display/recordtables.h"
#include "links/service.h"
#include "frame/mainframe.h"
#include "resources/service.h"
#include "store/globals.h"
#include "store/paths.h"
#include "store/failure.h"

namespace display {

namespace {
const QString kStoryFolder = QStringLiteral("5660890113");
const QString kPersonalFolder = QStringLiteral("个人资源管理");
}  // namespace

TreeClick::TreeClick(shell::Form& s, Opener& opener, Overlays& overlays, Reading& reading)
    : TreeClicks(s.window()), s_(s), opener_(opener), overlays_(overlays), reading_(reading) {}

TreeClick::~TreeClick() = default;

QString TreeClick::dataPath(const QString& rel) const { return store::joinPath(contentRootOf(s_.globals()), rel); }

void TreeClick::TreeView1_NodeClick(const QString& key, const Node& node) {
  // A click while an opening runs is dropped; Busy holds the opener busy until this method
  // returns.
  if (opener_.busy()) return;
  Opener::Busy busy(opener_);
  shell::MainState& st = s_.state();
  // A click in the tree ends automatic reading.
  reading_.nodeClicked();
  st.scrollpos = 0;
  frame::mainFrame(s_).allowMarking();
  st.nodekey = key;
  // An empty key gives a null kind, which matches no letter and ends in otherNodes in the tree
  // section.
  const QChar kind = key.isEmpty() ? QChar() : key.at(0);
  // A tool or resource node is named by its code.
  if (kind == QLatin1Char('f') || kind == QLatin1Char('y')) st.recordtitle = key.mid(1);
  // The roads of the others come first (a tool or resource started, a quiz,
  // a picture group's thumbnails).
  Q_EMIT nodeClickBegun(key);
  using Section = navigation::Sections::OpenSection;
  const auto* sections = s_.service<navigation::Sections>();
  // With no Sections service the click is handled as in the tree section.
  const Section section = sections ? sections->openSection() : Section::Tree;
  if (section == Section::Story) return storyRoad(key, node);
  // The quiz section's nodes and the picture groups shown as thumbnails
  // open nothing here: they are the resources subsystem's.
  if (section == Section::Quiz) return;
  if (section == Section::PictureLibrary && showsThumbnails(key)) return;
  if (kind == QLatin1Char('m') || kind == QLatin1Char('l') || kind == QLatin1Char('a')) return pageRoad(key, node);
  // A personal node is opened and then also toggled, since there is no return here.
  if (kind == QLatin1Char('k')) personalRoad(key, node);
  otherNodes(node);
}

void TreeClick::storyRoad(const QString& key, const Node& node) {
  const QString code = key.mid(1);
  auto* pages = s_.service<display::Pages>();
  // This exact key is tested before the broader prefix below, which would also match it at 17
  // characters.
  if (key.left(17) == QLatin1String("a1013118300050001")) {
    overlays_.shellbzszcj(dataPath(QStringLiteral("8156839156/296241384326")));
    opener_.pageReplaced(false);
    pages->navigate(dataPath(QStringLiteral("5999282828/701.jpg")));
  } else if (key.left(9) == QLatin1String("a10131183") && key.size() == 17) {
    if (!store::isRecordCode(code)) return;
    opener_.pageReplaced(false);
    pages->navigate(dataPath(kStoryFolder + '/' + code + QStringLiteral(".htm")));
  } else if (key.size() == 17 && node) {
    // The node's title names the picture; it stays inside the story folder.
    const auto picture = store::safeJoin(dataPath(kStoryFolder), node->text + QStringLiteral(".jpg"));
    if (!picture) return Opener::refused(s_, node->text);
    opener_.pageReplaced(false);
    pages->navigate(*picture);
  }
}

bool TreeClick::showsThumbnails(const QString& key) const {
  const auto* r = s_.service<resources::Resources>();
  return r && r->showsThumbnails(key);
}

void TreeClick::pageRoad(const QString& key, const Node& node) {
  shell::MainState& st = s_.state();
  st.recordtitle = node ? node->text : QString();
  // A node with children never opens a page, and clicking the leaf that opened last does nothing
  // until lastnodekey is cleared.
  if (node && node->children > 0) return;
  if (key == st.lastnodekey) return;
  const QString code = key.mid(1);
  // Leaves of no content table (the plug-in records) only toggle.
  if (roadOf(code) == Road::None) return otherNodes(node);
  st.lastnodekey = key;
  auto* pages = s_.service<display::Pages>();
  const bool quick = pages && pages->quickMarking();
  // Under quick marking the page is hidden while the leaf opens and nodeOpened is announced, then
  // shown again.
  if (quick) s_.hide(QStringLiteral("WebBrowser1"));
  st.recordcode = code;
  opener_.openLeaf(key, code);
  Q_EMIT nodeOpened(key);
  if (quick) s_.show(QStringLiteral("WebBrowser1"));
}

void TreeClick::personalRoad(const QString& key, const Node& node) {
  shell::MainState& st = s_.state();
  store::Globals& g = s_.globals();
  st.recordtitle = node ? node->text : QString();
  if (key == st.lastnodekey) return;
  st.lastnodekey = key;
  auto* pages = s_.service<display::Pages>();
  const bool quick = pages && pages->quickMarking();
  if (quick) s_.hide(QStringLiteral("WebBrowser1"));
  st.recordcode = key.mid(1);
  try {
    const std::optional<PersonalRow> row =
        readPersonal(store::sharedConnection(g), store::personalTableRef(g, QStringLiteral("percode")), key.trimmed().mid(1));
    if (row) {
      // The stored file lies inside the personal resource folder.
      const auto file = store::safeJoin(store::joinPath(g.roots.programFolder, kPersonalFolder), row->file);
      if (!file) Opener::refused(s_, row->file);
      if (file) {
        opener_.pageReplaced(true);
        // A kind ending in 1 shows the file in WebBrowser1; any other kind loads it into
        // WebBrowser2 and puts a fixed picture in WebBrowser1.
        if (row->kind.endsWith(QLatin1Char('1'))) {
          pages->navigate(*file);
          s_.show(QStringLiteral("WebBrowser1"));
        } else {
          opener_.navigateView(QStringLiteral("WebBrowser2"), *file);
          pages->navigate(dataPath(QStringLiteral("5999282828/0000001.jpg")));
        }
      }
    }
  } catch (const store::Error& e) {
    // A store error becomes a warning; nodeOpened and the quick-marking show still follow, because
    // they lie outside the try.
    s_.message(store::failureMessage(QStringLiteral("读取个人资源"), e), platform::MessageKind::Warning);
  }
  Q_EMIT nodeOpened(key);
  if (quick) s_.show(QStringLiteral("WebBrowser1"));
}

void TreeClick::otherNodes(const Node& node) {
  if (node)
    if (auto* sections = s_.service<navigation::Sections>()) sections->toggleNode(node->key);
  // The label links are reset on every call, even when there is no node to toggle.
  s_.state().linkson = 0;
  if (auto* l = s_.service<links::Links>()) l->clearLabelLinks();
}

}  // namespace display
