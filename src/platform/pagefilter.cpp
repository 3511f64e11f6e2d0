/*
 * Rewrites an HTML page so that no reference in it leads out of its folder. Page::run copies text
 * up to each "<" and hands markup to readTag, which splits a tag into a lower-cased name and
 * attributes with their references decoded. startTag and emitStartTag then write the tag again in
 * a fixed form, while kept decides attribute by attribute what stays. Each address goes to judge,
 * which cleans it as an address parser would and asks store::safeJoin whether the decoded path
 * stays in the folder. Style text goes through StyleSheet, which blanks any url(…) or string that
 * leaves and removes @import. Page and StyleSheet both hold folder by reference and work on a copy
 * whose line ends were normalized before any index was taken.
 */
#include "platform/pagefilter.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <vector>

#include "store/paths.h"

namespace platform {

namespace {

// ---- Characters

bool asciiAlpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool asciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool asciiAlnum(char16_t c) { return asciiAlpha(c) || asciiDigit(c); }
bool asciiHex(char16_t c) { return asciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
// Only meaningful for a character that passes asciiHex. OR-ing 0x20 lower-cases a letter, so 'B'
// (0x42) becomes 'b' and gives 11. A decimal digit takes the first branch.
int hexValue(char16_t c) { return asciiDigit(c) ? c - u'0' : (c | 0x20) - u'a' + 10; }
char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
// The tokenizer's white space (a CR is made a line end before).
bool htmlSpace(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\f' || c == u' '; }

// Only a is lowered, so b must already be lower-case ASCII: "IMPORT" matches "import", but nothing
// ever matches "Import".
bool asciiEqualsIgnoringCase(QStringView a, const char* b) {
  const qsizetype n = qsizetype(std::strlen(b));
  if (a.size() != n) return false;
  for (qsizetype i = 0; i < n; ++i)
    if (asciiLower(a[i].unicode()) != char16_t(b[i])) return false;
  return true;
}

// A code point above 0xFFFF, such as 0x1F600, is written as a high and a low surrogate, which is
// two QChars.
void appendCodePoint(QString& s, char32_t cp) {
  if (QChar::requiresSurrogates(cp)) {
    s += QChar(QChar::highSurrogate(cp));
    s += QChar(QChar::lowSurrogate(cp));
  } else {
    s += QChar(char16_t(cp));
  }
}

// A code point a reference or an escape names, as browsers take it.
char32_t sanitized(char32_t cp) {
  // Zero, lone surrogates and anything past the last code point become U+FFFD. For example,
  // &#xD800; and &#1114112; both yield the replacement character.
  return cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? char32_t(0xFFFD) : cp;
}

// ---- Character references

struct NamedReference {
  const char* name;
  char32_t first;
  char32_t second;
};

const NamedReference kNamed[] = {
#include "platform/htmlentities.inc"
};

// lower_bound is a binary search by strcmp, so kNamed must be sorted in strcmp order of name. The
// equality test afterwards rejects the nearest entry lower_bound stops on when it is not an exact
// match. key carries its ';' when the caller wants the ';' form.
const NamedReference* namedReference(const QByteArray& name) {
  const auto* end = std::end(kNamed);
  const auto* it = std::lower_bound(std::begin(kNamed), end, name, [](const NamedReference& r, const QByteArray& key) {
    return std::strcmp(r.name, key.constData()) < 0;
  });
  return it != end && name == it->name ? it : nullptr;
}

// The references &#128; to &#159; stand for the characters of Windows-1252.
const char16_t kC1[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                          0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Reads the character reference at s[at] ("&") into out: what it stands for,
// or the text itself where it is none. Returns the index after it.
qsizetype characterReference(QStringView s, qsizetype at, bool inAttribute, QString& out) {
  const qsizetype n = s.size();
  const qsizetype j = at + 1;
  if (j < n && s[j] == u'#') {
    qsizetype k = j + 1;
    const bool hex = k < n && (s[k] == u'x' || s[k] == u'X');
    if (hex) ++k;
    const qsizetype digits = k;
    char32_t value = 0;
    for (; k < n && (hex ? asciiHex(s[k].unicode()) : asciiDigit(s[k].unicode())); ++k)
      value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(hexValue(s[k].unicode())), 0x110000);
    if (k == digits) {  // "&#" or "&#x" without digits: text
      out += s.mid(at, k - at);
      return k;
    }
    // The ';' is optional for numeric references. It is consumed only when present, so "&#65;x"
    // returns the index of 'x'.
    if (k < n && s[k] == u';') ++k;
    value = sanitized(value);
    // The remap comes after sanitizing and covers values 0x80 to 0x9F only; for example, &#150;
    // takes kC1[22].
    if (value >= 0x80 && value <= 0x9F) value = kC1[value - 0x80];
    appendCodePoint(out, value);
    return k;
  }
  // A name: the longest one of the table the text starts with.
  qsizetype k = j;
  while (k < n && k - j < 32 && asciiAlnum(s[k].unicode())) ++k;
  // The scan above stops after 32 letters and digits, so a longer run is matched by its first 32
  // at most.
  const bool semicolon = k < n && s[k] == u';';
  // Lengths are tried from longest to shortest, and at each length the ';' form first. For text
  // "abcd;" the keys tried are "abcd;", "abcd", "abc", "ab" and "a".
  for (qsizetype len = k - j; len > 0; --len) {
    for (const bool withSemicolon : {true, false}) {
      // The ';' form is only possible at the full scanned length, and only when a ';' really
      // follows it.
      if (withSemicolon && !(semicolon && len == k - j)) continue;
      QByteArray key = s.mid(j, len).toLatin1();
      if (withSemicolon) key += ';';
      const NamedReference* r = namedReference(key);
      if (!r) continue;
      const qsizetype end = j + len + (withSemicolon ? 1 : 0);
      // In an attribute, an old name without ";" before "=" or a letter or
      // digit is text (as in a query: "?a=1&copy=2").
      if (!withSemicolon && inAttribute && end < n && (s[end] == u'=' || asciiAlnum(s[end].unicode()))) {
        // The text up to the end of the matched name is copied unchanged. Whatever follows is read
        // as ordinary value characters.
        out += s.mid(at, end - at);
        return end;
      }
      appendCodePoint(out, r->first);
      // Some entries stand for two code points; second is zero when an entry has only one.
      if (r->second) appendCodePoint(out, r->second);
      return end;
    }
  }
  // No name matched, so the '&' and the scanned letters are copied as text. k points past them,
  // not past any ';'.
  out += s.mid(at, k - at);
  return k;
}

// ---- References

// Where a scheme ("http:", "file:", "c:" …) ends at the start of ref: the
// index of its ":", or -1.
qsizetype schemeEnd(QStringView ref) {
  // A scheme starts with a letter and holds only letters, digits, '+', '-' and '.'. So "c:"
  // returns 1, while "1a:" or ":x" return -1. A result of 0 cannot occur, which is why callers
  // test > 0.
  if (ref.isEmpty() || !asciiAlpha(ref[0].unicode())) return -1;
  qsizetype i = 1;
  while (i < ref.size() && (asciiAlnum(ref[i].unicode()) || ref[i] == u'+' || ref[i] == u'-' || ref[i] == u'.')) ++i;
  return i < ref.size() && ref[i] == u':' ? i : -1;
}

// A reference as an address parser takes it: controls and spaces at either
// end dropped, tabs and line ends inside removed.
QString addressText(const QString& ref) {
  // Every character at or below U+0020 is dropped from both ends, then each tab, LF and CR inside
  // is removed: " a\tb:c " becomes "ab:c".
  qsizetype from = 0, to = ref.size();
  while (from < to && ref[from].unicode() <= 0x20) ++from;
  while (to > from && ref[to - 1].unicode() <= 0x20) --to;
  QString r = ref.mid(from, to - from);
  r.removeIf([](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; });
  return r;
}

// judge calls this only for text starting with "data:", so mid(5) skips exactly that prefix. The
// declared media type is not trusted for the verdict; only the first bytes of the decoded payload
// decide.
bool rasterDataAddress(const QString& ref) {
  const qsizetype comma = ref.indexOf(u',');
  if (comma < 0) return false;
  // meta is the part between "data:" and the first comma, lower-cased and without spaces, so
  // ";Base64" and "; base64" both select base64.
  QString meta = ref.mid(5, comma - 5).toLower();
  meta.remove(u' ');
  // Only the first 128 payload characters are percent-decoded. For base64, blanks are removed and
  // the first 64 characters decoded into 48 bytes, more than the 12 that rasterPictureType reads
  // at most.
  QByteArray head = QByteArray::fromPercentEncoding(ref.mid(comma + 1, 128).toUtf8());
  if (meta.endsWith(QLatin1String(";base64"))) {
    head.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; });
    head = QByteArray::fromBase64(head.left(64));
  }
  return !rasterPictureType(head).isEmpty();
}

// A default-constructed Judged means the reference leaves.
struct Judged {
  bool stays = false;
  std::optional<QString> file;  // the file inside the folder it names, if it names one
};

// Empty and fragment-only references stay. Backslashes become '/' before the other tests, so
// "\\host\x" is caught as a network path by the leading-slash test. Any scheme leaves, except a
// data address of a raster picture.
Judged judge(const QString& ref, const QString& folder) {
  QString r = addressText(ref);
  if (r.isEmpty() || r.startsWith(u'#')) return {true, {}};
  r.replace(u'\\', u'/');
  if (schemeEnd(r) > 0) {
    return {r.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) && rasterDataAddress(r), {}};
  }
  if (r.startsWith(u'/')) return {};
  // The path ends at the first '?' or '#'. For "img/a.png?v=2#x", cut is 9 and the path is
  // "img/a.png".
  const qsizetype cut = std::min(r.indexOf(u'?') < 0 ? r.size() : r.indexOf(u'?'),
                                 r.indexOf(u'#') < 0 ? r.size() : r.indexOf(u'#'));
  if (cut == 0) return {true, {}};  // a query alone: the page itself
  // The path is percent-decoded and tested again, because "%2F", "%5C" or "%3A" could hide a
  // leading slash, a backslash or a scheme. A decoded NUL rejects it.
  QString path = QUrl::fromPercentEncoding(r.left(cut).toUtf8());
  path.replace(u'\\', u'/');
  if (path.contains(QChar(0)) || path.startsWith(u'/') || schemeEnd(path) > 0) return {};
  // safeJoin's result serves both as the verdict and as the file later offered to the inliner.
  std::optional<QString> file = store::safeJoin(folder, path);
  return {file.has_value(), std::move(file)};
}

// Whether the value of an attribute that names no address is one all the
// same: a scheme followed by more than white space, an absolute path, a
// network path, a "..".
bool looksLikeAddress(const QString& value) {
  // "a:b" counts as an address, but "note: text" does not, because the character after its colon
  // is a space. "../x" counts; "a/../x" does not.
  QString v = addressText(value);
  v.replace(u'\\', u'/');
  if (v.startsWith(u'/') || v == QLatin1String("..") || v.startsWith(QLatin1String("../"))) return true;
  const qsizetype colon = schemeEnd(v);
  return colon > 0 && colon + 1 < v.size() && !v[colon + 1].isSpace();
}

// Splits on runs of white space and commas, and every item must stay. An empty value has no items,
// so it stays.
bool listStays(const QString& value, const QString& folder) {
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  const QStringList items = value.split(separators, Qt::SkipEmptyParts);
  return std::all_of(items.begin(), items.end(), [&](const QString& item) { return referenceStaysIn(item, folder); });
}

// A srcset: candidates split as a browser splits them (an address is a
// run without white space; a data address keeps its commas).
bool srcsetStays(const QString& v, const QString& folder) {
  // "a.png 2x, b.png 1x" judges "a.png", skips " 2x" up to the comma, then judges "b.png".
  // "a.png,b.png" holds no space, so it is judged as one address.
  const auto space = [](QChar c) { return htmlSpace(c.unicode()) || c == u'\r'; };
  const qsizetype n = v.size();
  qsizetype i = 0;
  while (true) {
    while (i < n && (space(v[i]) || v[i] == u',')) ++i;
    // Only separators are left, which also covers an empty value.
    if (i >= n) return true;
    const qsizetype start = i;
    while (i < n && !space(v[i])) ++i;
    QString address = v.mid(start, i - start);
    const bool descriptors = !address.endsWith(u',');
    while (address.endsWith(u',')) address.chop(1);
    if (!referenceStaysIn(address, folder)) return false;
    if (!descriptors) continue;
    // Descriptors are skipped up to a comma outside parentheses, so a comma inside "(…)" does not
    // start a new candidate.
    for (bool inParentheses = false; i < n; ++i) {
      if (v[i] == u'(') inParentheses = true;
      else if (v[i] == u')') inParentheses = false;
      else if (v[i] == u',' && !inParentheses) break;
    }
  }
}

// ---- Style sheets

// The references of a style sheet (a style element's text or a style
// attribute's declarations): a url(…) that leaves becomes none, a string
// that leaves becomes "" (every string where allStrings, else those of a
// url("…")), an @import goes whole. The text keeps its form otherwise, with
// every "<" escaped so that no reader finds a tag in it.
class StyleSheet {
 public:
  // Line ends and form feeds become "\n", and NUL becomes U+FFFD, so n_ and every index used later
  // refer to this normalized copy.
  StyleSheet(const QString& css, const QString& folder, bool allStrings) : s_(css), folder_(folder), all_(allStrings) {
    s_.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s_.replace(u'\r', u'\n');
    s_.replace(u'\f', u'\n');
    s_.replace(QChar(0), QChar(0xFFFD));
    n_ = s_.size();
  }

  // One pass: each branch either copies what it consumed through raw or writes its replacement
  // into out_, then moves k past it, so every input character is handled once.
  QString run() {
    bool judgeString = false;  // the string of a url("…")
    for (qsizetype k = 0; k < n_;) {
      const char16_t c = s_[k].unicode();
      if (c == u'/' && k + 1 < n_ && s_[k + 1] == u'*') {
        const qsizetype e = s_.indexOf(QLatin1String("*/"), k + 2);
        k = e < 0 ? n_ : e + 2;
        out_ += u' ';
        continue;
      }
      if (c == u'"' || c == u'\'') {
        QString value;
        // judgeString is set only by the url( branch, just before it moves k onto the quote, so
        // the string read here is the url's argument. A string that leaves is written as two quote
        // characters, and the ")" after it is copied later as plain text.
        const qsizetype e = string(k, value);
        if ((all_ || judgeString) && !referenceStaysIn(value, folder_)) {
          out_ += QChar(c);
          out_ += QChar(c);
          dropped = true;
        } else {
          raw(k, e);
        }
        judgeString = false;
        k = e;
        continue;
      }
      // An @import is removed from its '@' through its ';' or its block. Other at-rules keep their
      // name, and their content is read normally.
      if (c == u'@' && startsName(k + 1)) {
        QString name;
        const qsizetype e = this->name(k + 1, name);
        if (asciiEqualsIgnoringCase(name, "import")) {
          k = skipAtRule(e);
          dropped = true;
          continue;
        }
        raw(k, e);
        k = e;
        continue;
      }
      if (startsName(k)) {
        QString name;
        const qsizetype e = this->name(k, name);
        // When url( is followed by a quote, the text is copied up to that quote and the string
        // branch judges the argument. An unquoted url is read whole by url(), through its ")".
        if (e < n_ && s_[e] == u'(' && asciiEqualsIgnoringCase(name, "url")) {
          qsizetype m = e + 1;
          while (m < n_ && space(m)) ++m;
          if (m < n_ && (s_[m] == u'"' || s_[m] == u'\'')) {
            raw(k, m);
            judgeString = true;
            k = m;
            continue;
          }
          QString value;
          bool bad = false;
          const qsizetype end = url(e + 1, value, bad);
          // A bad or leaving url is replaced whole, from "url(" through ")", by "none".
          if (bad || !referenceStaysIn(value, folder_)) {
            out_ += QLatin1String("none");
            dropped = true;
          } else {
            raw(k, end);
          }
          k = end;
          continue;
        }
        raw(k, e);
        k = e;
        continue;
      }
      // Any other character is copied alone, through raw so that a '<' is escaped.
      raw(k, k + 1);
      ++k;
    }
    return out_;
  }

  // Set whenever something was replaced or removed. kept reads it after run to drop an attribute.
  bool dropped = false;

 private:
  // Any non-ASCII code unit may start a name.
  static bool nameStart(char16_t c) { return asciiAlpha(c) || c == u'_' || c >= 0x80; }
  static bool nameChar(char16_t c) { return nameStart(c) || asciiDigit(c) || c == u'-'; }
  bool space(qsizetype k) const { return s_[k] == u' ' || s_[k] == u'\t' || s_[k] == u'\n'; }
  // A backslash before a line end is no escape; inside a string it is a line continuation.
  bool escapeAt(qsizetype k) const { return k < n_ && s_[k] == u'\\' && !(k + 1 < n_ && s_[k + 1] == u'\n'); }
  bool startsName(qsizetype k) const {
    if (k >= n_) return false;
    const char16_t c = s_[k].unicode();
    // A '-' starts a name only before a name start, another '-' or an escape: "-x", "--" and
    // "-\41" start one, "-1" does not.
    if (c == u'-')
      return k + 1 < n_ && (nameStart(s_[k + 1].unicode()) || s_[k + 1] == u'-' || escapeAt(k + 1));
    return nameStart(c) || escapeAt(k);
  }
  // The escape whose "\" stands before k.
  qsizetype escape(qsizetype k, QString& into) const {
    // An escape at the end of the text stands for U+FFFD.
    if (k >= n_) {
      into += QChar(0xFFFD);
      return k;
    }
    // A character that is not a hex digit stands for itself after the backslash: "\(" gives "(".
    if (!asciiHex(s_[k].unicode())) {
      into += s_[k];
      return k + 1;
    }
    char32_t v = 0;
    // Up to six hex digits are read, and one white space after them is consumed: "\41 b" gives
    // "Ab".
    for (int d = 0; k < n_ && d < 6 && asciiHex(s_[k].unicode()); ++k, ++d) v = v * 16 + char32_t(hexValue(s_[k].unicode()));
    if (k < n_ && space(k)) ++k;
    appendCodePoint(into, sanitized(v));
    return k;
  }
  qsizetype name(qsizetype k, QString& into) const {
    while (k < n_) {
      if (nameChar(s_[k].unicode())) into += s_[k++];
      else if (escapeAt(k)) k = escape(k + 1, into);
      else break;
    }
    return k;
  }
  // Returns the index after the closing quote. An unclosed string ends before its line end, which
  // stays in the text, or at the end of the text. A backslash followed by a newline adds nothing
  // to the value.
  qsizetype string(qsizetype k, QString& value) const {
    const QChar quote = s_[k++];
    while (k < n_) {
      const QChar c = s_[k];
      if (c == quote) return k + 1;
      if (c == u'\n') return k;  // a line end ends it unclosed
      if (c == u'\\') {
        // A backslash as the last character is dropped.
        if (k + 1 >= n_) return k + 1;
        if (s_[k + 1] == u'\n') {
          k += 2;
          continue;
        }
        k = escape(k + 1, value);
        continue;
      }
      value += c;
      ++k;
    }
    return k;
  }
  // A url( without quotes, from after its "(": the address, or bad.
  qsizetype url(qsizetype k, QString& value, bool& bad) const {
    while (k < n_ && space(k)) ++k;
    while (k < n_) {
      const char16_t c = s_[k].unicode();
      if (c == u')') return k + 1;
      // White space is allowed only before ")". Anything else after it makes the url bad.
      if (space(k)) {
        while (k < n_ && space(k)) ++k;
        if (k >= n_) return k;
        if (s_[k] == u')') return k + 1;
        bad = true;
        return remnants(k);
      }
      // Quotes, '(' and non-printable controls make the url bad, and the rest up to ")" is
      // skipped.
      if (c == u'"' || c == u'\'' || c == u'(' || c <= 8 || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F) {
        bad = true;
        return remnants(k);
      }
      if (c == u'\\') {
        if (!escapeAt(k)) {
          bad = true;
          return remnants(k);
        }
        k = escape(k + 1, value);
        continue;
      }
      value += QChar(c);
      ++k;
    }
    return k;
  }
  // Skips to just after the next ")", stepping over escapes so that "\)" does not end it.
  qsizetype remnants(qsizetype k) const {
    QString ignored;
    while (k < n_) {
      if (s_[k] == u')') return k + 1;
      k = escapeAt(k) ? escape(k + 1, ignored) : k + 1;
    }
    return k;
  }
  qsizetype skipComment(qsizetype k) const {
    const qsizetype e = s_.indexOf(QLatin1String("*/"), k + 2);
    return e < 0 ? n_ : e + 2;
  }
  // An at-rule from after its name: up to its ";" or through its block.
  qsizetype skipAtRule(qsizetype k) const {
    int nested = 0;  // () and [] not closed yet
    QString ignored;
    // Strings, comments and escapes are stepped over so that a ';' or '{' inside them does not end
    // the rule: in "@import "a;b";" the rule ends at the last ';'.
    while (k < n_) {
      const char16_t c = s_[k].unicode();
      if (c == u'/' && k + 1 < n_ && s_[k + 1] == u'*') {
        k = skipComment(k);
      } else if (c == u'"' || c == u'\'') {
        k = string(k, ignored);
      } else if (escapeAt(k)) {
        k = escape(k + 1, ignored);
      } else if (c == u'{' && nested == 0) {
        return skipBlock(k);
      } else if (c == u'}' && nested == 0) {
        return k;  // the end of the block around it
      } else if (c == u';' && nested == 0) {
        return k + 1;
      } else {
        if (c == u'(' || c == u'[') ++nested;
        else if ((c == u')' || c == u']') && nested > 0) --nested;
        ++k;
      }
    }
    return k;
  }
  // Starts at the '{' and returns just after its matching '}', counting nested braces. With no
  // match, it returns the end of the text.
  qsizetype skipBlock(qsizetype k) const {
    int depth = 0;
    QString ignored;
    while (k < n_) {
      const char16_t c = s_[k].unicode();
      if (c == u'/' && k + 1 < n_ && s_[k + 1] == u'*') {
        k = skipComment(k);
        continue;
      }
      if (c == u'"' || c == u'\'') {
        k = string(k, ignored);
        continue;
      }
      if (escapeAt(k)) {
        k = escape(k + 1, ignored);
        continue;
      }
      if (c == u'{') ++depth;
      else if (c == u'}' && --depth == 0) return k + 1;
      ++k;
    }
    return k;
  }
  // The trailing space after "\3c" ends the hex escape, so a hex digit that follows is not
  // absorbed into it.
  void raw(qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
      if (s_[i] == u'<') out_ += QLatin1String("\\3c ");
      else out_ += s_[i];
    }
  }

  QString s_;
  // The caller's folder must outlive the StyleSheet.
  const QString& folder_;
  const bool all_;
  qsizetype n_ = 0;
  QString out_;
};

// ---- The page

// Attributes whose value is an address.
bool addressAttribute(const QString& name) {
  // Matching is exact, so it relies on the lower-case names readTag produces.
  static const QStringList names = {
      QStringLiteral("href"),     QStringLiteral("src"),         QStringLiteral("lowsrc"),     QStringLiteral("dynsrc"),
      QStringLiteral("background"), QStringLiteral("data"),      QStringLiteral("poster"),     QStringLiteral("action"),
      QStringLiteral("formaction"), QStringLiteral("cite"),      QStringLiteral("longdesc"),   QStringLiteral("usemap"),
      QStringLiteral("manifest"), QStringLiteral("codebase"),    QStringLiteral("classid"),    QStringLiteral("code"),
      QStringLiteral("icon"),     QStringLiteral("datasrc"),     QStringLiteral("itemtype"),   QStringLiteral("itemid"),
      QStringLiteral("pluginspage"), QStringLiteral("xlink:href"), QStringLiteral("o:href"),   QStringLiteral("vrml"),
  };
  return names.contains(name);
}

// Attributes that hold a list of addresses.
bool addressListAttribute(const QString& name) {
  return name == QLatin1String("archive") || name == QLatin1String("ping") || name == QLatin1String("profile");
}

// A tag whose name fails is not written, but the text after it is still filtered.
bool validTagName(const QString& name) {
  static const QRegularExpression valid(QStringLiteral("^[a-z][a-z0-9:._-]*$"));
  return valid.match(name).hasMatch();
}

// Fails for a name that readTag started with '=', or one holding quotes or other characters, and
// emitStartTag then skips that attribute.
bool validAttributeName(const QString& name) {
  static const QRegularExpression valid(QStringLiteral("^[a-z_:][a-z0-9:._-]*$"));
  return valid.match(name).hasMatch();
}

// Each character is escaped once, so a decoded "&lt;" in a value is written "&amp;lt;" and reads
// back as the same text.
QString attributeEscaped(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    switch (c.unicode()) {
      case u'&': out += QLatin1String("&amp;"); break;
      case u'"': out += QLatin1String("&quot;"); break;
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += QLatin1String("&gt;"); break;
      default: out += c;
    }
  }
  return out;
}

// out_ only grows, so each call of pageWithoutOutsideReferences builds a fresh Page.
class Page {
 public:
  Page(const QString& html, const QString& folder, const PictureInliner& inliner)
      : s_(html), folder_(folder), inliner_(inliner) {
    // Only CR is normalized here; NUL is replaced where text and values are written.
    s_.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s_.replace(u'\r', u'\n');
    n_ = s_.size();
  }

  QString run() {
    for (qsizetype i = 0; i < n_;) {
      // markup always returns an index past lt, so every iteration advances.
      const qsizetype lt = s_.indexOf(u'<', i);
      text(i, lt < 0 ? n_ : lt, false);
      if (lt < 0) break;
      i = markup(lt);
    }
    return out_;
  }

 private:
  struct Attribute {
    QString name, value;
    // Set on a later attribute whose name repeats an earlier one; only the first is written or
    // found by find.
    bool duplicate = false;
  };
  struct Tag {
    QString name;
    bool selfClosing = false;
    std::vector<Attribute> attributes;
    const Attribute* find(const char* name) const {
      for (const Attribute& a : attributes)
        if (!a.duplicate && a.name == QLatin1String(name)) return &a;
      return nullptr;
    }
  };

  // Text: every "<" escaped (what is left of it is no tag), NUL replaced;
  // raw text also has its "&" escaped (it holds no references).
  void text(qsizetype from, qsizetype to, bool raw) {
    for (qsizetype i = from; i < to; ++i) {
      const QChar c = s_[i];
      if (c == u'<') out_ += QLatin1String("&lt;");
      else if (raw && c == u'&') out_ += QLatin1String("&amp;");
      else if (c == QChar(0)) out_ += QChar(0xFFFD);
      else out_ += c;
    }
  }

  // Returns the page end when there is no c, so an unclosed declaration swallows the rest of the
  // page.
  qsizetype afterNext(char16_t c, qsizetype from) const {
    const qsizetype at = s_.indexOf(QChar(c), from);
    return at < 0 ? n_ : at + 1;
  }

  // The markup at s_[at] ("<"): the index after it.
  qsizetype markup(qsizetype at) {
    const qsizetype p = at + 1;
    const char16_t c = p < n_ ? s_[p].unicode() : 0;
    // If the page ends inside the tag, everything from this '<' onward is dropped.
    if (p < n_ && asciiAlpha(c)) {
      Tag t;
      const qsizetype next = readTag(p, t);
      return next < 0 ? n_ : startTag(t, next);
    }
    if (c == u'/' && p + 1 < n_) {
      const char16_t d = s_[p + 1].unicode();
      if (asciiAlpha(d)) {
        Tag t;
        const qsizetype next = readTag(p + 1, t);
        if (next < 0) return n_;
        // An end tag is written bare, without attributes, and a tag with an invalid name is
        // dropped.
        if (validTagName(t.name)) out_ += QLatin1String("</") + t.name + u'>';
        return next;
      }
      return d == u'>' ? p + 2 : afterNext(u'>', p + 1);  // "</>" is nothing, else a comment
    }
    if (c == u'!') {
      // A comment, or a declaration (a doctype, a CDATA section, …) up to its ">".
      return s_.mid(p + 1, 2) == QLatin1String("--") ? comment(p + 3) : afterNext(u'>', p + 1);
    }
    if (c == u'?') return afterNext(u'>', p);  // a processing instruction is a comment
    // A '<' that opens nothing is escaped, and reading resumes at the next character, so "<3"
    // stays as text.
    out_ += QLatin1String("&lt;");
    if (c == u'/') out_ += u'/';  // "</" at the very end
    return c == u'/' ? n_ : p;
  }

  // p is just after "<!--". "<!-->" and "<!--->" close at once. Otherwise the earlier of "-->" and
  // "--!>" closes the comment, and an unclosed one runs to the end.
  qsizetype comment(qsizetype p) const {
    if (p < n_ && s_[p] == u'>') return p + 1;
    if (p + 1 < n_ && s_[p] == u'-' && s_[p + 1] == u'>') return p + 2;
    const qsizetype a = s_.indexOf(QLatin1String("-->"), p), b = s_.indexOf(QLatin1String("--!>"), p);
    if (a < 0 && b < 0) return n_;
    if (b < 0 || (a >= 0 && a < b)) return a + 3;
    return b + 4;
  }

  // Reads a tag whose name starts at s_[j]: the index after its ">", or -1
  // when the text ends inside it (the tag is then no tag).
  qsizetype readTag(qsizetype j, Tag& tag) const {
    // These states follow the tokenizer's tag states. A state that does not consume its character
    // hands it to a state that does, so j always progresses.
    enum State { Name, BeforeName, AttributeName, AfterName, BeforeValue, Quoted, Unquoted, AfterQuoted, SelfClosing };
    State st = Name;
    QChar quote;
    const QStringView s(s_);
    // Names lose ASCII case and NUL; other characters stay, and validTagName or validAttributeName
    // may reject them later.
    const auto lowered = [](char16_t c) { return c == 0 ? QChar(0xFFFD) : QChar(asciiLower(c)); };
    // Runs when a name is complete, marking the newest attribute when an earlier one has the same
    // name.
    const auto nameDone = [&tag] {
      Attribute& a = tag.attributes.back();
      for (size_t i = 0; i + 1 < tag.attributes.size(); ++i)
        if (tag.attributes[i].name == a.name) a.duplicate = true;  // the first one counts
    };
    // A character of a value at j: a reference read, NUL replaced.
    const auto valueChar = [&](char16_t c) {
      // A reference is decoded straight into the value under the attribute rules, so "h&#116;tp:"
      // is judged as "http:".
      if (c == u'&') return characterReference(s, j, true, tag.attributes.back().value);
      tag.attributes.back().value += c == 0 ? QChar(0xFFFD) : QChar(c);
      return j + 1;
    };
    while (j < n_) {
      const char16_t c = s[j].unicode();
      switch (st) {
        case Name:
          if (htmlSpace(c)) st = BeforeName;
          else if (c == u'/') st = SelfClosing;
          else if (c == u'>') return j + 1;
          else tag.name += lowered(c);
          ++j;
          break;
        case BeforeName:
          if (htmlSpace(c)) {
            ++j;
          } else if (c == u'/' || c == u'>') {
            st = AfterName;
          } else {
            // An '=' that starts an attribute name is part of the name.
            tag.attributes.push_back({});
            if (c == u'=') {
              tag.attributes.back().name += u'=';
              ++j;
            }
            st = AttributeName;
          }
          break;
        case AttributeName:
          if (htmlSpace(c) || c == u'/' || c == u'>') {
            nameDone();
            st = AfterName;
          } else if (c == u'=') {
            nameDone();
            st = BeforeValue;
            ++j;
          } else {
            tag.attributes.back().name += lowered(c);
            ++j;
          }
          break;
        case AfterName:
          if (htmlSpace(c)) {
            ++j;
          } else if (c == u'/') {
            st = SelfClosing;
            ++j;
          } else if (c == u'=') {
            st = BeforeValue;
            ++j;
          } else if (c == u'>') {
            return j + 1;
          } else {
            // Any other character starts a new attribute that has no value.
            tag.attributes.push_back({});
            st = AttributeName;
          }
          break;
        case BeforeValue:
          if (htmlSpace(c)) {
            ++j;
          } else if (c == u'"' || c == u'\'') {
            quote = QChar(c);
            st = Quoted;
            ++j;
          } else if (c == u'>') {
            return j + 1;
          } else {
            st = Unquoted;
          }
          break;
        case Quoted:
          if (c == quote) {
            st = AfterQuoted;
            ++j;
          } else {
            j = valueChar(c);
          }
          break;
        case Unquoted:
          if (htmlSpace(c)) {
            st = BeforeName;
            ++j;
          } else if (c == u'>') {
            return j + 1;
          } else {
            j = valueChar(c);
          }
          break;
        case AfterQuoted:
          if (htmlSpace(c)) {
            st = BeforeName;
            ++j;
          } else if (c == u'/') {
            st = SelfClosing;
            ++j;
          } else if (c == u'>') {
            return j + 1;
          } else {
            // A character straight after the closing quote starts a new attribute, as in a="1"b=2.
            st = BeforeName;
          }
          break;
        case SelfClosing:
          if (c == u'>') {
            tag.selfClosing = true;
            return j + 1;
          }
          // A '/' not followed by '>' is ignored, as between attributes.
          st = BeforeName;
          break;
      }
    }
    // The page ended inside the tag, and the callers then drop the rest of the page.
    return -1;
  }

  // The end of a raw text element's text from `from`: where its end tag
  // starts (or the end of the page), and the index after that end tag.
  std::pair<qsizetype, qsizetype> rawTextEnd(qsizetype from, const QString& name) const {
    // Only "</" followed by the name in any case, then white space, '/', '>' or the end, closes
    // the element: "</scriptx" does not close a script. The end tag is read through readTag so
    // that its attributes are stepped over.
    for (qsizetype at = s_.indexOf(QLatin1String("</"), from); at >= 0; at = s_.indexOf(QLatin1String("</"), at + 1)) {
      const qsizetype after = at + 2 + name.size();
      if (after > n_ || QStringView(s_).mid(at + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0) continue;
      if (after < n_ && !htmlSpace(s_[after].unicode()) && s_[after] != u'/' && s_[after] != u'>') continue;
      Tag end;
      const qsizetype next = readTag(at + 2, end);
      return {at, next < 0 ? n_ : next};
    }
    // With no end tag, the text runs to the end of the page.
    return {n_, n_};
  }

  qsizetype startTag(const Tag& t, qsizetype next) {
    const QString& name = t.name;
    if (name == QLatin1String("script")) return rawTextEnd(next, name).second;  // dropped with its text
    // A base tag is dropped whole, since it would change what relative references resolve against.
    if (name == QLatin1String("base")) return next;
    if (name == QLatin1String("meta") && (t.find("http-equiv") || t.find("charset"))) return next;
    const bool style = name == QLatin1String("style");
    // The text of these elements is copied with '<' and '&' escaped, because it holds no
    // references. textarea and title keep their references and have only '<' escaped.
    const bool raw = style || name == QLatin1String("xmp") || name == QLatin1String("iframe") ||
                     name == QLatin1String("noembed") || name == QLatin1String("noframes");
    const bool escapable = name == QLatin1String("textarea") || name == QLatin1String("title");
    emitStartTag(t);
    // plaintext has no end tag, so the rest of the page is its text.
    if (name == QLatin1String("plaintext")) {
      text(next, n_, true);
      return n_;
    }
    if (!raw && !escapable) return next;
    const auto [end, after] = rawTextEnd(next, name);
    // A style element's text is filtered as a sheet in which every string is judged.
    if (style) out_ += StyleSheet(s_.mid(next, end - next), folder_, true).run();
    else text(next, end, raw);
    // The end tag is written even when the page lacked one, so the element is always closed in the
    // output.
    out_ += QLatin1String("</") + name + u'>';
    return after;
  }

  void emitStartTag(const Tag& t) {
    if (!validTagName(t.name)) return;
    out_ += u'<' + t.name;
    for (const Attribute& a : t.attributes) {
      if (a.duplicate || !validAttributeName(a.name)) continue;
      // Every value is written double-quoted and escaped, whether or not it was quoted in the
      // page; kept may have replaced it.
      if (const std::optional<QString> v = kept(t, a)) out_ += u' ' + a.name + QLatin1String("=\"") + attributeEscaped(*v) + u'"';
    }
    if (t.selfClosing) out_ += QLatin1String(" /");
    out_ += u'>';
  }

  // An attribute's value as it is given on, or nothing where it goes.
  std::optional<QString> kept(const Tag& t, const Attribute& a) const {
    const QString& name = a.name;
    // Scripts, a document of its own, a base of its own.
    if (name.startsWith(QLatin1String("on")) || name == QLatin1String("srcdoc") || name == QLatin1String("xml:base"))
      return std::nullopt;
    // A style attribute is rewritten rather than dropped, and the filtered sheet becomes its
    // value.
    if (name == QLatin1String("style")) return StyleSheet(a.value, folder_, true).run();
    // One leaving candidate drops the whole srcset.
    if (name == QLatin1String("srcset") || name == QLatin1String("imagesrcset"))
      return srcsetStays(a.value, folder_) ? std::optional(a.value) : std::nullopt;
    if (addressListAttribute(name)) return listStays(a.value, folder_) ? std::optional(a.value) : std::nullopt;
    if (addressAttribute(name)) {
      const Judged j = judge(a.value, folder_);
      // Only an img's src that names a file inside folder is offered to the inliner. When the
      // inliner gives nothing, the value stays as written.
      if (!j.stays) return std::nullopt;
      if (inliner_ && j.file && t.name == QLatin1String("img") && name == QLatin1String("src"))
        if (std::optional<QString> inside = inliner_(*j.file)) return inside;
      // The value is the decoded one; emitStartTag escapes it again.
      return a.value;
    }
    // Any other attribute: gone when its value is an address or names one
    // in url(…) (an SVG paint, a filter).
    if (looksLikeAddress(a.value)) return std::nullopt;
    // The sheet runs with allStrings false only to learn whether some url(…) leaves, and its
    // rewritten text is discarded.
    StyleSheet css(a.value, folder_, false);
    css.run();
    if (css.dropped) return std::nullopt;
    return a.value;
  }

  QString s_;
  qsizetype n_ = 0;
  // Held by reference; both objects outlive the Page, which lives only inside
  // pageWithoutOutsideReferences.
  const QString& folder_;
  const PictureInliner& inliner_;
  QString out_;
};

}  // namespace

// The file judge found is not needed here and is discarded.
bool referenceStaysIn(const QString& ref, const QString& folder) { return judge(ref, folder).stays; }

// Only fixed signatures at the start of head are compared, and a head that is too short or empty
// gives "".
QString rasterPictureType(const QByteArray& head) {
  if (head.startsWith("\x89PNG\r\n\x1a\n")) return QStringLiteral("png");
  if (head.startsWith("\xFF\xD8\xFF")) return QStringLiteral("jpeg");
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return QStringLiteral("gif");
  if (head.startsWith("BM")) return QStringLiteral("bmp");
  if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") return QStringLiteral("webp");
  return {};
}

QString pageWithoutOutsideReferences(const QString& html, const QString& folder, const PictureInliner& inliner) {
  return Page(html, folder, inliner).run();
}

}  // namespace platform
