#pragma once
// The resources subsystem's roads of the tree's node clicks, taken on what
// the record display announces of each click: a tool or resource node
// starts what it names, a test of the quiz section starts its quiz (asking
// first while one is under way), a node of the picture library readies the
// bar under the page and a group of pictures shows its thumbnails; a record
// or personal resource the click opened takes the restore button along.
#include <QObject>
#include <QString>

#include "shell/form.h"

namespace resources {

class Library;
class Programs;
class Quiz;

class TreeRoads : public QObject {
 public:
  TreeRoads(shell::Form& s, Programs& programs, Quiz& quiz, Library& library);

  // A click on the node with this key, in the picture library, shows its
  // group's thumbnails.
  bool showsThumbnails(const QString& key) const;

 private:
  // Before the record display's roads of the click.
  void nodeClickBegun(const QString& key);
  void quizRoad();
  void pictureLibraryRoad(const QString& key);
  // A quiz is under way: its questions are being answered.
  bool quizUnderWay() const;

  shell::Form& s_;
  Programs& programs_;
  Quiz& quiz_;
  Library& library_;
};

}  // namespace resources
