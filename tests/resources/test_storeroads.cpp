// The roads that hand on a file the data names: an import, the picture
// download, the export, a record page's parts and the page road. Each
// refuses a file that is one of the program's stores, however the data root
// reaches it (a symbolic link, a renamed settings folder, a hard link under
// an innocent name), says so naming the file, and the store's words reach
// no other file.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "databuilder/pagestore.h"
#include "display/assembly.h"
#include "personal/resourceedit.h"
#include "personal/store.h"
#include "platform/converter.h"
#include "platform/pagehome.h"
#include "resources/logic.h"
#include "skinrender/skinrender.h"
#include "store/locator.h"
#include "windowfixture.h"
#include "support/wait.h"

namespace {

// The password line written into the user file. secretCopies searches every file for these words,
// so any copy a road makes is found wherever it lands.
const QByteArray kSecret = "start-up-password-4711";
const QString kBranch = "10263101", kVideo = "1026710101";
const store::locator::MediaFile kVideoFile{"2671000000", "000000000002", "ogv"};

// A course branch whose page links a video, as the export walks it.
void course(databuilder::DataRootBuilder& b) {
  // storePage writes the branch's page lines and returns the columns its record needs. link2 then
  // ties the branch to the video record, so the export walks on to the video.
  const auto* t = store::locator::forTable("cjxt");
  QMap<QString, QString> cols = b.pages().storePage(*t, kBranch, {"<html>", "<head>", "</head>", "<body>", "<p>第一页</p>", "<p>完</p>", "</body>", "</html>"});
  cols.insert("link2", kVideo);
  b.addRecord("cjxt", kBranch, "第一页", cols);
  // The video record stores the encoded eee and ggg columns. Real bytes are written at the media
  // path, so the file exists before the export case swaps it for a link.
  const auto c = store::locator::encodeMedia(kVideoFile);
  b.addRecord("spzx", kVideo, "视频", {{"eee", c->eee}, {"ggg", c->ggg}});
  testsupport::writeFile(b.dataPath(kVideoFile.rel()), "video bytes");
}

struct Roads : restest::Window {
  // Each Roads builds the course into a fresh data root and then writes the user file. Every case
  // therefore starts from the same store.
  Roads() : Window(course) {
    st().label5 = "实战";
    testsupport::writeFile(userFile(), "jl51\r\n" + kSecret + "\r\n");
  }
  // The user file: the start-up password's line.
  QString userFile() { return data("5211098735/982612741317.htm"); }
  // The settings folder renamed, its old name a link to it.
  QString renameSettingsFolder(const QString& to) {
    // After the rename, a link at the old name still leads into the folder. Paths through the old
    // name keep reaching the user file, while the folder's real name is no longer the store's. The
    // user file's new path is returned.
    EXPECT_TRUE(QDir().rename(data("5211098735"), to));
    symlink(to, data("5211098735"));
    return to + "/982612741317.htm";
  }
  // Anything already at the link's place is removed first, because QFile::link fails when that
  // path exists. The target is stored as given, so a relative target resolves from the link's own
  // folder.
  static void symlink(const QString& target, const QString& at) {
    QDir().mkpath(QFileInfo(at).path());
    QFile::remove(at);
    EXPECT_TRUE(QFile::link(target, at)) << at.toStdString();
  }
  // POSIX link gives the same inode a second name, so nothing about the new name shows that it is
  // the user file. The call returns 0 on success; on failure the EXPECT names the path.
  static void hardlink(const QString& target, const QString& at) {
    QDir().mkpath(QFileInfo(at).path());
    QFile::remove(at);
    EXPECT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0) << at.toStdString();
  }
  // Every file of the test's folders (the program folder, the system and
  // cache folders) other than the user file itself that holds its words.
  QStringList secretCopies() {
    // The user file's device and inode. A file with the same pair is the user file itself under
    // another name, so it is skipped rather than counted as a copy.
    struct stat own {};
    ::stat(QFile::encodeName(userFile()).constData(), &own);
    QStringList found;
    // The walk starts at the parent of the data root, so folders beside it are searched too.
    // Hidden and system entries are included.
    QDirIterator it(QFileInfo(root.root()).path(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      struct stat st {};
      // Symlinks are skipped, because reading through one would reach the user file itself. An
      // entry that cannot be stat'ed is skipped as well.
      if (it.fileInfo().isSymLink() || ::stat(QFile::encodeName(path).constData(), &st) != 0) continue;
      if (st.st_dev == own.st_dev && st.st_ino == own.st_ino) continue;
      if (testsupport::readFile(path).contains(kSecret)) found << path;
    }
    return found;
  }
};

// What a road did with the file.
struct Outcome {
  bool handedOn = false;  // read into a page, stored, written or served
  QString message;        // what the user was told
  QString file;           // the file the data named
};

}  // namespace

// Each case runs one road on a store that the data reaches indirectly. The loop then checks that
// nothing was handed on and no copy exists anywhere. Where the road speaks, it also checks that
// the message names the file and gives the reason.
TEST(StoreRoads, NoRoadHandsOnAStoreWhateverItsNameAndEachSaysWhichFile) {
  struct Case {
    const char* name;
    const char* fault;  // what the case catches
    bool says;          // the road tells the user (the page road only refuses)
    std::function<Outcome(Roads&)> road;
  };
  const std::vector<Case> cases = {
      {"导入资源: a text file of the data linked to the user file",
       "the import read the user file's text and stored it as a personal page", true,
       [](Roads& w) {
         const QString file = w.root.path("导入示例/学习计划.txt");
         // The relative target resolves from the 导入示例 folder to the user file under cadrum. The
         // import path thus names a text file, while the link leads into the store.
         Roads::symlink("../cadrum/5211098735/982612741317.htm", file);
         const std::unique_ptr<store::Database> db = personal::openStore(w.g);
         // These rows give the category tree the request picks from; pickedcode matches the third
         // row's numall.
         db->exec("insert into pertype (numall, type, perorder, numtype) values ('01', '技术资料', '', '01'),"
                  " ('010001', '技术文档', '1', '0001'), ('0100010001', 'PHP基础', '', '')");
         personal::EditRequest r;
         r.title = "学习计划";
         r.category = "PHP基础";
         r.pickedcode = "0100010001";
         r.big = "技术文档";
         r.filemode = "01";
         r.importpath = file;
         const personal::Outcome o = personal::addResource(*db, w.g.roots, r, platform::DocumentConverter());
         // A percode row with the title counts as handed on even when addResource reports failure.
         const bool row = db->scalar("select count(*) from percode where name = ?", r.title).toInt() > 0;
         return Outcome{o.ok || row, o.message, file};
       }},
      {"修改: a stored page that is a hard link to the user file, moved to another category",
       "the move wrote the user file's words into a new personal page", true,
       [](Roads& w) {
         const QString file = w.root.path("个人资源管理/技术文档/01000100011001.htm");
         // The hard link sits where the percode row's bz column places the page, so the move reads
         // the user file as that page. The .files folder gives the page a part to carry along.
         Roads::hardlink(w.userFile(), file);
         testsupport::writeFile(w.root.path("个人资源管理/技术文档/01000100011001.files/a.jpg"), "picture");
         const std::unique_ptr<store::Database> db = personal::openStore(w.g);
         db->exec("insert into pertype (numall, type, perorder, numtype) values ('01', '技术资料', '', '01'),"
                  " ('010001', '技术文档', '1', '0001'), ('0100010001', 'PHP基础', '', ''), ('0100010002', 'PHP函数', '', '')");
         db->exec("insert into percode (xxbh, name, jbmc, jblb, bz, mark, number, pertype) values ('01000100011001',"
                  " '变量', '技术文档', '1', '技术文档/01000100011001.htm', '', 3, 'PHP基础')");
         personal::EditRequest r;
         r.title = "变量";
         // The category and pickedcode point at the fourth pertype row, so modifyResource has to
         // move the page into another category.
         r.category = "PHP函数";
         r.pickedcode = "0100010002";
         r.big = "技术文档";
         r.attention = 3;
         const personal::Outcome o = personal::modifyResource(*db, w.g.roots, "01000100011001", r);
         return Outcome{o.ok, o.message, file};
       }},
      {"图片下载: a picture file linked to the user file",
       "the download wrote the user file into the picture folder", true,
       [](Roads& w) {
         const QString picture = w.data("7215503310/308642345856.jpg");
         Roads::symlink(w.userFile(), picture);
         QDir().mkpath(w.root.path("pics"));
         // The picture folder is passed twice, and the callback answers true for any path.
         const resources::Download d = resources::copyPicture(picture, w.root.path("pics"), w.root.path("pics"),
                                                              [](const QString&) { return true; });
         return Outcome{d.copied, d.message, picture};
       }},
      {"图片下载: a hard link to the user file under a picture's name",
       "a hard link passed for a picture: no link to see, the same file", true,
       [](Roads& w) {
         const QString picture = w.data("7215503310/308642345856.jpg");
         Roads::hardlink(w.userFile(), picture);
         QDir().mkpath(w.root.path("pics"));
         const resources::Download d = resources::copyPicture(picture, w.root.path("pics"), w.root.path("pics"),
                                                              [](const QString&) { return true; });
         return Outcome{d.copied, d.message, picture};
       }},
      {"导出课程: the linked video is a link to the user file",
       "the export put the user file into cccc without a word", true,
       [](Roads& w) {
         const QString video = w.data(kVideoFile.rel());
         Roads::symlink(w.userFile(), video);
         testsupport::MessageRecorder m;
         // The node key names the course branch, with an "m" in front, as the node the export
         // starts from.
         w.st().nodekey = "m" + kBranch;
         w.panel->exporter().Command17_Click();
         // The export runs until exporting() turns false; require fails the test if that never
         // happens.
         testsupport::require(testsupport::waitFor([&] { return !w.panel->exporter().exporting(); }), "the export's end");
         QStringList said;
         for (const auto& msg : m.messages) said << msg.text;
         // Handed on means the video's .hta exists under cccc. All recorded messages are joined,
         // so the file name may appear in any of them.
         return Outcome{QFile::exists(w.root.path("cccc/8765653231/" + kVideo + ".hta")), said.join('\n'), video};
       }},
      {"a record page: a part that is the user file of a renamed settings folder",
       "the page was made of the user file (the settings folder judged by its name)", true,
       [](Roads& w) {
         w.renameSettingsFolder(w.data("x5211098735"));
         const store::locator::PageNames names = w.root.builder().pages().namesOf(kBranch);
         // contentPath turns the second part's name into a path under the data folder. That part
         // is then replaced by a link into the renamed settings folder.
         const QString part = *store::locator::contentPath(w.data(""), names.parts[1]);
         Roads::symlink("../x5211098735/982612741317.htm", part);
         display::PageAssembler a(w.root.path("cadrum"));
         // written() tells whether gotofilefind produced a page from the parts.
         const display::MergeResult m = a.gotofilefind(names);
         return Outcome{m.written(), m.message, part};
       }},
      {"the page road: the renamed settings folder inside the page's own folder",
       "a page was served the user file: its place and name are no store's", false,
       [](Roads& w) {
         const QString page = w.data("7215503310/page.htm");
         testsupport::writeFile(page, "<html></html>");
         // The renamed settings folder is placed inside the page's own folder, so the user file
         // lies where the page's place alone would allow it.
         const QString file = w.renameSettingsFolder(w.data("7215503310/x5211098735"));
         // mayServe answers only yes or no, so the message stays empty and says is false for this
         // case.
         return Outcome{platform::PageHome::ofLocalPage(page).mayServe(file), {}, file};
       }},
      {"the page road: a hard link to the user file under an innocent name",
       "a page was served the user file as a text file of its folder", false,
       [](Roads& w) {
         const QString page = w.data("7215503310/page.htm");
         testsupport::writeFile(page, "<html></html>");
         // An ordinary name in the page's folder; only its inode ties it to the user file.
         const QString file = w.data("7215503310/notes.txt");
         Roads::hardlink(w.userFile(), file);
         return Outcome{platform::PageHome::ofLocalPage(page).mayServe(file), {}, file};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Roads per case, since each case links, renames or inserts rows that would spoil the
    // next one.
    Roads w;
    const Outcome o = c.road(w);
    EXPECT_FALSE(o.handedOn) << c.fault;
    // secretCopies is called a second time only to list the copies found in the failure text.
    EXPECT_TRUE(w.secretCopies().isEmpty()) << c.fault << ": " << w.secretCopies().join(' ').toStdString();
    if (c.says) {
      // The path is compared in native-separator form, the form the user sees in the message.
      EXPECT_TRUE(o.message.contains(QDir::toNativeSeparators(o.file))) << "the message names no file: " << o.message.toStdString();
      EXPECT_TRUE(o.message.contains("是本程序自己的数据文件")) << "the message says no why: " << o.message.toStdString();
    }
  }
}

namespace {

const QString kGroup = "220131110008";

void pictureGroup(databuilder::DataRootBuilder& b) {
  b.addRecord("jmzx", "22013111", "后台");
  b.addRecord("jmzx", kGroup, "三张");
  // Each picture's code is the group code plus a four-digit index: i = 1 gives kGroup + "0001",
  // with picture number 101.
  for (int i = 1; i <= 3; ++i) restest::addPicture(b, kGroup + QStringLiteral("%1").arg(i, 4, 10, QChar('0')), 100 + i);
}

// The picture library with one group of three pictures, the user file
// beside them in its settings folder.
struct Library : restest::Window {
  Library() : Window(pictureGroup) {
    QString error;
    EXPECT_TRUE(skinrender::writeProgramFolder(root.root(), &error)) << error.toStdString();
    st().skinfold = "/cadrum/5765653177/";
    st().label5 = "界面资源库";
    st().tableref2 = store::contentTableRef(g, "jmzx");
    std::vector<navigation::TreeNode> nodes = {{"a22013111", "后台", 1, -1}, {"a" + kGroup, kGroup, 1, 0}};
    // The tree nodes carry the same codes as the records, prefixed with "a", so a click on the
    // group's node reaches its three pictures.
    for (int i = 1; i <= 3; ++i) nodes.push_back({"a" + kGroup + QStringLiteral("%1").arg(i, 4, 10, QChar('0')), "图", 1, 1});
    shell->service<navigation::Sections>()->treeFromNodes(nodes, true, -1);
    testsupport::writeFile(userFile(), "jl51\r\n" + kSecret + "\r\n");
    showWindow();
  }
  QString userFile() { return data("5211098735/982612741317.htm"); }
  // The file addPicture writes for picture n: 100 + n zero-padded to 12 digits. For example, n = 1
  // gives 000000000101.jpg.
  QString picture(int n) { return data(QStringLiteral("7215503311/%1.jpg").arg(100 + n, 12, 10, QChar('0'))); }
  // Picture i of the group shown alone, as the user opens it.
  void showPicture(int i) {
    clickNode("a" + kGroup);
    // The thumbnails must finish loading before the double-click, so thumbnail i holds its
    // picture.
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel->library().thumbnailsPending(); }));
    doubleClick("Image7", i);
  }
};

}  // namespace

// 图片下载 on a picture that is the user file, through a link and then a hard
// link under the picture's own name: each click says which file it refused
// and writes nothing into the picture folder; a real picture after them
// downloads as before.
TEST(StoreRoads, ThePictureDownloadRefusesAStoreByClicks) {
  Library w;
  const QString folder = w.root.path("pics");
  QDir().mkpath(folder);
  w.st().picdownfold = folder;
  // Picture 1 becomes a symlink and picture 2 a hard link, both to the user file; picture 3 stays
  // a real image.
  Roads::symlink(w.userFile(), w.picture(1));
  Roads::hardlink(w.userFile(), w.picture(2));
  struct Round {
    const char* name;
    int index;  // of the thumbnail
    int picture;
  } rounds[] = {{"a link to the user file", 0, 1}, {"a hard link to it under a picture's name", 1, 2}};
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.name);
    w.showPicture(r.index);
    testsupport::MessageRecorder m;
    w.click("Picture16", 5);
    // Exactly one message is expected: the refusal as a warning, with no success note beside it.
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].kind, platform::MessageKind::Warning);
    EXPECT_TRUE(m.messages[0].text.contains(QDir::toNativeSeparators(w.picture(r.picture)))) << m.messages[0].text.toStdString();
    EXPECT_TRUE(m.messages[0].text.contains("是本程序自己的数据文件")) << m.messages[0].text.toStdString();
    EXPECT_FALSE(m.messages[0].text.contains("图片已下载"));
    // Hidden files count too, so a partly written file would also fail this round.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing written into the picture folder";
  }
  w.showPicture(2);
  testsupport::MessageRecorder m;
  w.click("Picture16", 5);
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_TRUE(m.messages[0].text.startsWith("图片已下载到")) << m.messages[0].text.toStdString();
  // The download must be a real image: not empty, and not carrying the user file's words.
  EXPECT_FALSE(testsupport::readFile(folder + "/图片0001.jpg").contains(kSecret));
  EXPECT_FALSE(testsupport::readFile(folder + "/图片0001.jpg").isEmpty());
}
