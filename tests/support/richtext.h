#pragma once
// What Qt draws for a text it reads in its automatic format (a tooltip, a
// label, a progress dialog's label): the text itself when Qt takes it for
// plain text, else the plain text of the markup it reads it as (a tag is
// gone, a picture stands as one U+FFFC character).
#include <QString>
#include <QTextDocument>

namespace testsupport {

inline QString shownText(const QString& autoFormatted) {
  if (!Qt::mightBeRichText(autoFormatted)) return autoFormatted;
  QTextDocument d;
  d.setHtml(autoFormatted);
  return d.toPlainText();
}

}  // namespace testsupport
