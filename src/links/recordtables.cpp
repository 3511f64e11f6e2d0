#include "links/recordtables.h"

#include <array>
#include <utility>

#include "store/paths.h"

namespace links {

namespace {
const std::array<std::pair<const char*, const char*>, 10> kPrefixes = {{
    {"220131", "jmzx"},
    {"102641", "jszx"},
    {"102645", "slzx"},
    {"102656", "xmzx"},
    {"102665", "fazx"},
    {"101116", "tspzx"},
    {"102651", "mkzx"},
    {"102661", "jqzx"},
    {"102611", "study"},
    {"102631", "cjxt"},
}};
}  // namespace

const QStringList& recordTables() {
  static const QStringList t = [] {
    QStringList l;
    for (const auto& p : kPrefixes) l << QString::fromLatin1(p.second);
    return l;
  }();
  return t;
}

QString recordTable(const QString& code) {
  if (!store::isRecordCode(code)) return {};
  for (const auto& p : kPrefixes)
    if (code.startsWith(QLatin1String(p.first))) return QString::fromLatin1(p.second);
  return {};
}

}  // namespace links
