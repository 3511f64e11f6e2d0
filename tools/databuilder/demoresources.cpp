/*
 * Builds the resources subsystem's demo content into a DataRootBuilder: drawn interface pictures
 * with their records, byte copies of linked videos, test records with question rows and pages, two
 * GIF feedback animations, story records with pages and a shell program, and an empty link-editor
 * database. writeDemoResources calls the writers in a fixed order and gathers their counts in one
 * ResourcesSummary. writeVideoCopies reads the link2 columns already in the content tables, so it
 * has to run after the records carrying those links are written. Every failed write goes through
 * fail, which throws store::Error naming the file, so the build stops at the first error.
 */
#include "databuilder/demoresources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "databuilder/databuilder.h"
#include "databuilder/pagehtml.h"
#include "databuilder/pagestore.h"
#include "mediamaker/paint.h"
#include "mediamaker/pictures.h"
#include "store/config.h"
#include "store/database.h"
#include "store/locator.h"
#include "store/paths.h"
#include "store/textfile.h"

namespace databuilder {

namespace {

// Folders of the data folder.
const QString kGroupPictures = QStringLiteral("7215503311");
const QString kVideoCopies = QStringLiteral("8765653231");
const QString kStoryPages = QStringLiteral("5660890113");
const QString kStoryProgram = QStringLiteral("8156839156/296241384326");
const QString kAnimations = QStringLiteral("5287903763");

// Marked noreturn so callers can write "if (!ok) fail(...)" with no else branch; it throws
// store::Error carrying the file and the reason.
[[noreturn]] void fail(const QString& file, const QString& why) { throw store::Error(file, why); }

// Wraps a title and a finished body into a whole page with a gb18030 meta tag and a small inline
// style. Only the title is escaped here; the body goes in as it is, so callers escape their own
// text.
QString html(const QString& title, const QString& body) {
  return QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb18030\">"
                        "<title>%1</title><style>body{font-family:sans-serif;margin:24px;line-height:1.7}"
                        "h2{color:#2a5fa8}.q{font-size:18px}.opt{margin:6px 0}code{background:#f2f2f2;padding:0 4px}"
                        "</style></head><body>%2</body></html>")
      .arg(escapeHtml(title), body);
}

// ---- The picture groups

struct Group {
  // Latin-1 record code of the group; each picture's code is this plus a four-digit index.
  const char* code;
  // UTF-8 title of the group, also the stem of each picture's title.
  const char* name;
  // How many pictures the group gets, numbered from 1.
  int count;
};
// Two groups, of 17 and of 3 pictures, so writeGroups adds 2 + 17 + 3 = 22 records.
constexpr Group kGroups[] = {
    {"220131110004", "界面截图合集", 17},
    {"220131310003", "表单控件", 3},
};

// For each group: one record for the group, then for each picture it draws an interface, saves it
// as a JPEG under kGroupPictures, encodes its locator fields and adds a record with them. Returns
// the record count; it bumps sum.pictures itself, but the caller adds the returned count to
// sum.records.
int writeGroups(DataRootBuilder& b, ResourcesSummary& sum) {
  // Shared by every twelveDigits call in this run, across both groups.
  QSet<QString> used;
  const QStringList screens = mediamaker::screens();
  const QStringList sites = {QStringLiteral("云帆管理系统"), QStringLiteral("青禾商城"), QStringLiteral("北辰博客"),
                             QStringLiteral("远山科技")};
  const QColor accents[] = {QColor(52, 120, 196), QColor(46, 139, 87), QColor(205, 102, 29), QColor(128, 64, 160)};
  int records = 0;
  for (const Group& g : kGroups) {
    const QString group = QString::fromLatin1(g.code);
    b.addRecord(QStringLiteral("jmzx"), group, QString::fromUtf8(g.name));
    ++records;
    for (int i = 1; i <= g.count; ++i) {
      // Group "220131110004" and i = 7 give "2201311100040007".
      const QString code = group + QStringLiteral("%1").arg(i, 4, 10, QChar('0'));
      mediamaker::InterfaceSpec spec;
      // Groups whose code ends in '3' start five screens further on, so the three-picture group
      // begins at screens[5 % size] rather than repeating the first group's screens.
      spec.screen = screens[(i - 1 + (group.endsWith('3') ? 5 : 0)) % screens.size()];
      // Name plus a two-digit index, e.g. "表单控件 02".
      spec.title = QStringLiteral("%1 %2").arg(QString::fromUtf8(g.name)).arg(i, 2, 10, QChar('0'));
      // Site and accent both cycle by i over four entries; every fifth picture (i = 5, 10, 15) is
      // drawn dark.
      spec.site = sites[i % sites.size()];
      spec.accent = accents[i % 4];
      spec.dark = i % 5 == 0;
      const store::locator::MediaFile f{kGroupPictures, twelveDigits(code + QStringLiteral("/group"), used),
                                          QStringLiteral("jpg")};
      const QString path = b.dataPath(f.rel());
      // The picture folder may not exist yet; savePicture needs its parent folder.
      QDir().mkpath(QFileInfo(path).absolutePath());
      QString why;
      if (!mediamaker::savePicture(mediamaker::drawInterface(spec), path, &why)) fail(path, why);
      // encodeMedia returns an optional, seeded with the hash of the picture's code; an empty
      // result means the file name does not fit the locator's rules and aborts the build.
      const auto c = store::locator::encodeMedia(f, uint(qHash(code)));
      if (!c) fail(path, QStringLiteral("文件名不合定位规则"));
      // The eee and ggg columns carry the encoded location that store::locator later resolves back
      // to the file.
      b.addRecord(QStringLiteral("jmzx"), code, spec.title, {{QStringLiteral("eee"), c->eee}, {QStringLiteral("ggg"), c->ggg}});
      ++records;
      ++sum.pictures;
    }
  }
  return records;
}

// ---- The video copies: <link2>.hta beside each other, one per linked video

void writeVideoCopies(DataRootBuilder& b, ResourcesSummary& sum) {
  // Collects every link2 value longer than six characters from every content table into a set, so
  // a video linked from several records is copied only once.
  store::Database& db = b.content();
  QSet<QString> links;
  for (const QString& table : contentTables()) {
    store::Statement q = db.prepare(QStringLiteral("select link2 from %1 where length(link2) > 6").arg(table));
    while (q.next()) links.insert(q.text(0));
  }
  const QString folder = b.dataPath(kVideoCopies);
  QDir().mkpath(folder);
  for (const QString& code : links) {
    // Link values that isRecordCode rejects are skipped silently.
    if (!store::isRecordCode(code)) continue;
    // The linked code is looked up as a video record in spzx; no row, or columns mediaFile cannot
    // turn into a file, means no copy.
    store::Statement q = db.prepare(QStringLiteral("select eee, fff, ggg, hhh from spzx where xxbh = ?"));
    q.bind(1, code);
    if (!q.next()) continue;
    const auto f = store::locator::mediaFile({q.text(0), q.text(1), q.text(2), q.text(3)});
    if (!f) continue;
    const QString source = b.dataPath(f.value.rel());
    // All copies share one flat folder, each named after the video record's code with an .hta
    // suffix.
    const QString target = folder + QLatin1Char('/') + code + QStringLiteral(".hta");
    QFile in(source);
    // A missing source file stops the build; the whole file is read into memory and written
    // atomically.
    if (!in.open(QIODevice::ReadOnly)) fail(source, in.errorString());
    QString why;
    if (!store::writeBytesAtomic(target, in.readAll(), &why)) fail(target, why);
    ++sum.videoCopies;
  }
}

// ---- The tests

struct Question {
  // The question text, in UTF-8.
  const char* text;
  // Four choice texts for types 1 and 2; empty strings for fill-ins and questions to think over.
  const char* options[4];
  const char* answer;  // letters for a choice, the text for a fill-in
  int type;            // 1 a choice, 2 several choices, 3 a fill-in, 4 a question to think over
};

// Fourteen questions; every test gets all of them, each test starting at a different place in the
// table.
constexpr Question kQuestions[] = {
    {"PHP 变量名必须以哪个符号开头？", {"#", "$", "@", "&"}, "B", 1},
    {"下列哪个函数可以输出变量的类型和值？", {"echo", "print", "var_dump", "strlen"}, "C", 1},
    {"字符串连接运算符是哪一个？", {"+", ".", "&", ","}, "B", 1},
    {"下列哪些是 PHP 的标量类型？（多选）", {"int", "array", "string", "bool"}, "ACD", 2},
    {"count() 函数的作用是：", {"统计数组元素个数", "统计字符串长度", "求和", "排序"}, "A", 1},
    {"下列哪个循环至少执行一次循环体？", {"for", "while", "do...while", "foreach"}, "C", 1},
    {"写出判断变量是否为空的函数名：", {"", "", "", ""}, "EMPTY", 3},
    {"== 与 === 的区别在于 === 还比较：", {"长度", "类型", "地址", "编码"}, "B", 1},
    {"下列哪些是超全局变量？（多选）", {"$_GET", "$data", "$_POST", "$_SERVER"}, "ACD", 2},
    {"定义常量使用哪个函数？", {"const()", "define()", "static()", "final()"}, "B", 1},
    {"include 与 require 在文件不存在时的区别是：", {"没有区别", "require 产生致命错误", "include 产生致命错误", "二者都不报错"}, "B", 1},
    {"写出把字符串转为大写的函数名：", {"", "", "", ""}, "STRTOUPPER", 3},
    {"说说你在项目中是怎样组织函数文件的。", {"", "", "", ""}, "自由作答", 4},
    {"PDO 预处理语句可以防止哪类攻击？", {"XSS", "SQL 注入", "CSRF", "点击劫持"}, "B", 1},
};

// Builds one question's page inside a form named "quiz". Each type ends with a field named "da",
// so every page has one: read-only text for types 1 to 3, an empty hidden input otherwise.
QString questionPage(const QString& title, int number, const Question& q) {
  QString body = QStringLiteral("<h2>%1</h2><form name=\"quiz\"><p class=\"q\">第 %2 题：%3</p>")
                     .arg(escapeHtml(title))
                     .arg(number)
                     .arg(escapeHtml(QString::fromUtf8(q.text)));
  const QString letters = QStringLiteral("ABCD");
  // Choices are four inputs all named "c", radio for one answer and checkbox for several; pick()
  // joins the checked letters in A-to-D order, so ticking D, A and C shows "您选择的是：ACD".
  if (q.type == 1 || q.type == 2) {
    const QString input = q.type == 1 ? QStringLiteral("radio") : QStringLiteral("checkbox");
    for (int i = 0; i < 4; ++i)
      body += QStringLiteral("<div class=\"opt\"><label><input type=\"%1\" name=\"c\" value=\"%2\" onclick=\"pick()\"> %2. %3</label></div>")
                  .arg(input, letters.at(i), escapeHtml(QString::fromUtf8(q.options[i])));
    body += QStringLiteral("<p>你的选择：<input type=\"text\" name=\"da\" size=\"30\" value=\"您选择的是：\" readonly></p>"
                           "<script>function pick(){var f=document.forms[0],s='';"
                           "for(var i=0;i<f.c.length;i++)if(f.c[i].checked)s+=f.c[i].value;"
                           "f.da.value='您选择的是：'+s;}</script>");
  } else if (q.type == 3) {
    // A fill-in mirrors what is typed into the read-only "da" field on every input event.
    body += QStringLiteral("<p><input type=\"text\" name=\"w\" size=\"30\" oninput=\"this.form.da.value='您的答案是：'+this.value\"></p>"
                           "<p>你的答案：<input type=\"text\" name=\"da\" size=\"30\" value=\"您的答案是：\" readonly></p>");
  } else {
    // Type 4 and any other value: a free text area that is not bound to "da".
    body += QStringLiteral("<p>这是一道思考题，想好后直接点“下一题”。</p><textarea rows=\"5\" cols=\"50\"></textarea>"
                           "<input type=\"hidden\" name=\"da\" value=\"\">");
  }
  body += QStringLiteral("</form><p style=\"color:#888\">答好后点击下方的“下一题”。</p>");
  return html(title, body);
}

// A test-tree node: code, UTF-8 name, and the data folder its question pages go into.
struct Test {
  const char* code;
  const char* name;
  const char* folder;  // "" for a group node
};
// Eight nodes: three group nodes with an empty folder, and five tests whose codes extend their
// group's eight digits by four.
constexpr Test kTests[] = {
    {"70310001", "PHP 基础能力测试", ""},
    {"703100010001", "变量与数据类型测验", "5287903763"},
    {"703100010002", "流程控制与函数测验", "5287903763"},
    {"70310021", "综合练习", ""},
    {"703100210001", "语法综合测验", "5287903765"},
    {"703100210003", "开放练习（不评分）", "5287903765"},
    {"70310061", "数据库编程测试", ""},
    {"703100610001", "PDO 与安全测验", "5287903767"},
};

// Every node becomes a test record; only tests (non-empty folder) get question rows in ques and
// one page per question. The five tests start at questions 0, 3, 6, 9 and 12 of the table and wrap
// round.
void writeTests(DataRootBuilder& b, ResourcesSummary& sum) {
  store::Database& db = b.content();
  const int all = int(std::size(kQuestions));
  int shift = 0;
  for (const Test& t : kTests) {
    const QString code = QString::fromLatin1(t.code);
    b.addRecord(QStringLiteral("test"), code, QString::fromUtf8(t.name));
    ++sum.records;
    // A group node's folder is "", whose first character is the terminating zero.
    if (!*t.folder) continue;
    ++sum.tests;
    // Twelve or more questions a test, drawn from the table in turn.
    for (int n = 0; n < all; ++n) {
      const Question& q = kQuestions[(n + shift) % all];
      // Test code plus a two-digit number: "703100010001" and n = 0 give "70310001000101".
      const QString bh = code + QStringLiteral("%1").arg(n + 1, 2, 10, QChar('0'));
      // Answer and type are stored as text; the page itself carries no answer.
      db.run(QStringLiteral("insert into ques (bh, topic, ans, type) values (?, ?, ?, ?)"), bh, code,
             QString::fromUtf8(q.answer), QString::number(q.type));
      b.writeDataFile(QString::fromLatin1(t.folder) + QLatin1Char('/') + bh + QStringLiteral(".html"),
                      {questionPage(QString::fromUtf8(t.name), n + 1, q)});
      ++sum.questions;
    }
    // Moves the next test's start three questions on, so neighbouring tests open with different
    // questions.
    shift += 3;
  }
}

// The two feedback animations: a little car that drives in under a tick
// (right) or a cross (wrong). Qt draws the frames; ImageMagick writes the GIF.
void writeAnimations(DataRootBuilder& b) {
  // The converter is looked up on PATH before any drawing, so a missing ImageMagick fails at once.
  const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
  if (convert.isEmpty()) fail(QStringLiteral("convert"), QStringLiteral("需要 ImageMagick（scripts/setup 安装）来写 GIF 动画"));
  // Two passes, right then wrong; each pass has its own temporary folder, removed with its frames
  // at the end of the pass.
  for (const bool right : {true, false}) {
    QTemporaryDir tmp;
    // Twelve frames at a -delay of 12 (hundredths of a second) play for about 1.44 seconds a loop.
    const int frames = 12;
    QStringList files;
    for (int f = 0; f < frames; ++f) {
      QImage img(240, 160, QImage::Format_RGB32);
      img.fill(Qt::white);
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      const QColor c = right ? QColor(46, 139, 87) : QColor(200, 40, 40);
      // The car moves 10 px a frame, from x = 10 at frame 0 to x = 120 at frame 11.
      const int x = 10 + f * 10;
      p.setBrush(c);
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(x, 100, 90, 28), 8, 8);
      p.drawRoundedRect(QRectF(x + 18, 82, 50, 24), 6, 6);
      p.setBrush(QColor(40, 40, 40));
      p.drawEllipse(QPointF(x + 20, 130), 10, 10);
      p.drawEllipse(QPointF(x + 72, 130), 10, 10);
      QPen pen(c, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      // grow is 1/6 at frame 0, 1/2 at frame 2 and reaches 1 at frame 5; frames 5 to 11 show the
      // whole mark.
      const qreal grow = std::min(1.0, (f + 1) / 6.0);
      if (right) {
        QPainterPath tick;
        tick.moveTo(150, 40);
        tick.lineTo(150 + 18 * grow, 40 + 20 * grow);
        // The tick's long upstroke is only added once the short stroke is fully drawn.
        if (grow >= 1.0) tick.lineTo(205, 10);
        p.drawPath(tick);
      } else {
        p.drawLine(QPointF(160, 15), QPointF(160 + 40 * grow, 15 + 40 * grow));
        // The cross's second stroke likewise appears only when the first is complete.
        if (grow >= 1.0) p.drawLine(QPointF(200, 15), QPointF(160, 55));
      }
      p.setPen(c);
      p.setFont(mediamaker::font(18, true));
      p.drawText(QRectF(0, 0, 140, 40), Qt::AlignCenter, right ? QStringLiteral("答对了！") : QStringLiteral("答错了"));
      p.end();
      // Two-digit names f00 to f11 keep the frames in order.
      const QString file = tmp.filePath(QStringLiteral("f%1.png").arg(f, 2, 10, QChar('0')));
      // Frames with a palette of their own: the GIF writer then takes their
      // colours as they are instead of reducing each frame's (seconds a frame).
      if (!img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither).save(file)) fail(file, QStringLiteral("无法写入"));
      files << file;
    }
    const QString target = b.dataPath(kAnimations + (right ? QStringLiteral("/车动画1.gif") : QStringLiteral("/车动画3.gif")));
    QDir().mkpath(QFileInfo(target).absolutePath());
    // convert writes to a side file first, so a failed or timed-out run never leaves a
    // half-written GIF at the target; the .gif ending lets convert pick the format from the name.
    const QString part = target + QStringLiteral(".part.gif");
    QProcess run;
    run.start(convert, QStringList{QStringLiteral("-delay"), QStringLiteral("12"), QStringLiteral("-loop"), QStringLiteral("0")}
                           << files << part);
    // Fails on a 60-second timeout, a non-zero exit or a missing output file, with convert's
    // stderr as the reason.
    if (!run.waitForFinished(60000) || run.exitCode() != 0 || !QFileInfo(part).isFile())
      fail(target, QString::fromLocal8Bit(run.readAllStandardError()));
    // QFile::rename does not overwrite, so an earlier GIF has to be removed first.
    QFile::remove(target);
    if (!QFile::rename(part, target)) fail(target, QStringLiteral("无法改名"));
  }
}

// ---- The stories

struct Story {
  // Record code; its length (8, 12 or 16 characters) places it in the story tree.
  const char* code;
  const char* name;
  const char* text;  // a page's paragraphs, "|" between them; "" for a group
};
// Ten nodes; the three eight- and twelve-character entries with empty text are groups, the others
// are pages.
constexpr Story kStories[] = {
    {"10131183", "编程人生", ""},
    {"101311830001", "从零开始", ""},
    {"1013118300010001", "第一行代码", "那年夏天，他在旧电脑上写下 <?php echo \"Hello\"; ?>，屏幕上跳出的单词让他兴奋了一整晚。|"
                                       "后来他才知道，几乎每个程序员都是从这样一行开始的。"},
    {"1013118300010002", "第一个网站", "他用一个周末做出了班级留言板：一张表、两个页面、几十行代码。|"
                                       "留言板上线那天，全班同学都来留言，他第一次体会到写程序能帮到别人。"},
    {"101311830002", "成长之路", ""},
    {"1013118300020001", "调试的一夜", "凌晨两点，线上订单页突然报错。他一行一行地打印变量，最后发现是一个少写的等号。|"
                                       "从那以后，他在每个比较处都多看一眼：== 还是 ===？"},
    {"1013118300020002", "代码评审", "第一次提交代码评审时，他收到了二十多条意见。|"
                                     "三个月后，他成了组里最认真的评审人。"},
    {"101311830005", "小程序", ""},
    {"1013118300050001", "运行“每日一句”小程序", "点击此节点会运行一个小程序，显示一句编程格言。"},
};

void writeStories(DataRootBuilder& b, ResourcesSummary& sum) {
  for (const Story& s : kStories) {
    const QString code = QString::fromLatin1(s.code);
    const QString name = QString::fromUtf8(s.name);
    b.addRecord(QStringLiteral("lzgs"), code, name);
    ++sum.records;
    ++sum.stories;
    if (!*s.text) continue;
    QString body = QStringLiteral("<h2>%1</h2>").arg(escapeHtml(name));
    for (const QString& para : QString::fromUtf8(s.text).split(QLatin1Char('|')))
      body += QStringLiteral("<p>%1</p>").arg(escapeHtml(para));
    b.writeDataFile(kStoryPages + QLatin1Char('/') + code + QStringLiteral(".htm"), {html(name, body)});
  }
  // The story tree's program: a small sh program of our own.
  const QString path = b.dataPath(kStoryProgram);
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QString script = QStringLiteral(
      "#!/bin/sh\n"
      "# PHP Lumtrace 每日一句\n"
      "text=\"每日一句：先让程序正确，再让它更快。\"\n"
      "echo \"$text\"\n"
      "# A window of its own where the desktop has the plain X message tool\n"
      "# (its fonts have no Chinese).\n"
      "if command -v xmessage >/dev/null 2>&1; then\n"
      "  exec xmessage -center -title \"PHP Lumtrace\" \"PHP Lumtrace - tip of the day: make it correct first, then make it fast.\"\n"
      "fi\n");
  QString why;
  if (!store::writeBytesAtomic(path, script.toUtf8(), &why)) fail(path, why);
  // Adds the execute bits for owner, group and others to whatever permissions the file got.
  QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

}  // namespace

// One report line with all six counts.
QStringList ResourcesSummary::lines() const {
  return {QStringLiteral("resources: %1 records, %2 group pictures, %3 video copies, %4 tests with %5 questions, %6 stories")
              .arg(records)
              .arg(pictures)
              .arg(videoCopies)
              .arg(tests)
              .arg(questions)
              .arg(stories)};
}

// Order matters: the video copies read links already in the content database, and writeGroups'
// record count is added here while the other writers update sum themselves. writeAnimations and
// writeLinkEditorGate add nothing to the summary.
ResourcesSummary writeDemoResources(DataRootBuilder& b) {
  ResourcesSummary sum;
  sum.records += writeGroups(b, sum);
  writeVideoCopies(b, sum);
  writeTests(b, sum);
  writeAnimations(b);
  writeStories(b, sum);
  writeLinkEditorGate(b);
  return sum;
}

// Creates an empty database at a fixed path under the data root, protected by the "content"
// password from the root's own lumtrace.ini. An existing file is left as it is, so a rerun keeps
// it.
void writeLinkEditorGate(DataRootBuilder& b) {
  const QString path = b.root() + QStringLiteral("/nerolt/9800990069/tvcd.mdb");
  if (QFileInfo::exists(path)) return;
  const QString password = store::Config::fromFile(b.root() + QStringLiteral("/lumtrace.ini")).requirePassword(QStringLiteral("content"));
  QDir().mkpath(QFileInfo(path).absolutePath());
  store::Database::create(path, password);
}

}  // namespace databuilder
