/*
 * Parses the user file into a UserFile and checks a typed password against the stored one.
 */
#include "startup/userfile.h"

#include "store/secret.h"
#include "store/textfile.h"

namespace startup {

UserFile readUserFile(const QString& path) {
  UserFile u;
  const auto lines = store::readLines(path);
  if (!lines) {
    u.result = QStringLiteral("n");
    return u;
  }
  const int count = std::min<int>(int(lines->size()), 5);
  for (int i = 0; i < count; ++i) {
    const QString& line = lines->at(i);
    if (i == 0) {
      if (line.size() < 4 || !line.at(3).isDigit() || line.at(3).digitValue() < 0) {
        u.result = QStringLiteral("n");
        return u;
      }
      u.startsection = line.at(3).digitValue();
    } else if (i == 1 && line.size() >= 4) {
      const int l = int(line.trimmed().size());
      // Drops the three-character prefix: "wd9abc" has trimmed length 6, so its last 3 characters,
      // "abc", are kept.
      u.password = line.right(std::max(0, l - 3)).trimmed();
      u.result = QStringLiteral("y");
      return u;
    }
  }
  return u;
}

bool passwordMatches(const QString& stored, const QString& typed) {
  const QString t = typed.trimmed();
  // A salted stored value is checked by hash; anything else must equal the trimmed input exactly.
  if (store::isSaltedSecretForm(stored)) return store::matchesSaltedSecret(stored, t);
  return t == stored;
}

}  // namespace startup
