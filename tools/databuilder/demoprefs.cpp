/*
 * Builds the preferences part of the demo data root. Each PHP tip is drawn as a numbered picture
 * in the tip folder, the guide text goes out as an executable shell script, and two data files are
 * stored. writePreferencesDemo drives all of it and returns how many files it wrote; any failed
 * write throws store::Error naming the file through fail.
 */
#include "databuilder/demoprefs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>

#include "databuilder/databuilder.h"
#include "mediamaker/paint.h"
#include "store/database.h"

namespace databuilder {

namespace {

// One tip as UTF-8 literals, each read with QString::fromUtf8 before drawing.
struct Tip {
  const char* title;
  const char* text;
  const char* code;
};

// Short PHP tips of our own.
constexpr Tip kTips[] = {
    {"空合并运算符 ??", "读取可能不存在的数组键时，用 ?? 给出默认值，不会产生“未定义索引”的警告。",
     "$name = $_GET['name'] ?? '游客';\necho \"你好，$name\";"},
    {"严格比较 ===", "== 会先转换类型再比较，=== 连类型一起比较。判断 strpos() 的结果时一定要用 !== false。",
     "if (strpos($text, 'php') !== false) {\n    echo '找到了';\n}"},
    {"预处理语句", "把变量直接拼进 SQL 容易被注入。用 PDO 的预处理语句，把值作为参数绑定。",
     "$st = $pdo->prepare('SELECT * FROM user WHERE id = ?');\n$st->execute([$id]);\n$row = $st->fetch();"},
    {"输出前先转义", "把用户输入写进页面之前，用 htmlspecialchars() 转义，防止跨站脚本。",
     "echo htmlspecialchars($comment, ENT_QUOTES, 'UTF-8');"},
    {"数组与字符串互转", "implode() 把数组连成字符串，explode() 把字符串拆成数组。",
     "$csv = implode(',', ['a', 'b', 'c']);\n$parts = explode(',', $csv);"},
};

// Paints a 600×520 card. A 70-pixel header band holds the label and, right-aligned, the 1-based
// number, then come the title at y 90, the wrapped text in 140–250, a dark code panel in 270–440
// and a grey footer hint 60 pixels from the bottom.
QImage drawTip(int number, const Tip& tip) {
  const QSize size(600, 520);
  QImage img = mediamaker::canvas(size);
  QPainter p(&img);
  mediamaker::hints(p);
  const QColor accent(47, 93, 149);
  p.fillRect(img.rect(), QColor(250, 248, 240));
  p.fillRect(QRect(0, 0, size.width(), 70), accent);
  mediamaker::text(p, QRectF(24, 0, 300, 70), QStringLiteral("每日一贴"), mediamaker::font(26, true), Qt::white);
  mediamaker::text(p, QRectF(size.width() - 224, 0, 200, 70), QStringLiteral("第 %1 帖").arg(number),
                   mediamaker::font(18), QColor(220, 230, 245), Qt::AlignRight | Qt::AlignVCenter);
  mediamaker::text(p, QRectF(24, 90, size.width() - 48, 40), QString::fromUtf8(tip.title), mediamaker::font(22, true),
                   accent);
  // The text wraps; the code keeps its lines.
  p.setFont(mediamaker::font(17));
  p.setPen(QColor(40, 40, 40));
  p.drawText(QRectF(24, 140, size.width() - 48, 110), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             QString::fromUtf8(tip.text));
  // The panel spans x 24–576; its text is inset 16 across and 12 down, drawn without word wrap so
  // the code's own line breaks stay.
  const QRectF code(24, 270, size.width() - 48, 170);
  p.setPen(QPen(QColor(200, 200, 190), 1));
  p.setBrush(QColor(38, 42, 48));
  p.drawRoundedRect(code, 8, 8);
  p.setFont(mediamaker::monoFont(15));
  p.setPen(QColor(220, 230, 200));
  p.drawText(code.adjusted(16, 12, -16, -12), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(tip.code));
  mediamaker::text(p, QRectF(24, size.height() - 60, size.width() - 48, 40),
                   QStringLiteral("单击“上一帖”“下一帖”翻看更多小贴士"), mediamaker::font(14), QColor(120, 120, 120),
                   Qt::AlignCenter);
  return img;
}

// The guide program: it prints the guide's steps.
const char* const kGuideScript = R"(#!/bin/sh
# PHP Lumtrace 使用向导
cat <<'TEXT'
PHP Lumtrace 使用向导
1. 顶部四个标签：入门课程、编程课堂、开发资源库和插件库。
2. 每个标签下有一排栏目，左侧目录树列出栏目的全部记录，单击即可打开。
3. 查询框可以按标题或全文查找；智能查询一次查遍所有栏目。
4. 收藏夹和学习笔记保存你自己的内容，个人资源管理收存你的文档。
5. 系统菜单里可以设置阅读速度、启动项、登录密码、下载位置和界面皮肤。
TEXT
)";

// Never returns, so callers can treat a failed check as ending the write.
[[noreturn]] void fail(const QString& file, const QString& why) { throw store::Error(file, why); }

}  // namespace

// Titles follow kTips order, the same order that numbers the tip pictures.
QStringList demoTipTitles() {
  QStringList out;
  for (const Tip& t : kTips) out << QString::fromUtf8(t.title);
  return out;
}

// Falls back to the home folder when the system reports no pictures location or it is not an
// existing folder.
QString demoPictureFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  return QDir::homePath();
}

int writePreferencesDemo(DataRootBuilder& b) {
  int files = 0;
  const QString tips = b.dataPath(kTipFolder);
  // Emptied first so pictures from an earlier build with more tips do not remain.
  QDir(tips).removeRecursively();
  QDir().mkpath(tips);
  for (int i = 0; i < int(std::size(kTips)); ++i) {
    // Two-digit zero padding: i 0 gives tip01.jpg and i 4 gives tip05.jpg.
    const QString path = tips + QStringLiteral("/tip%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
    QString error;
    if (!mediamaker::savePicture(drawTip(i + 1, kTips[i]), path, &error)) fail(path, error);
    ++files;
  }

  const QString guide = b.dataPath(kGuideProgram);
  QDir().mkpath(QFileInfo(guide).absolutePath());
  QFile f(guide);
  // A failed open and a negative write count both report the file's error string.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(kGuideScript) < 0) fail(guide, f.errorString());
  f.close();
  // Adds execute rights for owner, group and others to the existing permissions so the script can
  // be run.
  if (!QFile::setPermissions(guide, QFile::permissions(guide) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
    fail(guide, QStringLiteral("无法设为可执行"));
  ++files;

  // A new user sees the daily tip at start.
  b.writeDataFile(QStringLiteral("5211098735/335589109827.htm"), {QStringLiteral("2")});
  ++files;
  // Stores the picture folder as chosen on the machine at build time.
  b.writeDataFile(QStringLiteral("5211098735/535589109827.htm"), {demoPictureFolder()});
  ++files;
  return files;
}

}  // namespace databuilder
