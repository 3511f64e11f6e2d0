// The resources subsystem's rules: what callexecode does with a row, the
// test and story trees from unsorted rows, the thumbnail pages and their
// buttons, the picture download, and the quiz's drawing, grading and score.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "resources/logic.h"
#include "resources/thumbs.h"
#include "support/fixture.h"

using namespace resources;

namespace {

// Each row is a code, a kind letter and a bz path, checked against two roots: program rows resolve
// under the data folder, while page and folder rows resolve under the resource folder. Both roots
// are created first so every expected path names a real directory.
TEST(ExecodeRow, TheRowDecidesWhatRuns) {
  QTemporaryDir dir;
  const QString data = dir.filePath("cadrum"), res = dir.filePath("prog/cadrum/3235162897");
  QDir().mkpath(data);
  QDir().mkpath(res);
  using K = ExecAction::Kind;
  struct Case {
    const char* name;
    QString code, key, bz;
    ExecAction want;
  };
  // The kind comes from the code's last digit together with the letter. "852000010002" ends in 2
  // with letter y, so it becomes a Page at res + "/doc/a.htm", and the same row ending in 3
  // becomes a Folder instead.
  const Case cases[] = {
      {"a program below the data folder", "979100010001", "f", "tools/edit.sh", {K::Program, data + "/tools/edit.sh"}},
      {"a resource ending in 2 is a page", "852000010002", "y", "doc/a.htm", {K::Page, res + "/doc/a.htm"}},
      {"a resource ending in 3 is a folder", "852000010003", "y", "kit", {K::Folder, res + "/kit"}},
      {"no bz runs nothing", "979100010001", "f", "", {}},
      {"another kind letter runs nothing", "979100010001", "m", "x.sh", {}},
      {"a bz that leaves its folder is refused", "979100010001", "f", "../../etc/passwd", {K::Refused, "../../etc/passwd"}},
      {"an absolute bz is refused", "852000010003", "y", "/tmp", {K::Refused, "/tmp"}},
  };
  // A default ExecAction stands for "runs nothing", so the empty-bz and other-letter rows compare
  // equal to {}. Refused actions carry the bz unchanged, not a joined path.
  for (const Case& c : cases) EXPECT_EQ(execAction(c.code, c.key, c.bz, data, res), c.want) << c.name;
  // programTable picks a table name from a ten-digit code prefix and gives an empty string for a
  // prefix it does not know.
  EXPECT_EQ(programTable("9791000100"), "fzcd");
  EXPECT_EQ(programTable("8520000100"), "rescode");
  EXPECT_EQ(programTable("9911000100"), "tools");
  EXPECT_EQ(programTable("1026410101"), "");
}

// The level follows the code length: 8 digits is a root, 12 is level two, 16 is level three and 20
// is level four. Each row hangs under the last node read one level up, so 四级 lands under 甲一 (index
// 2) and 乙 under 第二组 (index 3), whatever their codes say.
TEST(ToolTree, RowsStandUnderTheLastNodeOfTheLevelAbove) {
  // Stored order, not code order: a level-2 row goes under the root read
  // last before it, whatever its code says.
  const std::vector<TreeRow> rows = {
      {"10131183", " 故事 "},     {"1013118300010001", "孤儿"},  // no level-2 node yet: left out
      {"101311830001", "甲"},      {"1013118300010001", "甲一"}, {"10131184", "第二组"},
      {"101311830002", "乙"},      {"1013118", "十位以外"},    {"", "无编号"},
      {"10131183000200010001", "四级"}, {"1013118300020002", ""},
  };
  // The result is flat, with parent holding an index into the same vector. Codes of other lengths,
  // empty codes and a level-three row read before any level-two node are dropped.
  const auto nodes = toolTree(rows);
  struct Want {
    QString key, text;
    int image, parent;
  };
  // Keys gain an "a" prefix and texts are trimmed, while an empty text is kept. Only 16-digit rows
  // get image 3; every other kept level gets 2.
  const std::vector<Want> want = {
      {"a10131183", "故事", 2, -1},
      {"a101311830001", "甲", 2, 0},
      {"a1013118300010001", "甲一", 3, 1},
      {"a10131184", "第二组", 2, -1},
      {"a101311830002", "乙", 2, 3},  // under the last root
      {"a10131183000200010001", "四级", 2, 2},
      {"a1013118300020002", "", 3, 4},
  };
  // The assert stops the test before the loop could index past the end of a short result.
  ASSERT_EQ(nodes.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(nodes[i].key, want[i].key) << i;
    EXPECT_EQ(nodes[i].text, want[i].text) << i;
    EXPECT_EQ(nodes[i].image, want[i].image) << i;
    EXPECT_EQ(nodes[i].parent, want[i].parent) << i;
  }
}

struct PagerState {
  int page;
  bool prev, next;
  QString prevCaption, nextCaption;
};

// Compares every observable pager field at once, and the where tag names the step that failed.
void expectState(const ThumbPager& p, const PagerState& s, const std::string& where) {
  EXPECT_EQ(p.page(), s.page) << where;
  EXPECT_EQ(p.previousEnabled(), s.prev) << where;
  EXPECT_EQ(p.nextEnabled(), s.next) << where;
  EXPECT_EQ(p.previousCaption(), s.prevCaption) << where;
  EXPECT_EQ(p.nextCaption(), s.nextCaption) << where;
}

TEST(PictureGroups, AGroupOfPicturesShowsItsThumbnails) {
  using G = GroupClick;
  // The NodeInfo strings are left empty because only the child count and whether the first child
  // has children of its own decide the click.
  const auto node = [](int children, bool firstHasChildren) {
    return std::optional<navigation::NodeInfo>(navigation::NodeInfo{"", "", children, firstHasChildren});
  };
  struct Case {
    const char* name;
    QString key;
    std::optional<navigation::NodeInfo> node;
    GroupClick want;
  };
  // Thumbnails need a picture-group key whose node has children and whose first child is a leaf. A
  // missing node or one with no children gives Empty, and a first child that has children gives
  // Groups. A key of another branch or another kind letter is NotAGroup even when its node
  // qualifies.
  const Case cases[] = {
      {"a group of pictures of the first branch", "a2201311101", node(3, false), G::Thumbnails},
      {"a group of pictures of the second branch", "a2201313101", node(1, false), G::Thumbnails},
      {"a group without children hides the bar", "a22013111", node(0, false), G::Empty},
      {"a node the tree does not have hides the bar", "a2201311101", std::nullopt, G::Empty},
      {"a group of groups leaves the bar", "a22013111", node(2, true), G::Groups},
      {"a group of another branch is none of them", "a22013121", node(3, false), G::NotAGroup},
      {"a node of another kind is none either", "m2201311101", node(3, false), G::NotAGroup},
  };
  for (const Case& c : cases) EXPECT_EQ(pictureGroupClick(c.key, c.node), c.want) << c.name;
}

// Pages hold 16 thumbnails. With 17 there are two pages and the second holds one picture starting
// at index 16; with 40 there are three pages of 16, 16 and 8.
TEST(ThumbPager, PagesAndButtonsFollowTheGroup) {
  ThumbPager p;
  p.enter(16);
  expectState(p, {0, false, false, "上一页", "下一页"}, "16: one page");
  EXPECT_EQ(p.onPage(), 16);
  p.enter(17);
  expectState(p, {0, false, true, "上一页", "下一页"}, "17 entered");
  p.forward();
  expectState(p, {1, true, false, "上一页", "下一页"}, "17, page 2");
  EXPECT_EQ(p.onPage(), 1);
  EXPECT_EQ(p.firstOnPage(), 16);
  p.enter(40);
  expectState(p, {0, false, true, "上一页", "下一页"}, "40 entered");
  p.forward();
  p.forward();
  expectState(p, {2, true, false, "上一页", "下一页"}, "40, last page");
  p.back();
  expectState(p, {1, true, true, "上一页", "下一页"}, "40, one back");
  p.back();
  expectState(p, {0, false, true, "上一页", "下一页"}, "40, page 0 again");
  EXPECT_EQ(p.firstOnPage(), 0);
  // Twice in a row: a second group starts at its own page 0.
  p.forward();
  p.enter(17);
  expectState(p, {0, false, true, "上一页", "下一页"}, "a second group");
}

// open switches to single-picture mode, which uses the picture captions. Stepping stops at the
// ends of the current page, so index 15 cannot step on to picture 16 on the next page; a refused
// step returns false and keeps the index.
TEST(ThumbPager, TheSinglePictureStopsAtThePageEnds) {
  ThumbPager p;
  p.enter(17);
  p.open(15);  // the page's last
  expectState(p, {0, true, false, "上一图", "下一图"}, "last thumbnail");
  EXPECT_FALSE(p.nextPicture());
  EXPECT_EQ(p.index(), 15);
  EXPECT_TRUE(p.previousPicture());
  expectState(p, {0, true, true, "上一图", "下一图"}, "one back");
  p.open(1);
  EXPECT_TRUE(p.previousPicture());
  expectState(p, {0, false, true, "上一图", "下一图"}, "the first reached by stepping");
  EXPECT_FALSE(p.previousPicture());
  EXPECT_EQ(p.index(), 0);
  // restore goes back to page mode and recomputes the page buttons for the page that was showing.
  p.restore();
  expectState(p, {0, false, true, "上一页", "下一页"}, "restored on page 0");
  p.forward();
  // Page 1 of a 17-picture group holds one thumbnail, so in picture mode neither step is possible.
  p.open(0);  // a page of one thumbnail
  expectState(p, {1, false, false, "上一图", "下一图"}, "a page of one");
  p.restore();
  expectState(p, {1, true, false, "上一页", "下一页"}, "restored on the last page");
}

// With a 12000 by 8000 area, index i sits at column i % 4 and row i / 4 in 2900 by 1500 boxes, on
// a 2950 by 1700 pitch from (100, 700). Index 5 is column 1 and row 1, which gives (3050, 2400).
TEST(ThumbPager, TheGridRunsFourToARow) {
  EXPECT_EQ(thumbnailBox(0, 12000, 8000), (TwipBox{100, 700, 2900, 1500}));
  EXPECT_EQ(thumbnailBox(5, 12000, 8000), (TwipBox{100 + 2950, 700 + 1700, 2900, 1500}));
  EXPECT_EQ(thumbnailBox(15, 12000, 8000), (TwipBox{100 + 3 * 2950, 700 + 3 * 1700, 2900, 1500}));
}

TEST(Download, CopiesAsksBeforeReplacingFallsBackAndSaysWhy) {
  QTemporaryDir dir;
  const QString source = dir.filePath("a.jpg"), folder = dir.filePath("pics"), home = dir.filePath("home");
  testsupport::writeFile(source, "picture one");
  QDir().mkpath(folder);
  QDir().mkpath(home);
  QStringList asked;
  bool answer = true;
  // Records each replace question and answers with the current value of answer, so each step can
  // check how many questions were asked and what they said.
  const auto mayReplace = [&](const QString& q) {
    asked << q;
    return answer;
  };
  // Written, with the folder named with its trailing separator; nothing
  // was there, nothing asked.
  Download d = copyPicture(source, folder, home, mayReplace);
  EXPECT_TRUE(d.copied);
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(d.folder, folder + "/");
  EXPECT_EQ(testsupport::readFile(folder + "/图片0001.jpg"), "picture one");
  EXPECT_EQ(d.message, "图片已下载到 “" + QDir::toNativeSeparators(folder + "/") + "” 目录下,文件名为“图片0001.jpg”!!");
  // A second download asks first; "no" keeps the file and says nothing.
  testsupport::writeFile(source, "picture two");
  answer = false;
  // The target file exists now, so one question is asked. A "no" sets declined, copies nothing,
  // leaves the message empty and keeps the old content.
  d = copyPicture(source, folder + "/", home, mayReplace);
  EXPECT_TRUE(d.declined);
  EXPECT_FALSE(d.copied);
  EXPECT_TRUE(d.message.isEmpty());
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0], replaceQuestion(folder + "/图片0001.jpg"));
  EXPECT_EQ(testsupport::readFile(folder + "/图片0001.jpg"), "picture one");
  // "yes" replaces it.
  answer = true;
  d = copyPicture(source, folder + "/", home, mayReplace);
  EXPECT_TRUE(d.copied);
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(testsupport::readFile(folder + "/图片0001.jpg"), "picture two");
  // Replacing the file leaves only the one picture file in the folder.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"图片0001.jpg"});  // no temporary left
  // A folder that cannot be used: the fallback, and why.
  struct Case {
    const char* name;
    QString folder;
    QString reason;
  } cases[] = {
      {"missing", dir.filePath("missing"), "文件夹不存在"},
      {"a file", source, "不是文件夹"},
      {"not set", "", "没有设置图片文件夹"},
  };
  // The fallback file is removed before each case so that no replace question is asked. The copy
  // lands in home, and the message gives the unusable folder, the reason and then the fallback
  // location.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(home + "/图片0001.jpg");
    asked.clear();
    d = copyPicture(source, c.folder, home, mayReplace);
    EXPECT_TRUE(d.copied);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(testsupport::readFile(home + "/图片0001.jpg"), "picture two");
    EXPECT_EQ(d.message, "图片文件夹“" + QDir::toNativeSeparators(d.folder) + "”不能使用：" + c.reason + "\n" +
                             "图片已下载到了“" + QDir::toNativeSeparators(home + "/") + "”目录下,文件名为“图片0001.jpg”!!");
  }
  // The fallback's file is asked for too, with the reason.
  answer = false;
  // The fallback's existing file also needs consent, and the question carries the reason the
  // picture folder was refused.
  d = copyPicture(source, dir.filePath("missing"), home, mayReplace);
  EXPECT_TRUE(d.declined);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("文件夹不存在"));
  // The fallback fails too: no success is claimed, the file is named.
  d = copyPicture(source, dir.filePath("missing"), dir.filePath("nohome"), mayReplace);
  EXPECT_FALSE(d.copied);
  EXPECT_FALSE(d.message.contains("图片已下载"));
  EXPECT_TRUE(d.message.contains("图片0001.jpg"));
  EXPECT_TRUE(d.message.contains("文件夹不存在"));
  // No picture: refused, nothing copied.
  for (const QString& path : {QString(), dir.filePath("page.htm")}) {
    d = copyPicture(path, dir.filePath("refused"), home, mayReplace);
    EXPECT_FALSE(d.copied);
    EXPECT_EQ(d.message, kNotPicture);
  }
}

// "您选择的是：" answers compare letters case-insensitively and in any order, but the length must match.
// "您的答案" answers are right when the uppercased text occurs in the answer, so "b" counts against
// "ABD". A bare prefix or an empty answer sets ask, is never right, and gives an empty line.
TEST(QuizScoring, GradingOfBothAnswerForms) {
  struct Case {
    const char* name;
    QString da, answer;
    bool ask, right;
    QString line;
  };
  const QString gap = "              ";
  // The line is the right answer, the gap, and then the reply as typed, with the choice form
  // adding "你选择的是：" before the letters.
  const Case cases[] = {
      {"chosen letters right", "您选择的是：B", "B", false, true, "上一题正确答案:B" + gap + "你选择的是：B"},
      {"the right letters in another order", "您选择的是：dca", "ACD", false, true, "上一题正确答案:ACD" + gap + "你选择的是：dca"},
      {"another length is wrong", "您选择的是：AC", "ACD", false, false, "上一题正确答案:ACD" + gap + "你选择的是：AC"},
      {"a wrong letter", "您选择的是：C", "B", false, false, "上一题正确答案:B" + gap + "你选择的是：C"},
      {"a bare choice prefix asks", "您选择的是：", "B", true, false, ""},
      {"a part of the answer counts", "您的答案是：b", "ABD", false, true, "上一题正确答案:ABD" + gap + "b"},
      {"the short prefix", "您的答案empty", "EMPTY", false, true, "上一题正确答案:EMPTY" + gap + "empty"},
      {"a wrong text", "您的答案是：isset", "EMPTY", false, false, "上一题正确答案:EMPTY" + gap + "isset"},
      {"a bare answer prefix asks (was counted right)", "您的答案是：", "EMPTY", true, false, ""},
      {"no prefix, nothing chosen asks", "", "A", true, false, ""},
  };
  for (const Case& c : cases) {
    const Grading g = grade(c.da, c.answer);
    EXPECT_EQ(g.ask, c.ask) << c.name;
    EXPECT_EQ(g.right, c.right) << c.name;
    EXPECT_EQ(g.line, c.line) << c.name;
  }
  // Given up: "放弃", graded wrong in both forms.
  EXPECT_FALSE(grade("您的答案是：", "EMPTY", true).right);
  EXPECT_EQ(grade("您的答案是：", "EMPTY", true).line, "上一题正确答案:EMPTY" + gap + "放弃");
  EXPECT_EQ(grade("您选择的是：", "B", true).line, "上一题正确答案:B" + gap + "你选择的是：放弃");
}

TEST(QuizScoring, ScoreAndRecord) {
  // The percentage is truncated: 2 of 3 is 66.67%, shown as 66.
  EXPECT_EQ(scoreLine(2, 3), "本次测试正确率：66%");  // cut, not rounded
  EXPECT_EQ(scoreLine(10, 10), "本次测试正确率：100%");
  EXPECT_EQ(scoreLine(0, 1), "本次测试正确率：0%");
  // recordLine appends "n(√)" or "n(×)" with a full-width comma between entries, and adds no comma
  // when it starts from an empty string.
  EXPECT_EQ(recordLine(recordLine(recordLine("", 1, true), 2, false), 3, true), "1(√)，2(×)，3(√)");
  // quizFolderRel maps a quiz key to a relative folder name and gives an empty string for a key it
  // does not map.
  EXPECT_EQ(quizFolderRel("a703100010001"), "5287903763");
  EXPECT_EQ(quizFolderRel("a703100810002"), "5287903769");
  EXPECT_EQ(quizFolderRel("a703100990001"), "");
}

TEST(QuizScoring, DrawsWithoutRepeatsAndRunsOut) {
  // A clock that keeps giving used indexes still ends: a free one is left.
  int calls = 0;
  // The draw function is given the total count. It returns the used index 0 for its first 50 calls
  // and then the last index, and the only free index, 2, is what comes back.
  const auto stubborn = [&calls](int all) { return calls++ < 50 ? 0 : all - 1; };
  EXPECT_EQ(ansparkis(3, {0, 1}, stubborn), 2);
  // Nine rows: the first and eight more, then nothing.
  QList<int> used = {4};
  int n = 0;
  const auto cycle = [&n](int all) { return n++ % all; };
  for (int i = 0; i < 8; ++i) {
    const auto r = ansparkis(9, used, cycle);
    ASSERT_TRUE(r);
    EXPECT_FALSE(used.contains(*r));
    used << *r;
  }
  EXPECT_FALSE(ansparkis(9, used, cycle));
  EXPECT_FALSE(ansparkis(0, {}, cycle));
}

TEST(ThumbDecoder, DecodesAtTheThumbnailSize) {
  QTemporaryDir dir;
  QImage big(800, 600, QImage::Format_RGB32);
  big.fill(Qt::red);
  const QString path = dir.filePath("p.jpg");
  ASSERT_TRUE(big.save(path));
  // The 800 by 600 source has the same aspect as 160 by 120, so the decoded size must match the
  // target exactly. A missing file gives a null image.
  const QImage small = ThumbDecoder::decode(path, QSize(160, 120));
  EXPECT_EQ(small.size(), QSize(160, 120));
  EXPECT_TRUE(ThumbDecoder::decode(dir.filePath("missing.jpg"), QSize(160, 120)).isNull());
}

}  // namespace
