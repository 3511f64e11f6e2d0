/*
 * Qt's Chinese translation is loaded into a translator owned by the application. When loading
 * fails, the translator is deleted and false is returned.
 */
#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

bool installTranslations(QCoreApplication& app) {
  auto* t = new QTranslator(&app);
  if (!t->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  return QCoreApplication::installTranslator(t);
}

}  // namespace platform
