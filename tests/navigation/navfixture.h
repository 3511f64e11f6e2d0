#pragma once
// A data root with content rows and a NavHost over plain widgets that are
// made on first use, recording what the switch asks of the main window.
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

#include "navigation/navhost.h"
#include "navigation/sections.h"
#include "navigation/subsection.h"
#include "navigation/treeview.h"
#include "platform/geometry.h"
#include "support/fixture.h"

namespace navtest {

struct Host {
  testsupport::DataRoot root;
  store::Globals g;
  mainwindow::MainState st;
  QWidget window;
  QFrame* frame5 = nullptr;
  QTreeWidget* tree = nullptr;
  std::map<QString, QWidget*> controls;
  std::map<QString, std::unique_ptr<QTimer>> timers;
  std::vector<QString> navigated;
  std::vector<bool> enables;  // enableWindow calls
  int startforms = 0;
  int restores = 0;
  int thumbnailUnloads = 0;
  std::vector<int> activesectionAtReset;
  std::unique_ptr<navigation::NavHost> host;

  // fill: adds the rows before the connection opens.
  explicit Host(const std::function<void(databuilder::DataRootBuilder&)>& fill = {}) {
    if (fill) fill(root.builder());
    g = root.globals();
    window.resize(1000, 700);
    frame5 = new QFrame(&window);
    frame5->setObjectName("Frame5");
    frame5->setGeometry(0, 30, 300, 650);
    controls["Frame5"] = frame5;
    tree = new QTreeWidget(frame5);
    tree->setObjectName("TreeView1");
    tree->setGeometry(5, 80, 280, 400);
    host = std::make_unique<navigation::NavHost>(st, g);
    navigation::NavHost& h = *host;
    h.TreeView1 = tree;
    h.window = &window;
    h.control = [this](const QString& name, int index) { return make(name, index); };
    h.timer = [this](const QString& name) {
      auto& t = timers[name];
      if (!t) t = std::make_unique<QTimer>();
      return t.get();
    };
    h.navigate = [this](const QString& p) { navigated.push_back(p); };
    h.hoverReset = [this] { activesectionAtReset.push_back(st.activesection); };
    h.startform = [this] { ++startforms; };
    h.enableWindow = [this](bool on) { enables.push_back(on); };
    h.restorePanes = [this] { ++restores; };
    h.unloadThumbnails = [this] { ++thumbnailUnloads; };
  }

  static QString keyOf(const QString& name, int index) {
    return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
  }

  QWidget* make(const QString& name, int index) {
    const QString key = keyOf(name, index);
    if (auto it = controls.find(key); it != controls.end()) return it->second;
    if (name == "TreeView1") return tree;
    // Controls of the navigation pane live in Frame5, the rest on the window.
    static const std::set<QString> inPane = {"datalist2", "dataList6", "Command4", "Command91", "Commandcj1",
                                             "Image11", "HScroll1", "Frame13", "List5"};
    QWidget* parent = inPane.count(name) ? static_cast<QWidget*>(frame5) : &window;
    QWidget* w;
    if (name.startsWith("Command")) w = new QPushButton(parent);
    else if (name.startsWith("Check", Qt::CaseInsensitive) || name.startsWith("option")) w = new QCheckBox(parent);
    else if (name == "datalist2" || name == "dataList6" || name == "List5") w = new QListWidget(parent);
    else if (name == "HScroll1") w = new QScrollBar(Qt::Horizontal, parent);
    else if (name == "Combo2") w = new QComboBox(parent);
    else if (name.startsWith("Image") || name.startsWith("Picture") || name.startsWith("Label") || name == "image1")
      w = new QLabel(parent);
    else w = new QFrame(parent);
    w->setObjectName(key);
    controls[key] = w;
    return w;
  }

  template <class T = QWidget>
  T* c(const QString& name, int index = -1) {
    return qobject_cast<T*>(make(name, index));
  }

  void click(const QString& tab, int index) {
    st.activetab = tab;
    navigation::Label1_Click(*host, index);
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
