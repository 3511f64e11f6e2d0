#pragma once
// The code view's gathering: the key paragraphs of a page (lines opening
// "<p class=a1", "<p class=a3", "<p class=af" or "<p class=Ms", each with
// the lines after it up to the first that ends "/p>") make the
// code-paragraph page. It works on the page's bytes, so every line reaches
// the code page exactly as the page wrote it.
#include <QByteArray>
#include <QString>

namespace display {

// The code-paragraph page, under the data folder; one for the whole program.
inline const QString codePageRel = QStringLiteral("5678909090/100378901021.htm");

struct CodeGather {
  bool found = false;  // the page has at least one key paragraph
  // The code page: a line break, then each gathered line followed by one
  // (CR LF), so it begins with an empty line.
  QByteArray page;
};

// Lines end at LF (a CR before it is dropped). The openings are compared
// exactly, letter case included. A line that continues an open paragraph
// and itself opens one is gathered once.
CodeGather gatherCode(const QByteArray& pageBytes);

}  // namespace display
