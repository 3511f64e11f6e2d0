#pragma once
// The resources subsystem's rules that need no window: the program
// database's tables and what callexecode does with a row, the test and story
// trees, the thumbnail pages and their buttons, the picture download, and
// the quiz's drawing, grading and score.
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "navigation/service.h"

namespace store {
struct Globals;
}

namespace resources {

// A file of the data folder: <fileroot>/<data folder>/<rel>.
QString dataPath(const store::Globals& g, const QString& rel);

// ---- callexecode
// The program database's table for a code by its first four characters:
// "9791" fzcd, "8520" rescode, "9911" tools; "" for any other.
QString programTable(const QString& code);

struct ExecAction {
  enum class Kind {
    None,     // nothing to do (no bz, a kind letter of no use)
    Program,  // start `path` (through shellbzszcj)
    Page,     // show `path` in the page view
    Folder,   // open the folder `path` on the desktop
    Refused,  // bz leads out of its folder: `path` is bz as written
  };
  Kind kind = Kind::None;
  QString path;
  bool operator==(const ExecAction&) const = default;
};
// What a row's bz makes of a "f" or "y" node. dataFolder: <dbroot>/cadrum
// (the programs); resourceFolder: <program folder>/cadrum/3235162897. A
// resource whose code ends in 0, 1 or 2 is a page, one ending in 3 to 9 a
// folder.
ExecAction execAction(const QString& code, const QString& key, const QString& bz, const QString& dataFolder,
                      const QString& resourceFolder);

// ---- The test and story trees
struct TreeRow {
  QString code, name;
};
// The rows, in the order read, as tree nodes: key "a" + the trimmed code,
// text the trimmed name. A code of 8 characters is a root, 12 a child of the
// last root, 16 of the last 12-character node, 20 of the last 16-character
// node; any other length, an empty code, or a row whose parent level has no
// node yet adds no node.
std::vector<navigation::TreeNode> toolTree(const std::vector<TreeRow>& rows);

// ---- The picture library's groups in its tree
// What a click on a node of the picture library's tree makes of the bar
// under the page: the groups of two branches (keys "a22013111…",
// "a22013131…") show their pictures as thumbnails with the bar over them;
// such a group without children (or that the tree does not have) hides the
// bar; a group of groups, or any other node, leaves it.
enum class GroupClick { NotAGroup, Empty, Groups, Thumbnails };
GroupClick pictureGroupClick(const QString& key, const std::optional<navigation::NodeInfo>& node);

// ---- The thumbnail pages
inline constexpr int kThumbsPerPage = 16;
// The thumbnail view and the single-picture view over one group's pictures:
// the page shown, the thumbnail shown alone, and what the two stepping
// buttons read and allow.
class ThumbPager {
 public:
  // A group of n pictures, at page 0.
  void enter(int children);
  // Page steps (thumbnail view).
  void forward();
  void back();
  // The single picture of thumbnail i of the page; stepping within the page.
  void open(int index);
  // False when there is no picture that way (nothing changes).
  bool nextPicture();
  bool previousPicture();
  // Back to the thumbnails of the same page.
  void restore();

  int page() const { return page_; }
  int lastPage() const { return last_; }
  int index() const { return index_; }
  bool single() const { return single_; }
  // The page's first child (from 0) and number of thumbnails.
  int firstOnPage() const { return page_ * kThumbsPerPage; }
  int onPage() const;
  bool previousEnabled() const { return prev_; }
  bool nextEnabled() const { return next_; }
  // "上一页"/"下一页" or "上一图"/"下一图".
  QString previousCaption() const;
  QString nextCaption() const;

 private:
  int children_ = 0, page_ = 0, last_ = 0, index_ = 0;
  bool single_ = false, prev_ = false, next_ = false;
};

// Where thumbnail k of a page lies, in twips, for a content pane of that size.
struct TwipBox {
  int left, top, width, height;
  bool operator==(const TwipBox&) const = default;
};
TwipBox thumbnailBox(int k, int paneWidth, int paneHeight);

// ---- The picture download
inline const QString kPictureName = QStringLiteral("图片0001.jpg");
inline const QString kNotPicture = QStringLiteral("非图片格式,不能下载!!");
struct Download {
  bool copied = false;        // a copy was written
  bool declined = false;      // the user kept the file that was there
  QString folder;             // picdownfold as it is kept (with its "/")
  QString written;            // the file written ("" when none)
  QString message;            // what the user is told ("" when declined)
};
// The question before a download replaces a file of the same name; a
// reason, when given, says why the chosen folder is not used.
QString replaceQuestion(const QString& file, const QString& reason = {});
// copypicturef: copies `source` to <picdownfold>/图片0001.jpg through a
// temporary file; when the folder cannot take it, to <fallback>/图片0001.jpg,
// and the message says why the chosen folder was not used. A file that is
// there already is replaced only when mayReplace (given the question to
// ask) answers true. The message says where the picture went, or which file
// could not be written and why.
Download copyPicture(const QString& source, const QString& picdownfold, const QString& fallback,
                     const std::function<bool(const QString& question)>& mayReplace);

// ---- The quiz
// The quiz folder of a test by its node key's first nine characters; "" for
// a test of no known group.
QString quizFolderRel(const QString& nodeKey);
// ansparkis: a row index from 0 to all-1 that is not in used, drawn by
// rnd(all) (which gives 0..all-1); nothing once every index is used.
std::optional<int> ansparkis(int all, const QList<int>& used, const std::function<int(int)>& rnd);

struct Grading {
  bool ask = false;    // the choice is empty: ask whether to give the question up
  bool right = false;
  QString line;        // the answer line Label15(1)
};
// Grades the page's choice (the field da) against the right answer. With
// givenUp the user gave an empty choice up: it reads "放弃".
Grading grade(const QString& da, const QString& answer, bool givenUp = false);
// "本次测试正确率：66%": the share of right answers, cut, not rounded.
QString scoreLine(int right, int asked);
// The record line with one more entry: "1(√)，2(×)".
QString recordLine(const QString& line, int question, bool right);

// The test whose answers are not graded.
inline const QString kUngradedTest = QStringLiteral("703100210003");

}  // namespace resources
