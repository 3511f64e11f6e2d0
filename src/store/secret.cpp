#include "store/secret.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace store {

QString newSalt(int bytes) {
  QByteArray b(qMax(0, bytes), 0);
  for (auto& c : b) c = char(QRandomGenerator::system()->bounded(256));
  return QString::fromLatin1(b.toHex());
}

QString saltedSha256(const QString& salt, const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash((salt + text).toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace store
