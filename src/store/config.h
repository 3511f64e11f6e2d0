#pragma once
// lumtrace.ini: the program's own settings beside the executable (or in the
// program folder given with --root), holding the database passwords.
#include <QString>
#include <QStringList>
#include <optional>

namespace store {

class Config {
 public:
  // Looks for lumtrace.ini in the program folder, then beside the executable.
  static Config locate(const QString& programFolder, const QString& executableFolder);
  static Config fromFile(const QString& iniPath);

  QString file() const { return file_; }
  // Every place looked for the file, in order (one entry when both folders are the same).
  QStringList looked() const { return looked_; }
  bool found() const { return found_; }
  // A password setting ("content", "links" …), nothing when absent.
  std::optional<QString> password(const QString& name) const;
  // Throws store::Error naming the file and the missing setting; when no
  // file was found, the reason names every place looked.
  QString requirePassword(const QString& name) const;

 private:
  QString file_;
  QStringList looked_;
  bool found_ = false;
};

}  // namespace store
