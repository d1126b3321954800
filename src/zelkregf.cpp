/*
 * Reads and writes the registry file's text in the registry editor's export format as a tree.
 * ZelRegistryFile::Parse builds ZelRegKey nodes with ZelRegValue entries through Parser, which
 * expects a header line, then bracketed key sections followed by their value lines, and skips ';'
 * lines. Values are kept as process code page bytes, except hex(N) string values of a version 5.00
 * file, which stay UTF-16LE with the wide flag set until Bytes converts them. Format and Encode
 * write the tree back, in UTF-16 with CRLF when the file was read that way.
 */
#include "zelkregf.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "zelkbin.hpp"

namespace {

// Byte length of the character at p (at most n bytes); 1 for a byte that does not start
// a valid character, so that scanning always makes progress. Scanning by characters keeps
// double-byte characters whose second byte is "\" or "]" intact.
size_t CharLen(const char* p, size_t n) {
  // An NUL byte or an invalid or incomplete sequence counts as one byte.
  if (n == 0) return 0;
  std::mbstate_t st{};
  size_t r = std::mbrlen(p, n, &st);
  return (r == 0 || r == static_cast<size_t>(-1) || r == static_cast<size_t>(-2)) ? 1 : r;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view StripBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // Only s is lowered, so every prefix passed here must already be lower case, as "hkey_" and
    // "dword:" are.
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

// Parses 1 to 8 hex digits at s[*i]; false when there are none or more than 8.
bool ParseHexNumber(std::string_view s, size_t* i, unsigned long* out) {
  unsigned long v = 0;
  size_t start = *i;
  while (*i < s.size() && ZelBinary::HexDigitValue(s[*i]) >= 0) {
    // Fails before a ninth digit is taken: "0000ffff" parses, "123456789" does not. On failure
    // *out is left unset.
    if (*i - start == 8) return false;
    v = (v << 4) | static_cast<unsigned long>(ZelBinary::HexDigitValue(s[*i]));
    ++*i;
  }
  *out = v;
  return *i > start;
}

// ---- UTF-16LE <-> code page ----------------------------------------------------------

void AppendUnit(std::string* out, unsigned u) {
  // Low byte first, which is what makes the units little-endian.
  out->push_back(static_cast<char>(u & 0xFF));
  out->push_back(static_cast<char>(u >> 8));
}

// UTF-16LE to the process code page. A character that the code page cannot hold becomes
// '?', unless strict, where the conversion stops there and *bad is its unit index.
std::string WideToLocal(std::string_view w, bool strict = false, size_t* bad = nullptr) {
  std::string out;
  std::mbstate_t st{};
  char buf[MB_LEN_MAX];
  size_t units = w.size() / 2;   // an odd trailing byte is not a character
  auto unit = [&](size_t k) {
    return static_cast<unsigned>(static_cast<unsigned char>(w[2 * k])) |
           static_cast<unsigned>(static_cast<unsigned char>(w[2 * k + 1])) << 8;
  };
  for (size_t k = 0; k < units; ++k) {
    char32_t cp = unit(k);
    // A high surrogate followed by a low one forms one code point. For example, D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 &&
        unit(k + 1) <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
      ++k;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = '?';   // unpaired surrogate
    }
    size_t n = std::wcrtomb(buf, static_cast<wchar_t>(cp), &st);
    if (n == static_cast<size_t>(-1)) {
      if (strict) {
        *bad = k;
        return out;
      }
      // The conversion state is reset after a failure, so that later characters convert from a
      // clean state.
      st = std::mbstate_t{};
      out.push_back('?');
    } else {
      out.append(buf, n);
    }
  }
  return out;
}

bool LocalToWide(std::string_view s, std::string* out) {
  out->clear();
  std::mbstate_t st{};
  size_t i = 0;
  while (i < s.size()) {
    wchar_t wc = 0;
    size_t n = std::mbrtowc(&wc, s.data() + i, s.size() - i, &st);
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) return false;
    // mbrtowc returns 0 for a NUL, but the NUL still takes one byte, so the scan moves on by 1.
    if (n == 0) n = 1;   // an embedded NUL is a character of its own
    auto cp = static_cast<char32_t>(wc);
    // A code point above the BMP becomes a surrogate pair. For 0x1F600, 0xF600 >> 10 = 0x3D gives
    // D83D, and 0xF600 & 0x3FF = 0x200 gives DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      AppendUnit(out, 0xD800 + (cp >> 10));
      AppendUnit(out, 0xDC00 + (cp & 0x3FF));
    } else {
      AppendUnit(out, cp);
    }
    i += n;
  }
  return true;
}

bool IsStringType(unsigned long type) {
  return type == ZEL_REG_SZ || type == ZEL_REG_EXPAND_SZ || type == ZEL_REG_MULTI_SZ;
}

// A REG_SZ that the "name"="text" form can hold: text, one NUL, no line feed.
bool IsQuotable(const ZelRegValue& v) {
  // A wide value is excluded because its bytes are UTF-16, not code page text. The data must end
  // in the single NUL that the writer drops.
  if (v.type != ZEL_REG_SZ || v.wide || v.data.empty() || v.data.back() != '\0') return false;
  std::string_view text(v.data.data(), v.data.size() - 1);
  return text.find_first_of(std::string_view("\0\n", 2)) == std::string_view::npos;
}

// ---- Parser ---------------------------------------------------------------------------

class Parser {
 public:
  Parser(std::string_view text, ZelRegKey* top, bool* wide, ZelRegParseError* error)
      : _text(text), _top(top), _wide(wide), _error(error) {}

  bool Run();

 private:
  bool NextLine(std::string_view* line);
  bool Fail(const char* reason) {
    if (_error) {
      _error->line = _line;
      _error->reason = reason;
    }
    return false;
  }
  bool ParseHeader(std::string_view line);
  bool ParseSection(std::string_view line);
  bool ParseValue(std::string_view line);
  bool ParseQuoted(std::string_view line, size_t* i, std::string* out);
  bool ParseHexList(std::string_view line, size_t i, std::string* out);

  std::string_view _text;
  size_t _pos = 0;
  unsigned _line = 0;
  ZelRegKey* _top;
  bool* _wide;
  ZelRegParseError* _error;
  // Left null by a removal section, so value lines that follow are parsed for errors but stored
  // nowhere.
  ZelRegKey* _current = nullptr;   // section being filled; null inside a removed key
  // Stays false until the first section line. Value lines before that point fail.
  bool _inSection = false;
};

bool Parser::NextLine(std::string_view* line) {
  if (_pos >= _text.size()) return false;
  size_t end = _text.find('\n', _pos);
  if (end == std::string_view::npos) end = _text.size();
  *line = _text.substr(_pos, end - _pos);
  // Accepts CRLF line ends. _line counts from 1 for error reports.
  if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
  _pos = end + 1;
  ++_line;
  return true;
}

bool Parser::Run() {
  // A UTF-8 byte-order mark is skipped, so the header compare sees only the header text.
  if (_text.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;
  std::string_view line;
  bool header = false;
  while (NextLine(&line)) {
    std::string_view s = StripBlanks(line);
    if (s.empty()) continue;
    // The first non-blank line must be the header. A ';' line at that point fails too.
    if (!header) {
      if (!ParseHeader(s)) return false;
      header = true;
    } else if (s.front() == ';') {
      continue;
    } else if (s.front() == '[') {
      if (!ParseSection(s)) return false;
    } else if (!ParseValue(s)) {
      return false;
    }
  }
  return true;
}

bool Parser::ParseHeader(std::string_view s) {
  // Version 5.00 sets the wide flag and REGEDIT4 clears it. Later hex(N) string values depend on
  // this flag.
  if (s == ZelRegistryFile::kHeader5) {
    *_wide = true;
  } else if (s == ZelRegistryFile::kHeader4) {
    *_wide = false;
  } else {
    return Fail("missing header \"Windows Registry Editor Version 5.00\" or \"REGEDIT4\"");
  }
  return true;
}

bool Parser::ParseSection(std::string_view s) {
  // s begins with '[', so it is never empty here. "[]" gets past this check and fails below as an
  // empty key name.
  if (s.back() != ']') return Fail("key line does not end in \"]\"");
  s = s.substr(1, s.size() - 2);
  bool remove = !s.empty() && s.front() == '-';
  if (remove) s.remove_prefix(1);
  if (s.find('\0') != std::string_view::npos) return Fail("NUL byte in a key name");
  std::vector<std::string_view> parts;
  for (size_t start = 0, i = 0;;) {
    if (i == s.size() || s[i] == '\\') {
      if (i == start) return Fail("empty key name in path");
      parts.push_back(s.substr(start, i - start));
      if (i == s.size()) break;
      start = ++i;
    } else {
      // Advances one whole character at a time, so a double-byte character whose trail byte equals
      // '\' does not split the path.
      i += CharLen(s.data() + i, s.size() - i);
    }
  }
  if (!StartsWithNoCase(parts.front(), "hkey_")) return Fail("key outside the registry roots");
  _inSection = true;
  ZelRegKey* key = _top;
  // A removal walks only the existing parent keys and then removes the last component. For
  // "[-HKEY_LOCAL_MACHINE\A\B]", B is removed from A, and nothing happens when A is missing.
  size_t last = remove ? parts.size() - 1 : parts.size();
  for (size_t k = 0; k < last; ++k) {
    // AddSubkey reuses a key whose name matches regardless of case. Repeated sections therefore
    // fill the same key.
    key = remove ? key->FindSubkey(parts[k]) : key->AddSubkey(parts[k]);
    if (!key) break;
  }
  if (remove) {
    if (key) key->RemoveSubkey(parts.back());
    _current = nullptr;   // values below a removed key go nowhere
  } else {
    _current = key;
  }
  return true;
}

bool Parser::ParseQuoted(std::string_view s, size_t* i, std::string* out) {
  // *i points at the opening quote on entry and just past the closing quote on success.
  ++*i;   // opening quote
  while (*i < s.size()) {
    char c = s[*i];
    if (c == '"') {
      ++*i;
      return true;
    }
    if (c == '\0') return Fail("NUL byte in a quoted text");
    if (c == '\\') {
      if (*i + 1 >= s.size() || (s[*i + 1] != '\\' && s[*i + 1] != '"')) {
        return Fail("unknown escape in a quoted text (write \\\\ for a backslash)");
      }
      out->push_back(s[*i + 1]);
      *i += 2;
      continue;
    }
    size_t n = CharLen(s.data() + *i, s.size() - *i);
    out->append(s.substr(*i, n));
    *i += n;
  }
  return Fail("unterminated quoted text");
}

bool Parser::ParseHexList(std::string_view s, size_t i, std::string* out) {
  for (;;) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    // A trailing comma before the end of the line is accepted. The list simply ends there.
    if (i == s.size()) return true;
    if (s[i] == '\\') {
      if (!StripBlanks(s.substr(i + 1)).empty()) return Fail("text after a line continuation");
      // s is this function's own view, so the next line replaces it. The parser's line counter
      // moves on too, which keeps error lines right.
      if (!NextLine(&s)) return Fail("line continuation at the end of the file");
      i = 0;
      continue;
    }
    int hi = ZelBinary::HexDigitValue(s[i]);
    if (hi < 0) return Fail("bad hex byte");
    unsigned byte = static_cast<unsigned>(hi);
    ++i;
    // A single hex digit is a byte of its own: "a" gives 0x0a.
    if (i < s.size() && ZelBinary::HexDigitValue(s[i]) >= 0)
      byte = byte * 16 + static_cast<unsigned>(ZelBinary::HexDigitValue(s[i++]));
    out->push_back(static_cast<char>(byte));
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i < s.size()) {
      if (s[i] == ',') {
        ++i;
      } else if (s[i] != '\\') {
        return Fail("hex bytes must be separated by commas");
      }
    }
  }
}

bool Parser::ParseValue(std::string_view s) {
  if (!_inSection) return Fail("value outside a key section");
  ZelRegValue v;
  size_t i = 0;
  // "@" names the default value, whose name stays empty.
  if (s.front() == '@') {
    i = 1;
  } else if (s.front() == '"') {
    if (!ParseQuoted(s, &i, &v.name)) return false;
  } else {
    return Fail("expected a quoted value name or @");
  }
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (i == s.size() || s[i] != '=') return Fail("expected \"=\" after the value name");
  ++i;
  while (i < s.size() && IsBlank(s[i])) ++i;
  std::string_view rest = s.substr(i);
  bool remove = false;
  if (!rest.empty() && rest.front() == '"') {
    if (!ParseQuoted(s, &i, &v.data)) return false;
    if (!StripBlanks(s.substr(i)).empty()) return Fail("text after the closing quote");
    v.type = ZEL_REG_SZ;
    v.data.push_back('\0');
  } else if (rest == "-") {
    remove = true;
  } else if (StartsWithNoCase(rest, "dword:")) {
    i += 6;
    unsigned long dw = 0;
    if (!ParseHexNumber(s, &i, &dw) || !StripBlanks(s.substr(i)).empty()) {
      return Fail("dword: needs 1 to 8 hex digits");
    }
    v.type = ZEL_REG_DWORD;
    // Stored little-endian: "dword:0000002a" gives 2a 00 00 00.
    for (int k = 0; k < 4; ++k) v.data.push_back(static_cast<char>((dw >> (8 * k)) & 0xFF));
  } else if (StartsWithNoCase(rest, "hex:")) {
    v.type = ZEL_REG_BINARY;
    if (!ParseHexList(s, i + 4, &v.data)) return false;
  } else if (StartsWithNoCase(rest, "hex(")) {
    i += 4;
    // The type goes straight into v.type, so "hex(7):" gives REG_MULTI_SZ.
    if (!ParseHexNumber(s, &i, &v.type) || s.substr(i, 2) != "):") {
      return Fail("hex(N): needs a type of 1 to 8 hex digits");
    }
    if (!ParseHexList(s, i + 2, &v.data)) return false;
    // String types from hex(N) in a version 5.00 file are UTF-16 bytes, and Bytes converts them
    // later.
    v.wide = *_wide && IsStringType(v.type);
  } else {
    return Fail("unknown value type");
  }
  // Values of a removed key are checked for syntax but not kept.
  if (!_current) return true;
  if (remove) {
    _current->RemoveValue(v.name);
  } else if (ZelRegValue* old = _current->FindValue(v.name)) {
    // A repeated name replaces the value in place. It keeps the earlier position and the name's
    // earlier spelling.
    v.name = old->name;   // a later line replaces the value but keeps its place
    *old = std::move(v);
  } else {
    _current->values.push_back(std::move(v));
  }
  return true;
}

// ---- Writer ---------------------------------------------------------------------------

void AppendQuoted(std::string* out, std::string_view s) {
  out->push_back('"');
  for (size_t i = 0; i < s.size();) {
    size_t n = CharLen(s.data() + i, s.size() - i);
    // Only a single-byte backslash or quote is escaped. A multi-byte character containing such a
    // byte is copied as it is.
    if (n == 1 && (s[i] == '\\' || s[i] == '"')) out->push_back('\\');
    out->append(s.substr(i, n));
    i += n;
  }
  out->push_back('"');
}

void AppendHexList(std::string* out, std::string line, std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  for (size_t k = 0; k < bytes.size(); ++k) {
    auto b = static_cast<unsigned char>(bytes[k]);
    char piece[3] = {kDigits[b >> 4], kDigits[b & 15], ','};
    // The last byte has no comma after it.
    size_t len = k + 1 < bytes.size() ? 3 : 2;
    // Breaks before a piece would pass 77 columns. The line ends with "\" and the next one is
    // indented by two spaces, which ParseHexList reads back as a continuation.
    if (line.size() + len > 77) {
      *out += line + "\\\n";
      line = "  ";
    }
    line.append(piece, len);
  }
  *out += line + "\n";
}

void AppendValue(std::string* out, const ZelRegValue& v) {
  std::string prefix;
  if (v.name.empty()) {
    prefix = "@";
  } else {
    AppendQuoted(&prefix, v.name);
  }
  prefix += "=";
  if (IsQuotable(v)) {
    *out += prefix;
    AppendQuoted(out, std::string_view(v.data.data(), v.data.size() - 1));
    *out += "\n";
  } else if (v.type == ZEL_REG_DWORD && v.data.size() == 4) {
    uint32_t dw = 0;
    // Reassembles the little-endian bytes, printed as eight digits: 2a 00 00 00 gives
    // "dword:0000002a".
    for (int k = 3; k >= 0; --k) dw = (dw << 8) | static_cast<unsigned char>(v.data[k]);
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x", dw);
    *out += prefix + buf + "\n";
  } else if (v.type == ZEL_REG_BINARY) {
    AppendHexList(out, prefix + "hex:", v.data);
  } else {
    char buf[24];
    // Any other type, or a string that cannot be quoted, is written as hex(N) with its raw bytes.
    // For example, REG_MULTI_SZ gives "hex(7):".
    std::snprintf(buf, sizeof buf, "hex(%lx):", v.type);
    AppendHexList(out, prefix + buf, v.data);
  }
}

void AppendKey(std::string* out, const ZelRegKey& key, const std::string& path) {
  // Keys that only lead to others are implied by their subkeys' sections.
  if (!key.values.empty() || key.subkeys.empty()) {
    *out += "[" + path + "]\n";
    for (const auto& v : key.values) AppendValue(out, v);
    *out += "\n";
  }
  // Depth-first in stored order. Each child's path is its parent's path plus "\" and its name.
  for (const auto& sub : key.subkeys) AppendKey(out, *sub, path + "\\" + sub->name);
}

}  // namespace

bool ZelRegNamesEqual(std::string_view a, std::string_view b) {
  std::mbstate_t sa{}, sb{};
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    wchar_t wa = 0, wb = 0;
    size_t na = std::mbrtowc(&wa, a.data() + i, a.size() - i, &sa);
    size_t nb = std::mbrtowc(&wb, b.data() + j, b.size() - j, &sb);
    bool badA = na == static_cast<size_t>(-1) || na == static_cast<size_t>(-2);
    bool badB = nb == static_cast<size_t>(-1) || nb == static_cast<size_t>(-2);
    // When either side is not a valid sequence, the rest is compared byte by byte and
    // case-sensitively.
    if (badA || badB) return a.substr(i) == b.substr(j);   // no characters: compare bytes
    // Case is ignored character by character, so "Language" matches "LANGUAGE".
    if (std::towupper(static_cast<wint_t>(wa)) != std::towupper(static_cast<wint_t>(wb))) return false;
    i += na ? na : 1;
    j += nb ? nb : 1;
  }
  return i == a.size() && j == b.size();
}

// Wide data is converted to the code page, and a character the code page cannot hold becomes '?'.
std::string ZelRegValue::Bytes() const { return wide ? WideToLocal(data) : data; }

bool ZelRegValue::Assign(unsigned long newType, std::string_view bytes, bool wideFile) {
  ZelRegValue next;
  next.type = newType;
  next.data.assign(bytes);
  // In a version 5.00 file, a string type that the quoted form cannot hold is stored as UTF-16, to
  // match what the parser would read back.
  if (wideFile && IsStringType(newType) && !IsQuotable(next)) {
    if (!LocalToWide(bytes, &next.data)) return false;
    next.wide = true;
  }
  // The fields change only after a successful conversion. A false return leaves the value as it
  // was.
  type = next.type;
  data = std::move(next.data);
  wide = next.wide;
  return true;
}

ZelRegKey* ZelRegKey::FindSubkey(std::string_view n) const {
  for (const auto& k : subkeys) {
    if (ZelRegNamesEqual(k->name, n)) return k.get();
  }
  return nullptr;
}

ZelRegKey* ZelRegKey::AddSubkey(std::string_view n) {
  // An existing key is returned with its stored name's spelling unchanged.
  if (ZelRegKey* k = FindSubkey(n)) return k;
  subkeys.push_back(std::make_unique<ZelRegKey>());
  subkeys.back()->name.assign(n);
  return subkeys.back().get();
}

bool ZelRegKey::RemoveSubkey(std::string_view n) {
  auto it = std::find_if(subkeys.begin(), subkeys.end(),
                         [&](const auto& k) { return ZelRegNamesEqual(k->name, n); });
  if (it == subkeys.end()) return false;
  // Only the first match is erased. Erasing its owner destroys the whole subtree.
  subkeys.erase(it);
  return true;
}

ZelRegValue* ZelRegKey::FindValue(std::string_view n) {
  for (auto& v : values) {
    if (ZelRegNamesEqual(v.name, n)) return &v;
  }
  return nullptr;
}

const ZelRegValue* ZelRegKey::FindValue(std::string_view n) const {
  // Shares the search with the non-const overload. The result is returned as const.
  return const_cast<ZelRegKey*>(this)->FindValue(n);
}

bool ZelRegKey::RemoveValue(std::string_view n) {
  auto it = std::find_if(values.begin(), values.end(),
                         [&](const auto& v) { return ZelRegNamesEqual(v.name, n); });
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

namespace {
constexpr std::string_view kUtf16Mark = "\xFF\xFE";
}  // namespace

// The registry editor of Windows exports version 5.00 as UTF-16LE with a byte-order mark
// and CRLF line ends: such a file is read in the process code page and remembered as
// UTF-16, so that a rewrite keeps its encoding.
bool ZelRegistryFile::Parse(std::string_view text, ZelRegParseError* error) {
  // The tree is reset first, so a failed parse leaves only the part parsed before the error.
  _top = ZelRegKey{};
  _bWide = true;
  _bUtf16 = text.substr(0, 2) == kUtf16Mark;
  if (!_bUtf16) return Parser(text, &_top, &_bWide, error).Run();

  std::string_view units = text.substr(2);
  size_t bad = std::string_view::npos;
  std::string local = WideToLocal(units, true, &bad);
  if (bad != std::string_view::npos) {
    if (error) {
      // The error line is one more than the count of newlines converted before the bad character.
      error->line = 1 + static_cast<unsigned>(std::count(local.begin(), local.end(), '\n'));
      error->reason = "a character that the process code page cannot hold";
    }
    return false;
  }
  return Parser(local, &_top, &_bWide, error).Run();
}

std::string ZelRegistryFile::Format() const {
  std::string out(_bWide ? kHeader5 : kHeader4);
  out += "\n\n";
  // The root holds only top-level keys such as HKEY_LOCAL_MACHINE, and each one starts its own
  // path.
  for (const auto& root : _top.subkeys) AppendKey(&out, *root, root->name);
  return out;
}

bool ZelRegistryFile::Encode(std::string* bytes) const {
  std::string text = Format();
  if (!_bUtf16) {
    *bytes = std::move(text);
    return true;
  }
  std::string crlf;
  for (char c : text) {
    // LF becomes CRLF before conversion, so the UTF-16 file gets the line ends it was read with.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::string wide;
  // Fails when the text has no UTF-16 form. *bytes is left unchanged in that case.
  if (!LocalToWide(crlf, &wide)) return false;
  *bytes = std::string(kUtf16Mark) + wide;
  return true;
}
