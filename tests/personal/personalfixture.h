#pragma once
// A data root with a personal store of a few categories and resources, and
// the program-wide services the personal windows run on.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "personal/store.h"
#include "platform/converter.h"
#include "shell/services.h"
#include "support/fixture.h"
#include "support/wait.h"

namespace personaltest {

// How long a test waits for a document to be read or converted: the wait
// ends when the window says the conversion ended, which it does at the
// latest at the converter's own timeout; the margin is for a loaded machine.
inline int conversionWaitMs() { return platform::DocumentConverter::kDefaultTimeoutMs + 2 * testsupport::waitBudgetMs(); }

// A converter of our own making: a shell script that does what body says
// with $OUT (the output folder), $IN (the input), $BASE (its base name) and
// $ARGS (all its arguments). It runs confined as the real one: it reads its
// own folder (dir) and writes only its output.
inline QString fakeConverter(const QTemporaryDir& dir, const QString& body) {
  static int made = 0;
  const QString path = dir.filePath(QStringLiteral("fake-soffice-%1").arg(++made));
  testsupport::writeFile(path, (QStringLiteral("#!/bin/sh\nARGS=\"$*\"\nOUT=\nwhile [ $# -gt 1 ]; do\n"
                                               "  if [ \"$1\" = --outdir ]; then OUT=$2; fi; shift\ndone\nIN=$1\n"
                                               "BASE=$(basename \"$IN\"); BASE=${BASE%.*}\n") +
                                body + u'\n')
                                   .toUtf8());
  QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
  return path;
}

// Types text into w as the keyboard does, a key press for each character
// (Chinese ones too, which QTest::keyClicks cannot send).
inline void typeText(QWidget* w, const QString& text) {
  for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

struct Cat {
  const char* numall;
  const char* type;  // nullptr: NULL
  const char* perorder = "";
  const char* numtype = "";
};
struct Res {
  const char* xxbh;
  const char* name;
  const char* jbmc;  // nullptr: NULL
  const char* jblb = "1";
  const char* bz = "";
  const char* mark = "";
  int number = 3;
  const char* pertype = "";
};

struct Store {
  testsupport::DataRoot root;
  store::Globals g = root.globals(false);
  std::unique_ptr<store::Database> db = personal::openStore(g);

  QString folder() const { return root.path(QStringLiteral("个人资源管理")); }
  void add(std::initializer_list<Cat> cats) {
    for (const Cat& c : cats)
      db->run(QStringLiteral("insert into pertype (numall, type, perorder, numtype) values (?, ?, ?, ?)"),
              QString::fromUtf8(c.numall), c.type ? QString::fromUtf8(c.type) : QString(), QString::fromUtf8(c.perorder),
              QString::fromUtf8(c.numtype));
    db->exec(QStringLiteral("update pertype set type = null where type = ''"));
  }
  void add(std::initializer_list<Res> rs) {
    for (const Res& r : rs) {
      db->run(QStringLiteral("insert into percode (xxbh, name, jbmc, jblb, bz, mark, number, pertype) values (?, ?, ?, ?, ?, ?, ?, ?)"),
              QString::fromUtf8(r.xxbh), QString::fromUtf8(r.name), r.jbmc ? QString::fromUtf8(r.jbmc) : QStringLiteral("\x01"),
              QString::fromUtf8(r.jblb), QString::fromUtf8(r.bz), QString::fromUtf8(r.mark), r.number, QString::fromUtf8(r.pertype));
    }
    db->exec(QStringLiteral("update percode set jbmc = null where jbmc = char(1)"));
  }
  // A stored file under the personal folder.
  void file(const QString& rel, const QByteArray& bytes = "x") {
    testsupport::writeFile(folder() + u'/' + rel, bytes);
  }
};

// The demo-like store the window tests use: two level-1 categories, big
// categories with 0, 1 and several sub-categories, resources of each kind.
inline void fillSample(Store& s) {
  s.add({Cat{"01", "技术资料", "", "01"}, Cat{"010001", "技术文档", "1", "0001"}, Cat{"0100010001", "PHP基础"},
         Cat{"0100010002", "PHP函数"}, Cat{"010002", "开发工具", "2", "0002"}, Cat{"0100020001", "编辑器"},
         Cat{"02", "多媒体", "", "02"}, Cat{"020001", "读书笔记", "3", "0001"}, Cat{"020002", "音频视频", "4", "0002"},
         Cat{"0200020001", "声音"}, Cat{"0200020002", "视频"}});
  s.add({Res{"01000100011001", "PHP 变量入门", "技术文档", "1", "技术文档/01000100011001.htm", "变量以美元符号开头", 1, "PHP基础"},
         Res{"01000100011002", "PHP 变量作用域", "技术文档", "1", "技术文档/01000100011002.htm", "global 关键字", 2, "PHP基础"},
         Res{"01000100021001", "PHP 字符串函数", "技术文档", "11", "技术文档/01000100021001.jpg", "strlen", 3, "PHP函数"},
         Res{"02000200011001", "提示音", "音频视频", "3", "音频视频/02000200011001.wav", "声音", 5, "声音"},
         Res{"02000200021001", "速查表", "音频视频", "5", "音频视频/02000200021001.pdf", "速查", 4, "视频"}});
  s.file(QStringLiteral("技术文档/01000100011001.htm"), "<html><body>page one</body></html>");
  s.file(QStringLiteral("技术文档/01000100011002.htm"), "<html><body>page two</body></html>");
  s.file(QStringLiteral("技术文档/01000100021001.jpg"), "not really a picture");
  s.file(QStringLiteral("音频视频/02000200011001.wav"), "RIFF");
  s.file(QStringLiteral("音频视频/02000200021001.pdf"), "%PDF-1.4");
}

}  // namespace personaltest
