#pragma once
// The demo data root, built once for a test executable and shared by its
// test processes (ctest runs each test in a process of its own, several at
// a time): the first process to ask builds it into a temporary folder
// beside the cache and renames it into place, under a lock, so that no
// process ever sees a half-made root; the others wait for it and read it.
// It is rebuilt when the executable or a file of the demo sources changes.
#include <QString>

#include "databuilder/democontent.h"

namespace testsupport {

struct BuiltDemo {
  QString folder;  // laid out as CopyOf wants it: prog/, xdg/, cache/
  databuilder::DemoSummary summary;

  QString root() const { return folder + "/prog"; }
  QString path(const QString& rel) const { return root() + "/" + rel; }
};

// The demo of demoDir built on a DataRoot's skeleton with the test
// passwords. Shared: read it, never write into it (a test that writes
// starts a DataRoot from CopyOf{folder}). Throws store::Error when the
// demo cannot be built; nothing is kept then and the next process tries
// again.
const BuiltDemo& builtDemo(const QString& demoDir);

// What builtDemo does for each process, with the cache in cacheDir: the
// root of cacheDir for demoDir and this executable, built there first when
// it is missing, unfinished or of other sources.
BuiltDemo demoIn(const QString& cacheDir, const QString& demoDir);

}  // namespace testsupport
