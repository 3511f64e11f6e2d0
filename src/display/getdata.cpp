// The record fetch of automatic browsing: a record of the current section's
// table shown without a history entry, and with much less of the window's
// state touched than the record opener.
#include <optional>

#include "store/note.h"
#include "display/service.h"
#include "display/opener.h"
#include "display/overlays.h"
#include "links/service.h"
#include "navigation/service.h"
#include "frame/mainframe.h"
#include "search/service.h"
#include "store/failure.h"
#include "store/globals.h"
#include "store/paths.h"

namespace display {

namespace {

// The page copied over the page assembled last before each fetch.
const QString kTemplatePage = QStringLiteral("1759844598/989854654312.htm");

// The tables whose records the fetch shows as assembled pages.
const QStringList kAssembledTables = {QStringLiteral("jszx"), QStringLiteral("slzx"), QStringLiteral("xmzx"),
                                      QStringLiteral("fazx")};

// bz of a picture record names its folder under the data folder, written
// "\<folder>"; the same column holds the user's note on the record. A value
// that is this record's note, or that does not begin with a separator,
// names no folder. The folder comes back without its leading separator.
std::optional<QString> bzFolder(const QString& bz, const QString& code) {
  const QString v = bz.trimmed();
  if (v.size() < 2 || (v[0] != QLatin1Char('\\') && v[0] != QLatin1Char('/'))) return std::nullopt;
  if (store::decodeNote(v).code == code) return std::nullopt;
  return v.mid(1);
}

}  // namespace

void Opener::getdata(const QString& strwebgo) {
  if (busy_) return;
  Busy busy(*this);
  shell::MainState& st = s_.state();
  if (auto* views = s_.service<search::Views>()) views->hitCountClosed();
  const QString table = st.tableref.right(4);
  const store::locator::TableLocator* pageTable = kAssembledTables.contains(table) ? store::locator::forTable(table) : nullptr;
  const auto show = [this, &st](const QString& path) {
    if (st.browsermode == QLatin1String("11")) s_.service<display::Pages>()->navigate(path);
    else navigateView(QStringLiteral("WebBrowser2"), path);
  };

  // The page assembled last becomes a copy of the template page.
  PageAssembler& a = assembler();
  if (a.temppage()) {
    QString why;
    if (!a.replaceTemppage(dataPath(kTemplatePage), &why)) s_.message(why, platform::MessageKind::Warning);
  }

  // The record, read by navigation from the open view's table. A table
  // that cannot be read is said, naming its file, and the fetch ends there:
  // the page and the record code stay as they were.
  std::optional<navigation::BrowsedRecord> row;
  if (const auto* sections = s_.service<navigation::Sections>()) {
    try {
      row = sections->browsedRecord(strwebgo);
    } catch (const store::Error& e) {
      s_.message(store::failureMessage(QStringLiteral("读取记录"), e), platform::MessageKind::Warning);
      return;
    }
  }

  if (row) {
    // The note material, offered through Command45.
    const bool note = st.notebtnflag == QLatin1String("1") && !row->jbmc.isEmpty();
    if (auto* l = s_.service<links::Links>()) l->offerNoteButton(note);
    if (note) {
      st.notetitle = row->jbmc;
      st.notetext = row->jbnr;
      st.noterecname = row->name;
    }

    // A picture, or a page, named by bz: shown, and the fetch ends there.
    if (table == QLatin1String("jmzx") || table == QLatin1String("tszx")) {
      const std::optional<QString> folder = bzFolder(row->bz, strwebgo);
      if (!folder) return;
      const QString rel = table == QLatin1String("jmzx")
                              ? *folder + '/' + row->name.trimmed() + QStringLiteral(".jpg")
                              : *folder + QStringLiteral(".htm");
      const std::optional<QString> path = store::safeJoin(contentRoot(), rel);
      if (!path) return refused(s_, rel);
      show(*path);
      return;
    }

    if (pageTable) {
      const auto located = store::locator::locatePage(contentRoot(), *pageTable, row->columns, lists_.reader());
      std::optional<PagePlace> page;
      switch (located.fault) {
        case store::locator::Fault::None: {
          const MergeResult m = a.gotofilefind(located.value);
          if (m.written()) page = m.page;
          else s_.message(m.message, platform::MessageKind::Warning);
          break;
        }
        case store::locator::Fault::NoPage: break;
        case store::locator::Fault::Damaged: s_.message(damagedMessage, platform::MessageKind::Warning); break;
        case store::locator::Fault::MissingListFile:
          s_.message(missingFile(located.file), platform::MessageKind::Warning);
          break;
      }
      // No page made: nothing is shown and the page variables stay.
      if (page) {
        show(page->path());
        st.pagepath = page->path();
        overlays_.visibleweb();
      }
    }
  }

  frame::mainFrame(s_).startMarking();
  st.recordcode = strwebgo;
}

}  // namespace display
