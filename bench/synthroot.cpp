#include "synthroot.h"

#include "databuilder/databuilder.h"

namespace bench {

SyntheticRoot::SyntheticRoot(int records) {
  root_ = dir_.path() + "/prog";
  const QString password = QStringLiteral("bench-content-pw");
  {
    databuilder::DataRootBuilder b(root_, {password, QStringLiteral("bench-links-pw")});
    b.writeSkeleton();
    b.content();
    b.addSynthetic(records);
    b.finish();
  }
  g_.executableFolder = root_;
  g_.roots = store::Roots::forProgramFolder(root_);
  g_.datafoldname = store::datafoldname;
  g_.config = store::Config::fromFile(root_ + "/lumtrace.ini");
  g_.openSharedConn();
}

qint64 SyntheticRoot::count(const QString& table) {
  return g_.sharedconn->scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
}

}  // namespace bench
