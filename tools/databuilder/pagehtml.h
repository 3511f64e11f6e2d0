#pragma once
// The HTML of the demo pages, made from their text sources (pagesource.h):
// record pages, assembled pages (the same page, stored in four parts), the
// pages of the update section and the show pages of the interface-picture
// library. Every page is plain HTML with a charset meta for GB18030. Code
// is written one paragraph per line at column 1, in the key classes that
// the code view gathers: a1 (PHP), a3 (HTML, CSS, JavaScript),
// MsoPlainText (SQL, settings, shell, text) and af (what the code prints,
// one paragraph over several lines). No other line of a page begins with
// one of those openings.
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "databuilder/pagesource.h"

namespace databuilder {

struct Entry {
  QString code;
  QString name;
};

struct PageContext {
  QString code;
  QString title;
  QString section;              // the caption of the record's section
  QStringList trail;            // titles from the section's root down to the parent
  std::vector<Entry> children;  // a group's children, in code order
  std::vector<Entry> siblings;  // the parent's children, this record among them
  std::vector<Entry> contents;  // the whole section in code order, for its table of contents
  const PageSource* source = nullptr;  // may be null (a group without text of its own)
  // The one-line summary of a child (its first sentence, or what a group holds).
  std::function<QString(const Entry& child)> summaryOf;
  // What a child is, for a group's plan ("讲解与示例", "章节（3 项）" …).
  std::function<QString(const Entry& child)> kindOf;
  // Pictures in the page's ".files" folder: the folder name and, per
  // picture, its file name and caption.
  QString figureFolder;
  std::vector<std::pair<QString, QString>> figures;
};

// The page's lines (without line ends), padded with empty lines to a
// multiple of four so that its four parts have the same number of lines.
QStringList renderPage(const PageContext& c);

// A page that shows live HTML: the title, the paragraphs, then each part's
// markup as it is (its CSS goes into the head). Padded like renderPage.
struct ShowPart {
  QString title;
  QStringList html;
  QStringList css;
};
QStringList renderShowPage(const QString& title, const QStringList& paragraphs, const std::vector<ShowPart>& parts);

// A short page with a heading and paragraphs (the blank page, the template
// page of the record fetch).
QStringList renderNotice(const QString& title, const QStringList& paragraphs);

// One line of PHP as HTML with highlighting spans (keywords, variables,
// strings, comments, numbers); leading blanks become &nbsp;.
QString highlightPhp(const QString& line);

QString escapeHtml(const QString& s);

// The text a reader sees on a page of these lines: no head, scripts or
// styles, no tags, entities decoded, blanks run together, one line per
// block of text.
QString pageText(const QStringList& lines);

}  // namespace databuilder
