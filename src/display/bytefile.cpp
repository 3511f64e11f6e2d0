/*
 * Writes the bytes through QSaveFile; a short write fails just as a failed open or commit does.
 */
#include "display/bytefile.h"

#include <QSaveFile>

namespace display {

bool writeBytesAtomic(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    if (error) *error = f.errorString();
    // Drops the pending temporary file.
    f.cancelWriting();
    return false;
  }
  return true;
}

}  // namespace display
