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

}  // namespace store
