#pragma once
// The sub-section switch (the Click of Label1) and the navigation-tree
// builders of the main window.
#include <QString>

#include "shell/form.h"
#include "store/globals.h"
#include "navigation/treebuild.h"

namespace store {
class Statement;
}

namespace navigation {

struct BuildResult {
  int rows = 0;        // rows read
  int nodes = 0;       // nodes in the tree
  int skipped = 0;     // rows with an empty code or title
  int duplicates = 0;  // rows whose key was already in the tree
  QString error;       // why reading stopped early, as the user is told ("" when it did not)
  bool ok() const { return error.isEmpty(); }
};

// tree_change: fills TreeView1 from an open, bound query with the columns
// xxbh and name in code order (the caller's mainrs), with the image base of
// st.activetab, then applies the finish. Shows TreeView1 when a row was
// read. The query is read to its end and closed. While Label5 reads
// "我的代码" the query is closed unread and the personal-code tree is built.
BuildResult tree_change(shell::Form& h, store::Statement& mainrs, const Finish& finish = {});

// tree_changenew: the stage of a course table (st.tableref) below the
// 8-character root code, in code order, with its own expansion, then the
// finish.
BuildResult tree_changenew(shell::Form& h, const QString& myseltype, const Finish& finish = {});

// tree_changeone: the personal-code tree from pertype and percode of the
// personal database, every node expanded.
BuildResult tree_changeone(shell::Form& h);

// The first tree of the main window: the technology table, first node
// selected.
void loadjszx(shell::Form& h);

// The caption of the open section: label5 and the Label5 control.
void setLabel5(shell::Form& h, const QString& caption);

class Sections;

// The sub-section switch for the label index of the current tab; the
// switch's steps are announced through `announcer`'s signals.
void Label1_Click(shell::Form& h, Sections& announcer, int index);

// The table references live in store/ (one home for the content and
// personal databases); the names stay reachable here for the callers that
// know them as navigation's.
using store::contentTableRef;
using store::personalTableRef;

}  // namespace navigation
