/*
 * Walks the page bytes line by line and keeps only the key paragraphs, each from its opening line
 * through the line that closes it, joined with CR LF.
 */
#include "display/codeview.h"

#include <array>

namespace display {

namespace {

bool opensKeyParagraph(const QByteArray& line) {
  static constexpr std::array<const char*, 4> openings = {"<p class=a1", "<p class=a3", "<p class=af", "<p class=Ms"};
  for (const char* o : openings)
    if (line.startsWith(o)) return true;
  return false;
}

}  // namespace

CodeGather gatherCode(const QByteArray& pageBytes) {
  CodeGather g;
  QByteArray gathered;
  bool open = false;
  qsizetype start = 0;
  while (start < pageBytes.size()) {
    qsizetype end = pageBytes.indexOf('\n', start);
    if (end < 0) end = pageBytes.size();
    QByteArray line = pageBytes.mid(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    // When the last line has no LF, end is the size, so start goes one past it and the loop stops.
    start = end + 1;
    const bool closes = line.endsWith("/p>");
    if (open) {
      gathered += "\r\n" + line;
      if (closes) open = false;
    } else if (opensKeyParagraph(line)) {
      gathered += "\r\n" + line;
      g.found = true;
      // A one-line key paragraph such as "<p class=a1>x</p>" opens and closes at once, so open
      // stays false.
      open = !closes;
    }
  }
  if (g.found) g.page = gathered + "\r\n";
  return g;
}

}  // namespace display
