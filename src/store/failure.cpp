/*
 * Formats the user-facing failure text from the action, the file shown in native separators and
 * the reason. A store Error supplies the file and the reason.
 */
#include "store/failure.h"

#include <QDir>

#include "store/database.h"

namespace store {

QString failureMessage(const QString& doing, const QString& file, const QString& reason) {
  return QStringLiteral("无法%1：%2\n原因：%3").arg(doing, QDir::toNativeSeparators(file), reason);
}

QString failureMessage(const QString& doing, const Error& e) { return failureMessage(doing, e.file, e.reason); }

}  // namespace store
