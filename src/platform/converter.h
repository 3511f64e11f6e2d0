#pragma once
// Word documents through the office suite's headless converter: a child
// process started with an argument list (never through a shell), with a
// profile folder of its own (else a suite the user has open would take the
// job and answer at once without converting) and a timeout that ends that
// process and every process it started. The converter exits 0 also when it
// wrote nothing, and it reads any bytes named ".doc" as text: the input's
// signature is checked first and the output's existence after.
//
// A document is data from anywhere: the converter runs confined (bwrap):
// without any network, its own processes, no capabilities, the system's
// program folders read-only and its job folder (a copy of the input, its
// profile, home and output) read-write; nothing else of the machine. Where
// the confinement cannot be had, nothing is converted. A page is handed to it
// without a reference that leaves its folder (platform/pagefilter.h), so
// that the written document links nothing outside either.
//
// Each conversion works in a folder of its own in the temporary folder,
// named kJobFolderPrefix and a random part and locked while in use; one that
// nobody holds (its process was killed) is removed by the next conversion.
//
// A conversion takes seconds: run it on a platform::Worker (convert blocks).
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class Worker;

class DocumentConverter {
 public:
  enum class Target {
    Text,  // the document's text, UTF-8
    Doc,   // a Word 97 document (from a stored page: its pictures are put inside the page first)
    Html,  // a page (UTF-8) with its pictures as files beside it (Result::parts)
  };
  struct Result {
    bool ok = false;
    QString output;  // the file written
    QString error;   // why not, in Chinese
    QStringList parts;  // Html: the pictures written beside the page
  };

  // How long one conversion may take unless told otherwise.
  static constexpr int kDefaultTimeoutMs = 120000;
  // The name of a conversion's folder in the temporary folder begins so.
  static constexpr const char* kJobFolderPrefix = "lumtrace-convert-";

  // program: the converter's executable ("" finds soffice on PATH);
  // timeoutMs: how long one conversion may take.
  explicit DocumentConverter(QString program = {}, int timeoutMs = kDefaultTimeoutMs);

  // The converter found on PATH ("" when none).
  static QString findProgram();
  // The confinement's program (bwrap) found on PATH ("" when none).
  static QString confinementProgram();
  QString program() const { return program_; }
  bool available() const { return !program_.isEmpty(); }

  // Asked every tenth of a second while the converter runs: true ends it
  // (a window closed, a newer request).
  using Stop = std::function<bool()>;
  // Converts input into outDir (created when missing), under the input's
  // base name with the target's extension. A file already there is
  // replaced only by a finished conversion. Refused, with the reason, where
  // the converter or its confinement is missing or the confinement cannot
  // be made. A Word document written (Doc) links nothing outside: a page is
  // given without such references, any other document goes through a page
  // of its own first.
  Result convert(const QString& input, Target target, const QString& outDir, const Stop& stop = {}) const;
  // The text of a document: Word documents through convert, plain text
  // files (txt, ini) read by our own code (UTF-8 when valid, else GB18030).
  // maxChars > 0: a text longer than that is refused (ok false, the reason
  // says so), a file too large to hold it is not read at all.
  Result readText(const QString& input, QString* text, const Stop& stop = {}, qsizetype maxChars = 0) const;

  // The signature check: true when the file's first bytes are those of a
  // document of its extension (doc: OLE2; docx: zip; rtf: "{\rtf"; htm,
  // html: text with a "<"). why says what is wrong.
  static bool signatureMatches(const QString& file, QString* why = nullptr);
  // Text from bytes: UTF-8 when valid, else GB18030.
  static QString decodeText(const QByteArray& bytes);

  // readText on the worker (a newer request stops it); done runs on the
  // window's thread with the text, or with ok false and the reason.
  using TextRead = std::function<void(bool ok, const QString& text, const QString& error)>;
  static void readTextOn(Worker& worker, const QString& program, const QString& input, TextRead done,
                         qsizetype maxChars = 0);

 private:
  QString program_;
  int timeoutMs_;
};

}  // namespace platform
