#pragma once
// The one shape in which the program tells the user that something could not
// be done with a file: "无法<doing>：<file>\n原因：<reason>". Writers return
// their reason to the caller (as writeBytesAtomic does); the caller that
// shows the failure formats it here, naming the file.
#include <QString>

namespace store {

class Error;

// "无法" + doing + "：" + the file in the platform's separators + "\n原因：" + reason.
QString failureMessage(const QString& doing, const QString& file, const QString& reason);
// The same for a store error: its file and its reason.
QString failureMessage(const QString& doing, const Error& e);

}  // namespace store
