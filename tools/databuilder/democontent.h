#pragma once
// The content of the demo data root, made from the text sources in demo/:
//
//   demo/content/<table>.tsv   the records (code and title)
//   demo/pages/<table>.txt     the text of the pages of the eight tables with
//                              assembled pages (pagesource.h)
//   demo/media/jmzx.txt        how each interface picture looks
//   demo/media/spzx.txt        what each video shows
//   demo/source/<code>/        the source folder of a source record, as it is
//   demo/source/companions.tsv source records whose folder holds the code of
//                              a course section
//   demo/update/*.txt          the pages, pictures and programs of the update
//                              section
//   demo/settings/             settings files, copied
//   demo/links/                the keyword-link databases' rows (with the
//                              records' keywords), stored favourites, notes
//
// Every record gets real content by its road: a page (record page for the
// leaves of the tables the tree click shows directly, four part files and
// list lines for every record of the eight tables), a picture, a video or a
// source folder.
#include <QString>
#include <QStringList>

namespace databuilder {

class DataRootBuilder;

// Folders of the data folder that the demo content fills.
inline const QString kRecordPageFolder = QStringLiteral("7078991652");
inline const QString kPictureFolder = QStringLiteral("7215503310");
inline const QString kVideoFolder = QStringLiteral("7215503320");
inline const QString kSourceFolder = QStringLiteral("8765653355");
inline const QString kUpdateFolder = QStringLiteral("5017921135");
inline const QString kBlankPage = QStringLiteral("01.htm");
inline const QString kTemplatePage = QStringLiteral("1759844598/989854654312.htm");
// The smart query's report page: the marker is replaced by the report.
inline const QString kReportTemplate = QStringLiteral("5617890123/453673655535.htm");

// The tables whose leaves the tree click shows as record pages.
const QStringList& recordPageTables();

struct DemoSummary {
  int records = 0;
  int recordPages = 0;     // <program>/cadrum/7078991652/<code>.htm
  int storedPages = 0;     // records with four part files
  int pagesWithCode = 0;   // stored pages with key paragraphs
  int pictures = 0;
  int showPages = 0;       // pictures shown as a page of live HTML
  int videos = 0;
  int sourceFolders = 0;
  int sourceLinks = 0;     // link1 naming a source record
  int videoLinks = 0;      // link2 naming a video record
  int clearedLinks = 0;    // link1 or link2 "no"
  int updateFiles = 0;
  int settingsFiles = 0;
  int technologyLinks = 0;  // rows of the technology link database
  int instanceLinks = 0;    // rows of the instance link database
  int keywordRecords = 0;   // records given a jbmc or a jbnr
  int favourites = 0;       // stored (only into a new favourites file)
  int notes = 0;
  QStringList lines() const;
};

// Writes everything listed above into the builder's data root; the folders
// it fills are emptied first. Bad sources (a leaf without text, a link to a
// record that does not exist, a source folder missing, …) and failed writes
// throw store::Error naming the file.
DemoSummary writeDemo(DataRootBuilder& b, const QString& demoDir);

}  // namespace databuilder
