/*
 * Writes and reads the bz note format; decodeNote checks the value from its end and returns an
 * empty Note on any failure.
 */
#include "store/note.h"

#include "store/paths.h"

namespace store {

QString encodeNote(const QString& text, const QString& code) {
  return text + code + QStringLiteral("%1").arg(code.size(), 2, 10, QLatin1Char('0'));
}

Note decodeNote(const QString& bz) {
  const qsizetype length = bz.size();
  if (length <= 8) return {};
  const QString digits = bz.right(2);
  if (digits[0] < QLatin1Char('0') || digits[0] > QLatin1Char('9') || digits[1] < QLatin1Char('0') ||
      digits[1] > QLatin1Char('9'))
    return {};
  const int n = digits.toInt();
  if (n + 2 > length) return {};
  // For example "hi1026410808": the length digits give n = 8, the code starting at index 2 is
  // "10264108", and the text is "hi".
  const QString code = bz.mid(length - 2 - n, n);
  if (!store::isRecordCode(code)) return {};
  return {bz.left(length - n - 2), code};
}

}  // namespace store
