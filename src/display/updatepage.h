#pragma once
// The update section: its pages, pictures and programs are plain files in
// one folder, each named after a record code. Which file a node key (or a
// bare code) names, and what is done with it.
#include <QString>

namespace display {

// The update section's folder, under the data folder of the program folder.
inline const QString updateFolderRel = QStringLiteral("5017921135");
// The placeholder picture, under a data folder.
inline const QString placeholderRel = QStringLiteral("5999282828/001.jpg");

enum class UpdateRow {
  Program = 1,          // <stem>.exe is started; the page shown stays
  ProgramPlaceholder,   // the placeholder under the program folder
  Picture,              // <stem>.jpg is shown
  Page,                 // <stem>.htm is shown
  BarePage,             // a bare code: <code>.htm is shown
  Placeholder,          // the placeholder under fileroot
};

struct UpdateTarget {
  UpdateRow row = UpdateRow::Placeholder;
  QString stem;  // the file's name without extension ("" for the placeholders)
};

// The first matching row for the key; the prefixes are compared exactly.
UpdateTarget updateTarget(const QString& key);

}  // namespace display
