/*
 * Carries out a sub-section switch and the tree builds behind it. Label1_Click runs prologue,
 * which announces sectionSwitched and reopens the shared connection. It then runs blockSteps,
 * which locks the window, places the tree and announces the other two steps, and runSection, which
 * writes the section's table and queries into the main state and builds the tree with
 * tree_changenew or tree_change. Every failure in one switch goes to one ErrorOnce, so only the
 * first is shown, and a guard re-enables the window on every way out. loadjszx fills the
 * technology centre, and tree_changeone builds the personal code tree.
 */
#include "navigation/subsection.h"
#include "display/service.h"
#include "search/service.h"

#include <QCoreApplication>
#include <QTreeWidget>

#include "navigation/sections.h"
#include "navigation/treeview.h"
#include "platform/messages.h"
#include "store/database.h"
#include "store/failure.h"
#include "store/paths.h"
#include "frame/mainframe.h"

namespace navigation {

namespace {

// The first failure of a switch or a load is shown; later ones add nothing.
class ErrorOnce {
 public:
  // One instance lives per switch or load. Once a message is shown, shown_ stays true and later
  // failures are dropped; an empty string never counts as a failure.
  explicit ErrorOnce(shell::Form& h) : h_(h) {}
  // failure: the message in its one shape (failed() below); "" is none.
  void note(const QString& failure) {
    if (shown_ || failure.isEmpty()) return;
    shown_ = true;
    h_.message(failure, platform::MessageKind::Warning);
  }

 private:
  shell::Form& h_;
  bool shown_ = false;
};

// A read of the section's tree that failed, naming its file.
QString failed(const store::Error& e) { return store::failureMessage(QStringLiteral("读取目录树"), e); }

// May be null when no TreeView1 control is found; finishBuild and clearTree then skip the widget.
QTreeWidget* treeOf(shell::Form& h) { return h.ctl<QTreeWidget>(QStringLiteral("TreeView1")); }

// The panes after a refill, and the two panes restored.
void startform(shell::Form& h) {
  frame::mainFrame(h).refitPanes();
}

void restorePanes(shell::Form& h) {
  frame::mainFrame(h).restorePanes();
}

store::Database& connection(store::Globals& g) { return store::sharedConnection(g); }

// Applies the section's Finish to the built tree, fills the widget, and copies the builder's
// counts so callers can test rows and report the error.
BuildResult finishBuild(shell::Form& h, Tree& t, const Finish& finish, const QString& error) {
  applyFinish(t, finish);
  if (QTreeWidget* tree = treeOf(h)) fillTree(*tree, t);
  BuildResult r;
  r.rows = t.rows;
  r.nodes = int(t.nodes.size());
  r.skipped = t.skipped;
  r.duplicates = t.duplicates;
  r.error = error;
  return r;
}

// Reads xxbh and name of every row into the builder; returns the error
// that stopped it, or "".
QString readRows(store::Statement& st, CodeTreeBuilder& b) {
  try {
    // Column positions are looked up by name, so the query's column order does not matter. A query
    // lacking either column becomes a store::Error, so it takes the same path as a failed read.
    const int code = st.columnIndex(QStringLiteral("xxbh"));
    const int name = st.columnIndex(QStringLiteral("name"));
    if (code < 0 || name < 0) throw store::Error(QStringLiteral("xxbh, name"), QStringLiteral("查询缺少列"));
    while (st.next()) b.add(st.text(code), st.text(name));
  } catch (const store::Error& e) {
    // The statement is closed on both paths. Rows added before a failure stay in the builder and
    // still reach the tree.
    st.close();
    return failed(e);
  }
  st.close();
  return {};
}

void clearTree(shell::Form& h) {
  if (QTreeWidget* tree = treeOf(h)) tree->clear();
}

int tabOf(const QString& activetab) {
  // "0" to "3" give their number; any string sectionCount does not know gives -1, which
  // Label1_Click treats as no tab.
  return sectionCount(activetab) > 0 ? activetab.toInt() : -1;
}

void prologue(shell::Form& h, Sections& announcer, int index, ErrorOnce& err) {
  shell::MainState& st = h.state();
  frame::mainFrame(h).hoverReset();
  // Every panel puts its own controls back to a section's start (links,
  // resources, display, search and the frame react; a batch run ends).
  Q_EMIT announcer.sectionSwitched(tabOf(st.activetab), index);
  // activesection changes only after the announcement, so listeners still see the section being
  // left.
  st.activesection = index;
  // In the new tree every node opens at its first click, the one shown last too.
  st.lastnodekey.clear();
  // The shared connection stays open across sections; a content database
  // that could not be opened before is tried again.
  try {
    h.globals().openSharedConn();
  } catch (const store::Error& e) {
    h.globals().sharedconn.reset();
    err.note(failed(e));
  }
  h.show(QStringLiteral("TreeView1"));
  h.enable(QStringLiteral("Frame5"), true);
  // The two panes, with the splitter between them.
  restorePanes(h);
  h.show(QStringLiteral("Frame5"));
}

void blockSteps(shell::Form& h, Sections& announcer, int tab) {
  // Tabs 0 and 1 enable Command91, and tab 3 disables it at the end. Tab 2 leaves it to
  // runSection, where library sections 7 and 8 disable it.
  if (tab < 2) h.enable(QStringLiteral("Command91"), true);
  Q_EMIT announcer.sectionTreeBegun(tab);
  h.state().listfilled = 1;
  // The window is disabled before pending events run, so no input reaches it mid-switch; the guard
  // in Label1_Click enables it again.
  h.enableWindow(false);
  QCoreApplication::processEvents();
  frame::mainFrame(h).showPanes();
  const QString tree = QStringLiteral("TreeView1");
  // The tree starts just below Image11, ends 850 twips short of the navigation pane, and Command4
  // sits 10 twips under it. With Image11 at top 300 and height 400 and a pane of 6000, the tree
  // gets top 700 and height 5150, and Command4 gets top 5860.
  h.set(tree, shell::Edge::Top, h.get(QStringLiteral("Image11"), shell::Edge::Top) + h.get(QStringLiteral("Image11"), shell::Edge::Height));
  h.set(tree, shell::Edge::Height, frame::mainFrame(h).navigationPaneHeight() - 850);
  h.set(QStringLiteral("Command4"), shell::Edge::Top, h.get(tree, shell::Edge::Top) + h.get(tree, shell::Edge::Height) + 10);
  // Announced only after the height is set, so listeners lay out their panels around the final
  // size.
  Q_EMIT announcer.sectionTreePlaced(tab, h.get(tree, shell::Edge::Height));
  h.enable(QStringLiteral("Command4"), true);
  h.show(QStringLiteral("Frame5"));
  h.state().panelmode = QStringLiteral("000");
  h.state().highlight1.clear();
  h.state().highlight2.clear();
  h.state().highlight3.clear();
  frame::mainFrame(h).closeMenus();
  if (tab == 3) h.enable(QStringLiteral("Command91"), false);
}

void runSection(shell::Form& h, const Section& s, ErrorOnce& err) {
  shell::MainState& st = h.state();
  try {
    st.tableref = contentTableRef(h.globals(), s.table);
  } catch (const store::Error& e) {
    // With no table reference, tableref stays empty, and the queries below are still filled from
    // it.
    st.tableref.clear();
    err.note(failed(e));
  }
  st.tableref2 = st.tableref;
  setLabel5(h, s.caption);
  if (s.disablesAutorun) h.enable(QStringLiteral("Command91"), false);
  // Only plug-in sections set plugingroup; sectioncode is written for every tab and is empty on
  // tab 2.
  if (s.tab == 3) st.plugingroup = s.code;
  st.treesql = s.treeSql(st.tableref);
  st.listsql = s.listSql(st.tableref);
  st.namesql = s.nameSql(st.tableref);
  st.sectioncode = s.code;
  // The placeholder page opens when the section always shows it or when Image3 carries a tag.
  if ((s.pageAlways || !h.tag(QStringLiteral("Image3")).isEmpty())) h.service<display::Pages>()->navigate(h.globals().roots.dataFile(s.page));

  auto emptySection = [&] { clearTree(h); };
  auto tail = [&] {
    if (s.startform) startform(h);
    h.show(QStringLiteral("TreeView1"));
    if (auto* nav = h.service<Sections>()) Q_EMIT nav->treeShownInPane();
  };

  if (s.builder == Builder::ByRoot) {
    // Root check: the stage's root row must exist.
    bool found = false;
    try {
      store::Statement root = connection(h.globals()).prepare(st.treesql);
      root.bind(1, s.code);
      // The root check binds the bare code with no wildcard, so found is true only when the root
      // row itself exists. A failed read counts as not found and leaves the tree empty.
      found = root.next();
    } catch (const store::Error& e) {
      err.note(failed(e));
    }
    if (!found) return emptySection();
    // The tree stays hidden while tree_changenew fills it, and tail shows it again.
    h.hide(QStringLiteral("TreeView1"));
    const BuildResult r = tree_changenew(h, s.code, s.finish);
    err.note(r.error);
    return tail();
  }

  store::Statement rows;
  try {
    rows = connection(h.globals()).prepare(st.treesql);
    // Library sections have an empty code and no ? in their query, so nothing is bound.
    if (!s.code.isEmpty()) rows.bind(1, s.code);
  } catch (const store::Error& e) {
    err.note(failed(e));
    return emptySection();
  }
  h.hide(QStringLiteral("TreeView1"));
  const BuildResult r = tree_change(h, rows, s.finish);
  err.note(r.error);
  // An empty result clears the tree and skips tail, so neither startform nor treeShownInPane
  // happens.
  if (r.rows == 0) {
    h.show(QStringLiteral("TreeView1"));
    return emptySection();
  }
  tail();
}

}  // namespace

BuildResult tree_change(shell::Form& h, store::Statement& mainrs, const Finish& finish) {
  // The personal code caption sends the build to tree_changeone, which reads its own tables, so
  // the given statement is closed unread.
  if (viewOfCaption(h.state().label5).kind == Sections::OpenSection::PersonalCode) {
    mainrs.close();
    return tree_changeone(h);
  }
  const int base = imageBase(h.state().activetab);
  // Node styles come from sectionStyle with the tab's imageBase, so the same code can get
  // different pictures on different tabs.
  CodeTreeBuilder b([base](const QString& c) { return sectionStyle(c, base); });
  const QString error = readRows(mainrs, b);
  // The tree is shown only when at least one row was read.
  if (b.tree().rows > 0) h.show(QStringLiteral("TreeView1"));
  return finishBuild(h, b.tree(), finish, error);
}

BuildResult tree_changenew(shell::Form& h, const QString& myseltype, const Finish& finish) {
  CodeTreeBuilder b(courseStyle);
  QString error;
  try {
    // Reads the stage under myseltype from the current tableref, matching xxbh against the pattern
    // store::likePrefix makes, with a backslash as the escape.
    store::Statement st = connection(h.globals()).prepare(QStringLiteral("select  name  ,xxbh  from ") + h.state().tableref +
                                                  QStringLiteral(" where xxbh like ? escape '\\'  order by xxbh"));
    st.bind(1, store::likePrefix(myseltype));
    error = readRows(st, b);
  } catch (const store::Error& e) {
    error = failed(e);
  }
  // expandCourseTree runs before finishBuild, so the section's Finish is applied on top of it.
  expandCourseTree(b.tree());
  return finishBuild(h, b.tree(), finish, error);
}

BuildResult tree_changeone(shell::Form& h) {
  std::vector<Category> categories;
  QString error;
  store::Statement resources;
  try {
    store::Database& db = connection(h.globals());
    const QString pertyperef = personalTableRef(h.globals(), QStringLiteral("pertype"));
    const QString percoderef = personalTableRef(h.globals(), QStringLiteral("percode"));
    // Categories come from pertype in numall order. One prepared statement on percode is reset and
    // rebound for each category as buildPersonalTree asks for it.
    store::Statement cats = db.prepare(QStringLiteral("select * from ") + pertyperef + QStringLiteral(" order by numall"));
    const int numall = cats.columnIndex(QStringLiteral("numall"));
    const int type = cats.columnIndex(QStringLiteral("type"));
    while (cats.next()) categories.push_back(Category{cats.text(numall), cats.text(type)});
    resources = db.prepare(QStringLiteral("select * from ") + percoderef +
                           QStringLiteral(" where  xxbh like ? escape '\\'  order by xxbh"));
  } catch (const store::Error& e) {
    error = failed(e);
    // A failure before the statements exist clears the categories, so the tree is built empty and
    // still goes through finishBuild.
    categories.clear();
  }
  Tree t = buildPersonalTree(categories, [&](const QString& numall) {
    std::vector<Row> rows;
    // Once any read fails, later categories get no rows, so the tree keeps only what was read
    // before the failure.
    if (!resources.isOpen() || !error.isEmpty()) return rows;
    try {
      resources.reset();
      resources.bind(1, store::likePrefix(numall));
      const int code = resources.columnIndex(QStringLiteral("xxbh"));
      const int name = resources.columnIndex(QStringLiteral("name"));
      while (resources.next()) rows.push_back(Row{resources.text(code), resources.text(name)});
    } catch (const store::Error& e) {
      error = failed(e);
    }
    return rows;
  });
  resources.close();
  return finishBuild(h, t, Finish{}, error);
}

// Opens the window's technology centre. It shows the content pane, closes the query panels, puts
// Command4 10 twips under the tree, sets Command91 at the same top and gives Commandcj1 all four
// edges of Command91. Each failure clears the tree and returns.
void loadjszx(shell::Form& h) {
  ErrorOnce err(h);
  QCoreApplication::processEvents();
  frame::mainFrame(h).showContentPane();
  if (auto* views = h.service<search::Views>()) views->queryPanelsClosed();
  const QString tree = QStringLiteral("TreeView1");
  h.set(QStringLiteral("Command4"), shell::Edge::Top, h.get(tree, shell::Edge::Top) + h.get(tree, shell::Edge::Height) + 10);
  h.set(QStringLiteral("Command91"), shell::Edge::Top, h.get(QStringLiteral("Command4"), shell::Edge::Top));
  for (shell::Edge e : {shell::Edge::Top, shell::Edge::Left, shell::Edge::Width, shell::Edge::Height})
    h.set(QStringLiteral("Commandcj1"), e, h.get(QStringLiteral("Command91"), e));
  try {
    h.state().tableref = contentTableRef(h.globals(), kTechnologyTable);
  } catch (const store::Error& e) {
    h.state().tableref.clear();
    err.note(failed(e));
    clearTree(h);
    return;
  }
  setLabel5(h, kTechnologyCentre);
  h.state().treesql = QStringLiteral("select  name,xxbh  from ") + h.state().tableref + QStringLiteral(" order by xxbh");
  store::Statement rows;
  try {
    rows = connection(h.globals()).prepare(h.state().treesql);
  } catch (const store::Error& e) {
    err.note(failed(e));
    clearTree(h);
    return;
  }
  const BuildResult r = tree_change(h, rows, Finish{Expand::Keep, true});
  err.note(r.error);
  if (r.rows > 0)
    if (auto* nav = h.service<Sections>()) Q_EMIT nav->treeShownInPane();
}

void Label1_Click(shell::Form& h, Sections& announcer, int index) {
  struct End {
    shell::Form& h;
    // The destructor enables the window again on every return, including the early one for an
    // unknown tab, and when an exception leaves the function.
    ~End() { h.enableWindow(true); }
  } end{h};
  ErrorOnce err(h);
  prologue(h, announcer, index, err);
  const QString& tab = h.state().activetab;
  const int t = tabOf(tab);
  // prologue has already run, so an unknown tab still announces the switch and clears lastnodekey,
  // but nothing is placed or built.
  if (t < 0) return;
  blockSteps(h, announcer, t);
  // A tab with no section at this index leaves the tree as blockSteps left it.
  if (const Section* s = findSection(tab, index)) runSection(h, *s, err);
}

void setLabel5(shell::Form& h, const QString& caption) {
  // The state and the Label5 control are kept equal. tree_change reads label5 through
  // viewOfCaption, so the personal code caption routes the next build to tree_changeone.
  h.state().label5 = caption;
  h.setText(QStringLiteral("Label5"), caption);
}

}  // namespace navigation
