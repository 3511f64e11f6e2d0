// The text sources of the demo pages: what an entry holds, and malformed
// sources refused with the file and line.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "databuilder/pagehtml.h"
#include "databuilder/pagesource.h"
#include "store/database.h"
#include "support/fixture.h"

namespace {

using databuilder::Block;

// Writes the text to a file named 表.txt in the temporary folder and reads it back, so every error
// can be checked for carrying that non-ASCII file name.
databuilder::PageFile parse(const QTemporaryDir& dir, const QByteArray& text) {
  const QString path = dir.filePath(QStringLiteral("表.txt"));
  testsupport::writeFile(path, text);
  return databuilder::readPageFile(path);
}

TEST(PageSource, ReadsEntriesBlocksAndDirectives) {
  QTemporaryDir dir;
  // One source exercising each syntax: a # comment, a @section directive, a blank line, fenced
  // code and output, two list items, a question, a tip, two entry directives, and a second entry
  // whose header carries a title and whose lines end in CRLF.
  const databuilder::PageFile f = parse(dir,
                                        "# 注释\n@section 技巧资源库\n\n== 102661010001\n第一段。第二句。\n"
                                        "```php\n<?php\n    echo 1;   # 缩进保留\n\n```\n```out\n1\n```\n"
                                        "- 要点\n-  下一级\n? 练习\n> 提示\n@video 102671010001\n@figure 甲|乙|丙\n"
                                        "== 90111010 升级说明\r\n说明。\r\n");
  EXPECT_EQ(f.directives.value("section"), QStringLiteral("技巧资源库"));
  ASSERT_EQ(f.entries.size(), 2u);
  const databuilder::PageSource& e = f.entries[0];
  EXPECT_EQ(e.code, QStringLiteral("102661010001"));
  EXPECT_EQ(e.title, QString());
  EXPECT_EQ(e.line, 4);
  // The summary stops after the first sentence of the first paragraph: "第一段。第二句。" gives "第一段。".
  EXPECT_EQ(e.summary(), QStringLiteral("第一段。"));
  // Seven blocks: paragraph, php code, output, "- 要点", "-  下一级", question and tip; @video and
  // @figure become entry directives, not blocks.
  ASSERT_EQ(e.blocks.size(), 7u);
  EXPECT_EQ(e.blocks[1].kind, Block::Kind::Code);
  EXPECT_EQ(e.blocks[1].lang, QStringLiteral("php"));
  // Code lines are kept verbatim: indentation, a trailing "#" comment and the blank line before
  // the closing fence all survive.
  EXPECT_EQ(e.blocks[1].lines, (QStringList{"<?php", "    echo 1;   # 缩进保留", ""}));
  EXPECT_EQ(e.blocks[2].kind, Block::Kind::Output);
  // Only "- " is stripped from "-  下一级", so one leading space stays in the text.
  EXPECT_EQ(e.blocks[4].text(), QStringLiteral(" 下一级"));
  EXPECT_EQ(e.blocks[5].kind, Block::Kind::Question);
  EXPECT_EQ(e.blocks[6].kind, Block::Kind::Tip);
  EXPECT_EQ(e.directive("video"), QStringLiteral("102671010001"));
  EXPECT_TRUE(e.hasCode());
  // The CRLF line ends leave no stray carriage return in the title.
  EXPECT_EQ(f.entries[1].title, QStringLiteral("升级说明"));
  EXPECT_FALSE(f.entries[1].hasCode());
}

TEST(PageSource, MalformedSourcesAreRefusedWithFileAndLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"text before the first entry", "没有编号的正文\n== 102661010001\n甲。\n", "第 1 行"},
      {"a code that is not digits", "== 10266101000a\n甲。\n", "第 1 行"},
      {"a code block left open", "== 102661010001\n```php\necho 1;\n", "第 2 行"},
      {"an unknown language", "== 102661010001\n```cobol\nx\n```\n", "未知的代码语言"},
      {"an empty code block", "== 102661010001\n```php\n```\n", "空的代码块"},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    try {
      parse(dir, c.text);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const store::Error& e) {
      EXPECT_TRUE(e.file.endsWith(QStringLiteral("表.txt"))) << c.name;
      EXPECT_TRUE(e.reason.contains(QString::fromUtf8(c.reason))) << c.name << ": " << e.reason.toStdString();
    }
  }
}

TEST(PageSource, ACodeWrittenTwiceInAFolderIsRefused) {
  QTemporaryDir dir;
  testsupport::writeFile(dir.filePath("a.txt"), "== 102661010001\n甲。\n");
  testsupport::writeFile(dir.filePath("b.txt"), "\n== 102661010001\n乙。\n");
  try {
    databuilder::readPageFolder(dir.path());
    ADD_FAILURE() << "accepted";
  } catch (const store::Error& e) {
    EXPECT_TRUE(e.file.endsWith(QLatin1String("b.txt")));
    EXPECT_TRUE(e.reason.contains(QLatin1String("a.txt"))) << e.reason.toStdString();
  }
}

// What the page writer guarantees the code view: each code line is one key
// paragraph at column 1, printed output one paragraph over several lines,
// and no other line opens like a key paragraph even when the text does.
TEST(PageHtml, KeyParagraphsAndNothingElseOpenLikeThem) {
  databuilder::PageSource src;
  src.code = QStringLiteral("102661010001");
  Block p;
  p.lines << QStringLiteral("<p class=a1 写在正文里也不是代码");
  Block code;
  code.kind = Block::Kind::Code;
  code.lang = QStringLiteral("php");
  code.lines = QStringList{"<?php", "  echo '</p>';", ""};
  Block sql;
  sql.kind = Block::Kind::Code;
  sql.lang = QStringLiteral("sql");
  sql.lines = QStringList{"SELECT 1;"};
  Block out;
  out.kind = Block::Kind::Output;
  out.lines = QStringList{"第一行", "", "</p>"};
  src.blocks = {p, code, sql, out};
  databuilder::PageContext c;
  c.code = src.code;
  c.title = QStringLiteral("<标题>");
  c.section = QStringLiteral("技巧资源库");
  c.source = &src;
  const QStringList lines = databuilder::renderPage(c);
  EXPECT_EQ(lines.size() % 4, 0);
  QStringList keys;
  for (const QString& l : lines)
    if (l.startsWith(QLatin1String("<p class=a")) || l.startsWith(QLatin1String("<p class=Ms"))) keys << l;
  // Expect three php lines, one sql line and one output opening; the body text that looks like "<p
  // class=a1" must be escaped and so not counted.
  ASSERT_EQ(keys.size(), 5) << keys.join('\n').toStdString();
  EXPECT_TRUE(keys[0].startsWith(QLatin1String("<p class=a1><span class=kw>&lt;?php</span></p>")));
  EXPECT_TRUE(keys[1].startsWith(QLatin1String("<p class=a1>&nbsp;&nbsp;<span class=kw>echo</span>")));
  EXPECT_EQ(keys[2], QStringLiteral("<p class=a1>&nbsp;</p>"));
  // SQL lines use the MsoPlainText class where php lines use a1.
  EXPECT_TRUE(keys[3].startsWith(QLatin1String("<p class=MsoPlainText><span class=kw>SELECT</span>")));
  EXPECT_EQ(keys[4], QStringLiteral("<p class=af>第一行<br>"));
  // The output paragraph continues on the following lines: the empty line becomes "&nbsp;<br>" and
  // the literal "</p>" is escaped.
  const qsizetype at = lines.indexOf(keys[4]);
  EXPECT_EQ(lines[at + 1], QStringLiteral("&nbsp;<br>"));
  EXPECT_EQ(lines[at + 2], QStringLiteral("&lt;/p&gt;</p>"));  // only the last line closes the paragraph
  // The title is escaped inside the h1 as well.
  EXPECT_TRUE(lines.contains(QStringLiteral("<h1>&lt;标题&gt;</h1>")));
}

}  // namespace
