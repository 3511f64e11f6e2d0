#pragma once
// The user file 982612741317.htm: line 1 "jl5" + the start-section digit,
// line 2 a three-character prefix ("wd9" as the user settings write it,
// "kf8" in older files) + the start-up password (in clear, or in the salted
// form of store::saltedSecretForm).
#include <QString>

namespace startup {

struct UserFile {
  // "y" when a start-up password must be asked for, "n" when the file is
  // missing or malformed, "" when it ends before a password is found.
  QString result;
  int startsection = 0;
  QString password;  // the stored password (clear or hashed form)
};

// passwordreg's reading of the user file.
UserFile readUserFile(const QString& path);

// Compares a typed password (trimmed) with the stored one: exact and
// case-sensitive for a clear one, by hash for a hashed one.
bool passwordMatches(const QString& stored, const QString& typed);

}  // namespace startup
