#pragma once
// The demo content of the personal resource manager, all of our own making:
// categories on three levels and more (big categories with none, one and
// several sub-categories), titles that share a beginning, and one resource
// of each kind with its file: a page, a Word document (converted from a page
// of ours when the office suite's converter is installed, else an RTF
// document under the .doc name, which the converter reads alike), a
// picture, a sound, a video, a PDF; and the browser's start picture. Beside
// the store, in <root>/导入示例, files ready to add: a Word document with a
// picture, a text file, a picture and a video.
#include <QString>
#include <QStringList>

namespace databuilder {

class DataRootBuilder;

// Fills <root>/个人资源管理 and per.mdb when per.mdb holds no category yet
// (a user's own store is kept), then brings per.mdb's search index up to
// date. Returns report lines. Throws store::Error naming a file that could
// not be written.
QStringList writePersonalDemo(DataRootBuilder& b);

}  // namespace databuilder
