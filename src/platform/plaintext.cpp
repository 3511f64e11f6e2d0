/*
 * These helpers make text from data show literally. A tooltip is escaped only when Qt would take
 * it for markup, a caption's ampersands are doubled, and a progress dialog's labels are switched
 * to plain format.
 */
#include "platform/plaintext.h"

#include <QLabel>
#include <QProgressDialog>
#include <QTextDocument>
#include <QWidget>

namespace platform {

QString plainToolTip(const QString& text) {
  // A tooltip is read as markup exactly when this says so.
  if (!Qt::mightBeRichText(text)) return text;
  // The escaping shows "<b>" as written, and pre-wrap keeps the blanks and line breaks that HTML
  // would collapse.
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void setPlainToolTip(QWidget* w, const QString& text) {
  if (w) w->setToolTip(plainToolTip(text));
}

QString plainCaption(const QString& text) { return QString(text).replace(u'&', QStringLiteral("&&")); }

void setPlainLabel(QProgressDialog* dialog, const QString& text) {
  if (!dialog) return;
  // The format is set before the text so that the new text is taken as plain. Only the dialog's
  // direct child labels are touched.
  for (QLabel* l : dialog->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) l->setTextFormat(Qt::PlainText);
  dialog->setLabelText(text);
}

}  // namespace platform
