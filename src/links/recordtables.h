#pragma once
// The record-table list of the favourites and the notes: the content table
// of a record code by its first six characters.
#include <QString>
#include <QStringList>

namespace links {

// The ten tables, in the order their prefixes are tested.
const QStringList& recordTables();

// The table of a code; "" for a code that is no record code (digits, 6 to
// 32 characters) or whose prefix names none of the ten tables.
QString recordTable(const QString& code);

}  // namespace links
