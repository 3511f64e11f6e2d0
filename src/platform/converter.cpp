#include "platform/converter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/worker.h"
#include "store/guard.h"
#include "store/paths.h"
#include "store/textfile.h"

namespace platform {

namespace {

QByteArray head(const QString& file, qint64 n) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.read(n);
}

// Whether a reference of a page in folder names a file inside that folder
// (a relative path that stays there); a fragment alone counts too.
bool staysInFolder(const QString& ref, const QString& folder) {
  QString r = ref.trimmed();
  if (r.isEmpty() || r.startsWith(u'#')) return true;
  if (r.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return true;
  // A scheme ("http:", "file:", "javascript:"…), a network path or an
  // absolute one leaves the folder.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  if (scheme.match(r).hasMatch() || r.startsWith(u'/') || r.startsWith(u'\\')) return false;
  r = r.section(u'#', 0, 0).section(u'?', 0, 0);
  return store::safeJoin(folder, QUrl::fromPercentEncoding(r.toUtf8())).has_value();
}

}  // namespace

QString DocumentConverter::withoutOutsideReferences(const QString& html, const QString& folder) {
  QString out = html;
  // A base address would turn every relative reference into a remote one;
  // a refresh loads another address.
  static const QRegularExpression base(QStringLiteral("<base\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression refresh(QStringLiteral("<meta\\b[^>]*http-equiv\\s*=\\s*[\"']?refresh[^>]*>"),
                                          QRegularExpression::CaseInsensitiveOption);
  out.remove(base);
  out.remove(refresh);
  // Attributes that name an address: the reference goes when it leaves the
  // folder (a link's text stays, as plain text).
  static const QRegularExpression attr(
      QStringLiteral("\\s(src|href|background|data|poster|action|formaction|srcset|lowsrc|dynsrc|longdesc|codebase|"
                     "cite|xlink:href|usemap|profile|manifest|archive|classid)\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]*)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tag(QStringLiteral("<[A-Za-z][^>]*>"));
  QString cleaned;
  qsizetype last = 0;
  for (auto it = tag.globalMatch(out); it.hasNext();) {
    const QRegularExpressionMatch t = it.next();
    QString text = t.captured(0);
    QString kept;
    qsizetype at = 0;
    for (auto a = attr.globalMatch(text); a.hasNext();) {
      const QRegularExpressionMatch m = a.next();
      QString value = m.captured(2);
      if (value.startsWith(u'"') || value.startsWith(u'\'')) value = value.mid(1).chopped(1);
      const bool srcset = m.captured(1).compare(QLatin1String("srcset"), Qt::CaseInsensitive) == 0;
      bool stays = true;
      if (srcset) {
        for (const QString& item : value.split(u',')) stays = stays && staysInFolder(item.trimmed().section(u' ', 0, 0), folder);
      } else {
        stays = staysInFolder(value, folder);
      }
      kept += QStringView(text).mid(at, m.capturedStart(0) - at);
      if (stays) kept += m.captured(0);
      at = m.capturedEnd(0);
    }
    kept += QStringView(text).mid(at);
    cleaned += QStringView(out).mid(last, t.capturedStart(0) - last);
    cleaned += kept;
    last = t.capturedEnd(0);
  }
  cleaned += QStringView(out).mid(last);
  // Style sheets: url(…) and @import of an address outside the folder.
  static const QRegularExpression url(QStringLiteral("url\\(\\s*([\"']?)([^)\"']*)\\1\\s*\\)"),
                                      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression import(QStringLiteral("@import\\s+([\"'])([^\"']*)\\1[^;]*;?"),
                                         QRegularExpression::CaseInsensitiveOption);
  for (const QRegularExpression* re : {&url, &import}) {
    QString next;
    qsizetype from = 0;
    for (auto it = re->globalMatch(cleaned); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      next += QStringView(cleaned).mid(from, m.capturedStart(0) - from);
      if (staysInFolder(m.captured(2), folder)) next += m.captured(0);
      else if (re == &url) next += QStringLiteral("none");
      from = m.capturedEnd(0);
    }
    next += QStringView(cleaned).mid(from);
    cleaned = next;
  }
  return cleaned;
}

namespace {

// The page with its local pictures put inside it as data addresses and every
// reference that leaves its folder dropped, as UTF-8 with its charset said,
// so that the converter needs no other file and fetches nothing.
QByteArray pageWithPictures(const QString& page) {
  const std::optional<QByteArray> read = store::readBytes(page);
  if (!read) return {};
  const QByteArray& bytes = *read;
  const QByteArray start = bytes.left(2048).toLower();
  QString html = start.contains("charset=utf-8") || start.contains("charset=\"utf-8\"")
                     ? QString::fromUtf8(bytes)
                     : QStringDecoder("GB18030").decode(bytes);
  const QString folder = QFileInfo(page).absolutePath();
  static const QRegularExpression img(QStringLiteral("(<img\\b[^>]*?\\bsrc\\s*=\\s*)([\"'])([^\"']+)\\2"),
                                      QRegularExpression::CaseInsensitiveOption);
  QString out;
  qsizetype last = 0;
  for (auto it = img.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString src = QUrl::fromPercentEncoding(m.captured(3).toUtf8());
    QString replaced = m.captured(0);
    if (!src.contains(u':')) {
      if (const auto file = store::safeJoin(folder, src)) {
        if (const std::optional<QByteArray> picture = store::readBytes(*file)) {
          QString type = QFileInfo(*file).suffix().toLower();
          if (type == QLatin1String("jpg")) type = QStringLiteral("jpeg");
          replaced = m.captured(1) + m.captured(2) + QStringLiteral("data:image/") + type + QStringLiteral(";base64,") +
                     QString::fromLatin1(picture->toBase64()) + m.captured(2);
        }
      }
    }
    out += QStringView(html).mid(last, m.capturedStart(0) - last);
    out += replaced;
    last = m.capturedEnd(0);
  }
  out += QStringView(html).mid(last);
  out = DocumentConverter::withoutOutsideReferences(out, folder);
  static const QRegularExpression charset(QStringLiteral("<meta[^>]*charset[^>]*>"),
                                          QRegularExpression::CaseInsensitiveOption);
  out.remove(charset);
  static const QRegularExpression headTag(QStringLiteral("<head[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch h = headTag.match(out);
  const QString meta = QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
  if (h.hasMatch()) out.insert(h.capturedEnd(0), meta);
  else out.prepend(meta);
  return out.toUtf8();
}

}  // namespace

DocumentConverter::DocumentConverter(QString program, int timeoutMs)
    : program_(program.isEmpty() ? findProgram() : std::move(program)), timeoutMs_(timeoutMs) {}

QString DocumentConverter::findProgram() {
  for (const char* name : {"soffice", "libreoffice"}) {
    const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!p.isEmpty()) return p;
  }
  return {};
}

QString DocumentConverter::decodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
  return QStringDecoder("GB18030").decode(bytes);
}

bool DocumentConverter::signatureMatches(const QString& file, QString* why) {
  const QString ext = QFileInfo(file).suffix().toLower();
  const QByteArray b = head(file, 512);
  auto fail = [&](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  if (b.isEmpty()) return fail(QStringLiteral("文件是空的或无法读取"));
  if (ext == QLatin1String("doc"))
    return b.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")) || b.startsWith("{\\rtf")
               ? true
               : fail(QStringLiteral("不是 Word 文档"));
  if (ext == QLatin1String("docx")) return b.startsWith("PK\x03\x04") ? true : fail(QStringLiteral("不是 Word 文档"));
  if (ext == QLatin1String("rtf")) return b.startsWith("{\\rtf") ? true : fail(QStringLiteral("不是 RTF 文档"));
  if (ext == QLatin1String("htm") || ext == QLatin1String("html"))
    return b.contains('<') && !b.contains('\0') ? true : fail(QStringLiteral("不是网页"));
  return fail(QStringLiteral("不能转换这种文件"));
}

DocumentConverter::Result DocumentConverter::convert(const QString& input, Target target, const QString& outDir,
                                                     const Stop& stop) const {
  Result r;
  if (!available()) {
    r.error = QStringLiteral("没有找到文档转换程序（请安装 libreoffice-writer-nogui）");
    return r;
  }
  if (!QFileInfo(input).exists()) {
    r.error = QStringLiteral("文件不存在");
    return r;
  }
  if (const QString why = store::readRefusal(input); !why.isEmpty()) {
    r.error = why;
    return r;
  }
  QString why;
  if (!signatureMatches(input, &why)) {
    r.error = why;
    return r;
  }
  if (!QDir().mkpath(outDir)) {
    r.error = QStringLiteral("无法建立文件夹：") + QDir::toNativeSeparators(outDir);
    return r;
  }
  QTemporaryDir work(QDir::tempPath() + QStringLiteral("/lumtrace-convert-XXXXXX"));
  if (!work.isValid()) {
    r.error = QStringLiteral("无法建立临时文件夹");
    return r;
  }
  const QString base = QFileInfo(input).completeBaseName();
  QString source = input;
  QStringList args = {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                      QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault"),
                      QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString()};
  QString ext;
  const QString inExt = QFileInfo(input).suffix().toLower();
  if (inExt == QLatin1String("htm") || inExt == QLatin1String("html")) {
    // A page: its pictures go inside it and every reference that leaves its
    // folder is dropped, so that the converter reads this one file and
    // fetches nothing; the HTML import filter is named (else the page opens
    // as a web document and saves as HTML).
    QDir().mkpath(work.filePath(QStringLiteral("in")));
    source = work.filePath(QStringLiteral("in/") + base + QStringLiteral(".html"));
    QFile f(source);
    const QByteArray page = pageWithPictures(input);
    if (page.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(page) < 0) {
      r.error = QStringLiteral("无法准备网页");
      return r;
    }
    f.close();
    args << QStringLiteral("--infilter=HTML (StarWriter)");
  }
  if (target == Target::Text) {
    ext = QStringLiteral("txt");
    args << QStringLiteral("--convert-to") << QStringLiteral("txt:Text (encoded):UTF8");
  } else if (target == Target::Html) {
    ext = QStringLiteral("html");
    args << QStringLiteral("--convert-to") << QStringLiteral("html:HTML (StarWriter)");
  } else {
    ext = QStringLiteral("doc");
    args << QStringLiteral("--convert-to") << QStringLiteral("doc:MS Word 97");
  }
  const QString outTmp = work.filePath(QStringLiteral("out"));
  QDir().mkpath(outTmp);
  args << QStringLiteral("--outdir") << outTmp << source;

  QProcess p;
  p.setProgram(program_);
  p.setArguments(args);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start();
  if (!p.waitForStarted(10000)) {
    r.error = QStringLiteral("无法启动文档转换程序：") + p.errorString();
    return r;
  }
  QElapsedTimer clock;
  clock.start();
  while (!p.waitForFinished(100)) {
    const bool stopped = stop && stop();
    if (!stopped && clock.elapsed() < timeoutMs_ && p.state() != QProcess::NotRunning) continue;
    if (p.state() == QProcess::NotRunning) break;
    p.kill();  // this process only
    p.waitForFinished(5000);
    r.error = stopped ? QStringLiteral("文档转换已取消") : QStringLiteral("文档转换超时（%1 秒）").arg(timeoutMs_ / 1000);
    return r;
  }
  const QString produced = outTmp + u'/' + base + u'.' + ext;
  if (p.exitStatus() != QProcess::NormalExit || !QFileInfo(produced).isFile()) {
    r.error = QStringLiteral("文档转换程序没有写出文件");
    return r;
  }
  const QString target_ = QDir(outDir).filePath(base + u'.' + ext);
  if (target == Target::Html) {
    // The pictures first, so that the page never names a missing one.
    for (const QFileInfo& f : QDir(outTmp).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
      if (f.filePath() == produced || f.isSymLink()) continue;
      const QString part = QDir(outDir).filePath(f.fileName());
      if (!store::copyFileAtomic(f.filePath(), part)) {
        r.error = QStringLiteral("无法写入：") + QDir::toNativeSeparators(part);
        return r;
      }
      r.parts << part;
    }
  }
  if (!store::copyFileAtomic(produced, target_)) {
    r.error = QStringLiteral("无法写入：") + QDir::toNativeSeparators(target_);
    return r;
  }
  r.ok = true;
  r.output = target_;
  return r;
}

DocumentConverter::Result DocumentConverter::readText(const QString& input, QString* text, const Stop& stop,
                                                      qsizetype maxChars) const {
  Result r;
  // A text beyond maxChars is refused; a file of more than four bytes a
  // character (the most either encoding takes) is refused unread.
  const auto tooLong = [maxChars](const QString& file, qsizetype chars, Result& out) {
    if (maxChars <= 0) return false;
    if (chars < 0 && QFileInfo(file).size() <= qint64(maxChars) * 4) return false;
    if (chars >= 0 && chars <= maxChars) return false;
    out.ok = false;
    out.error = QStringLiteral("文字超过 %1 个字符，太长，没有读入").arg(maxChars);
    return true;
  };
  const QString ext = QFileInfo(input).suffix().toLower();
  if (ext == QLatin1String("txt") || ext == QLatin1String("ini")) {
    if (tooLong(input, -1, r)) return r;
    QFile f(input);
    if (!f.open(QIODevice::ReadOnly)) {
      r.error = f.errorString();
      return r;
    }
    QString read = decodeText(f.readAll());
    if (tooLong(input, read.size(), r)) return r;
    *text = std::move(read);
    r.ok = true;
    return r;
  }
  QTemporaryDir out(QDir::tempPath() + QStringLiteral("/lumtrace-text-XXXXXX"));
  r = convert(input, Target::Text, out.path(), stop);
  if (!r.ok) return r;
  const QString output = r.output;
  r.output.clear();
  if (tooLong(output, -1, r)) return r;
  QFile f(output);
  if (!f.open(QIODevice::ReadOnly)) {
    r.ok = false;
    r.error = f.errorString();
    return r;
  }
  QString read = decodeText(f.readAll());
  if (tooLong(output, read.size(), r)) return r;
  *text = std::move(read);
  return r;
}

void DocumentConverter::readTextOn(Worker& worker, const QString& program, const QString& input, TextRead done,
                                   qsizetype maxChars) {
  worker.submit(
      [done, program, input, maxChars](Worker::Ticket& t) {
        QString text;
        const Result r = DocumentConverter(program).readText(input, &text, [&t] { return t.stale(); }, maxChars);
        t.post([done, r, text] { done(r.ok, text, r.error); });
      },
      [done](const Worker::Failure& f) { done(false, {}, f.reason); });
}

}  // namespace platform
