#include "store/textindex.h"

#include <sqlite3.h>

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>


namespace store {

namespace {

const char* kTokenizer = "lumgram";
const QString kMeta = QStringLiteral("lum_search_meta");
const QString kDirty = QStringLiteral("lum_search_dirty");
constexpr qint64 kBatchRows = 2000;
// The longest gram indexed: a keyword of more characters asks for all of
// its grams of this length.
constexpr int kLongestGram = 4;

// ---- Text as LIKE sees it ----

// SQLite's own UTF-8 reader (the one LIKE uses): a lead byte takes every
// continuation byte after it, and what decodes to an overlong form, a
// surrogate or U+FFFE/U+FFFF becomes U+FFFD; a stray continuation byte is a
// character of its own. LIKE reads a value up to its first NUL, and so does
// the index. A code point past U+10FFFF (malformed input) is kept as itself
// by LIKE, so no keyword (valid UTF-8) ever matches it: it becomes kNoChar,
// and no gram that holds it is indexed.
const unsigned char kTrans1[64] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
};

constexpr quint32 kNoChar = 0xFFFFFFFF;

struct Char {
  quint32 code;
  int start, end;  // byte offsets
};

quint32 fold(quint32 c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// The character at z[i] as LIKE reads it (i moves past it).
template <typename Index>
quint32 likeRead(const unsigned char* z, Index n, Index& i) {
  quint32 c = z[i++];
  if (c >= 0xc0) {
    c = kTrans1[c - 0xc0];
    while (i < n && (z[i] & 0xc0) == 0x80) c = (c << 6) + (0x3f & z[i++]);
    if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE) c = 0xFFFD;
  }
  return c;
}

// A text's characters one after another, A-Z folded.
class CharReader {
 public:
  CharReader(const unsigned char* z, int n) : z_(z), n_(n) {}
  explicit CharReader(const QByteArray& utf8)
      : CharReader(reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size())) {}
  bool next(Char& out) {
    if (i_ >= n_ || z_[i_] == 0) return false;
    const int start = i_;
    quint32 c = likeRead(z_, n_, i_);
    if (c > 0x10FFFF) c = kNoChar;
    out = {fold(c), start, i_};
    return true;
  }

 private:
  const unsigned char* z_;
  int n_, i_ = 0;
};

void decode(const unsigned char* z, int n, std::vector<Char>& out) {
  out.clear();
  CharReader r(z, n);
  for (Char c; r.next(c);) out.push_back(c);
}

// Writes c as UTF-8 at out; returns the bytes written.
int putUtf8(char* out, quint32 c) {
  if (c < 0x80) {
    out[0] = char(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = char(0xC0 | (c >> 6));
    out[1] = char(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = char(0xE0 | (c >> 12));
    out[1] = char(0x80 | ((c >> 6) & 0x3F));
    out[2] = char(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | (c >> 18));
  out[1] = char(0x80 | ((c >> 12) & 0x3F));
  out[2] = char(0x80 | ((c >> 6) & 0x3F));
  out[3] = char(0x80 | (c & 0x3F));
  return 4;
}

QByteArray gramBytes(const Char* c, int n) {
  char buf[24];
  int len = 0;
  for (int i = 0; i < n; ++i) len += putUtf8(buf + len, c[i].code);
  return QByteArray(buf, len);
}

// ---- The tokenizer ----

// A gram as a key: its length and its characters (21 bits each).
struct GramKey {
  quint64 hi = ~0ull, lo = ~0ull;
  bool operator==(const GramKey&) const = default;
};

GramKey keyOf(const Char* c, int n) {
  GramKey k{quint64(n), 0};
  for (int i = 0; i < n; ++i) {
    if (i < 2) k.hi = (k.hi << 21) | c[i].code;
    else k.lo = (k.lo << 21) | c[i].code;
  }
  return k;
}

// True when none of the gram's characters is kNoChar.
bool askable(const Char* c, int n) {
  for (int i = 0; i < n; ++i)
    if (c[i].code == kNoChar) return false;
  return true;
}

// A set of gram keys, cleared between documents without a new allocation.
class GramSet {
 public:
  // True when the key was not in the set.
  bool insert(const GramKey& key) {
    if ((used_.size() + 1) * 2 > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(((key.hi * 0x9E3779B97F4A7C15ull) ^ (key.lo * 0xC2B2AE3D27D4EB4Full)) >> 20) & mask;
    while (!(slots_[i] == GramKey{})) {
      if (slots_[i] == key) return false;
      i = (i + 1) & mask;
    }
    slots_[i] = key;
    used_.push_back(i);
    return true;
  }
  void clear() {
    for (size_t i : used_) slots_[i] = GramKey{};
    used_.clear();
  }

 private:
  void grow() {
    std::vector<GramKey> old;
    old.swap(slots_);
    slots_.assign(std::max<size_t>(1024, old.size() * 2), GramKey{});
    used_.clear();
    for (const GramKey& k : old)
      if (!(k == GramKey{})) insert(k);
  }
  std::vector<GramKey> slots_;
  std::vector<size_t> used_;
};

struct Tokenizer {
  bool singles = false;  // each distinct character is a token too (titles)
  std::vector<Char> chars;
  GramSet seen;
};

// The option that gives the single characters as well.
const char* kSingles = "singles";

int xCreate(void*, const char** args, int nArg, Fts5Tokenizer** out) {
  if (nArg > 1 || (nArg == 1 && qstrcmp(args[0], kSingles) != 0)) return SQLITE_ERROR;
  auto* t = new Tokenizer;
  t->singles = nArg == 1;
  *out = reinterpret_cast<Fts5Tokenizer*>(t);
  return SQLITE_OK;
}

void xDelete(Fts5Tokenizer* t) { delete reinterpret_cast<Tokenizer*>(t); }

using TokenFn = int (*)(void*, int, const char*, int, int, int);

int emit(TokenFn xToken, void* ctx, const Char* c, int n) {
  char buf[24];
  int len = 0;
  for (int i = 0; i < n; ++i) len += putUtf8(buf + len, c[i].code);
  return xToken(ctx, 0, buf, len, c[0].start, c[n - 1].end);
}

int xTokenize(Fts5Tokenizer* self, void* ctx, int flags, const char* text, int n, TokenFn xToken) {
  auto* t = reinterpret_cast<Tokenizer*>(self);
  decode(reinterpret_cast<const unsigned char*>(text), n, t->chars);
  const Char* c = t->chars.data();
  const int count = int(t->chars.size());
  // A query asks for one gram: the whole phrase is the token.
  if (flags & FTS5_TOKENIZE_QUERY) return count >= 1 ? emit(xToken, ctx, c, std::min(count, kLongestGram)) : SQLITE_OK;
  t->seen.clear();
  // Each distinct gram once: single characters (titles), pairs, triples
  // and fours.
  for (int i = 0; i < count; ++i) {
    for (int len = t->singles ? 1 : 2; len <= kLongestGram && i + len <= count; ++len) {
      if (!askable(c + i, len)) break;
      if (t->seen.insert(keyOf(c + i, len))) {
        if (const int rc = emit(xToken, ctx, c + i, len); rc != SQLITE_OK) return rc;
      }
    }
  }
  return SQLITE_OK;
}

fts5_tokenizer kTokenizerMethods = {xCreate, xDelete, xTokenize};

fts5_api* fts5(sqlite3* db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "select fts5(?1)", -1, &st, nullptr) != SQLITE_OK) return nullptr;
  sqlite3_bind_pointer(st, 1, reinterpret_cast<void*>(&api), "fts5_api_ptr", nullptr);
  sqlite3_step(st);
  sqlite3_finalize(st);
  return api;
}

// ---- Schema ----

QString quoted(const QString& s) { return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\''; }

// The table's columns, in small letters.
QSet<QString> columnsOf(store::Database& db, const QString& table) {
  QSet<QString> out;
  store::Statement st = db.prepare(QStringLiteral("pragma table_info(%1)").arg(table));
  while (st.next()) out.insert(st.text(QStringLiteral("name")).toLower());
  return out;
}

// The table's INTEGER PRIMARY KEY column, or "" when it has none.
QString integerKey(store::Database& db, const QString& table) {
  store::Statement st = db.prepare(QStringLiteral("pragma table_info(%1)").arg(table));
  QString key;
  int keys = 0;
  while (st.next()) {
    if (st.integer(st.columnIndex(QStringLiteral("pk"))) > 0) {
      ++keys;
      if (st.text(QStringLiteral("type")).compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0)
        key = st.text(QStringLiteral("name"));
    }
  }
  return keys == 1 ? key : QString();
}

QString insertTrigger(const QString& t) { return QStringLiteral("lum_%1_ins").arg(t); }
QString updateTrigger(const QString& t) { return QStringLiteral("lum_%1_upd").arg(t); }

// Names of the index's objects in the schema.
QSet<QString> schemaNames(store::Database& db) {
  QSet<QString> out;
  store::Statement st = db.prepareKept(
      QStringLiteral("select name from sqlite_master where name like 'lum\\_%' escape '\\'"));
  while (st.next()) out.insert(st.text(0));
  return out;
}

QMap<QString, QString> readMeta(store::Database& db) {
  QMap<QString, QString> meta;
  if (!db.hasTable(kMeta)) return meta;
  store::Statement st = db.prepareKept(QStringLiteral("select key, value from %1").arg(kMeta));
  while (st.next()) meta.insert(st.text(0), st.text(1));
  return meta;
}

void setMeta(store::Database& db, const QString& key, const QString& value) {
  db.run(QStringLiteral("insert or replace into %1 (key, value) values (?, ?)").arg(kMeta), key, value);
}

QStringList existing(store::Database& db, const QStringList& tables) {
  QStringList out;
  for (const QString& t : tables)
    if (db.hasTable(t)) out << t;
  return out;
}

// The tables with a gram table of either kind; titles include every
// table whose page text is searched.
QStringList indexedTables(const IndexTables& tables) {
  QStringList out = tables.titles;
  for (const QString& t : tables.pages)
    if (!out.contains(t)) out << t;
  return out;
}

// A gram table is used while its meta entry, the table itself and both
// triggers of its content table are there.
bool usable(const QString& kind, const QString& gram, const QString& t, const QMap<QString, QString>& meta,
            const QSet<QString>& names) {
  return meta.value(kind + u':' + t) == QLatin1String("1") && names.contains(gram) &&
         names.contains(insertTrigger(t)) && names.contains(updateTrigger(t));
}
bool gramUsable(const QString& t, const QMap<QString, QString>& meta, const QSet<QString>& names) {
  return usable(QStringLiteral("gram"), gramTable(t), t, meta, names);
}
bool titleGramUsable(const QString& t, const QMap<QString, QString>& meta, const QSet<QString>& names) {
  return usable(QStringLiteral("tgram"), titleGramTable(t), t, meta, names);
}

// singles: the single characters are indexed as well (titles: short).
void createGramTable(store::Database& db, const QString& g, const QString& column, bool singles = false) {
  const QString tokenizer = QString::fromLatin1(kTokenizer) + (singles ? u' ' + QString::fromLatin1(kSingles) : QString());
  db.exec(QStringLiteral("create virtual table %1 using fts5(%2, content='', detail=none, columnsize=0, "
                         "tokenize='%3')")
              .arg(g, column, tokenizer));
  db.run(QStringLiteral("insert into %1 (%1, rank) values ('pgsz', 4050)").arg(g));
}

// Fills a gram table from a column of its table, a batch per transaction.
bool fillGramTable(store::Database& db, const QString& g, const QString& t, const QString& column,
                   const std::function<bool()>& stop, qint64& rows) {
  const qint64 last = db.scalar(QStringLiteral("select max(rowid) from %1").arg(t)).toLongLong();
  // A blob is indexed only where LIKE reads it as text.
  store::Statement batch =
      db.prepare(QStringLiteral("insert into %1 (rowid, %3) select rowid, %3 from %2 "
                                "where rowid > ?1 and rowid <= ?2 and %3 is not null%4")
                     .arg(g, t, column, likeMatchesBlobs() ? QString() : QStringLiteral(" and typeof(%1) <> 'blob'").arg(column)));
  for (qint64 from = db.scalar(QStringLiteral("select min(rowid) from %1").arg(t)).toLongLong() - 1; from < last;
       from += kBatchRows) {
    if (stop && stop()) return false;
    store::Database::Transaction tx(db);
    batch.reset();
    batch.bind(1, from).bind(2, from + kBatchRows).run();
    rows += db.changes();
    tx.commit();
  }
  batch.close();
  store::Database::Transaction tx(db);
  db.run(QStringLiteral("insert into %1 (%1) values ('optimize')").arg(g));
  tx.commit();
  return true;
}

}  // namespace

// ---- LIKE '%keyword%' in one call ----

// The vectors below never cross a call the compiler does not inline (the
// warning is of the calling convention of AVX vectors). It stays off to the
// end of the file: the compiler gives it where a function ends, past any
// pop of the diagnostics.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// The byte rule of plain UTF-8 at byte d, given the three bytes before it
// (a, b, c; zeros before the text), for a scalar and a vector of bytes
// alike: nonzero where it is broken. d is a continuation byte exactly when
// c leads a character, b one of three or four bytes, or a one of four (F0
// and up); no form LIKE reads as a character other than its bytes encode:
// E0 before A0 and F0 before 90 (overlong), F5 and up. What is left reads
// as its bytes encode it, or as U+FFFD (C0, C1; surrogates; U+FFFE and
// U+FFFF), or past U+10FFFF, where a keyword without U+FFFD never matches.
template <typename Mask, typename Bytes>
Mask brokenAt(Bytes a, Bytes b, Bytes c, Bytes d) {
  const auto m = [](auto x) { return Mask(x); };
  const Mask continuation = m((d & 0xC0) == 0x80);
  const Mask awaited = m(c >= 0xC0) | m(b >= 0xE0) | m(a >= 0xF0);
  return (continuation ^ awaited) | (m(c == 0xE0) & m(d < 0xA0)) | (m(c == 0xF0) & m(d < 0x90)) | m(d >= 0xF5);
}

constexpr size_t kLanes = 32;
using Bytes32 = unsigned char __attribute__((vector_size(kLanes)));
using Mask32 = signed char __attribute__((vector_size(kLanes)));

Bytes32 load(const unsigned char* p) {
  Bytes32 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool any(const Mask32& m) {
  unsigned long long w[kLanes / 8];
  std::memcpy(w, &m, sizeof w);
  unsigned long long all = 0;
  for (unsigned long long x : w) all |= x;
  return all != 0;
}

// Whether every character of the text reads in LIKE as its bytes encode it
// in UTF-8, as U+FFFD or past U+10FFFF (see brokenAt). Then a keyword
// without U+FFFD is a run of bytes that matches where LIKE matches it: at
// the start of a character.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
bool plainUtf8(const unsigned char* z, size_t n) {
  auto at = [&](size_t i) -> unsigned { return z[i]; };
  auto scalar = [&](size_t i) {
    return brokenAt<unsigned>(i >= 3 ? at(i - 3) : 0u, i >= 2 ? at(i - 2) : 0u, i >= 1 ? at(i - 1) : 0u, at(i)) != 0;
  };
  size_t i = 0;
  for (; i < n && i < 3; ++i)
    if (scalar(i)) return false;
  // A vector of bytes at a time; a broken one is looked for once per 4 KB.
  Mask32 broken = {};
  for (size_t block = 1; i + kLanes <= n; i += kLanes, ++block) {
    broken |= brokenAt<Mask32>(load(z + i - 3), load(z + i - 2), load(z + i - 1), load(z + i));
    if (block % (4096 / kLanes) == 0 && any(broken)) return false;
  }
  if (any(broken)) return false;
  for (; i < n; ++i)
    if (scalar(i)) return false;
  // Not ended inside a character.
  return !(n >= 1 && at(n - 1) >= 0xC0) && !(n >= 2 && at(n - 2) >= 0xE0) && !(n >= 3 && at(n - 3) >= 0xF0);
}

// A keyword as lum_contains looks for it.
struct Needle {
  Needle(const unsigned char* k, size_t n) {
    bytes.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      letters = letters || (k[i] >= 'A' && k[i] <= 'Z') || (k[i] >= 'a' && k[i] <= 'z');
      bytes.push_back(char(fold(k[i])));
    }
    for (size_t i = 0; i < n;) chars.push_back(fold(likeRead(k, n, i)));
    plain = plainUtf8(k, n) && std::find(chars.begin(), chars.end(), 0xFFFDu) == chars.end();
  }
  bool plain = false;          // plain UTF-8 without U+FFFD: a run of bytes
  bool letters = false;        // A-Z or a-z: the text is folded before it is searched
  std::string bytes;           // UTF-8, A-Z folded
  std::vector<quint32> chars;  // as LIKE reads them, A-Z folded
};

bool contains(const unsigned char* z, size_t n, const Needle& k) {
  if (k.plain && plainUtf8(z, n)) {
    const unsigned char* text = z;
    thread_local std::string folded;
    if (k.letters) {
      folded.resize(n);
      for (size_t i = 0; i < n; ++i) folded[i] = char(fold(z[i]));
      text = reinterpret_cast<const unsigned char*>(folded.data());
    }
    return memmem(text, n, k.bytes.data(), k.bytes.size()) != nullptr;
  }
  // Malformed UTF-8 in either: character by character, as LIKE reads them.
  thread_local std::vector<quint32> chars;
  chars.clear();
  for (size_t i = 0; i < n;) chars.push_back(fold(likeRead(z, n, i)));
  return std::search(chars.begin(), chars.end(), k.chars.begin(), k.chars.end()) != chars.end();
}

void containsStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (!likeMatchesBlobs() && (sqlite3_value_type(argv[0]) == SQLITE_BLOB || sqlite3_value_type(argv[1]) == SQLITE_BLOB))
    return sqlite3_result_int(ctx, 0);
  const unsigned char* z = sqlite3_value_text(argv[0]);
  const unsigned char* k = sqlite3_value_text(argv[1]);
  if (!z || !k) return;  // NULL, as LIKE gives
  const size_t kn = size_t(sqlite3_value_bytes(argv[1]));
  if (std::memchr(k, 0, kn)) return sqlite3_result_error(ctx, "lum_contains: a keyword holds NUL", -1);
  // The keyword read once for all the rows of a statement.
  std::unique_ptr<Needle> fresh;
  const Needle* needle = static_cast<const Needle*>(sqlite3_get_auxdata(ctx, 1));
  if (!needle) {
    fresh = std::make_unique<Needle>(k, kn);
    needle = fresh.get();
  }
  // LIKE reads a text up to its first NUL.
  sqlite3_result_int(ctx, contains(z, std::strlen(reinterpret_cast<const char*>(z)), *needle) ? 1 : 0);
  if (fresh) sqlite3_set_auxdata(ctx, 1, fresh.release(), [](void* p) { delete static_cast<Needle*>(p); });
}

}  // namespace

void registerContains(store::Database& db) {
  const int rc = sqlite3_create_function_v2(db.handle(), "lum_contains", 2,
                                            SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                                            containsStep, nullptr, nullptr, nullptr);
  // Registered again on a connection whose statements use it: busy, and there.
  if (rc != SQLITE_OK && rc != SQLITE_BUSY)
    throw store::Error(db.path(), QStringLiteral("无法登记检索函数：") + QString::fromUtf8(sqlite3_errstr(rc)));
}

bool likeMatchesBlobs() {
  static const bool yes = sqlite3_compileoption_used("LIKE_DOESNT_MATCH_BLOBS") == 0;
  return yes;
}

void registerTokenizer(store::Database& db) {
  fts5_api* api = fts5(db.handle());
  if (!api) throw store::Error(db.path(), QStringLiteral("数据库引擎不支持全文索引（FTS5）"));
  void* existing = nullptr;
  fts5_tokenizer found{};
  if (api->xFindTokenizer(api, kTokenizer, &existing, &found) == SQLITE_OK) return;
  if (api->xCreateTokenizer(api, kTokenizer, nullptr, &kTokenizerMethods, nullptr) != SQLITE_OK)
    throw store::Error(db.path(), QStringLiteral("无法注册全文索引的分词器"));
}

QString gramTable(const QString& table) { return QStringLiteral("lum_%1_gram").arg(table); }
QString titleGramTable(const QString& table) { return QStringLiteral("lum_%1_tgram").arg(table); }
QString titleIndex(const QString& table) { return QStringLiteral("lum_%1_title").arg(table); }
QString orderIndex(const QString& table) { return QStringLiteral("lum_%1_order").arg(table); }

IndexState readIndexState(store::Database& db, const IndexTables& tables) {
  IndexState s;
  const QMap<QString, QString> meta = readMeta(db);
  if (meta.value(QStringLiteral("version")) != QString::number(kIndexVersion) ||
      meta.value(QStringLiteral("state")) != QLatin1String("ready"))
    return s;
  const QSet<QString> names = schemaNames(db);
  for (const QString& t : tables.titles)
    if ((!names.contains(titleIndex(t)) || !names.contains(orderIndex(t))) && db.hasTable(t)) return s;
  s.ready = true;
  for (const QString& t : tables.pages)
    if (gramUsable(t, meta, names)) s.gramTables.insert(t);
  for (const QString& t : tables.titles)
    if (titleGramUsable(t, meta, names)) s.titleGramTables.insert(t);
  for (const QString& t : indexedTables(tables)) s.rows.insert(t, meta.value(QStringLiteral("rows:") + t).toLongLong());
  return s;
}

Health checkIndex(store::Database& db, const IndexTables& tables) {
  const QMap<QString, QString> meta = readMeta(db);
  if (meta.isEmpty()) return {false, QStringLiteral("没有索引")};
  if (meta.value(QStringLiteral("version")) != QString::number(kIndexVersion))
    return {false, QStringLiteral("索引版本不符")};
  if (meta.value(QStringLiteral("state")) == QLatin1String("failed")) {
    // Not tried again before a row is written.
    const bool written = db.hasTable(kDirty) && db.scalar(QStringLiteral("select exists (select 1 from %1)").arg(kDirty)).toBool();
    return {false, meta.value(QStringLiteral("failure")), !written};
  }
  if (meta.value(QStringLiteral("state")) != QLatin1String("ready")) return {false, QStringLiteral("索引未建完")};
  const QSet<QString> names = schemaNames(db);
  for (const QString& t : existing(db, tables.titles))
    if (!names.contains(titleIndex(t)) || !names.contains(orderIndex(t)))
      return {false, QStringLiteral("缺少标题索引：") + t};
  qint64 rows = 0;
  const QStringList contents = tables.pages;
  const QStringList titles = tables.titles;
  for (const QString& t : existing(db, indexedTables(tables))) {
    if (integerKey(db, t).isEmpty()) continue;  // scanned, never indexed
    if (contents.contains(t) && !gramUsable(t, meta, names)) return {false, QStringLiteral("缺少全文索引：") + t};
    if (titles.contains(t) && !titleGramUsable(t, meta, names)) return {false, QStringLiteral("缺少标题索引：") + t};
    rows += meta.value(QStringLiteral("rows:") + t).toLongLong();
  }
  if (!db.hasTable(kDirty)) return {false, QStringLiteral("缺少变更表")};
  const qint64 dirty = db.scalar(QStringLiteral("select count(*) from %1").arg(kDirty)).toLongLong();
  if (dirty > std::max<qint64>(1000, rows / 100)) return {false, QStringLiteral("变更过多")};
  return {true, {}};
}

BuildResult buildIndex(store::Database& db, const IndexTables& tables, const std::function<bool()>& stop) {
  registerTokenizer(db);
  BuildResult result;
  const QStringList titles = existing(db, tables.titles);
  const QStringList contents = existing(db, tables.pages);
  QStringList indexed;
  {
    store::Database::Transaction tx(db);
    db.exec(QStringLiteral("create table if not exists %1 (key text primary key, value text)").arg(kMeta));
    setMeta(db, QStringLiteral("state"), QStringLiteral("building"));
    setMeta(db, QStringLiteral("version"), QString::number(kIndexVersion));
    db.exec(QStringLiteral("drop table if exists %1").arg(kDirty));
    db.exec(QStringLiteral("create table %1 (tab text not null, rid integer not null, primary key (tab, rid)) "
                           "without rowid")
                .arg(kDirty));
    for (const QString& t : titles) {
      db.exec(QStringLiteral("create index if not exists %1 on %2 (name collate nocase)").arg(titleIndex(t), t));
      // The page column too: a title part reads nothing else, so a walk of
      // this index never reads the table's rows (long page texts).
      db.exec(QStringLiteral("drop index if exists %1").arg(orderIndex(t)));
      db.exec(QStringLiteral("create index %1 on %2 (name, xxbh%3)")
                  .arg(orderIndex(t), t,
                       columnsOf(db, t).contains(QStringLiteral("eee")) ? QStringLiteral(", eee") : QString()));
    }
    for (const QString& t : existing(db, indexedTables(tables))) {
      db.exec(QStringLiteral("drop trigger if exists %1").arg(insertTrigger(t)));
      db.exec(QStringLiteral("drop trigger if exists %1").arg(updateTrigger(t)));
      db.exec(QStringLiteral("drop table if exists %1").arg(gramTable(t)));
      db.exec(QStringLiteral("drop table if exists %1").arg(titleGramTable(t)));
      const QString key = integerKey(db, t);
      const QString on = key.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
      if (contents.contains(t)) setMeta(db, QStringLiteral("gram:") + t, on);
      if (titles.contains(t)) setMeta(db, QStringLiteral("tgram:") + t, on);
      if (key.isEmpty()) continue;
      indexed << t;
      if (contents.contains(t)) createGramTable(db, gramTable(t), QStringLiteral("mark"));
      if (titles.contains(t)) createGramTable(db, titleGramTable(t), QStringLiteral("name"), true);
      const QString tab = quoted(t);
      db.exec(QStringLiteral("create trigger %1 after insert on %2 begin "
                             "insert or ignore into %3 (tab, rid) values (%4, new.rowid); end")
                  .arg(insertTrigger(t), t, kDirty, tab));
      // Any update, whatever name it gives the rowid (id, rowid, _rowid_,
      // oid), that changes the rowid, the title or the page text.
      QStringList changed = {QStringLiteral("old.rowid is not new.rowid")};
      const QSet<QString> columns = columnsOf(db, t);
      for (const QString& c : {QStringLiteral("name"), QStringLiteral("mark")})
        if (columns.contains(c)) changed << QStringLiteral("old.%1 is not new.%1").arg(c);
      db.exec(QStringLiteral("create trigger %1 after update on %2 when %3 begin "
                             "insert or ignore into %4 (tab, rid) values (%5, old.rowid); "
                             "insert or ignore into %4 (tab, rid) values (%5, new.rowid); end")
                  .arg(updateTrigger(t), t, changed.join(QStringLiteral(" or ")), kDirty, tab));
    }
    tx.commit();
  }
  for (const QString& t : indexed) {
    try {
      if (contents.contains(t) && !fillGramTable(db, gramTable(t), t, QStringLiteral("mark"), stop, result.rows))
        return {result.rows, true};
      qint64 titleRows = 0;
      if (titles.contains(t) && !fillGramTable(db, titleGramTable(t), t, QStringLiteral("name"), stop, titleRows))
        return {result.rows, true};
      store::Database::Transaction tx(db);
      setMeta(db, QStringLiteral("rows:") + t,
              QString::number(db.scalar(QStringLiteral("select count(*) from %1").arg(t)).toLongLong()));
      tx.commit();
    } catch (const store::Error& e) {
      // Said once: the state says so until a row is written (the data may
      // have been mended), and searches scan meanwhile.
      const QString why = QStringLiteral("表 %1 的搜索索引无法建立：%2").arg(t, e.reason);
      try {
        store::Database::Transaction tx(db);
        setMeta(db, QStringLiteral("state"), QStringLiteral("failed"));
        setMeta(db, QStringLiteral("failure"), why);
        db.exec(QStringLiteral("delete from %1").arg(kDirty));
        tx.commit();
      } catch (const store::Error&) {
        // The state stays "building": the next start tries again.
      }
      throw store::Error(e.file, why);
    }
  }
  store::Database::Transaction tx(db);
  setMeta(db, QStringLiteral("state"), QStringLiteral("ready"));
  tx.commit();
  return result;
}

bool refreshIndex(store::Database& db, const IndexTables& tables, const std::function<bool()>& stop) {
  const Health h = checkIndex(db, tables);
  if (h.current || h.failed) return false;
  buildIndex(db, tables, stop);
  return true;
}

namespace {

// A keyword as LIKE reads it: its UTF-8, read again as often as needed
// rather than held as characters (a keyword may be 50,000 bytes long), and
// how many characters it has.
struct Keyword {
  QByteArray utf8;
  int count = 0;
  explicit Keyword(const QString& keyword) : utf8(keyword.toUtf8()) {
    CharReader r(utf8);
    for (Char c; r.next(c);) ++count;
  }
  // Its first characters, at most n.
  std::vector<Char> first(int n) const {
    std::vector<Char> out;
    CharReader r(utf8);
    for (Char c; int(out.size()) < n && r.next(c);) out.push_back(c);
    return out;
  }
};

using Gram = std::array<quint32, kLongestGram>;

QByteArray gramBytes(const Gram& g) {
  char buf[24];
  int len = 0;
  for (quint32 c : g) len += putUtf8(buf + len, c);
  return QByteArray(buf, len);
}

QString phrase(const QByteArray& gram) {
  return u'"' + QString::fromUtf8(gram).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// How likely a character is to stand in few texts: blanks stand
// everywhere, punctuation and digits in much of any text, letters and
// ideographs spread over many words.
int weight(char32_t c) {
  if (c < 0x80) {
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return 4;
    if (c >= '0' && c <= '9') return 2;
    return c == ' ' || (c >= '\t' && c <= '\r') ? 0 : 1;
  }
  if (QChar::isSpace(c)) return 0;
  return QChar::isLetter(c) ? 4 : QChar::isNumber(c) ? 2 : 1;
}

// The same for a gram: its distinct characters' weights ("aaaa" is no
// rarer than "a").
int rarity(const Gram& g) {
  int score = 0;
  for (int i = 0; i < kLongestGram; ++i)
    if (std::find(g.begin(), g.begin() + i, g[size_t(i)]) == g.begin() + i) score += weight(g[size_t(i)]);
  return score;
}

// The places of a stretch looked at for its gram: every one, up to this
// many spread over it.
constexpr qint64 kLookedAt = 64;

// The grams of four a keyword of more than four characters asks for, in
// its order (see keywordGrams).
std::vector<Gram> chosenGrams(const Keyword& k, int most) {
  most = std::max(1, most);
  const int places = k.count - kLongestGram + 1;
  // The places looked at, in order, each with its stretch: every place of
  // a keyword of at most `most`, else up to kLookedAt spread over each of
  // `most` equal stretches.
  std::vector<std::pair<int, int>> looked;
  if (places <= most) {
    for (int at = 0; at < places; ++at) looked.push_back({at, at});
  } else {
    for (qint64 s = 0; s < most; ++s) {
      const qint64 from = s * places / most, to = (s + 1) * places / most;
      const qint64 looks = std::min(to - from, kLookedAt);
      for (qint64 l = 0; l < looks; ++l) looked.push_back({int(from + l * (to - from) / looks), int(s)});
    }
  }
  // Their grams, in one reading of the keyword.
  std::vector<Gram> grams;
  grams.reserve(looked.size());
  Gram window{};
  CharReader r(k.utf8);
  int read = 0;
  for (Char c; grams.size() < looked.size() && r.next(c);) {
    std::copy(window.begin() + 1, window.end(), window.begin());
    window.back() = c.code;
    const int at = ++read - kLongestGram;
    if (at >= 0 && at == looked[grams.size()].first) grams.push_back(window);
  }
  // The likeliest rare of each stretch not taken yet (a keyword that
  // repeats a few grams has no more to give), the first of equals.
  std::vector<Gram> out;
  for (size_t i = 0; i < grams.size();) {
    const int stretch = looked[i].second;
    int best = -1, bestScore = -1;
    for (; i < grams.size() && looked[i].second == stretch; ++i) {
      const int score = rarity(grams[i]);
      if (score > bestScore && std::find(out.begin(), out.end(), grams[i]) == out.end()) best = int(i), bestScore = score;
    }
    if (best >= 0) out.push_back(grams[size_t(best)]);
  }
  return out;
}

}  // namespace

QStringList keywordGrams(const QString& keyword, int most) {
  const Keyword k(keyword);
  QStringList out;
  if (k.count <= kLongestGram) return out;
  for (const Gram& g : chosenGrams(k, most)) out << QString::fromUtf8(gramBytes(g));
  return out;
}

namespace {

QString gramMatchOf(const Keyword& k) {
  if (k.count < 2) return {};
  if (k.count <= kLongestGram) {
    const std::vector<Char> c = k.first(kLongestGram);
    return phrase(gramBytes(c.data(), int(c.size())));
  }
  QStringList terms;
  for (const Gram& g : chosenGrams(k, kMostGrams)) terms << phrase(gramBytes(g));
  return terms.join(QStringLiteral(" AND "));
}

}  // namespace

QString gramMatch(const QString& keyword) { return gramMatchOf(Keyword(keyword)); }

bool answersAlone(const QString& keyword) {
  const Keyword k(keyword);
  if (k.count < 2 || k.count > kLongestGram) return false;
  const std::vector<Char> c = k.first(kLongestGram);
  return askable(c.data(), int(c.size()));
}

QString titleGramMatch(const QString& keyword) {
  const Keyword k(keyword);
  if (k.count != 1) return gramMatchOf(k);
  const std::vector<Char> c = k.first(1);
  return phrase(gramBytes(c.data(), 1));
}

const QString& MatchTexts::pages() {
  if (!pages_) pages_ = gramMatch(keyword_);
  return *pages_;
}

const QString& MatchTexts::titles() {
  // Two characters or more: the same text as the page text's.
  if (!titles_) titles_ = pages().isEmpty() ? titleGramMatch(keyword_) : pages();
  return *titles_;
}

QList<QByteArray> gramTokens(const QByteArray& utf8, bool singles) {
  QList<QByteArray> out;
  Tokenizer t;
  t.singles = singles;
  auto collect = [](void* ctx, int, const char* tok, int n, int, int) {
    static_cast<QList<QByteArray>*>(ctx)->append(QByteArray(tok, n));
    return SQLITE_OK;
  };
  xTokenize(reinterpret_cast<Fts5Tokenizer*>(&t), &out, FTS5_TOKENIZE_DOCUMENT, utf8.constData(), int(utf8.size()),
            collect);
  return out;
}

}  // namespace store
