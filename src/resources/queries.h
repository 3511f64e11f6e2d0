#pragma once
// The reads the resources panel's parts make of the content and program
// databases. Each throws store::Error when its database or table cannot be
// read; a code without a row is an empty answer.
#include <QString>
#include <optional>
#include <vector>

#include "resources/logic.h"

namespace store {
struct Globals;
}

namespace resources {

// The test tree's rows by code, or the story tree's in stored order, from
// the content table test or lzgs.
std::vector<TreeRow> toolTreeRows(store::Globals& g, bool tests);

// The bz of a code in the program database's table (programTable); "" when
// the code has no row.
QString programMark(store::Globals& g, const QString& table, const QString& code);

// A record's media columns, as the locator reads them.
struct MediaColumns {
  QString eee, fff, ggg, hhh;
};

// ---- The quiz: the content table ques.
struct QuizQuestion {
  QString bh, ans, type;
};
// The test's questions with an answer, in stored order.
std::vector<QuizQuestion> quizQuestions(store::Globals& g, const QString& testcode);
// The question bh, within the group (the first nine characters of a test
// code) when one is given; nothing unless exactly one row matches.
std::optional<QuizQuestion> quizQuestion(store::Globals& g, const QString& bh, const std::optional<QString>& group);

// ---- The export
struct ExportRow {
  QString code, link1, link2;
};
// The records of the branch below code in the content table (study or
// cjxt), in stored order.
std::vector<ExportRow> exportRows(store::Globals& g, const QString& table, const QString& code);
// The source folder (mark, trimmed) of the first source record of the code
// in ymzx; nothing when it has no row.
std::optional<QString> sourceMark(store::Globals& g, const QString& code);
// The first video record of the code in spzx: its code and media columns.
struct VideoRow {
  QString code;
  MediaColumns media;
};
std::optional<VideoRow> videoRow(store::Globals& g, const QString& code);

}  // namespace resources
