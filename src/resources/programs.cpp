/*
 * Runs the program database's tools and resources and handles the tree's double-click. The
 * double-click comes from navigation through the constructor's connection. While automatic reading
 * advances, it sends tool and resource nodes ('f', 'y') to callexecode, opens record nodes ('m',
 * 'n') in the page, or only toggles the node. callexecode reads the code's mark and lets
 * execAction choose between a program, a page, a folder or a refusal, and each choice goes to the
 * service that handles it.
 */
#include "resources/programs.h"

#include <QWidget>

#include "display/service.h"
#include "links/service.h"
#include "navigation/service.h"
#include "platform/messages.h"
#include "resources/library.h"
#include "resources/logic.h"
#include "resources/queries.h"
#include "search/service.h"
#include "store/database.h"
#include "store/globals.h"
#include "store/paths.h"
#include "store/failure.h"

namespace resources {

namespace {
const QString kResourceFolder = QStringLiteral("3235162897");
}  // namespace

Programs::Programs(shell::Form& s, Library& library)
    : QObject(s.window()), s_(s), library_(library), launcher_(s.globals().roots.programFolder) {
  // The tree's double-click, as navigation announces it.
  s.services().whenProvided<navigation::Sections>(this, [this](navigation::Sections* sections) {
    connect(sections, &navigation::Sections::nodeDoubleClicked, this, [this] { TreeView1_DblClick(); });
  });
}

void Programs::callexecode(const QString& code, const QString& key) {
  const QString table = programTable(code);
  // A code with no program table has nothing to run, and no database read is made.
  if (table.isEmpty()) return;
  store::Globals& g = s_.globals();
  QString bz;
  try {
    bz = programMark(g, table, code);
  } catch (const store::Error& e) {
    s_.message(store::failureMessage(QStringLiteral("读取程序记录"), e), platform::MessageKind::Warning);
    return;
  }
  // The data root falls back to store::datafoldname when the globals name none; the resources path
  // below always uses store::datafoldname.
  const QString data = store::joinPath(g.roots.dbroot, g.datafoldname.isEmpty() ? store::datafoldname : g.datafoldname);
  const QString resources = store::joinPath(g.roots.programFolder, store::datafoldname + '/' + kResourceFolder);
  const ExecAction a = execAction(code, key, bz, data, resources);
  switch (a.kind) {
    case ExecAction::Kind::None: return;
    case ExecAction::Kind::Program:
      if (auto* pane = s_.service<display::Pane>()) pane->shellbzszcj(a.path);
      return;
    case ExecAction::Kind::Page:
      if (auto* pages = s_.service<display::Pages>()) pages->navigate(a.path);
      return;
    case ExecAction::Kind::Folder:
      platform::openFolder(a.path, this, [this](const QString& why) { s_.message(why, platform::MessageKind::Warning); });
      return;
    case ExecAction::Kind::Refused:
      s_.message(QStringLiteral("数据被破坏!!!") + '\n' + a.path, platform::MessageKind::Warning);
      return;
  }
}

void Programs::TreeView1_DblClick() {
  // Only while automatic reading steps through the tree (asked of its owner).
  auto* reading = s_.service<display::AutoReading>();
  if (!reading || !reading->advancing()) return;
  auto* sections = s_.service<navigation::Sections>();
  if (!sections) return;
  if (auto* views = s_.service<search::Views>()) views->hitCountClosed();
  shell::MainState& st = s_.state();
  const int current = sections->currentTreeNode();
  // Zero or less means no current node: nothing changes, and the node is not toggled.
  if (current <= 0) return;
  const navigation::TreeNode node = sections->treeNode(current);
  st.nodekey = node.key;
  const QChar kind = node.key.isEmpty() ? QChar() : node.key.at(0);
  auto* pages = s_.service<display::Pages>();
  const auto quick = [pages] { return pages && pages->quickMarking(); };
  const auto finish = [&] {
    library_.hideRestoreButton();
    if (quick() && pages) pages->showPageFromTop();
  };
  // Example: key "f123" sets recordtitle to "123" and calls callexecode("123", "f"); the node is
  // then also toggled below.
  if (kind == QLatin1Char('f') || kind == QLatin1Char('y')) {
    st.recordtitle = node.key.mid(1);
    callexecode(st.recordtitle, QString(kind));
  } else if (kind == QLatin1Char('m') || kind == QLatin1Char('n')) {
    st.recordtitle = node.text;
    // A second double-click on the same record returns before the page work and before the toggle.
    if (node.key == st.lastnodekey) return;
    st.lastnodekey = node.key;
    if (quick() && pages) pages->showPage(false);
    st.recordcode = node.key.mid(1);
    if (auto* records = s_.service<display::Records>()) records->gototree(st.recordcode);
    if (pages) pages->showPage(true);
    if (pages) pages->hideCodeView();
    // Record nodes end here, so they are never toggled.
    return finish();
  } else if (kind == QLatin1Char('k')) {
    // A personal resource: automatic scrolling stops; its document is the
    // tree click's to open.
    st.recordtitle = node.text;
    reading->stop();
    st.scrollpos = 0;
  }
  // Any other node (and after a tool or resource): it opens or closes.
  sections->toggleNode(node.key);
  st.linkson = 0;
  if (auto* l = s_.service<links::Links>()) l->clearLabelLinks();
}

}  // namespace resources
