#pragma once
// What the resources subsystem offers the record opener: source folders,
// programs, quizzes and thumbnails. Until that subsystem is built nobody
// provides it, and the opener opens folders where they lie and starts
// programs itself.
#include <QString>

#include "platform/launcher.h"

namespace resources {

class Resources {
 public:
  static constexpr const char* kService = "resources.resources";
  virtual ~Resources() = default;
  // openfold: copies the folder foldstr into a new numbered folder under
  // foldmarkstr and opens it.
  virtual void openfold(const QString& foldstr, const QString& foldmarkstr, int foldsetcount) = 0;
  // Starts a program inside the data root.
  virtual platform::Launcher::Started startProgram(const QString& path) = 0;
  // callexecode(code, "f" or "y"): a program or resource node.
  virtual void callexecode(const QString& code, const QString& key) = 0;
  // treeviewtest: a quiz for the selected node.
  virtual void treeviewtest() = 0;
  // The Click of Command48: thumbnails of the selected node's children.
  virtual void thumbnails() = 0;
};

}  // namespace resources
