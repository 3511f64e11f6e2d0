#pragma once
// The one shape in which the program says a failure with a file:
// "无法<doing>：<file>\n原因：<reason>", the file in the platform's
// separators and some reason given.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>

namespace testsupport {

inline testing::AssertionResult saysFailure(const QString& text, const QString& doing, const QString& file) {
  const QString head = QStringLiteral("无法%1：%2\n原因：").arg(doing, QDir::toNativeSeparators(file));
  if (text.startsWith(head) && text.size() > head.size()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "said \"" << text.toStdString() << "\", not \"" << head.toStdString()
                                     << "<reason>\"";
}

}  // namespace testsupport
