/*
 * Makes and checks salted SHA-256 secrets: saltedSecretForm writes "{ssha256}", a hex salt, "$"
 * and the hash, and matchesSaltedSecret splits a stored form at its first "$" and hashes the text
 * again with that salt.
 */
#include "store/secret.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace store {

namespace {
const QString kSaltedTag = QStringLiteral("{ssha256}");
}  // namespace

QString newSalt(int bytes) {
  // A negative byte count gives an empty salt; each byte comes from the system random generator.
  QByteArray b(qMax(0, bytes), 0);
  for (auto& c : b) c = char(QRandomGenerator::system()->bounded(256));
  return QString::fromLatin1(b.toHex());
}

QString saltedSha256(const QString& salt, const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash((salt + text).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString saltedSecretForm(const QString& secret) {
  const QString s = newSalt(8);
  return kSaltedTag + s + '$' + saltedSha256(s, secret);
}

bool isSaltedSecretForm(const QString& stored) { return stored.startsWith(kSaltedTag); }

bool matchesSaltedSecret(const QString& stored, const QString& text) {
  if (!isSaltedSecretForm(stored)) return false;
  const QString rest = stored.mid(kSaltedTag.size());
  const int sep = int(rest.indexOf('$'));
  if (sep < 0) return false;
  return saltedSha256(rest.left(sep), text) == rest.mid(sep + 1);
}

}  // namespace store
