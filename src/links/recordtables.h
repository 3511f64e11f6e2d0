#pragma once
// The record-table list of the favourites and the notes: the content table
// of a record code by its first six characters, and the content database
// they read the records from.
#include <QString>
#include <QStringList>
#include <memory>

#include "store/database.h"
#include "store/globals.h"

namespace links {

// The ten tables, in the order their prefixes are tested.
const QStringList& recordTables();

// The table of a code; "" for a code that is no record code (digits, 6 to
// 32 characters) or whose prefix names none of the ten tables.
QString recordTable(const QString& code);

// The content database, opened with its password. Throws store::Error
// naming the file.
std::unique_ptr<store::Database> openContent(const store::Globals& g);

}  // namespace links
