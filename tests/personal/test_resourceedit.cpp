/*
 * Tests the resource edit functions addResource, modifyResource, findForDelete and deleteResource
 * against a sample store, checking the stored percode rows and the files under the personal
 * folder. Each test builds an EditFixture, runs a table of cases in order, and compares rows and
 * files before and after each call. Earlier cases change the store, so later cases depend on that
 * order. Failures are injected in two ways: a StepCheck callback that returns a message for one
 * named step, and SQL triggers that make every percode write abort. In both, a failed edit must
 * leave every row and file as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFileInfo>

#include "databuilder/personaldemo.h"
#include "personal/resourceedit.h"
#include "personalfixture.h"
#include "store/guard.h"

using namespace personal;
using personaltest::Res;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// A converter that writes a page naming one picture, and the picture.
const QString kPageWithPicture = QStringLiteral(
    "printf '<html><body><p>文档</p><img src=\"%s_html_1.png\"><a href=\"http://x/y.png\">y</a></body></html>' "
    "\"$BASE\" > \"$OUT/$BASE.html\"; printf PNG > \"$OUT/${BASE}_html_1.png\"");

// Holds a store filled with the sample data and a temporary folder of source files to import. Its
// helpers build requests and take snapshots of rows and files, so a case can compare the state
// before and after a call.
struct EditFixture {
  personaltest::Store s;
  QTemporaryDir in;  // the user's files to import
  EditFixture() { personaltest::fillSample(s); }
  // Writes the bytes under the import folder and returns the full path, ready to use as an
  // EditRequest importpath.
  QString file(const char* name, const QByteArray& bytes) {
    const QString p = in.filePath(QString::fromUtf8(name));
    writeFile(p, bytes);
    return p;
  }
  // An add under PHP基础 (技术文档), whose last code is …1002.
  EditRequest request(const char* title, const char* filemode = "00", const QString& importpath = {}) const {
    // The content mixes markup characters, an ampersand and a newline so that the escaped page can
    // be checked. Filemode "00" (typed content) leaves importpath empty.
    EditRequest r;
    r.title = QString::fromUtf8(title);
    r.category = QStringLiteral("PHP基础");
    r.pickedcode = QStringLiteral("0100010001");
    r.big = QStringLiteral("技术文档");
    r.attention = 2;
    r.keywords = QStringLiteral("关键");
    r.content = QStringLiteral("内容 <b>粗</b> & 1\n第二行");
    r.filemode = QString::fromLatin1(filemode);
    r.importpath = importpath;
    return r;
  }
  // Gives nullopt when no row has the code, which the tests use to show that a row is gone.
  std::optional<Resource> row(const QString& code) { return resourceByCode(*s.db, code); }
  // Every row of percode and every file of the personal folder but the store.
  QString rows() {
    QString out;
    // Ten columns per row, ordered by ID, joined with '|', one line per row, so any insert, update
    // or delete changes the returned string.
    store::Statement st = s.db->prepare(QStringLiteral("select ID, name, pertype, number, jbmc, option, xxbh, bz, jbbh, jblb from percode order by ID"));
    while (st.next()) {
      for (int c = 0; c < 10; ++c) out += st.text(c) + u'|';
      out += u'\n';
    }
    return out;
  }
  QMap<QString, QByteArray> files() {
    // Keys are paths below the personal folder, mapped to their contents.
    QMap<QString, QByteArray> m = testsupport::snapshot(s.folder());
    for (auto it = m.begin(); it != m.end();)
      it = it.key().startsWith(QStringLiteral("per.mdb")) ? m.erase(it) : std::next(it);
    return m;
  }
};

}  // namespace

// Adds one resource per case and checks the stored name, the jbbh extension, the jblb kind and the
// file contents that each filemode produces.
TEST(ResourceEdit, EachModeStoresItsRowAndFileNames) {
  EditFixture f;
  // The fake converter runs kPageWithPicture: a page with one picture link named after $BASE and
  // one external link, plus that picture.
  const platform::DocumentConverter converter(personaltest::fakeConverter(f.in, kPageWithPicture));
  struct Case {
    const char* why;
    const char* filemode;
    QString importpath;
    const char* stored;  // the stored name after the code
    const char* jbbh;
    const char* jblb;  // "" none
    const char* pageHolds;  // "" when not a page
  } cases[] = {
      {"typed content: a page of the escaped text", "00", {}, ".htm", "htm", "1", "内容 &lt;b&gt;粗&lt;/b&gt; &amp; 1\n第二行"},
      {"a four-letter extension keeps its dot", "11", f.file("a.html", "<p>a</p>"), ".html", "html", "", ""},
      {"jpeg: the extension after the last dot, no kind", "11", f.file("photo.jpeg", "JPEG"), ".jpeg", "jpeg", "", ""},
      {"an upper-case picture: letter case aside", "11", f.file("x.y/PIC.JPG", "JPG"), ".jpg", "jpg", "11", ""},
      {"a two-letter extension gets its kind", "11", f.file("clip.rm", "RM"), ".rm", "rm", "2", ""},
      {"a text file in mode 01: a page of its own escaped text", "01", f.file("NOTES.TXT", "a < b\n变量"), ".htm", "htm", "1",
       "a &lt; b\n变量"},
      {"a document: converted, its picture in the companion folder", "01", f.file("报告.doc", "{\\rtf1 x}"), ".htm", "htm", "1",
       "01000100011009.files/01000100011009_html_1.png"},
  };
  // Per the comment on request, the category's last code ends in 1002, so each successful add
  // takes the next serial. The seventh case, the document, therefore gets 01000100011009, the name
  // its pageHolds expects.
  int serial = 1003;
  for (const Case& c : cases) {
    const EditRequest r = f.request(c.why, c.filemode, c.importpath);
    const Outcome o = addResource(*f.s.db, f.s.g.roots, r, converter);
    ASSERT_TRUE(o.ok) << c.why << ": " << o.message.toStdString();
    const QString code = QStringLiteral("0100010001%1").arg(serial++);
    EXPECT_EQ(o.code, code) << c.why;
    const auto row = f.row(code);
    ASSERT_TRUE(row) << c.why;
    // bz is the big category folder, a slash, the code and the stored extension. The upper-case
    // .JPG case shows that the extension is stored in lower case.
    EXPECT_EQ(row->bz, QStringLiteral("技术文档/") + code + QString::fromLatin1(c.stored)) << c.why;
    EXPECT_EQ(row->jbbh, QString::fromLatin1(c.jbbh)) << c.why;
    EXPECT_EQ(row->jblb, QString::fromLatin1(c.jblb)) << c.why;
    EXPECT_EQ(row->name, r.title);
    EXPECT_EQ(row->pertype, QStringLiteral("PHP基础"));
    EXPECT_EQ(row->jbmc, QStringLiteral("技术文档"));
    EXPECT_EQ(row->number, "2") << "the attention as the box shows it";
    EXPECT_EQ(row->mark, r.content) << c.why << ": the user's text is kept";
    const QString stored = f.s.folder() + u'/' + row->bz;
    ASSERT_TRUE(QFileInfo(stored).isFile()) << c.why;
    // A non-empty pageHolds means the stored file is a generated page that must contain that text;
    // otherwise the stored file must equal the source byte for byte.
    if (*c.pageHolds) {
      EXPECT_TRUE(QString::fromUtf8(readFile(stored)).contains(QString::fromUtf8(c.pageHolds))) << c.why;
    } else {
      EXPECT_EQ(readFile(stored), readFile(r.importpath)) << c.why << ": copied unchanged";
    }
    // Typed content has no source, so an empty importpath passes.
    EXPECT_TRUE(QFileInfo(r.importpath).isFile() || r.importpath.isEmpty()) << "the imported file stays";
  }
  // The converted page: its picture beside it, other links untouched, and no
  // private folder left behind.
  const QString folder = f.s.folder() + QStringLiteral("/技术文档/");
  // The converter's picture now sits in the code-named companion folder and carries the code in
  // its name.
  EXPECT_EQ(readFile(folder + QStringLiteral("01000100011009.files/01000100011009_html_1.png")), "PNG");
  // The external link in the converted page is left as written.
  EXPECT_TRUE(readFile(folder + QStringLiteral("01000100011009.htm")).contains("href=\"http://x/y.png\""));
  // Hidden work entries matching .lumtrace-* must not remain in the personal folder after the
  // adds.
  EXPECT_TRUE(QDir(f.s.folder()).entryList({QStringLiteral(".lumtrace-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// Each refused add must leave rows and files unchanged and give a message containing the expected
// text; accepted cases must succeed.
TEST(ResourceEdit, AddsAreRefusedWithTheirMessage) {
  EditFixture f;
  // A row titled "100%", so that titles such as PHP% and 10_% would match it only if they were
  // read as LIKE patterns.
  f.s.add({Res{"01000100021002", "100%", "技术文档", "1", "", "", 3, "PHP函数"}});
  // No converter exists at this path, so any document conversion fails.
  const platform::DocumentConverter none{QStringLiteral("/nonexistent/soffice")};
  struct Case {
    const char* why;
    EditRequest r;
    const char* message;  // part of it; "" stores
  } cases[] = {
      {"a title differing in letter case", f.request("php 变量入门"), "资源名称已经存在"},
      {"the same title", f.request("100%"), "资源名称已经存在"},
      {"'%' is a character, not a pattern", f.request("PHP%"), ""},
      {"'_' too", f.request("10_%"), ""},
      {"a quote is only a character", f.request("it's"), ""},
      {"typed content left empty", [&] { auto r = f.request("空的"); r.content.clear(); return r; }(), "请录入数据"},
      {"a big category typed that is none", [&] { auto r = f.request("b1"); r.big = QStringLiteral("新大类"); return r; }(), "新大类"},
      {"a big category that leaves the folder", [&] { auto r = f.request("b2"); r.big = QStringLiteral("../技术文档"); return r; }(), "不存在"},
      {"a category of another big category", [&] { auto r = f.request("b3"); r.pickedcode = QStringLiteral("0100020001"); return r; }(), "下级分类"},
      {"the big category itself", [&] { auto r = f.request("b4"); r.pickedcode = QStringLiteral("010001"); return r; }(), "下级分类"},
      {"a document the converter cannot read", f.request("坏文档", "01", f.file("bad.doc", "plain bytes")), "bad.doc"},
      {"an imported file gone meanwhile", f.request("没了", "11", f.in.filePath(QStringLiteral("gone.jpg"))), "gone.jpg"},
  };
  // Accepted cases add rows and files that stay, so the before snapshots are taken fresh for each
  // case.
  for (const Case& c : cases) {
    const QString before = f.rows();
    const auto files = f.files();
    const Outcome o = addResource(*f.s.db, f.s.g.roots, c.r, none);
    // An empty expected message marks a case that must store.
    if (!*c.message) {
      EXPECT_TRUE(o.ok) << c.why << ": " << o.message.toStdString();
      continue;
    }
    EXPECT_FALSE(o.ok) << c.why;
    EXPECT_TRUE(o.message.contains(QString::fromUtf8(c.message))) << c.why << ": " << o.message.toStdString();
    // A refusal writes no row and no file, including the partly placed files of a failed
    // conversion.
    EXPECT_EQ(f.rows(), before) << c.why;
    EXPECT_EQ(f.files(), files) << c.why;
  }
  // A big-category folder that is missing is made.
  QDir(f.s.folder() + QStringLiteral("/技术文档")).removeRecursively();
  // The three accepted titles (PHP%, 10_% and it's) took 1003 to 1005, so this add gets
  // 01000100011006. Its page shows that the missing big-category folder was created again.
  EXPECT_TRUE(addResource(*f.s.db, f.s.g.roots, f.request("新文件夹"), none).ok);
  EXPECT_TRUE(QFileInfo(f.s.folder() + QStringLiteral("/技术文档/01000100011006.htm")).isFile());
}

// Modifies rows with and without a new category and checks codes, stored names, kept fields and
// moved files.
TEST(ResourceEdit, ModifyKeepsOrMovesTheFiles) {
  EditFixture f;
  const QString tech = f.s.folder() + QStringLiteral("/技术文档/"), tools = f.s.folder() + QStringLiteral("/开发工具/");
  // The page links to its own companion folder twice, once with upper-case .FILES and single
  // quotes, and once to another code's folder. The trailing non-ASCII bytes must survive the link
  // rewrite unchanged.
  f.s.file(QStringLiteral("技术文档/01000100011001.htm"),
           "<html><body><img src=\"01000100011001.files/a.png\"><img src='01000100011001.FILES/b.png'>"
           "<a href=\"01000100011002.files/c.png\">other</a>\xe5\x8f\x98</body></html>");
  f.s.file(QStringLiteral("技术文档/01000100011001.files/a.png"), "A");
  f.s.file(QStringLiteral("技术文档/01000100011001.files/b.png"), "B");
  // The title "ignored" must not replace the stored name. Attention 5 must be stored, and the
  // cleared keywords must keep the old ones.
  EditRequest same = f.request("ignored");
  same.attention = 5;
  same.keywords.clear();
  struct Case {
    const char* why;
    const char* code;
    QString picked;
    const char* newCode;
    const char* newBz;
  } cases[] = {
      {"no category picked: code and file kept", "01000100011002", {}, "01000100011002", "技术文档/01000100011002.htm"},
      {"its own category picked: kept too", "01000100011002", QStringLiteral("0100010001"), "01000100011002",
       "技术文档/01000100011002.htm"},
      {"a page moves to another big category with its folder", "01000100011001", QStringLiteral("0100020001"),
       "01000200011001", "开发工具/01000200011001.htm"},
      {"a picture moves within its big category", "01000100021001", QStringLiteral("0100010001"), "01000100011003",
       "技术文档/01000100011003.jpg"},
  };
  for (const Case& c : cases) {
    const auto before = f.row(QString::fromLatin1(c.code));
    ASSERT_TRUE(before);
    EditRequest r = same;
    r.pickedcode = c.picked;
    // Picking no category, or the row's own category, keeps the code. Picking another category
    // gives a new code: the page moving to 0100020001 becomes 01000200011001, and the picture
    // moving into 0100010001 takes that category's next serial, 1003.
    const Outcome o = modifyResource(*f.s.db, f.s.g.roots, QString::fromLatin1(c.code), r);
    ASSERT_TRUE(o.ok) << c.why << ": " << o.message.toStdString();
    EXPECT_EQ(o.code, QString::fromLatin1(c.newCode)) << c.why;
    const auto after = f.row(QString::fromLatin1(c.newCode));
    ASSERT_TRUE(after) << c.why;
    EXPECT_EQ(after->bz, QString::fromUtf8(c.newBz)) << c.why;
    EXPECT_EQ(after->number, "5") << c.why;
    EXPECT_EQ(after->option, before->option) << c.why << ": an empty keyword box keeps the keywords";
    EXPECT_EQ(after->name, before->name) << c.why << ": the title is not modified";
    EXPECT_EQ(after->mark, before->mark) << c.why;
    EXPECT_TRUE(QFileInfo(f.s.folder() + u'/' + after->bz).isFile()) << c.why;
    // When the code changed, neither the old file nor a row with the old code may remain.
    if (after->xxbh != before->xxbh) {
      EXPECT_FALSE(QFileInfo(f.s.folder() + u'/' + before->bz).exists()) << c.why << ": the old file is gone";
      EXPECT_FALSE(f.row(before->xxbh)) << c.why;
    }
  }
  // The moved row takes its category and big category from the picked code.
  const auto moved = f.row(QStringLiteral("01000200011001"));
  EXPECT_EQ(moved->pertype, QStringLiteral("编辑器"));
  EXPECT_EQ(moved->jbmc, QStringLiteral("开发工具"));
  EXPECT_EQ(readFile(tools + QStringLiteral("01000200011001.files/a.png")), "A");
  EXPECT_EQ(readFile(tools + QStringLiteral("01000200011001.files/b.png")), "B");
  // The companion folder moved as a whole, so the old folder is gone.
  EXPECT_FALSE(QFileInfo(tech + QStringLiteral("01000100011001.files")).exists());
  // Both own links now use the new code and a lower-case .files. The quote style is kept, and the
  // link to 01000100011002's folder is left alone.
  EXPECT_EQ(readFile(tools + QStringLiteral("01000200011001.htm")),
            QByteArray("<html><body><img src=\"01000200011001.files/a.png\"><img src='01000200011001.files/b.png'>"
                       "<a href=\"01000100011002.files/c.png\">other</a>\xe5\x8f\x98</body></html>"))
      << "its own links follow the folder, the others and the text stay";
  // A code held by two rows is not modified.
  f.s.add({Res{"01000100011002", "副本", "技术文档", "1", "技术文档/01000100011002.htm", "", 3, "PHP基础"}});
  // After the duplicate row was added, two rows share the code, so modify refuses with kSharedCode
  // before any change.
  EditRequest r = same;
  r.pickedcode = QStringLiteral("0100010002");
  EXPECT_EQ(modifyResource(*f.s.db, f.s.g.roots, QStringLiteral("01000100011002"), r).message, kSharedCode);
}

// Deletes resources of each kind and checks which files under the personal folder go and which
// stay.
TEST(ResourceEdit, DeleteRemovesTheResourcesOwnFiles) {
  EditFixture f;
  // A page's companion folder with one file, and an empty companion folder for the next page.
  f.s.file(QStringLiteral("技术文档/01000100011001.files/a.png"), "A");
  QDir().mkpath(f.s.folder() + QStringLiteral("/技术文档/01000100011002.files"));
  f.s.file(QStringLiteral("技术文档/其他.txt"), "stays");
  // A file beside, not inside, the personal folder, reached by the first new row through "../".
  writeFile(f.s.root.path(QStringLiteral("outside.txt")), "outside");
  f.s.add({Res{"01000100021002", "越界", "技术文档", "1", "../outside.txt", "", 3, "PHP函数"},
           Res{"01000100021003", "甲", "技术文档", "1", "", "", 3, "PHP函数"},
           Res{"01000100021003", "乙", "技术文档", "1", "", "", 3, "PHP函数"}});
  struct Case {
    const char* why;
    const char* code;
    std::vector<const char*> gone, stay;  // below the personal folder
  } cases[] = {
      {"a picture: its file only", "01000100021001", {"技术文档/01000100021001.jpg"}, {"技术文档/其他.txt"}},
      {"a page: the page and its folder", "01000100011001", {"技术文档/01000100011001.htm", "技术文档/01000100011001.files"},
       {"技术文档/01000100011002.htm"}},
      {"an empty companion folder stays", "01000100011002", {"技术文档/01000100011002.htm"}, {"技术文档/01000100011002.files"}},
      {"a path out of the personal folder: the row only", "01000100021002", {}, {"../outside.txt"}},
  };
  for (const Case& c : cases) {
    // findForDelete gives a row only when exactly one row holds the code; the shared and missing
    // codes are checked after the loop.
    const DeleteTarget t = findForDelete(*f.s.db, QString::fromLatin1(c.code));
    ASSERT_TRUE(t.row) << c.why;
    const Outcome o = deleteResource(*f.s.db, f.s.g.roots, *t.row);
    EXPECT_TRUE(o.ok) << c.why << ": " << o.message.toStdString();
    EXPECT_FALSE(f.row(QString::fromLatin1(c.code))) << c.why;
    for (const char* g : c.gone) EXPECT_FALSE(QFileInfo(f.s.folder() + u'/' + QString::fromUtf8(g)).exists()) << c.why << ": " << g;
    for (const char* s : c.stay) EXPECT_TRUE(QFileInfo(f.s.folder() + u'/' + QString::fromUtf8(s)).exists()) << c.why << ": " << s;
  }
  // Two rows with one code: refused with a message, both stay; no row: silent.
  const DeleteTarget shared = findForDelete(*f.s.db, QStringLiteral("01000100021003"));
  EXPECT_FALSE(shared.row);
  EXPECT_EQ(shared.refusal.message, kSharedCode);
  EXPECT_EQ(f.s.db->scalar(QStringLiteral("select count(*) from percode where xxbh = '01000100021003'")).toInt(), 2);
  // An unknown code is not an error: no row and an empty message.
  const DeleteTarget none = findForDelete(*f.s.db, QStringLiteral("09999"));
  EXPECT_FALSE(none.row);
  EXPECT_TRUE(none.refusal.message.isEmpty());
}

// A row's bz may name a file that is not the row's own: another resource's
// page, a file in another's companion folder (by any name, or reached through
// a link), a name its code only begins. Its delete removes the row, leaves the
// file and says so, naming the file. A page whose companion folder holds a file
// another row names loses its page and keeps the folder; once nobody else
// names what is in it, the folder goes with its page.
TEST(ResourceEdit, DeleteLeavesWhatIsNotTheResourcesOwn) {
  // Sets up files that belong to other resources, reached directly, through symlinks, or by a name
  // that only begins with the row's code.
  EditFixture f;
  const QString companion = QStringLiteral("技术文档/01000100011001.files");
  f.s.file(companion + QStringLiteral("/a.png"), "A");
  f.s.file(companion + QStringLiteral("/01000200011003.png"), "C");
  f.s.file(companion + QStringLiteral("/01000200011004.png"), "D");
  // 旁链 is a symlink to another page's companion folder, so row 01000200011004 reaches that
  // folder's file through it.
  ASSERT_TRUE(QFile::link(f.s.folder() + u'/' + companion, f.s.folder() + QStringLiteral("/旁链")));
  f.s.file(QStringLiteral("开发工具/010002000110051.htm"), "E");
  f.s.file(QStringLiteral("开发工具/01000200011006.htm"), "<img src=\"01000200011006.files/p.png\">");
  f.s.file(QStringLiteral("开发工具/01000200011006.files/p.png"), "P");
  f.s.file(QStringLiteral("开发工具/01000200011007.htm"), "<img src=\"01000200011007.files/q.png\">");
  f.s.file(QStringLiteral("开发工具/01000200011007.files/q.png"), "Q");
  // 侧链 points into 01000200011007's companion folder, so 链借图 names q.png through the link.
  ASSERT_TRUE(QFile::link(f.s.folder() + QStringLiteral("/开发工具/01000200011007.files"), f.s.folder() + QStringLiteral("/侧链")));
  f.s.add({Res{"01000200011001", "编辑器快捷键", "开发工具", "1", "技术文档/01000100011002.htm", "", 3, "编辑器"},
           Res{"01000200011002", "编辑器图标", "开发工具", "11", "技术文档/01000100011001.files/a.png", "", 3, "编辑器"},
           Res{"01000200011003", "同名图标", "开发工具", "11", "技术文档/01000100011001.files/01000200011003.png", "", 3, "编辑器"},
           Res{"01000200011004", "链接图标", "开发工具", "11", "旁链/01000200011004.png", "", 3, "编辑器"},
           Res{"01000200011005", "长编号", "开发工具", "1", "开发工具/010002000110051.htm", "", 3, "编辑器"},
           Res{"01000200011006", "带图页面", "开发工具", "1", "开发工具/01000200011006.htm", "", 3, "编辑器"},
           Res{"01000200011007", "链图页面", "开发工具", "1", "开发工具/01000200011007.htm", "", 3, "编辑器"},
           Res{"01000200011008", "借图", "开发工具", "11", "开发工具/01000200011006.files/p.png", "", 3, "编辑器"},
           Res{"01000200011009", "链借图", "开发工具", "11", "侧链/q.png", "", 3, "编辑器"}});
  struct Case {
    const char* why;
    const char* code;
    std::vector<const char*> gone, stay;  // below the personal folder
    std::vector<const char*> said;        // in the message; none: no message
  } cases[] = {
      {"another resource's page", "01000200011001", {}, {"技术文档/01000100011002.htm"},
       {"无法删除资源文件", "01000100011002.htm", "PHP 变量作用域", "记录已删除"}},
      {"a file in another's companion folder", "01000200011002", {}, {"技术文档/01000100011001.files/a.png"},
       {"a.png", "01000200011002", "记录已删除"}},
      {"its code's name in another's companion folder", "01000200011003", {},
       {"技术文档/01000100011001.files/01000200011003.png"}, {"01000200011003.png", "记录已删除"}},
      {"its code's name through a link into another's companion folder", "01000200011004", {},
       {"技术文档/01000100011001.files/01000200011004.png"}, {"01000200011004.png", "记录已删除"}},
      {"a name its code only begins", "01000200011005", {}, {"开发工具/010002000110051.htm"}, {"010002000110051.htm"}},
      {"a page whose companion folder holds another's file", "01000200011006", {"开发工具/01000200011006.htm"},
       {"开发工具/01000200011006.files/p.png"}, {"无法删除资源文件夹", "01000200011006.files", "p.png", "借图"}},
      {"the same, named through a link", "01000200011007", {"开发工具/01000200011007.htm"},
       {"开发工具/01000200011007.files/q.png"}, {"01000200011007.files", "链借图"}},
      {"a page whose companion folder nobody else names any more", "01000100011001",
       {"技术文档/01000100011001.htm", "技术文档/01000100011001.files"}, {"技术文档/01000100011002.htm"}, {}},
  };
  // Counts rows with any other code, to show that a delete removes only the target row.
  const auto others = [&](const char* code) {
    return f.s.db->scalar(QStringLiteral("select count(*) from percode where xxbh <> ?"), QString::fromLatin1(code)).toInt();
  };
  // Order matters: the last case can remove 01000100011001.files only because the earlier cases
  // already deleted the three rows that named files inside it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const DeleteTarget t = findForDelete(*f.s.db, QString::fromLatin1(c.code));
    ASSERT_TRUE(t.row);
    const int kept = others(c.code);
    const Outcome o = deleteResource(*f.s.db, f.s.g.roots, *t.row);
    EXPECT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_FALSE(f.row(QString::fromLatin1(c.code))) << "the row goes all the same";
    EXPECT_EQ(others(c.code), kept) << "and no other";
    for (const char* g : c.gone) EXPECT_FALSE(QFileInfo::exists(f.s.folder() + u'/' + QString::fromUtf8(g))) << g;
    for (const char* s : c.stay) EXPECT_TRUE(QFileInfo(f.s.folder() + u'/' + QString::fromUtf8(s)).isFile()) << s;
    // A message appears exactly when something was left behind; the last case removes everything
    // silently.
    EXPECT_EQ(o.message.isEmpty(), c.said.empty()) << o.message.toStdString();
    // A message names the kept file, and for a kept folder it also names the file inside it and
    // the title of the row that names that file.
    for (const char* s : c.said) EXPECT_TRUE(o.message.contains(QString::fromUtf8(s))) << s << " in " << o.message.toStdString();
  }
  // The page named by the first case's row keeps its content.
  EXPECT_EQ(readFile(f.s.folder() + QStringLiteral("/技术文档/01000100011002.htm")), "<html><body>page two</body></html>");
}

// A bz that names no regular file of its own (a folder holding other
// resources' files, a link to a folder, a FIFO) is refused with the damaged
// data message naming it: the row and every file stay. Twice each.
TEST(ResourceEdit, DeleteRefusesABzThatIsNoRegularFile) {
  // Sets up a folder path, a symlink to a folder and a FIFO, each named as a bz.
  EditFixture f;
  QDir().mkpath(f.s.folder() + QStringLiteral("/外部"));
  QFile::link(f.s.folder() + QStringLiteral("/技术文档"), f.s.folder() + QStringLiteral("/链接"));
  // mkfifo returns 0 on success; the FIFO is a special file, not a regular one, so the delete must
  // refuse it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(f.s.folder() + QStringLiteral("/技术文档/管道.htm")).constData(), 0600), 0);
  f.s.add({Res{"01000100021004", "文件夹", "技术文档", "1", "技术文档", "", 3, "PHP函数"},
           Res{"01000100021005", "链接", "技术文档", "1", "链接", "", 3, "PHP函数"},
           Res{"01000100021006", "管道", "技术文档", "1", "技术文档/管道.htm", "", 3, "PHP函数"}});
  const QString before = f.rows();
  const struct {
    const char* why;
    const char* code;
    const char* named;
  } cases[] = {
      {"a folder with the files of other resources", "01000100021004", "技术文档"},
      {"a link to a folder", "01000100021005", "链接"},
      {"a FIFO", "01000100021006", "管道.htm"},
  };
  for (const auto& c : cases) {
    // The refusal leaves the row, so a second attempt finds the same row and must be refused again
    // with the same message.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.why) + " #" + std::to_string(round));
      const DeleteTarget t = findForDelete(*f.s.db, QString::fromLatin1(c.code));
      ASSERT_TRUE(t.row);
      const Outcome o = deleteResource(*f.s.db, f.s.g.roots, *t.row);
      EXPECT_FALSE(o.ok);
      // The damaged-data message text comes from the store module and is checked by inclusion,
      // next to the named path.
      EXPECT_TRUE(o.message.contains(store::damagedMessage)) << o.message.toStdString();
      EXPECT_TRUE(o.message.contains(QString::fromUtf8(c.named))) << o.message.toStdString();
      EXPECT_EQ(f.rows(), before);
    }
  }
}

// A failure between any two steps leaves the rows and the files as they were,
// and names a file.
TEST(ResourceEdit, AFailureAtAnyStepPutsEverythingBack) {
  // Runs each edit with one step failing and checks that rows and files match the state before the
  // call.
  EditFixture f;
  const platform::DocumentConverter converter(personaltest::fakeConverter(f.in, kPageWithPicture));
  // Gives row 01000100011001 a companion folder, so moving or deleting it has a folder step.
  f.s.file(QStringLiteral("技术文档/01000100011001.files/a.png"), "A");
  const QString doc = f.file("报告.doc", "{\\rtf1 x}");
  struct Case {
    const char* why;
    const char* step;  // fails; "trigger": the table refuses the write
    std::function<Outcome(const StepCheck&)> edit;
  };
  // A document in mode 01, converted by the fake converter, so the add has page, folder, copy and
  // row steps.
  auto add = [&](const StepCheck& check) {
    return addResource(*f.s.db, f.s.g.roots, f.request("新文档", "01", doc), converter, check);
  };
  const QString pic = f.file("截图.jpg", "JPEG");
  // A picture in mode 11, copied unchanged.
  auto copy = [&](const StepCheck& check) {
    return addResource(*f.s.db, f.s.g.roots, f.request("新截图", "11", pic), converter, check);
  };
  // Moves 01000100011001 to another big category, moving its page and companion folder.
  auto move = [&](const StepCheck& check) {
    EditRequest r = f.request("x");
    r.pickedcode = QStringLiteral("0100020001");
    return modifyResource(*f.s.db, f.s.g.roots, QStringLiteral("01000100011001"), r, check);
  };
  // Each earlier case failed and put everything back, so the row is still there to dereference.
  auto remove = [&](const StepCheck& check) {
    const DeleteTarget t = findForDelete(*f.s.db, QStringLiteral("01000100011001"));
    return deleteResource(*f.s.db, f.s.g.roots, *t.row, check);
  };
  const Case cases[] = {
      {"add: placing the page", "file", add},       {"add: placing its folder", "folder", add},
      {"add: the row", "row", add},                 {"add: the table refuses", "trigger", add},
      {"add: copying the document in", "copy", add}, {"add: copying a picture", "copy", copy},
      {"move: the folder", "folder", move},         {"move: the page", "file", move},
      {"move: the row", "row", move},               {"move: the table refuses", "trigger", move},
      {"delete: setting aside", "set aside", remove}, {"delete: the row", "row", remove},
      {"delete: the table refuses", "trigger", remove},
  };
  for (const Case& c : cases) {
    const QString step = QString::fromLatin1(c.step);
    // For the "trigger" cases, triggers make every insert, update and delete on percode abort with
    // 只读, so the table write itself fails.
    if (step == QLatin1String("trigger"))
      for (const char* op : {"insert", "update", "delete"})
        f.s.db->exec(QStringLiteral("create trigger refuse_%1 before %1 on percode begin select raise(abort, '只读'); end")
                         .arg(QString::fromLatin1(op)));
    const QString before = f.rows();
    const auto files = f.files();
    // The check returns 磁盘已满 for the named step and an empty string for every other step, letting
    // those steps run.
    const Outcome o = c.edit([&](const QString& s) { return s == step ? QStringLiteral("磁盘已满") : QString(); });
    EXPECT_FALSE(o.ok) << c.why;
    // Each failure message is expected to contain 无法 (not possible), whichever step failed.
    EXPECT_TRUE(o.message.contains(QStringLiteral("无法"))) << c.why << ": " << o.message.toStdString();
    EXPECT_EQ(f.rows(), before) << c.why;
    EXPECT_EQ(f.files(), files) << c.why;
    // Triggers are dropped after every case; "if exists" lets this run after cases that created
    // none.
    for (const char* op : {"insert", "update", "delete"})
      f.s.db->exec(QStringLiteral("drop trigger if exists refuse_%1").arg(QString::fromLatin1(op)));
  }
  // And each edit then completes.
  EXPECT_TRUE(add({}).ok);
  EXPECT_TRUE(copy({}).ok);
  EXPECT_TRUE(move({}).ok);
  // After the move, 01000100011001 has no row, so there is nothing left to delete.
  EXPECT_FALSE(findForDelete(*f.s.db, QStringLiteral("01000100011001")).row) << "moved away";
}

// The demo's files to add are there and can be added (the document needs
// the office suite and is left to the window).
TEST(ResourceEdit, TheDemoSamplesAreReadyToAdd) {
  personaltest::Store s;
  // Writes the demo data, including the 导入示例 folder of sample files, into the store's root.
  databuilder::writePersonalDemo(s.root.builder());
  const QString samples = s.root.path(QStringLiteral("导入示例"));
  // The .doc sample needs a real converter, so it is only checked to exist with content.
  EXPECT_TRUE(QFileInfo(samples + QStringLiteral("/会话与登录.doc")).size() > 0);
  struct Case {
    const char* file;
    const char* filemode;
    const char* jblb;
  } cases[] = {{"学习计划.txt", "01", "1"}, {"界面草图.jpg", "11", "11"}, {"循环演示.avi", "11", "2"}};
  for (const Case& c : cases) {
    EditRequest r;
    r.title = QString::fromUtf8(c.file);
    r.category = QStringLiteral("PHP基础");
    r.pickedcode = QStringLiteral("0100010001");
    r.big = QStringLiteral("技术文档");
    r.filemode = QString::fromLatin1(c.filemode);
    r.importpath = samples + u'/' + QString::fromUtf8(c.file);
    // None of these samples is converted, so a converter path that does not exist is enough.
    const Outcome o = addResource(*s.db, s.g.roots, r, platform::DocumentConverter(QStringLiteral("/nonexistent/soffice")));
    ASSERT_TRUE(o.ok) << c.file << ": " << o.message.toStdString();
    EXPECT_EQ(resourceByCode(*s.db, o.code)->jblb, QString::fromLatin1(c.jblb)) << c.file;
  }
  // The text file, added first, is expected at code 01000100011003, and its page must contain text
  // from the sample.
  EXPECT_TRUE(QString::fromUtf8(readFile(s.folder() + QStringLiteral("/技术文档/01000100011003.htm"))).contains(QStringLiteral("第二周")));
}
