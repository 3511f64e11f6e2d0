#pragma once
// The demo content of the resources subsystem, made by our own code: a
// picture group of seventeen and one of three in the interface-picture
// library, the video copies the toolbar's video button plays, the ability
// tests with their question pages and the two feedback animations, and the
// stories with their pages and their one program.
#include <QStringList>

namespace databuilder {

class DataRootBuilder;

struct ResourcesSummary {
  int records = 0;      // rows of jmzx, test and lzgs
  int pictures = 0;
  int videoCopies = 0;
  int tests = 0;
  int questions = 0;
  int stories = 0;
  QStringList lines() const;
};

// Writes it into the builder's data root, after the demo content (the video
// copies follow the records' video links). A failed write throws
// store::Error naming the file.
ResourcesSummary writeDemoResources(DataRootBuilder& b);

}  // namespace databuilder
