#pragma once
// The program database's tools and resources: the programs started inside
// the data root, the tool and resource nodes of the tree (callexecode) and
// the tree's double-click while automatic running is on.
#include <QObject>
#include <QString>

#include "platform/launcher.h"
#include "shell/form.h"

namespace resources {

class Library;

class Programs : public QObject {
 public:
  Programs(shell::Form& s, Library& library);

  platform::Launcher::Started start(const QString& path) { return launcher_.start(path); }
  void killprocessbyname(const QString& fileName) { launcher_.killprocessbyname(fileName); }
  void callexecode(const QString& code, const QString& key);
  // The tree's double-click (on its current node): acts only while
  // automatic running is on.
  void TreeView1_DblClick();
  platform::Launcher& launcher() { return launcher_; }

 private:
  shell::Form& s_;
  Library& library_;
  platform::Launcher launcher_;
};

}  // namespace resources
