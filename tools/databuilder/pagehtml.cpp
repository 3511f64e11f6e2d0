/*
 * Renders structured page content into HTML as a list of lines, and turns such lines back into
 * plain text. renderPage, renderShowPage and renderNotice each start with head (gb18030 meta tag
 * and the shared stylesheet), add their body and end with pad, which brings the line count to a
 * multiple of four. Code lines go through codeLine, which picks highlightPhp, highlightSql or
 * plainCode; each keeps the leading indentation via indent, escapes all text and wraps tokens in
 * spans whose classes (kw, var, str, com, num, fn) the stylesheet colours. pageText drops hidden
 * elements and tags, decodes entities and keeps the non-empty lines.
 */
#include "databuilder/pagehtml.h"

#include <QRegularExpression>
#include <QSet>

namespace databuilder {

namespace {

// Built once and shared by every page; the selectors match the classes renderPage and the
// highlighters write, e.g. ".code .kw" for span("kw", ...).
const QStringList& styleLines() {
  static const QStringList s = {
      "body{margin:0;background:#ffffff;color:#222;font-family:\"Noto Sans CJK SC\",\"Microsoft YaHei\",sans-serif;"
      "font-size:14px;line-height:1.75}",
      ".top{background:#2f5d95;color:#fff;padding:6px 24px;font-size:13px}",
      ".top .brand{font-weight:bold;margin-right:18px}",
      ".top .path span{margin:0 4px;color:#cfe0f5}",
      ".page{max-width:880px;margin:0 auto;padding:8px 24px 24px}",
      "h1{font-size:24px;color:#1d3f6e;border-bottom:2px solid #f0a040;padding-bottom:6px;margin:14px 0 10px}",
      "h2{font-size:17px;color:#1d3f6e;border-left:4px solid #2f5d95;padding-left:8px;margin:26px 0 8px}",
      "table.info{border-collapse:collapse;margin:6px 0 12px;font-size:13px}",
      "table.info td{border:1px solid #d8dee8;padding:3px 10px}",
      "table.info td.k{background:#f2f5fa;color:#555}",
      ".toc{float:right;width:190px;margin:0 0 12px 18px;padding:8px 12px;background:#f6f8fb;border:1px solid #dde3ec;"
      "font-size:13px}",
      ".toc ul{margin:4px 0 0;padding-left:18px}",
      ".code{background:#1e232b;color:#e6e8ec;padding:10px 14px;border-radius:4px;font-family:\"DejaVu Sans Mono\","
      "monospace;font-size:13px;line-height:1.55;clear:both}",
      ".code p{margin:0}",
      ".code .kw{color:#f0a860}.code .var{color:#8fc8ff}.code .str{color:#a8d98a}.code .com{color:#7f8c98}"
      ".code .num{color:#e59ad8}.code .fn{color:#ffd479}",
      ".out{background:#f7f7ef;border:1px dashed #c8c39a;padding:8px 14px;font-family:\"DejaVu Sans Mono\",monospace;"
      "font-size:13px}",
      ".out p{margin:0}",
      ".tip{background:#fff7e6;border-left:4px solid #f0a040;padding:6px 12px;margin:10px 0}",
      "ul.points li,ol.tasks li{margin:3px 0}",
      "dl.parts dt{font-weight:bold;color:#1d3f6e;margin-top:8px}",
      "dl.parts dd{margin:2px 0 0 20px;color:#444}",
      "table.plan{border-collapse:collapse;font-size:13px;margin:6px 0}",
      "table.plan th,table.plan td{border:1px solid #d8dee8;padding:3px 12px}table.plan th{background:#f2f5fa}",
      "ol.near li.here,ul.tree li.here{font-weight:bold;color:#c0601a}",
      "ol.near span.sum{display:block;color:#666;font-size:13px}",
      ".pn{margin:10px 0;padding:6px 10px;background:#f6f8fb;font-size:13px}.pn span.k{color:#888;margin-left:12px}",
      "ul.tree{list-style:none;padding-left:0;font-size:13px;line-height:1.6}",
      "ul.tree li.l0{font-weight:bold;color:#1d3f6e}ul.tree li.l1{padding-left:1em}ul.tree li.l2{padding-left:2em}"
      "ul.tree li.l3{padding-left:3em}ul.tree li.l4{padding-left:4em}",
      "ul.tree span.n{color:#888;margin-right:6px}",
      ".figure{text-align:center;margin:12px 0}.figure p{color:#666;font-size:13px}",
      ".foot{border-top:1px solid #dde3ec;color:#888;font-size:12px;padding:10px 24px;text-align:center}",
  };
  return s;
}

// Matched case-sensitively, so TRUE, FALSE and NULL are listed beside their lower-case forms; type
// names such as int and string count as keywords too.
const QSet<QString>& phpKeywords() {
  static const QSet<QString> k = {
      "abstract", "and",      "array",     "as",        "break",     "callable",  "case",      "catch",
      "class",    "clone",    "const",     "continue",  "declare",   "default",   "do",        "echo",
      "else",     "elseif",   "empty",     "enum",      "extends",   "false",     "final",     "finally",
      "fn",       "for",      "foreach",   "function",  "global",    "if",        "implements","include",
      "include_once", "instanceof", "interface", "isset", "list", "match",    "namespace", "new",
      "null",     "or",       "print",     "private",   "protected", "public",    "readonly",  "require",
      "require_once", "return", "self",    "static",    "switch",    "throw",     "trait",     "true",
      "try",      "unset",    "use",       "var",       "while",     "yield",     "int",       "string",
      "float",    "bool",     "void",      "mixed",     "parent",    "exit",      "die",       "TRUE",
      "FALSE",    "NULL",
  };
  return k;
}

// All upper case; highlightSql upper-cases each word before the lookup, so "select" and "Select"
// match as well.
const QSet<QString>& sqlKeywords() {
  static const QSet<QString> k = {
      "SELECT", "FROM",   "WHERE",  "AND",    "OR",      "NOT",     "INSERT", "INTO",    "VALUES", "UPDATE",
      "SET",    "DELETE", "CREATE", "TABLE",  "DROP",    "ALTER",   "ADD",    "INDEX",   "PRIMARY", "KEY",
      "ORDER",  "BY",     "GROUP",  "HAVING", "LIMIT",   "OFFSET",  "JOIN",   "LEFT",    "RIGHT",  "INNER",
      "ON",     "AS",     "IN",     "IS",     "NULL",    "LIKE",    "DISTINCT", "COUNT", "SUM",    "AVG",
      "MAX",    "MIN",    "UNION",  "ALL",    "VIEW",    "DEFAULT", "UNIQUE", "FOREIGN", "REFERENCES", "GRANT",
      "DATABASE", "USE",  "INT",    "VARCHAR", "TEXT",   "DATETIME", "DECIMAL", "CHAR",  "AUTO_INCREMENT",
      "ENGINE", "CHARSET", "EXPLAIN", "BEGIN", "COMMIT", "ROLLBACK", "PROCEDURE", "FUNCTION", "RETURN",
      "CALL",   "DESC",   "ASC",    "BETWEEN", "EXISTS", "CASE",    "WHEN",   "THEN",    "ELSE",   "END",
      "TINYINT", "BIGINT", "TIMESTAMP", "CONSTRAINT", "CASCADE", "IF", "TO", "IDENTIFIED", "PRIVILEGES",
      "FLUSH",  "SHOW",   "TABLES", "DATE",   "DELIMITER", "DECLARE", "OUT",
  };
  return k;
}

// Letters or underscore start a name and digits may follow, so "2x" is split into a number
// character and "x".
bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool identPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The class goes in unquoted, so cls must be a bare word; the text is always escaped.
QString span(const char* cls, const QString& text) {
  return QStringLiteral("<span class=%1>%2</span>").arg(QLatin1String(cls), escapeHtml(text));
}

// Leading blanks as &nbsp; so that the indentation survives in the code view,
// whose page has no style of its own; tabs count as four blanks.
QString indent(const QString& line, qsizetype* rest) {
  QString out;
  qsizetype i = 0;
  for (; i < line.size(); ++i) {
    if (line[i] == QLatin1Char(' '))
      out += QStringLiteral("&nbsp;");
    else if (line[i] == QLatin1Char('\t'))
      out += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
    else
      break;
  }
  *rest = i;
  return out;
}

// Scans one line left to right: "--" makes the rest of the line a comment; quotes run to the next
// same character (or the line's end), with backquoted names styled as var; words found in
// sqlKeywords become kw. "SELECT a FROM `t` -- x" gives kw, plain, kw, var, com.
QString highlightSql(const QString& line) {
  qsizetype start = 0;
  QString out = indent(line, &start);
  qsizetype i = start;
  while (i < line.size()) {
    const QChar c = line[i];
    if (c == QLatin1Char('-') && line.mid(i, 2) == QLatin1String("--")) {
      out += span("com", line.mid(i));
      break;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      qsizetype j = line.indexOf(c, i + 1);
      // An unclosed quote takes the rest of the line; there is no backslash escape as in
      // highlightPhp.
      j = j < 0 ? line.size() : j + 1;
      out += span(c == QLatin1Char('`') ? "var" : "str", line.mid(i, j - i));
      i = j;
      continue;
    }
    if (identStart(c)) {
      qsizetype j = i;
      while (j < line.size() && identPart(line[j])) ++j;
      const QString word = line.mid(i, j - i);
      out += sqlKeywords().contains(word.toUpper()) ? span("kw", word) : escapeHtml(word);
      i = j;
      continue;
    }
    out += escapeHtml(QString(c));
    ++i;
  }
  return out;
}

// Indentation kept, the rest escaped with no highlighting.
QString plainCode(const QString& line) {
  qsizetype start = 0;
  const QString lead = indent(line, &start);
  return lead + escapeHtml(line.mid(start));
}

// The opening of a key paragraph for a code block's language.
QString keyClass(const QString& lang) {
  // php gets a1, html/css/js get a3, and every other language, sql included, gets MsoPlainText.
  if (lang == QLatin1String("php")) return QStringLiteral("a1");
  if (lang == QLatin1String("html") || lang == QLatin1String("css") || lang == QLatin1String("js")) return QStringLiteral("a3");
  return QStringLiteral("MsoPlainText");
}

// An empty highlighted line becomes &nbsp;, so a blank source line still yields a paragraph with
// content.
QString codeLine(const QString& lang, const QString& line) {
  QString body;
  if (lang == QLatin1String("php"))
    body = highlightPhp(line);
  else if (lang == QLatin1String("sql"))
    body = highlightSql(line);
  else
    body = plainCode(line);
  if (body.isEmpty()) body = QStringLiteral("&nbsp;");
  return QStringLiteral("<p class=%1>%2</p>").arg(keyClass(lang), body);
}

// What the code prints: one paragraph over as many lines.
void outputLines(QStringList& out, const QStringList& lines) {
  for (int i = 0; i < lines.size(); ++i) {
    QString l = lines[i].isEmpty() ? QStringLiteral("&nbsp;") : plainCode(lines[i]);
    // The first line opens the paragraph, every line but the last ends in <br> and the last closes
    // it: ["a", "b"] gives "<p class=af>a<br>" and "b</p>". An empty list writes nothing.
    if (i == 0) l = QStringLiteral("<p class=af>") + l;
    l += i + 1 < lines.size() ? QStringLiteral("<br>") : QStringLiteral("</p>");
    out << l;
  }
}

// extraCss follows the shared styles, so a page's own rule wins over a shared one with the same
// selector.
void head(QStringList& out, const QString& title, const QStringList& extraCss = {}) {
  out << QStringLiteral("<html>") << QStringLiteral("<head>")
      << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb18030\">")
      << QStringLiteral("<title>%1</title>").arg(escapeHtml(title)) << QStringLiteral("<style type=\"text/css\">")
      << styleLines() << extraCss << QStringLiteral("</style>") << QStringLiteral("</head>") << QStringLiteral("<body>");
}

// 37 lines become 40 by appending three empty strings; a count already divisible by four is left
// unchanged.
void pad(QStringList& out) {
  while (out.size() % 4 != 0) out << QString();
}

// Headings of the page body, numbered for the in-page table of contents.
struct Heading {
  QString id;
  QString text;
};

// Eight characters give level 0, twelve give 1, sixteen give 2; anything shorter than twelve is 0.
int levelOf(const QString& code) { return int(std::max<qsizetype>(0, (code.size() - 8) / 4)); }

}  // namespace

// Qt's escaping covers <, >, & and the double quote.
QString escapeHtml(const QString& s) { return s.toHtmlEscaped(); }

// The order of the checks decides: PHP tags first, then line comments ("#[" is left out as an
// attribute), block comments, strings, $variables, words, numbers. A line whose first non-blank
// character is "*" counts as a block-comment continuation. "echo strlen($s); // n" gives kw echo,
// fn strlen, var $s and com "// n".
QString highlightPhp(const QString& line) {
  qsizetype start = 0;
  QString out = indent(line, &start);
  qsizetype i = start;
  while (i < line.size()) {
    const QChar c = line[i];
    const QStringView rest = QStringView(line).mid(i);
    if (rest.startsWith(QLatin1String("<?php")) || rest.startsWith(QLatin1String("?>"))) {
      const qsizetype n = rest.startsWith(QLatin1String("<?php")) ? 5 : 2;
      out += span("kw", line.mid(i, n));
      i += n;
      continue;
    }
    if (rest.startsWith(QLatin1String("//")) || (c == QLatin1Char('#') && !rest.startsWith(QLatin1String("#[")))) {
      out += span("com", line.mid(i));
      break;
    }
    if (rest.startsWith(QLatin1String("/*")) || (rest.startsWith(QLatin1String("*")) && i == start)) {
      const qsizetype end = line.indexOf(QLatin1String("*/"), i + 1);
      const qsizetype j = end < 0 ? line.size() : end + 2;
      out += span("com", line.mid(i, j - i));
      i = j;
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      qsizetype j = i + 1;
      while (j < line.size() && line[j] != c) j += line[j] == QLatin1Char('\\') ? 2 : 1;
      j = std::min(j + 1, line.size());
      out += span("str", line.mid(i, j - i));
      i = j;
      continue;
    }
    if (c == QLatin1Char('$') && i + 1 < line.size() && identStart(line[i + 1])) {
      qsizetype j = i + 1;
      while (j < line.size() && identPart(line[j])) ++j;
      out += span("var", line.mid(i, j - i));
      i = j;
      continue;
    }
    if (identStart(c)) {
      qsizetype j = i;
      while (j < line.size() && identPart(line[j])) ++j;
      const QString word = line.mid(i, j - i);
      // Only a "(" right after the word marks a call: "strlen (" with a blank stays plain. A
      // keyword followed by "(" stays kw.
      const bool call = j < line.size() && line[j] == QLatin1Char('(');
      if (phpKeywords().contains(word))
        out += span("kw", word);
      else if (call)
        out += span("fn", word);
      else
        out += escapeHtml(word);
      i = j;
      continue;
    }
    // Words are checked first, so "x2" stays one word; "3.14" is one number span.
    if (c.isDigit()) {
      qsizetype j = i;
      while (j < line.size() && (line[j].isDigit() || line[j] == QLatin1Char('.'))) ++j;
      out += span("num", line.mid(i, j - i));
      i = j;
      continue;
    }
    out += escapeHtml(QString(c));
    ++i;
  }
  return out;
}

// Lays out one content page: a top bar with section and trail, an info table, for groups a
// generated overview, parts list and study plan, then the source blocks, figures, siblings with
// previous/next, and the section tree. Headings are gathered while writing and become a contents
// box placed before the body.
QStringList renderPage(const PageContext& c) {
  QStringList out;
  // E.g. title "变量", section "基础" gives "变量 - 基础 - PHP Lumtrace".
  head(out, c.title + QStringLiteral(" - ") + c.section + QStringLiteral(" - PHP Lumtrace"));
  QStringList path;
  path << QStringLiteral("<span>%1</span>").arg(escapeHtml(c.section));
  for (const QString& t : c.trail) path << QStringLiteral("<span>%1</span>").arg(escapeHtml(t));
  out << QStringLiteral("<div class=top><span class=brand>PHP Lumtrace</span><span class=path>%1</span></div>")
             .arg(path.join(QStringLiteral("&gt;")));
  out << QStringLiteral("<div class=page>");
  out << QStringLiteral("<h1>%1</h1>").arg(escapeHtml(c.title));
  // A page counts as a group exactly when it has children; that switches the info type, the
  // overview and the sibling heading.
  const bool group = !c.children.empty();
  out << QStringLiteral("<table class=info>")
      << QStringLiteral("<tr><td class=k>编号</td><td>%1</td><td class=k>栏目</td><td>%2</td></tr>")
             .arg(c.code, escapeHtml(c.section))
      << QStringLiteral("<tr><td class=k>所属</td><td>%1</td><td class=k>类型</td><td>%2</td></tr>")
             .arg(escapeHtml(c.trail.isEmpty() ? c.section : c.trail.last()),
                  group ? QStringLiteral("章节（%1 项）").arg(c.children.size()) : QStringLiteral("内容页"))
      << QStringLiteral("</table>");

  // The body, block by block; headings are collected for the contents box.
  std::vector<Heading> headings;
  QStringList body;
  auto heading = [&](const QString& text) {
    const QString id = QStringLiteral("p%1").arg(headings.size() + 1);
    headings.push_back({id, text});
    body << QStringLiteral("<h2 id=%1>%2</h2>").arg(id, escapeHtml(text));
  };
  const std::vector<Block> none;
  // A page with no source has no blocks; a group still gets the generated overview sentence.
  const std::vector<Block>& blocks = c.source ? c.source->blocks : none;
  if (group) {
    heading(QStringLiteral("概述"));
    bool wrote = false;
    for (const Block& b : blocks)
      if (b.kind == Block::Kind::Paragraph) {
        body << QStringLiteral("<p>%1</p>").arg(escapeHtml(b.text()));
        wrote = true;
      }
    // No paragraph block: one sentence naming the child count and the children joined by "、".
    if (!wrote) {
      QStringList names;
      for (const Entry& e : c.children) names << QStringLiteral("“%1”").arg(e.name);
      body << QStringLiteral("<p>%1共有 %2 项内容：%3。建议按顺序学习，每学完一项都动手把示例代码运行一遍。</p>")
                  .arg(escapeHtml(c.title))
                  .arg(c.children.size())
                  .arg(escapeHtml(names.join(QStringLiteral("、"))));
    }
    heading(QStringLiteral("本章内容"));
    body << QStringLiteral("<dl class=parts>");
    for (const Entry& e : c.children) {
      body << QStringLiteral("<dt>%1</dt>").arg(escapeHtml(e.name));
      // summaryOf and kindOf are optional callbacks; with no summary the cell holds &nbsp; so the
      // definition line keeps its height.
      const QString s = c.summaryOf ? c.summaryOf(e) : QString();
      body << QStringLiteral("<dd>%1</dd>").arg(s.isEmpty() ? QStringLiteral("&nbsp;") : escapeHtml(s));
    }
    body << QStringLiteral("</dl>");
    heading(QStringLiteral("学习安排"));
    body << QStringLiteral("<table class=plan>")
         << QStringLiteral("<tr><th>序号</th><th>内容</th><th>编号</th><th>形式</th></tr>");
    int n = 0;
    for (const Entry& e : c.children)
      body << QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                  .arg(++n)
                  .arg(escapeHtml(e.name), e.code, c.kindOf ? escapeHtml(c.kindOf(e)) : QString());
    body << QStringLiteral("</table>");
  }
  int codeBlocks = 0;
  // inList/inTasks mark an open bullet or task list; afterCode says the last heading-bearing block
  // was code or output, so the next paragraph gets "代码说明"; overview says the first paragraph's
  // heading is out.
  bool inList = false, inTasks = false, afterCode = false, overview = false;
  auto closeLists = [&] {
    if (inList) body << QStringLiteral("</ul>");
    if (inTasks) body << QStringLiteral("</ol>");
    inList = inTasks = false;
  };
  for (const Block& b : blocks) {
    // Leaving a run of items or questions closes the list; closeLists closes both kinds.
    if (b.kind != Block::Kind::Item && inList) closeLists();
    if (b.kind != Block::Kind::Question && inTasks) closeLists();
    switch (b.kind) {
      case Block::Kind::Paragraph:
        // Paragraphs of a group are already written under its overview.
        if (group) break;  // written under the overview above
        if (!overview) {
          heading(QStringLiteral("概述"));
          overview = true;
        } else if (afterCode) {
          heading(QStringLiteral("代码说明"));
        }
        afterCode = false;
        body << QStringLiteral("<p>%1</p>").arg(escapeHtml(b.text()));
        break;
      case Block::Kind::Code:
        ++codeBlocks;
        // The second code block is headed "示例代码 2", the third "示例代码 3".
        heading(codeBlocks == 1 ? QStringLiteral("示例代码") : QStringLiteral("示例代码 %1").arg(codeBlocks));
        body << QStringLiteral("<div class=code>");
        for (const QString& l : b.lines) body << codeLine(b.lang, l);
        body << QStringLiteral("</div>");
        afterCode = true;
        break;
      case Block::Kind::Output:
        heading(QStringLiteral("运行结果"));
        body << QStringLiteral("<div class=out>");
        outputLines(body, b.lines);
        body << QStringLiteral("</div>");
        afterCode = true;
        break;
      // A tip adds no heading and leaves afterCode as it was.
      case Block::Kind::Tip:
        body << QStringLiteral("<div class=tip><b>提示：</b>%1</div>").arg(escapeHtml(b.text()));
        break;
      case Block::Kind::Item:
        if (!inList) {
          heading(QStringLiteral("要点"));
          body << QStringLiteral("<ul class=points>");
          inList = true;
        }
        body << QStringLiteral("<li>%1</li>").arg(escapeHtml(b.text()));
        afterCode = false;
        break;
      case Block::Kind::Question:
        if (!inTasks) {
          heading(QStringLiteral("练习"));
          body << QStringLiteral("<ol class=tasks>");
          inTasks = true;
        }
        body << QStringLiteral("<li>%1</li>").arg(escapeHtml(b.text()));
        afterCode = false;
        break;
    }
  }
  // Closes any list still open after the last block.
  closeLists();
  if (!c.figures.empty()) {
    heading(QStringLiteral("图示"));
    for (const auto& [file, caption] : c.figures)
      body << QStringLiteral("<div class=figure><img src=\"%1/%2\" alt=\"%3\"><p>%3</p></div>")
                  .arg(c.figureFolder, file, escapeHtml(caption));
  }
  // A single sibling is the page itself, so no list is written.
  if (c.siblings.size() > 1) {
    heading(group ? QStringLiteral("同级章节") : QStringLiteral("本章其他内容"));
    body << QStringLiteral("<ol class=near>");
    qsizetype here = -1;
    for (qsizetype i = 0; i < qsizetype(c.siblings.size()); ++i) {
      const Entry& e = c.siblings[size_t(i)];
      // The current page is found by code and marked rather than summarised.
      if (e.code == c.code) {
        here = i;
        body << QStringLiteral("<li class=here>%1（本页）</li>").arg(escapeHtml(e.name));
        continue;
      }
      const QString s = c.summaryOf ? c.summaryOf(e) : QString();
      body << (s.isEmpty() ? QStringLiteral("<li><b>%1</b></li>").arg(escapeHtml(e.name))
                           : QStringLiteral("<li><b>%1</b><span class=sum>%2</span></li>").arg(escapeHtml(e.name), escapeHtml(s)));
    }
    body << QStringLiteral("</ol>");
    // The neighbours, for reading on in order.
    const QString before = here > 0 ? c.siblings[size_t(here - 1)].name : QStringLiteral("（已是第一项）");
    const QString after =
        here >= 0 && here + 1 < qsizetype(c.siblings.size()) ? c.siblings[size_t(here + 1)].name : QStringLiteral("（已是最后一项）");
    body << QStringLiteral("<div class=pn><span class=k>上一项：</span><span>%1</span><span class=k>下一项：</span><span>%2</span></div>")
                .arg(escapeHtml(before), escapeHtml(after));
  }
  if (!c.contents.empty()) {
    heading(QStringLiteral("栏目目录"));
    body << QStringLiteral("<ul class=tree>");
    // Levels are counted relative to the first entry, so a tree starting at a twelve-character
    // code still starts at level 0.
    const int base = levelOf(c.contents.front().code);
    std::vector<int> numbers;
    for (const Entry& e : c.contents) {
      const int level = std::max(0, levelOf(e.code) - base);
      // Resizing drops deeper counters, so a new branch restarts at 1: codes of length 8, 12, 16,
      // 12 number as ■, 1, 1.1, 2.
      numbers.resize(size_t(level) + 1, 0);
      ++numbers[size_t(level)];
      QStringList n;
      for (int i = 1; i <= level; ++i) n << QString::number(numbers[size_t(i)]);
      const QString here = e.code == c.code ? QStringLiteral(" here") : QString();
      body << QStringLiteral("<li class=\"l%1%2\"><span class=n>%3</span><span class=t>%4</span></li>")
                  .arg(std::min(level, 4))
                  .arg(here, n.isEmpty() ? QStringLiteral("■") : n.join(QLatin1Char('.')), escapeHtml(e.name));
    }
    body << QStringLiteral("</ul>");
  }

  // A page with only one heading gets no contents box.
  if (headings.size() > 1) {
    out << QStringLiteral("<div class=toc><b>本页内容</b>") << QStringLiteral("<ul>");
    for (const Heading& h : headings) out << QStringLiteral("<li><a href=\"#%1\">%2</a></li>").arg(h.id, escapeHtml(h.text));
    out << QStringLiteral("</ul>") << QStringLiteral("</div>");
  }
  out << body;
  out << QStringLiteral("</div>");
  out << QStringLiteral("<div class=foot>PHP Lumtrace 学习资料　编号 %1　%2</div>").arg(c.code, escapeHtml(c.section));
  out << QStringLiteral("</body>") << QStringLiteral("</html>");
  pad(out);
  return out;
}

// Each part's own CSS joins the stylesheet; part titles appear only when there is more than one
// part, and part HTML goes in unescaped.
QStringList renderShowPage(const QString& title, const QStringList& paragraphs, const std::vector<ShowPart>& parts) {
  QStringList css;
  for (const ShowPart& p : parts) css << p.css;
  QStringList out;
  head(out, title + QStringLiteral(" - PHP Lumtrace 界面资源"), css);
  out << QStringLiteral("<div class=top><span class=brand>PHP Lumtrace</span><span class=path><span>界面资源库</span>"
                        "</span></div>")
      << QStringLiteral("<div class=page>") << QStringLiteral("<h1>%1</h1>").arg(escapeHtml(title));
  for (const QString& p : paragraphs) out << QStringLiteral("<p>%1</p>").arg(escapeHtml(p));
  for (const ShowPart& p : parts) {
    if (parts.size() > 1) out << QStringLiteral("<h2>%1</h2>").arg(escapeHtml(p.title));
    out << QStringLiteral("<div class=show>") << p.html << QStringLiteral("</div>");
  }
  out << QStringLiteral("</div>") << QStringLiteral("<div class=foot>PHP Lumtrace 界面资源库</div>")
      << QStringLiteral("</body>") << QStringLiteral("</html>");
  pad(out);
  return out;
}

// A bare page: no top bar, no footer, only the title and escaped paragraphs.
QStringList renderNotice(const QString& title, const QStringList& paragraphs) {
  QStringList out;
  head(out, title);
  out << QStringLiteral("<div class=page>") << QStringLiteral("<h1>%1</h1>").arg(escapeHtml(title));
  for (const QString& p : paragraphs) out << QStringLiteral("<p>%1</p>").arg(escapeHtml(p));
  out << QStringLiteral("</div>") << QStringLiteral("</body>") << QStringLiteral("</html>");
  pad(out);
  return out;
}

// Drops head, script and style with their content, turns block ends into line breaks, removes the
// remaining tags, decodes entities, then keeps each non-empty line with its whitespace collapsed.
QString pageText(const QStringList& lines) {
  QString html = lines.join(QLatin1Char('\n'));
  // The backreference makes each element end at its own closing tag; the lazy match stops at the
  // first one.
  static const QRegularExpression hidden(QStringLiteral("<(head|script|style)\\b.*?</\\1\\s*>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression blockEnd(
      QStringLiteral("<(br|/p|/div|/li|/tr|/h[1-6]|/pre|/table|/blockquote)\\b[^>]*>"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
  html.remove(hidden);
  html.replace(blockEnd, QStringLiteral("\n"));
  html.remove(tag);
  // Entities: the numeric ones, then the named ones the pages use (&amp; last).
  QString text;
  qsizetype at = 0;
  for (auto it = numeric.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    text += html.mid(at, m.capturedStart() - at);
    bool ok = false;
    // An empty first group means decimal: "&#60;" gives "<" and "&#x4e2d;" is read as hex; a
    // number that does not parse keeps the entity text.
    const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
    text += ok ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1) : m.captured(0);
    at = m.capturedEnd();
  }
  text += html.mid(at);
  text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
  text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
  // &amp; comes last so the result is decoded once: "&amp;lt;" becomes "&lt;", not "<".
  text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  QStringList out;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // simplified trims and collapses inner whitespace; lines left empty are dropped.
    const QString l = line.simplified();
    if (!l.isEmpty()) out << l;
  }
  return out.join(QLatin1Char('\n'));
}

}  // namespace databuilder
