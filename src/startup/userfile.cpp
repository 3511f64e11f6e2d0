#include "startup/userfile.h"

#include "store/secret.h"
#include "store/textfile.h"

namespace startup {

namespace {
const QString kHashTag = QStringLiteral("{ssha256}");
}  // namespace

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
      u.password = line.right(std::max(0, l - 3)).trimmed();
      u.result = QStringLiteral("y");
      return u;
    }
  }
  return u;
}

bool passwordMatches(const QString& stored, const QString& typed) {
  const QString t = typed.trimmed();
  if (stored.startsWith(kHashTag)) {
    const QString rest = stored.mid(kHashTag.size());
    const int sep = int(rest.indexOf('$'));
    if (sep < 0) return false;
    return store::saltedSha256(rest.left(sep), t) == rest.mid(sep + 1);
  }
  return t == stored;
}

QString hashStartupPassword(const QString& password) {
  const QString s = store::newSalt(8);
  return kHashTag + s + "$" + store::saltedSha256(s, password);
}

}  // namespace startup
