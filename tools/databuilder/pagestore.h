#pragma once
// Stores the pages of the tables with assembled pages as the locator mapping
// names them (src/store/locator.h, docs/locators.md): each page becomes
// four part files, the record gets its locator columns, and the two list
// files of its table get its lines. The demo data root and the synthetic one
// both store their pages here.
#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>

#include "store/locator.h"

namespace databuilder {

class DataRootBuilder;

// Twelve digits named from a key (FNV-1a), unique within `used`: a clash
// takes the next salt. Part files, pages, pictures and videos are named so.
QString twelveDigits(const QString& key, QSet<QString>& used);

class PageStore {
 public:
  explicit PageStore(DataRootBuilder& builder);

  // Stores the page (its lines, without line ends) of record `code` of table
  // t in four part files of its own. Answers the record's locator columns
  // (eee, fff, ggg, hhh) by column name.
  QMap<QString, QString> storePage(const store::locator::TableLocator& t, const QString& code,
                                   const QStringList& lines);
  // A record whose page is made of the parts stored for another record (the
  // synthetic records share a few pages): its own list lines and page name.
  QMap<QString, QString> sharePage(const store::locator::TableLocator& t, const QString& code, const QString& ownerCode);

  // The name that the page of record `code` will get (its ".files" folder
  // is named after it); storePage then uses it.
  QString reservePageName(const store::locator::TableLocator& t, const QString& code);

  // The names a stored record's page got.
  store::locator::PageNames namesOf(const QString& code) const { return names_.at(code); }

  // Writes the list files of every table that got a page (again, when more
  // pages came since). Called by the builder's finish().
  void finish();

 private:
  struct Lists {
    QStringList first, second;  // line n at index n - 1
    int serial = 0;
  };
  QMap<QString, QString> locate(const store::locator::TableLocator& t, const QString& code,
                                const store::locator::PageNames& names);
  void clearOnce();

  DataRootBuilder& b_;
  bool cleared_ = false;
  std::map<QString, Lists> lists_;  // by table
  std::map<QString, QSet<QString>> usedNames_;  // by folder
  std::map<QString, store::locator::PageNames> names_;  // by record code
  std::map<QString, QString> reserved_;  // page names given out before the page, by record code
};

}  // namespace databuilder
