#pragma once
// The one salted hash of the program: database passwords and the start-up
// password are both kept as hex SHA-256 of salt + text (UTF-8), the salt a
// random hex string stored beside the hash.
#include <QString>

namespace store {

// A random salt of `bytes` bytes, written as lower-case hex (2 × bytes characters).
QString newSalt(int bytes);

// Lower-case hex SHA-256 of the UTF-8 bytes of salt + text.
QString saltedSha256(const QString& salt, const QString& text);

// The stored form of a secret typed by the user (the start-up password):
// "{ssha256}" + salt + "$" + saltedSha256(salt, secret), with a new salt.
// The user settings write it and the start-up check reads it.
QString saltedSecretForm(const QString& secret);
// Whether a stored text is in that form (else it is a clear one).
bool isSaltedSecretForm(const QString& stored);
// Whether text is the secret a stored salted form was made from; false for
// a text that is not in that form or is broken.
bool matchesSaltedSecret(const QString& stored, const QString& text);

}  // namespace store
