// The export tool: a course branch written into the export tree cccc, page
// by page with the pictures beside each page, with the linked source
// folders and videos; the records without a page, cleared links, a rerun,
// and a refused empty selection.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "databuilder/pagestore.h"
#include "resources/linkeditor.h"
#include "store/locator.h"
#include "support/fixture.h"
#include "support/wait.h"
#include "windowfixture.h"

using namespace restest;

namespace {

const QString kFirst = "10263101", kNoPage = "102631010001", kSecond = "102631010002", kOtherBranch = "10263102";
const QString kSource = "102681200001", kVideo = "1026710101";

void addPage(databuilder::DataRootBuilder& b, const QString& code, const QString& text, QMap<QString, QString> extra) {
  const auto* t = store::locator::forTable("cjxt");
  const QMap<QString, QString> cols = b.pages().storePage(*t, code, {"<html><body>", "<p>" + text + "</p>",
                                                                   "<img src=\"" + b.pages().reservePageName(*t, code) + ".files/a.jpg\">",
                                                                   "</body></html>"});
  for (auto it = cols.begin(); it != cols.end(); ++it) extra.insert(it.key(), it.value());
  b.addRecord("cjxt", code, text, extra);
  const store::locator::FileName page = b.pages().namesOf(code).page;
  testsupport::writeFile(b.dataPath(page.folder + "/" + page.name + ".files/a.jpg"), "picture of " + text.toUtf8());
}

void branch(databuilder::DataRootBuilder& b) {
  addPage(b, kFirst, "第一页", {{"link1", kSource}, {"link2", kVideo}});
  b.addRecord("cjxt", kNoPage, "无页面");
  addPage(b, kSecond, "第二页", {{"link1", "no"}, {"link2", "no"}});
  addPage(b, kOtherBranch, "别的", {});
  b.addRecord("ymzx", kSource, "源码", {{"mark", "8765653355/src1"}});
  testsupport::writeFile(b.dataPath("8765653355/src1/a.php"), "<?php");
  const store::locator::MediaFile video{"2671000000", "000000000002", "mkv"};
  const auto c = store::locator::encodeMedia(video);
  b.addRecord("spzx", kVideo, "视频", {{"eee", c->eee}, {"ggg", c->ggg}});
  testsupport::writeFile(b.dataPath(video.rel()), "video bytes");
}

// A page as the user reads it (the pages are GB18030).
QString pageText(const QString& path) {
  auto decode = QStringDecoder("GB18030");
  return decode(testsupport::readFile(path));
}

bool exportFailed(const testsupport::MessageRecorder& m) {
  for (const auto& msg : m.messages)
    if (msg.text.contains("导出失败")) return true;
  return false;
}

struct ExportWindow : Window {
  ExportWindow() : Window(branch) { st().label5 = "实战"; }
  QString cccc(const QString& rel) { return root.path("cccc/" + rel); }
  void exportBranch(const QString& nodekey) {
    st().nodekey = nodekey;
    panel->exporter().Command17_Click();
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel->exporter().exporting(); }));
  }
};

}  // namespace

TEST(Export, WritesTheBranchPagesPicturesSourcesAndVideos) {
  testsupport::MessageRecorder m;
  ExportWindow w;
  w.exportBranch("m" + kFirst);
  // (The record without a page has the opener say so; the export is silent.)
  EXPECT_FALSE(exportFailed(m));
  const QString first = pageText(w.cccc("7078991652/" + kFirst + ".htm"));
  EXPECT_TRUE(first.contains("第一页"));
  // The pictures beside the page, under the page's own name.
  EXPECT_TRUE(first.contains(kFirst + ".files/a.jpg")) << first.toStdString();
  EXPECT_EQ(testsupport::readFile(w.cccc("7078991652/" + kFirst + ".files/a.jpg")), "picture of 第一页");
  // A record without a page after one with: nothing (not the page before).
  EXPECT_FALSE(QFile::exists(w.cccc("7078991652/" + kNoPage + ".htm")));
  EXPECT_TRUE(pageText(w.cccc("7078991652/" + kSecond + ".htm")).contains("第二页"));
  // Only the branch.
  EXPECT_FALSE(QFile::exists(w.cccc("7078991652/" + kOtherBranch + ".htm")));
  // The linked source folder and video; "no" links nothing.
  EXPECT_EQ(testsupport::readFile(w.cccc("8765653355/" + kSource + "/8765653355/src1/a.php")), "<?php");
  EXPECT_EQ(testsupport::readFile(w.cccc("8765653231/" + kVideo + ".hta")), "video bytes");
  EXPECT_EQ(QDir(w.cccc("8765653355")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{kSource});
  EXPECT_EQ(w.st().lastresfile, "000000000002.mkv");

  // A rerun replaces what is there.
  testsupport::writeFile(w.cccc("7078991652/" + kFirst + ".htm"), "old");
  testsupport::writeFile(w.cccc("8765653231/" + kVideo + ".hta"), "old");
  w.exportBranch("m" + kFirst);
  EXPECT_TRUE(pageText(w.cccc("7078991652/" + kFirst + ".htm")).contains("第一页"));
  EXPECT_EQ(testsupport::readFile(w.cccc("8765653231/" + kVideo + ".hta")), "video bytes");
  EXPECT_FALSE(exportFailed(m));
}

TEST(Export, RefusalsAndFailures) {
  testsupport::MessageRecorder m;
  ExportWindow w;
  // No record selected: refused, nothing written.
  w.exportBranch("");
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_EQ(m.messages[0].text, resources::kNoRecordChosen);
  EXPECT_FALSE(QFile::exists(w.root.path("cccc")));
  // "从零开始" reads table study: nothing of cjxt, no message.
  m.messages.clear();
  w.st().label5 = "从零开始";
  w.exportBranch("m" + kFirst);
  EXPECT_TRUE(m.messages.empty());
  EXPECT_FALSE(QFile::exists(w.cccc("7078991652/" + kFirst + ".htm")));
  // A missing video does not stop the walk; the end message names the record.
  w.st().label5 = "实战";
  QFile::remove(w.data("2671000000/000000000002.mkv"));
  m.messages.clear();
  w.exportBranch("m" + kFirst);
  ASSERT_TRUE(exportFailed(m));
  EXPECT_TRUE(m.messages.back().text.contains(kFirst));
  EXPECT_FALSE(m.messages.back().text.contains(kSecond));
  EXPECT_TRUE(QFile::exists(w.cccc("7078991652/" + kSecond + ".htm")));
}
