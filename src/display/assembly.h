#pragma once
// Page assembly: the page of a record is stored as four part files that
// hold its lines in turn (line 1 in part 1, line 2 in part 2, …, line 5 in
// part 1 again). The assembler merges them into one page in a reserved page
// folder (locator.h) and keeps track of the page it wrote, which is the only
// file it ever replaces or deletes. Pages are a cache: when the data root
// cannot be written they go to the same names under a per-user folder.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

#include "store/locator.h"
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
  // cacheRoot: where made files go when the content root cannot be
  // written, under the same relative names; "" for nowhere else.
  explicit PageAssembler(QString contentRoot, QString cacheRoot = {});
  const QString& contentRoot() const { return root_; }
  const QString& cacheRoot() const { return cache_; }

  // gotofilefind: merges the part files into the page, written atomically
  // (temporary file, then rename) into its reserved folder, which is made
  // when missing (writeMade). Nothing is written unless every part was
  // read. A page written under the cache root takes a copy of its picture
  // folder (<name>.files) with it.
  MergeResult gotofilefind(const store::locator::PageNames& names);

  // Writes a file made from the data root (an assembled page, the code
  // page) atomically at <content root>/<rel>, its folder made when missing;
  // when that fails for any reason but a refusal of the guard (store/guard.h)
  // at <cache root>/<rel> instead. The path written; nothing, with the
  // reason the content root's place failed, when neither was.
  std::optional<QString> writeMade(const QString& rel, const QByteArray& bytes, QString* reason = nullptr);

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
  QString root_, cache_;
  std::optional<PagePlace> temppage_;
};

}  // namespace display
