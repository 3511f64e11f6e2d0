#pragma once
// The note stored with a record (column bz): the note text, then the record
// code, then the code's length as two digits. "e" marks a deleted note; a
// value of 8 characters or fewer holds none. The one writer and the one
// reader of that format, for the record openers and the notes alike.
#include <QString>

namespace store {

struct Note {
  QString text;  // "" when the value holds no note
  QString code;  // the record code stored with it
};

// The bz value of a note: text + code + the code's length as two digits.
QString encodeNote(const QString& text, const QString& code);

// A value that does not end in two digits, whose length digits run past its
// start, or whose code is no record code is malformed and holds no note.
Note decodeNote(const QString& bz);

}  // namespace store
