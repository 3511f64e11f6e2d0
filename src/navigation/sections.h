#pragma once
// The 33 sub-sections of the four top tabs, as data: the table each one
// shows, its caption, its section or group code, its queries, its
// placeholder page and how it finishes the tree.
#include <QString>
#include <vector>

#include "navigation/treebuild.h"

namespace navigation {

enum class Builder {
  ByRoot,  // tree_changenew: root check on the section code, then the stage below it
  Rows,    // tree_change: the section query's rows
};

struct Section {
  int tab = 0;        // activetab as a number, 0..3
  int index = 0;      // Label1 index
  QString table;      // content table
  QString code;       // section root code (tabs 0, 1) or group code (tab 3); "" on tab 2
  QString caption;    // Label5
  // Queries; "%1" stands for the table reference, "?" for the code.
  QString treesql, listsql, namesql;
  QString page;       // placeholder page under the data folder ("5999282828/555.jpg")
  bool pageAlways = false;  // shown without the Image3.Tag test
  Builder builder = Builder::Rows;
  Finish finish;
  bool startform = false;        // the tail calls startform
  bool disablesAutorun = false;  // the section disables Command91

  // The queries with the table reference filled in.
  QString treeSql(const QString& tableref) const { return treesql.arg(tableref); }
  QString listSql(const QString& tableref) const { return listsql.arg(tableref); }
  QString nameSql(const QString& tableref) const { return namesql.arg(tableref); }
};

// All sections, tab by tab, in index order.
const std::vector<Section>& sections();
// The section of a tab ("0".."3") and index, or nullptr when there is none.
const Section* findSection(const QString& activetab, int index);
// Number of sections of a tab (8, 9, 9, 7; 0 for any other value).
int sectionCount(const QString& activetab);

}  // namespace navigation
