#pragma once
// Notes on records: a record carries at most one note, in column bz of its
// content table, as the note text, the record code and the code's length in
// two digits (store/note.h writes and reads it). "e" marks a deleted note.
// The notes list holds one entry per listed note: the record's title and
// code; an entry changes only after its row was written.
#include <QString>
#include <optional>
#include <vector>

#include "store/database.h"
#include "store/globals.h"

namespace links {

inline const QString kNoteAppMode = QStringLiteral("在应用模式下无法建立心得!!!");
inline const QString kNoteTooShort = QStringLiteral("请输入心得,心得至少要8个字符以上,220个字符以内!!");
inline const QString kNoteTooLong = QStringLiteral("输入心得不能超过220个字符!!");
inline const QString kNoteNoRecord = QStringLiteral("请选择编写心得的记录");
inline const QString kNoteChooseRecord = QStringLiteral("请选择要添加心得的记录!!");
inline const QString kNoteAdded = QStringLiteral("心得已添加成功!!");
inline const QString kNoteChooseEntry = QStringLiteral("请选择要删除的心得!");
inline const QString kNoteMissing = QStringLiteral("心得不存在,请重新设置心得!!!");
// The question before a delete: "确实要删除“<title>” 心得吗 ?".
QString noteDeleteQuestion(const QString& title);

inline constexpr int kNoteMinLength = 9;
inline constexpr int kNoteMaxLength = 220;
// The most entries the notes list holds.
inline constexpr int kMaxNotes = 2001;

// The text as stored: every line break (LF, CR or CR LF) becomes CR LF. Its
// length is the one the limits apply to, a line break counting 2.
QString noteText(const QString& typed);

struct NoteEntry {
  QString title;  // the record's name without leading and trailing blanks
  QString code;
  bool operator==(const NoteEntry&) const = default;
};

// What the add needs from the window.
struct NoteAdd {
  QString activetab;
  QString typed;                   // Text9
  std::optional<QString> nodekey;  // key of the node selected in the tree; none without one
  QString bodyText;                // body text of the page shown
  // The code of the record whose title and note the panel shows ("" when
  // it shows none): a note is never written to a record other than the one
  // shown.
  QString shownCode;
};

struct NoteAddResult {
  bool stored = false;
  QString message;                    // the text to show: a refusal, or kNoteAdded; "" for none
  std::optional<QString> recordcode;  // the code taken from the node: recordcode from now on
  NoteEntry entry;                    // the entry appended, when stored
};

// The title and note of the record a code names, as the notes panel shows
// them.
struct RecordNote {
  QString title;
  QString text;  // "" when bz holds no note
};

// The note on a listed record, for the list's open.
struct OpenedNote {
  QString message;  // kNoteMissing when the record is gone; then nothing else is set
  QString text;     // the note text; "" when bz holds none
  QString name;     // the record's name
  QString code;     // its code, for gototree
};

class Notes {
 public:
  // The stored notes of the ten record tables (table after table, stored
  // order), each whose tail names its own record. Throws store::Error
  // naming the file; the list stays as it was.
  void load(store::Database& content);
  const std::vector<NoteEntry>& entries() const { return entries_; }

  // Stores typed as the note of the record selected in the tree and
  // appends its entry. Throws store::Error naming the file when the record
  // cannot be read or written: nothing is stored, the list stays.
  NoteAddResult add(store::Database& content, const NoteAdd& in);

  // Marks the note of entry index deleted ("e") when bz still holds a note
  // that ends with the entry's code, then drops the entry; with no such
  // note stored, only the entry goes. Throws store::Error naming the file:
  // the note and the entry both stay.
  void remove(store::Database& content, int index);

  // Reads the note of entry index back. A code outside the record-table
  // list gives nothing (the open does nothing). Throws store::Error.
  std::optional<OpenedNote> open(store::Database& content, int index) const;

 private:
  std::vector<NoteEntry> entries_;
};

// The title and note of the record code names; nothing for a code outside
// the record-table list or without a row. Throws store::Error.
std::optional<RecordNote> noteOf(store::Database& content, const QString& code);

// The note-button flag file <fileroot>/cadrum/1997258251/779809876576.htm:
// one line, 1 or 0. Written atomically; false with the reason in error when
// it cannot be written (the old file is left as it was).
QString noteFlagPath(const store::Roots& roots);
bool writeNoteFlag(const store::Roots& roots, bool on, QString* error = nullptr);

}  // namespace links
