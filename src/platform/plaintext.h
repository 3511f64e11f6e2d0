#pragma once
// Text taken from data (titles, keywords, messages, captions, file names)
// shown literally. A tooltip, a label of automatic format and a progress
// dialog's label read a text that looks like markup ("<b>", "<img src=…>")
// as rich text: they would draw it as markup, load the pictures it names
// and drop what looks like a tag. These show it as it stands.
#include <QString>

class QProgressDialog;
class QWidget;

namespace platform {

// `text` as a tooltip shows it: unchanged when Qt takes it for plain text,
// else as rich text whose plain form is `text`, its blanks and line
// breaks kept.
QString plainToolTip(const QString& text);
void setPlainToolTip(QWidget* w, const QString& text);

// A button's caption that shows every "&" of `text` (one alone would mark
// the next letter as its shortcut and vanish).
QString plainCaption(const QString& text);

// The progress dialog's label, made plain, with `text`.
void setPlainLabel(QProgressDialog* dialog, const QString& text);

}  // namespace platform
