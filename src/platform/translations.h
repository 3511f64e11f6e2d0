#pragma once
// Qt's own texts (the standard buttons of message boxes and dialogs) in
// Chinese, from the translations installed with Qt.
class QCoreApplication;

namespace platform {

// Loads Qt's Chinese translation (qtbase_zh_CN) into the application.
// False when the translation file is not installed; the texts stay English.
bool installTranslations(QCoreApplication& app);

}  // namespace platform
