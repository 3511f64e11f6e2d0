#pragma once
// A data root with content rows and the main window's panels on the fake
// shell.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <map>
#include <memory>
#include <set>

#include "display/service.h"
#include "frame/mainframe.h"
#include "navigation/service.h"
#include "navigation/sections.h"
#include "navigation/subsection.h"
#include "navigation/treeview.h"
#include "platform/geometry.h"
#include "support/click.h"
#include "support/fakeshell.h"
#include "support/fixture.h"

namespace navtest {

// A data root with content rows and the main window's panels on the fake
// shell, the title rows set as the window sets them at start-up; every
// panel composed, or only `kinds` (with those they lie in).
struct Host : testsupport::FormDriver {
  testsupport::DataRoot root;
  store::Globals g;
  std::unique_ptr<testsupport::FakeShell> shell;
  QTreeWidget* tree = nullptr;
  std::vector<int> activesectionAtReset;

  // fill: adds the rows before the connection opens.
  explicit Host(const std::function<void(databuilder::DataRootBuilder&)>& fill = {},
                mainwindow::PanelKinds kinds = mainwindow::kAllPanels) {
    if (fill) fill(root.builder());
    g = root.globals();
    shell = std::make_unique<testsupport::FakeShell>(g, kinds);
    form = shell.get();
    QObject::connect(&frame::mainFrame(*shell), &frame::MainFrame::hoverWasReset, shell.get(),
                     [this] { activesectionAtReset.push_back(st().activesection); });
    shell->panels().navigation->setlabelall();
    tree = shell->ctl<QTreeWidget>("TreeView1");
  }

  shell::MainState& st() { return shell->state(); }
  frame::MainLayout& layout() { return shell->mainLayout(); }
  QStringList& navigated() { return shell->navigated; }
  std::vector<bool>& enables() { return shell->enables; }


  // A section picked on a tab, as a click on its title picks it.
  void pick(const QString& tab, int index) {
    st().activetab = tab;
    shell->service<navigation::Sections>()->switchSection(index);
  }
};

// Rows for every section: each course stage C gets
//   1 C, 2 C0001, 3 C00010001, 4 C000100010001, 5 C0002, 6 C00020001;
// each library table P gets 1 P01, 2 P010001, 3 P0100010001, 4 P02;
// each plug-in group G gets 1 G, 2 G0001, 3 G0002.
inline void fillSections(databuilder::DataRootBuilder& b) {
  for (const navigation::Section& s : navigation::sections()) {
    if (s.tab <= 1) {
      const QString c = s.code;
      for (const QString& code : {c, c + "0001", c + "00010001", c + "000100010001", c + "0002", c + "00020001"})
        b.addRecord(s.table, code, "t" + code);
    } else if (s.tab == 3) {
      for (const QString& code : {s.code, s.code + "0001", s.code + "0002"}) b.addRecord(s.table, code, "p" + code);
    }
  }
  const std::pair<const char*, const char*> libraries[] = {{"jszx", "102641"}, {"slzx", "102645"}, {"mkzx", "102651"},
                                                           {"xmzx", "102656"}, {"fazx", "102665"}, {"jqzx", "102661"},
                                                           {"jmzx", "220131"}, {"spzx", "102671"}, {"ymzx", "102681"}};
  for (const auto& [table, prefix] : libraries) {
    const QString p = QString::fromLatin1(prefix);
    for (const QString& code : {p + "01", p + "010001", p + "0100010001", p + "02"})
      b.addRecord(QString::fromLatin1(table), code, "r" + code);
  }
}

// Every item of a tree in pre-order, the order the nodes were added.
inline std::vector<QTreeWidgetItem*> allItems(QTreeWidget& t) {
  std::vector<QTreeWidgetItem*> out;
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* i) {
    out.push_back(i);
    for (int k = 0; k < i->childCount(); ++k) walk(i->child(k));
  };
  for (int k = 0; k < t.topLevelItemCount(); ++k) walk(t.topLevelItem(k));
  return out;
}

// Node numbers (from 1) of the expanded items.
inline std::set<int> expandedNodes(QTreeWidget& t) {
  std::set<int> s;
  const auto items = allItems(t);
  for (int i = 0; i < int(items.size()); ++i)
    if (items[i]->isExpanded()) s.insert(i + 1);
  return s;
}

// Node number of the current item, 0 for none.
inline int selectedNode(QTreeWidget& t) {
  const auto items = allItems(t);
  for (int i = 0; i < int(items.size()); ++i)
    if (items[i] == t.currentItem() && items[i]->isSelected()) return i + 1;
  return 0;
}

}  // namespace navtest
