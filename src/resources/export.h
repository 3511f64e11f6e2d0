#pragma once
// The export tool (Command17): every record of the selected course branch
// shown in turn, its page with its pictures written into the export tree
// cccc under the program folder, with the source folder and the video it
// links to.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "resources/queries.h"
#include "shell/form.h"

namespace resources {

class Programs;

class Export : public QObject {
 public:
  // The programs: a video is copied once the player let go of it.
  Export(shell::Form& s, Programs& programs);

  void Command17_Click();
  // The walk is under way.
  bool exporting() const { return run_ != nullptr; }

 private:
  // The export, one record per turn of the event loop.
  struct Run {
    std::vector<ExportRow> rows;
    size_t next = 0;
    QStringList failed;
  };
  void step();
  // The first course ("从零开始") is open: the branch is read from the
  // beginners' course table then, from the programming school's otherwise.
  bool firstCourseOpen() const;
  // One record's page (with its pictures), source folder and video; false
  // with the reason when something could not be written.
  bool exportRecord(const ExportRow& row, QString* why);
  bool savecode(const QString& link1, QString* why);
  bool savesp(const QString& link2, QString* why);

  shell::Form& s_;
  Programs& programs_;
  std::unique_ptr<Run> run_;
};

}  // namespace resources
