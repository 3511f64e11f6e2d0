/*
 * Fills the personal resource store of a data root with a demo: a category tree, resources that
 * each have a generated file, and a folder of sample files for the import dialog.
 * writePersonalDemo starts the import samples on a second thread. It then writes the resource
 * files and, after them, the category and resource rows in one transaction, but only when the
 * category table is empty, so a later run adds no rows. The files are made locally: HTML pages,
 * Word documents from the converter or RTF in their place, painted pictures, a synthesized WAV
 * chime, a PDF and encoded videos. A failure to write a file throws store::Error naming it.
 */
#include "databuilder/personaldemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <future>

#include "databuilder/databuilder.h"
#include "mediamaker/paint.h"
#include "mediamaker/video.h"
#include "personal/store.h"
#include "platform/converter.h"
#include "store/textfile.h"
#include "store/textindex.h"

namespace databuilder {

namespace {

// One row of the pertype table: the full code, the display name and the order; the level and short
// code are derived from the code when inserted.
struct Cat {
  const char* numall;
  const char* type;
  const char* perorder;
};

// Level 1: three; big categories with 0, 1 and several sub-categories.
constexpr Cat kCategories[] = {
    {"01", "技术资料", ""},
    {"010001", "技术文档", "1"},
    {"0100010001", "PHP基础", ""},
    {"0100010002", "PHP函数", ""},
    {"0100010003", "数据库", ""},
    {"01000100030001", "MySQL", ""},
    {"010002", "开发工具", "2"},
    {"0100020001", "编辑器", ""},
    {"02", "学习笔记", ""},
    {"020001", "读书笔记", "3"},
    {"03", "多媒体", ""},
    {"030001", "图片", "4"},
    {"0300010001", "界面截图", ""},
    {"030002", "音频视频", "5"},
    {"0300020001", "声音", ""},
    {"0300020002", "视频", ""},
    {"030003", "其他文件", "6"},
    {"0300030001", "PDF文档", ""},
};

// One row of the percode table plus the extension of the file written for it; pertype names the
// leaf category and jbmc the second-level one, which is also the file's subfolder.
struct Res {
  const char* xxbh;
  const char* name;
  const char* pertype;
  const char* jbmc;
  int number;
  const char* option;
  const char* ext;   // of the stored file
  const char* mark;  // the text searched
};

// Each code is its leaf category's code plus four digits, for example "0100010001" + "1001".
constexpr Res kResources[] = {
    {"01000100011001", "PHP 变量入门", "PHP基础", "技术文档", 1, "变量 赋值", "htm",
     "PHP 的变量以美元符号开头，名字区分大小写。变量不必声明类型，赋值时由值决定类型。"},
    {"01000100011002", "PHP 变量作用域", "PHP基础", "技术文档", 2, "作用域 global static", "htm",
     "函数内部的变量是局部变量；要在函数里使用全局变量，用 global 关键字或 $GLOBALS 数组。static 变量在函数调用之间保留它的值。"},
    {"01000100021001", "PHP 字符串函数", "PHP函数", "技术文档", 3, "strlen substr", "htm",
     "strlen 返回字符串的字节数，mb_strlen 按字符计数；substr 截取字符串的一部分，str_replace 替换其中的文字。"},
    {"010001000300011001", "MySQL 连接说明", "MySQL", "技术文档", 2, "PDO mysqli", "doc",
     "用 PDO 连接 MySQL：先写数据源名称，再给用户名和密码；出错时抛出 PDOException。预处理语句把值和 SQL 分开，防止注入。"},
    {"01000200011001", "编辑器快捷键", "编辑器", "开发工具", 4, "快捷键", "htm",
     "常用快捷键：Ctrl+S 保存，Ctrl+F 查找，Ctrl+H 替换，Ctrl+/ 注释当前行。"},
    {"03000100011001", "后台登录界面", "界面截图", "图片", 3, "登录 界面", "jpg", "一个后台管理系统的登录界面截图。"},
    {"03000200011001", "提示音", "声音", "音频视频", 5, "声音", "wav", "操作完成时播放的提示音。"},
    {"03000200021001", "代码演示视频", "视频", "音频视频", 2, "视频 演示", "avi", "演示在 PHP 里循环输出数组元素的短视频。"},
    {"03000300011001", "PHP 速查表", "PDF文档", "其他文件", 3, "速查", "pdf", "PHP 常用语法的速查表，一页。"},
};

// Both values are HTML-escaped; the title is used for the document title and for the heading.
QString pageHtml(const QString& title, const QString& text) {
  return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                        "<body style=\"font-family:'Noto Sans CJK SC'; margin:24px\"><h2>%1</h2><p>%2</p>"
                        "<p style=\"color:#667\">个人资源管理 · 示例资源</p></body></html>")
      .arg(title.toHtmlEscaped(), text.toHtmlEscaped());
}

// The parent folders are created first; the write goes through store::writeBytesAtomic, and its
// error text becomes the message of the thrown store::Error.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QString error;
  if (!store::writeBytesAtomic(path, bytes, &error)) throw store::Error(path, error);
}

QString rtfOf(const QString& title, const QString& text) {
  QString body;
  for (const QChar c : title + QStringLiteral("\n") + text) {
    if (c == u'\n') body += QStringLiteral("\\par ");
    else if (c.unicode() < 128) body += c;
    else body += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
  }
  return QStringLiteral("{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Noto Sans CJK SC;}}\\f0\\fs24 ") + body + u'}';
}

// One second of a two-tone chime, 16-bit mono PCM.
QByteArray chime() {
  // One second at 22050 samples per second; each sample takes two bytes, so data holds 44100
  // bytes.
  const int rate = 22050, n = rate;
  QByteArray data(n * 2, '\0');
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    // The first half second is 880 Hz and the second is 660 Hz; fmod restarts the decay envelope
    // at each half, so each tone starts at full amplitude (9000 of the 32767 that 16 bits allow).
    const double f = i < n / 2 ? 880.0 : 660.0;
    const double env = std::exp(-3.0 * std::fmod(t, 0.5));
    qToLittleEndian<qint16>(qint16(9000 * env * std::sin(2 * M_PI * f * t)), data.data() + 2 * i);
  }
  QByteArray h;
  auto u32 = [&h](quint32 v) { char b[4]; qToLittleEndian(v, b); h.append(b, 4); };
  auto u16 = [&h](quint16 v) { char b[2]; qToLittleEndian(v, b); h.append(b, 2); };
  // The standard 44-byte WAV header: the RIFF size is 36 plus the data size (the whole file minus
  // the first 8 bytes), then a 16-byte fmt chunk for format 1 (PCM), one channel, the rate, bytes
  // per second (rate × 2), block align 2 and 16 bits per sample.
  h += "RIFF";
  u32(36 + quint32(data.size()));
  h += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  h += "data";
  u32(quint32(data.size()));
  return h + data;
}

// Draws a login-form mock: a 56-pixel accent banner with the title in white, and a centered 300 ×
// 170 white box with two labelled input rectangles.
void drawPicture(const QString& path, const QString& title, QSize size, QColor accent) {
  QImage img = mediamaker::canvas(size);
  QPainter p(&img);
  mediamaker::hints(p);
  p.fillRect(img.rect(), QColor(236, 241, 248));
  p.fillRect(QRect(0, 0, size.width(), 56), accent);
  mediamaker::text(p, QRectF(20, 0, size.width() - 40, 56), title, mediamaker::font(26, true), Qt::white);
  const QRect box(size.width() / 2 - 150, 110, 300, 170);
  p.setPen(QColor(180, 190, 205));
  p.setBrush(Qt::white);
  p.drawRoundedRect(box, 8, 8);
  mediamaker::text(p, QRectF(box.left() + 20, box.top() + 14, 260, 30), QStringLiteral("用户名"), mediamaker::font(16), QColor(60, 70, 90));
  p.drawRect(box.left() + 20, box.top() + 46, 260, 28);
  mediamaker::text(p, QRectF(box.left() + 20, box.top() + 80, 260, 30), QStringLiteral("密码"), mediamaker::font(16), QColor(60, 70, 90));
  p.drawRect(box.left() + 20, box.top() + 112, 260, 28);
  p.end();
  QString error;
  if (!mediamaker::savePicture(img, path, &error)) throw store::Error(path, error);
}

void drawPdf(const QString& path) {
  // The PDF is written under a ".part" name; the inner scope ends the painter and the writer,
  // finishing the file before it is renamed over the target.
  const QString part = path + QStringLiteral(".part");
  {
    QPdfWriter pdf(part);
    pdf.setTitle(QStringLiteral("PHP 速查表"));
    QPainter p(&pdf);
    const int w = pdf.width();
    QFont title = mediamaker::font(pdf.logicalDpiY() / 3.0, true);
    p.setFont(title);
    p.drawText(QRect(0, 0, w, pdf.logicalDpiY()), Qt::AlignCenter, QStringLiteral("PHP 速查表"));
    p.setFont(mediamaker::monoFont(pdf.logicalDpiY() / 6.0));
    const QStringList lines = {"$a = 1;             // 变量", "echo strlen($s);    // 字符串长度",
                               "foreach ($xs as $x) { }  // 循环", "function f($x) { return $x * 2; }",
                               "$pdo = new PDO($dsn, $user, $pw);"};
    // Positions come from the logical DPI: the code lines start 1.5 inches down and half an inch
    // in, each a third of an inch below the last.
    int y = pdf.logicalDpiY() * 3 / 2;
    for (const QString& l : lines) {
      p.drawText(pdf.logicalDpiX() / 2, y, l);
      y += pdf.logicalDpiY() / 3;
    }
  }
  QFile::remove(path);
  if (!QFile::rename(part, path)) throw store::Error(path, QStringLiteral("无法写入文件"));
}

// The page made a Word document at file by the converter; false when it
// could not.
bool pageToDoc(const platform::DocumentConverter& converter, const QString& page, const QString& file) {
  // The converter writes into an "out" folder beside the page; its output file is then copied to
  // the target path.
  const auto res = converter.convert(page, platform::DocumentConverter::Target::Doc,
                                     QFileInfo(page).absolutePath() + QStringLiteral("/out"));
  if (!res.ok) return false;
  QFile in(res.output);
  if (!in.open(QIODevice::ReadOnly)) return false;
  writeBytes(file, in.readAll());
  return true;
}

// Files for the user to add (the import dialog): a Word document with a
// picture, a text file, a picture and a video, each written when missing.
QStringList writeImportSamples(const QString& root) {
  // Each file is made only when it is missing, so a rerun keeps files that are already there; only
  // the Word document adds a line to the report, and only when it is written.
  const QString folder = root + QStringLiteral("/导入示例");
  QStringList report;
  const QString picture = folder + QStringLiteral("/界面草图.jpg");
  if (!QFileInfo(picture).isFile()) drawPicture(picture, QStringLiteral("界面草图"), {640, 400}, QColor(196, 120, 52));
  const QString text = folder + QStringLiteral("/学习计划.txt");
  // The plan text gets CRLF line ends before store::encodeText encodes it.
  if (!QFileInfo(text).isFile())
    writeBytes(text, store::encodeText(QStringLiteral("学习计划\n第一周：变量、数组和字符串函数。\n第二周：函数与作用域。\n"
                                                      "第三周：用 PDO 连接数据库，预处理语句。\n")
                                           .replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
  const QString doc = folder + QStringLiteral("/会话与登录.doc");
  if (!QFileInfo(doc).isFile()) {
    // A page with a picture of ours, made a Word document by the converter
    // (it puts the picture inside the document); RTF without it.
    const QString title = QStringLiteral("会话与登录"),
                  body = QStringLiteral("登录成功后把用户编号存进 $_SESSION，每个页面开头调用 session_start()。下图是登录界面。");
    bool done = false;
    const platform::DocumentConverter converter;
    if (converter.available()) {
      QTemporaryDir tmp;
      drawPicture(tmp.filePath(QStringLiteral("login.jpg")), QStringLiteral("登录界面"), {480, 300}, QColor(60, 150, 110));
      const QString page = tmp.filePath(QStringLiteral("会话与登录.htm"));
      writeBytes(page, QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><h2>%1</h2><p>%2</p>"
                                      "<p><img src=\"login.jpg\" width=\"480\" height=\"300\"></p></body></html>")
                           .arg(title, body)
                           .toUtf8());
      done = pageToDoc(converter, page, doc);
    }
    if (!done) writeBytes(doc, rtfOf(title, body).toUtf8());
    report << QStringLiteral("personal import samples: %1").arg(done ? QStringLiteral("Word document with a picture")
                                                                     : QStringLiteral("RTF document (no converter)"));
  }
  const QString video = folder + QStringLiteral("/循环演示.avi");
  if (!QFileInfo(video).isFile()) {
    mediamaker::VideoScript v;
    v.title = QStringLiteral("循环演示");
    v.subtitle = QStringLiteral("for 循环");
    v.lines = {"<?php", "for ($i = 1; $i <= 3; $i++) {", "    echo $i, \"\\n\";", "}"};
    // A single video job; any error text throws, naming the video path.
    const QStringList errors = mediamaker::encodeVideos({{video, v}});
    if (!errors.isEmpty()) throw store::Error(video, errors.join(u'\n'));
  }
  return report;
}

}  // namespace

QStringList writePersonalDemo(DataRootBuilder& b) {
  const QString folder = b.root() + QStringLiteral("/个人资源管理");
  store::Globals g;
  g.roots = store::Roots::forProgramFolder(b.root());
  g.config = store::Config::fromFile(b.root() + QStringLiteral("/lumtrace.ini"));
  // The samples run on another thread while this one writes; samples.get() at the end waits for
  // them and rethrows any exception they threw.
  auto db = personal::openStore(g);
  // The import samples go to a folder of their own, their Word document
  // converted (seconds) while the resources are written.
  std::future<QStringList> samples = std::async(std::launch::async, writeImportSamples, b.root());
  QStringList report;
  // The demo rows and files are written only into a store whose category table is empty; otherwise
  // only the index is refreshed.
  if (db->scalar(QStringLiteral("select count(*) from pertype")).toLongLong() == 0) {
    int converted = 0;
    // The files first, then the rows.
    drawPicture(folder + QStringLiteral("/tvqrvx.jpg"), QStringLiteral("个人资源管理"), {640, 400}, QColor(52, 120, 196));
    // Videos are collected during the loop and encoded together after it, before any row is
    // inserted.
    std::vector<mediamaker::VideoJob> videos;
    for (const Res& r : kResources) {
      const QString code = QString::fromLatin1(r.xxbh);
      // The file lies under the second-level category's folder, named after the resource code; the
      // same relative path goes into the bz column below.
      const QString file = folder + u'/' + QString::fromUtf8(r.jbmc) + u'/' + code + u'.' + QString::fromLatin1(r.ext);
      const QString ext = QString::fromLatin1(r.ext);
      const QString name = QString::fromUtf8(r.name), mark = QString::fromUtf8(r.mark);
      if (ext == QLatin1String("htm")) {
        writeBytes(file, pageHtml(name, mark).toUtf8());
      } else if (ext == QLatin1String("doc")) {
        // A page of ours, converted to a Word document when the converter is
        // there; otherwise RTF under the .doc name.
        bool done = false;
        const platform::DocumentConverter converter;
        if (converter.available()) {
          QTemporaryDir tmp;
          const QString page = tmp.filePath(code + QStringLiteral(".htm"));
          writeBytes(page, pageHtml(name, mark).toUtf8());
          done = pageToDoc(converter, page, file);
          if (done) ++converted;
        }
        if (!done) writeBytes(file, rtfOf(name, mark).toUtf8());
      } else if (ext == QLatin1String("jpg")) {
        drawPicture(file, name, {640, 400}, QColor(60, 150, 110));
      } else if (ext == QLatin1String("wav")) {
        writeBytes(file, chime());
      } else if (ext == QLatin1String("avi")) {
        mediamaker::VideoScript s;
        s.title = name;
        s.subtitle = QStringLiteral("foreach 输出数组");
        s.lines = {"<?php", "$langs = ['PHP', 'SQL', 'JS'];", "foreach ($langs as $i => $l) {", "    echo $i, ': ', $l, \"\\n\";", "}"};
        videos.push_back({file, s});
      } else if (ext == QLatin1String("pdf")) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        drawPdf(file);
      }
    }
    const QStringList errors = mediamaker::encodeVideos(videos);
    // Errors are reported under the first video's path, whichever video failed.
    if (!errors.isEmpty()) throw store::Error(videos.front().out, errors.join(u'\n'));
    store::Database::Transaction tx(*db);
    for (const Cat& c : kCategories) {
      const QString numall = QString::fromLatin1(c.numall);
      // The level comes from the code length: 2 digits give level 1, 6 give 2, 10 give 3 and 14
      // give 4. For example, "0100010001" gets level 3 and the short code "0001", while level-1
      // rows keep their whole code.
      const int level = (int(numall.size()) - 2) / 4 + 1;
      db->run(QStringLiteral("insert into pertype (level, numtype, numall, type, perorder) values (?, ?, ?, ?, ?)"),
              QStringLiteral("%1级").arg(level), level == 1 ? numall : numall.right(4), numall, QString::fromUtf8(c.type),
              QString::fromLatin1(c.perorder));
    }
    for (const Res& r : kResources) {
      const QString code = QString::fromLatin1(r.xxbh), ext = QString::fromLatin1(r.ext);
      db->run(QStringLiteral("insert into percode (name, pertype, number, jbmc, option, xxbh, mark, bz, jbbh, jblb) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              QString::fromUtf8(r.name), QString::fromUtf8(r.pertype), r.number, QString::fromUtf8(r.jbmc),
              QString::fromUtf8(r.option), code, QString::fromUtf8(r.mark),
              QString::fromUtf8(r.jbmc) + u'/' + code + u'.' + ext, ext, personal::typeres(ext).value_or(QString()));
    }
    tx.commit();
    report << QStringLiteral("personal resources: %1 categories, %2 resources (%3 Word document converted)")
                  .arg(std::size(kCategories))
                  .arg(std::size(kResources))
                  .arg(converted);
  }
  // The index is refreshed on every run, including runs that added no rows.
  store::refreshIndex(*db, personal::indexTables());
  report << samples.get();
  return report;
}

}  // namespace databuilder
