#pragma once
// Page assembly: the page of a record is stored as four part files that
// hold its lines in turn (line 1 in part 1, line 2 in part 2, …, line 5 in
// part 1 again). The assembler merges them into one page in a reserved page
// folder (locator.h) and keeps track of the page it wrote, which is the only
// file it ever replaces or deletes.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

#include "display/locator.h"
#include "store/guard.h"

namespace display {

using store::damagedMessage;

// The merge over bytes. Lines end at LF (a CR before it is dropped; GB18030
// never has the byte LF inside a character, so nothing else is touched);
// each page line ends with CR LF. For each line k of part 1: line k of parts
// 1 to 4, an empty line where a part has fewer lines. Lines of parts 2 to 4
// beyond part 1's length are not used.
struct Merged {
  QByteArray page;
  bool readPastEnd = false;  // a part of 2 to 4 ran out before part 1
};
Merged mergeParts(const std::array<QByteArray, 4>& parts);

// Where an assembled page lies.
struct PagePlace {
  QString folder;  // <content root>/<page folder>
  QString name;    // <12 digits>.htm
  QString path() const { return folder + '/' + name; }
  bool operator==(const PagePlace&) const = default;
};

struct MergeResult {
  enum class Status {
    Written,
    Damaged,      // names that break the locator rules, or the page is one of its parts
    MissingPart,  // a part file cannot be read
    WriteFailed,  // the page cannot be written
  };
  Status status = Status::Damaged;
  PagePlace page;            // when written
  bool readPastEnd = false;  // when written: a part ran out ("文件超长" for the opener)
  QString file;              // the part or page concerned, when not written
  QString message;           // the text to show; "" when written
  bool written() const { return status == Status::Written; }
};

class PageAssembler {
 public:
  explicit PageAssembler(QString contentRoot);
  const QString& contentRoot() const { return root_; }

  // gotofilefind: merges the part files into the page, written atomically
  // (temporary file, then rename) into its reserved folder, which is made
  // when missing. Nothing is written unless every part was read.
  MergeResult gotofilefind(const locator::PageNames& names);

  // The page this assembler wrote last (temppagedir, temppagename).
  const std::optional<PagePlace>& temppage() const { return temppage_; }

  // Replaces the page written last by a copy of source (the blank page, or
  // the fetch's template) before the next page is made. Nothing to do when
  // no page was written. When source cannot be read the page is deleted
  // and the answer is false with a message naming source; a failed write
  // leaves the page and answers false with a message naming it.
  bool replaceTemppage(const QString& source, QString* message = nullptr);

  // killfilefun: deletes page only when it is the page this assembler wrote
  // last; any other file stays. true when it was deleted.
  bool killfilefun(const PagePlace& page);

 private:
  QString root_;
  std::optional<PagePlace> temppage_;
};

}  // namespace display
