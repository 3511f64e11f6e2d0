#pragma once
// Atomic byte writes for display/ (the store writes text only): the bytes
// go to a temporary file beside the target, which is then renamed over it,
// so a failure leaves any earlier file as it was.
#include <QByteArray>
#include <QString>

namespace display {

// false, with the reason in *error, when the file could not be written.
bool writeBytesAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace display
