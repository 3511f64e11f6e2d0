#pragma once
// The NodeClick of TreeView1: its roads by the open section and the node's
// kind (the story pictures and pages, the record leaves, the personal
// resources, and the nodes that only open or close), announced around them
// (TreeClicks) for the roads of the others (the tools and resources, the
// quiz, the picture library's groups).
#include <QObject>
#include <QString>
#include <optional>

#include "display/service.h"
#include "navigation/service.h"
#include "shell/form.h"

namespace display {

class Opener;
class Overlays;
class Reading;

class TreeClick : public TreeClicks {
 public:
  TreeClick(shell::Form& s, Opener& opener, Overlays& overlays, Reading& reading);
  ~TreeClick() override;
  TreeClick(const TreeClick&) = delete;
  TreeClick& operator=(const TreeClick&) = delete;

  // The clicked node as the tree has it (nothing when it has none).
  using Node = std::optional<navigation::NodeInfo>;
  // key: the node's key. Ignored while an opening runs.
  void TreeView1_NodeClick(const QString& key, const Node& node);

 private:
  void storyRoad(const QString& key, const Node& node);
  // The click shows the picture group's thumbnails (asked of their owner).
  bool showsThumbnails(const QString& key) const;
  void pageRoad(const QString& key, const Node& node);
  void personalRoad(const QString& key, const Node& node);
  void otherNodes(const Node& node);
  QString dataPath(const QString& rel) const;  // <fileroot>/cadrum/<rel>

  shell::Form& s_;
  Opener& opener_;
  Overlays& overlays_;
  Reading& reading_;
};

}  // namespace display
