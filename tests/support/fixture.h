#pragma once
// A small data root in a temporary folder, made by the data-root builder,
// with a system folder and a cache folder of its own (XDG_DATA_HOME and
// XDG_CACHE_HOME point into the folder).
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "databuilder/databuilder.h"
#include "platform/messages.h"
#include "store/globals.h"

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace testsupport {

inline const QString kContentPassword = QStringLiteral("test-content-pw");
inline const QString kLinksPassword = QStringLiteral("test-links-pw");

// A folder laid out as a DataRoot's (prog/ the program folder, xdg/ and
// cache/ its system and cache folders' homes), to start a DataRoot from.
struct CopyOf {
  QString folder;
};

class DataRoot {
 public:
  // skeleton: the numbered folders, components and lumtrace.ini.
  explicit DataRoot(bool skeleton = true);
  // A copy of a whole folder made elsewhere (builtDemo's): the test may
  // write into it. Its builder has no database open: a record added through
  // it makes the content database anew (write rows with SQL instead).
  explicit DataRoot(const CopyOf& from);
  ~DataRoot();
  DataRoot(const DataRoot&) = delete;
  DataRoot& operator=(const DataRoot&) = delete;

  QString root() const { return root_; }
  QString path(const QString& rel) const { return root_ + "/" + rel; }
  QString sysFolder() const;  // the program's system folder for this root
  databuilder::DataRootBuilder& builder() { return *builder_; }
  // Globals as the start-up leaves them, with sharedconn open.
  store::Globals globals(bool openConnection = true);

 private:
  void pointHomesHere();
  QTemporaryDir dir_;
  QString root_;
  QByteArray oldXdg_, oldCache_;
  std::unique_ptr<databuilder::DataRootBuilder> builder_;
};

// The numbered folders, components, lumtrace.ini, the content database and
// the other database files, as DataRoot(true) leaves its root.
void writeSkeletonRoot(databuilder::DataRootBuilder& b);

// Copies everything under from into to (made when missing), links kept as
// links. False, with the reason, when a file could not be copied.
bool copyTree(const QString& from, const QString& to, QString* reason = nullptr);

// Outside a MessageRecorder, a message or text box would wait for a click
// that never comes: each one fails the test instead (installed for every
// test, and again when a recorder ends).
void failOnUnexpectedMessages();
// So would the box of a page's dialog (platform/pagedialogs.h): each one
// fails the test and is answered as closed (installed for every test, and
// again when a test's PageBoxes ends).
void failOnUnexpectedPageBoxes();

// Records the messages shown while it lives, and answers the questions
// asked (platform::ask) from a queue, first answer first. A question with no
// answer left fails the test and is answered by closing the box. Text boxes
// (platform::askText) are answered from texts (nothing: cancel); each is
// recorded in prompts with its default answer.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;
  std::vector<platform::Message> messages;
  std::deque<platform::Answer> answers;
  struct Prompt {
    platform::Message message;
    QString defaultText;
  };
  std::vector<Prompt> prompts;
  std::deque<std::optional<QString>> texts;
};

// An unknown control or timer name, a service nobody provides that no
// later subsystem is expected to, and a second handler for a control and
// event, fail the test (installed for every test, and again when a recorder
// ends).
void failOnUnknownNames();

// Records the unknown names, missing services and second handlers reported
// while it lives, instead of failing.
class NameRecorder {
 public:
  NameRecorder();
  ~NameRecorder();
  NameRecorder(const NameRecorder&) = delete;
  NameRecorder& operator=(const NameRecorder&) = delete;
  QStringList unknownNames, missingServices, secondHandlers;
};

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Sets an environment variable while it lives.
class EnvFor {
 public:
  EnvFor(const char* name, const QString& value) : name_(name), old_(qgetenv(name)) { qputenv(name, value.toUtf8()); }
  ~EnvFor() {
    if (old_.isNull()) qunsetenv(name_);
    else qputenv(name_, old_);
  }
  EnvFor(const EnvFor&) = delete;
  EnvFor& operator=(const EnvFor&) = delete;

 private:
  const char* name_;
  QByteArray old_;
};

// Everything under a folder, links not followed: each entry's path below
// the folder and its contents (a folder's is "<dir>", a link's
// "-> <target>"). Two equal snapshots: nothing there changed.
QMap<QString, QByteArray> snapshot(const QString& folder);

}  // namespace testsupport
