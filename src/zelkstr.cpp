/*
 * Implements ZelString (NUL-terminated text in the process code page, held in a ZelBinary rep) and
 * the tokenizer built on it. Byte operations work on the rep's _len and copy ranges into fresh
 * reps through MakeTextRep. Character operations step with mblen after resetting the shift state;
 * searching and matching first convert both texts to wchar_t through AsWChar into a buffer the
 * caller sizes. Writers detach through MutableData or Reserve before changing bytes, so strings
 * sharing a rep keep their text. Invalid multibyte text makes LengthChar, SubStringChar,
 * StripChar, Position and Matches throw through RaiseConversion, while ChangeCase leaves the text
 * unchanged and JoinPath steps over the bad byte.
 */
#include "zelkstr.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <ostream>
#include <vector>

#include "zelkdbg.hpp"
#include "zelkexc.hpp"
#include "zelktrc.hpp"

namespace {

// The shift-out and shift-in bytes that SubStringChar puts around a piece that begins or ends
// inside a shifted run.
constexpr char kShiftOut = 0x0E;
constexpr char kShiftIn = 0x0F;

// Every conversion failure in this file ends here as a ZelOSException carrying the failing
// service's text; rc stays -1 unless the caller has a result code to pass on.
[[noreturn]] void RaiseConversion(const ZelOrigin& origin, const char* service, long rc = -1) {
  zelkThrow(ZelOSException(origin, service, rc, 0));
}

// Byte length of the character at p, 0 at the terminator, -1 when invalid.
int CharLength(const char* p) { return std::mblen(p, MB_CUR_MAX); }

// Resets the shift state; true when the code page has one at all.
bool ResetShiftState() { return std::mblen(nullptr, 0) != 0; }

}  // namespace

// ---- construction -------------------------------------------------------

ZelString ZelString::Adopting(Rep* pRep) {
  // Wraps a rep that was just built, so SubString can return its copy without allocating a second
  // one.
  ZelString s;
  s._pRep = pRep;
  return s;
}

// Allocates one byte more than the text so the NUL always fits; that byte is what Capacity
// subtracts again. "abc" gives an allocation of 4, a length of 3 and a capacity of 3.
ZelBinary::Rep* ZelString::MakeTextRep(const char* text, unsigned long length) {
  Rep* pRep = MakeRep(length + 1, length);
  if (length > 0) std::memcpy(pRep->_pData, text, length);
  pRep->_pData[length] = 0;
  return pRep;
}

// skip is the 0-based byte offset. For "hello" with length 3 and start 2, skip is 1, strnlen over
// "ello" stops at 3, and the result is "ell". A length of 0 or below -1 leaves n at 0, which gives
// the empty string.
ZelString::ZelString(const char* text, long length, long start) {
  if (text == nullptr) return;
  ZEL_REQUIRE_TEXT(start > 0, "startpos > 0");
  const unsigned long skip = static_cast<unsigned long>(start - 1);
  unsigned long n = 0;
  // A start beyond the text's own NUL gives the empty string rather than a read past it.
  if (skip == 0 || std::strlen(text) >= skip) {
    const char* from = text + skip;
    if (length == -1)
      n = std::strlen(from);
    else if (length > 0)
      n = strnlen(from, static_cast<unsigned long>(length));
  }
  // When n is 0 the start offset is not applied, so no pointer past the text's end is formed.
  _pRep = MakeTextRep(text + (n > 0 ? skip : 0), n);
}

// The allocation is exactly reserve bytes with no extra byte for a NUL, so Capacity reports
// reserve-1.
ZelString::ZelString(unsigned long reserve) { _pRep = MakeRep(reserve, 0); }

ZelString::ZelString(char c) { _pRep = MakeTextRep(&c, 1); }

ZelString& ZelString::operator=(const char* text) {
  *this = ZelString(text);
  return *this;
}

ZelString& ZelString::operator=(char c) {
  *this = ZelString(c);
  return *this;
}

unsigned long ZelString::Capacity() const {
  // A string made from text records its NUL in _allocLen, a reserved one does
  // not; an allocation of 0 must not wrap to a huge capacity.
  return _pRep->_allocLen == 0 ? 0 : _pRep->_allocLen - 1UL;
}

// A shared rep is copied even when it is already large enough, which makes Reserve the detach step
// used by the appenders. The copy includes the NUL and keeps the larger of the old capacity and n.
void ZelString::Reserve(unsigned long n) {
  if (IsNull()) {
    _pRep = MakeRep(n, 0);
    return;
  }
  const unsigned long c = Capacity();
  if (_pRep->_refCount == 1 && n <= c) return;
  const unsigned long capacity = std::max(n, c);
  Rep* pRep = MakeRep(capacity, _pRep->_len);
  std::memcpy(pRep->_pData, _pRep->_pData, _pRep->_len + 1UL);
  Adopt(pRep);
}

// Detaches first so that the NUL written at n lands in this string's own block and not in a rep
// another string shares.
void ZelString::SetLength(unsigned long n) {
  ZEL_REQUIRE(!IsNull());
  MutableData();
  ZelBinary::SetLength(n);
  _pRep->_pData[n] = 0;
}

// ---- access and lengths -------------------------------------------------

ZelString::operator const char*() const {
  // The cast is valid because every rep built here keeps a NUL after _len.
  ZEL_REQUIRE(!IsNull());
  return reinterpret_cast<const char*>(_pRep->_pData);
}

char* ZelString::MutableData() { return reinterpret_cast<char*>(ZelBinary::MutableData()); }

// Detaches before handing out a writable reference; the const overload reads the shared bytes in
// place.
char& ZelString::operator[](unsigned long index) {
  ZEL_REQUIRE(!IsNull());
  ZEL_REQUIRE(index<Length());
  return MutableData()[index];
}

char ZelString::operator[](unsigned long index) const {
  ZEL_REQUIRE(!IsNull());
  ZEL_REQUIRE(index<Length());
  return static_cast<char>(_pRep->_pData[index]);
}

unsigned long ZelString::Length() const {
  ZEL_REQUIRE(!IsNull());
  return _pRep->_len;
}

unsigned long ZelString::LengthByte() const { return Length(); }

// The shift state is reset so the count starts from the initial state. One mblen step counts as
// one character; in a UTF-8 locale "é1" is 3 bytes and 2 characters.
unsigned long ZelString::LengthChar() const {
  ZEL_REQUIRE(!IsNull());
  ResetShiftState();
  unsigned long count = 0;
  for (const char* p = *this;; ++count) {
    const int len = CharLength(p);
    if (len == 0) break;
    if (len < 0) RaiseConversion(ZEL_ORIGIN("ZelString::LengthChar"), "mblen in zelkstr::LengthChar");
    p += len;
  }
  return count;
}

// No character is shorter than one byte, so bytes+1 bounds the wide characters including the
// terminator. For "abc" this gives 8 here, and 16 from WCharBufferSize with a 4-byte wchar_t.
unsigned long ZelString::WCharSize() const { return (LengthByte() + 1) * 2; }

unsigned long ZelString::WCharBufferSize() const { return (LengthByte() + 1) * sizeof(wchar_t); }

// Does not reset the shift state, so the answer depends on the characters examined before it.
bool ZelString::IsDBCSChar(const char* p) {
  const int len = CharLength(p);
  if (len < 0)
    RaiseConversion(ZEL_ORIGIN("ZelString::IsDBCSChar"),
                    "mblen in 'ZelString::IsDBCSChar': input character is not a valid multibyte character");
  return len > 1;
}

wchar_t ZelString::ToWChar(const char* p) {
  wchar_t wc = 0;
  if (std::mbtowc(&wc, p, MB_CUR_MAX) < 0)
    RaiseConversion(ZEL_ORIGIN("ZelString::ToWChar"),
                    "mbtowc: input character is an invalid multibyte character");
  return wc;
}

// mbstowcs is allowed LengthByte()+1 wide characters, which the required buffer size holds, so the
// terminator is converted too and the result is NUL-terminated.
const wchar_t* ZelString::AsWChar(ZelBinary& wcBuffer) const {
  // The buffer holds this platform's wchar_t; the check keeps its usual text.
  ZEL_REQUIRE_TEXT(wcBuffer.Length() == WCharBufferSize(), "wcBuffer.Length() == WCharSize()");
  wchar_t* pw = reinterpret_cast<wchar_t*>(wcBuffer.MutableData());
  if (std::mbstowcs(pw, *this, LengthByte() + 1) == static_cast<std::size_t>(-1)) {
    ZEL_TRACE(0, 0x40, 0x1, "ZelString::AsWChar",
              "Invalid multibyte character in '" << static_cast<const char*>(*this) << "'");
    RaiseConversion(ZEL_ORIGIN("ZelString::AsWChar"),
                    "mbstowcs: input string contains an invalid multibyte character");
  }
  return pw;
}

// ---- substrings and search ----------------------------------------------

ZelString ZelString::SubString(unsigned long start, unsigned long count) const {
  // Byte based. For "hello", start 4 and count npos, the count is clipped to min(npos, 2), giving
  // "lo". A start past the end gives "" rather than failing.
  ZEL_REQUIRE(!IsNull());
  ZEL_REQUIRE(start > 0);
  const unsigned long len = Length();
  if (len == 0 || start > len || count == 0) return ZelString("");
  const unsigned long n = std::min(count, len - start + 1);
  return Adopting(MakeTextRep(static_cast<const char*>(*this) + start - 1, n));
}

// Text whose characters are all single bytes goes to the byte version. Unlike SubString, a start
// of 0 here returns "" instead of failing the requirement.
ZelString ZelString::SubStringChar(unsigned long start, unsigned long count) const {
  ZEL_REQUIRE(!IsNull());
  const unsigned long n = LengthChar();
  if (n == LengthByte()) return SubString(start, count);
  if (n == 0 || start == 0 || start > n || count == 0) return ZelString("");
  count = std::min(count, n - start + 1);

  // Only a code page with shift states (mblen(0,0) != 0) brackets a piece
  // that begins or ends inside a shifted run; stateless ones take the bytes.
  const bool stateful = ResetShiftState();
  bool shifted = false;
  const char* p = *this;
  // Steps p over chars characters, keeping track of the shift state.
  auto skip = [&](unsigned long chars, const char* failure) {
    for (unsigned long i = 0; i < chars; ++i) {
      const int len = CharLength(p);
      if (len <= 0) RaiseConversion(ZEL_ORIGIN("ZelString::SubStringChar"), failure);
      // In a stateful code page, a character that mblen reports as 3 bytes is taken to carry a
      // shift byte, so each such character flips the tracked state.
      if (stateful && len == 3) shifted = !shifted;
      p += len;
    }
  };
  skip(start - 1, "mblen in SubStringChar 1");  // start is at least 1 here
  const char* from = p;
  const bool shiftedAtStart = shifted;
  skip(count, "mblen in SubStringChar 2");
  const unsigned long bytes = static_cast<unsigned long>(p - from);
  // The two extra bytes leave room for the shift-out and shift-in marks.
  ZelString result(bytes + 2);
  if (shiftedAtStart) result += kShiftOut;
  result.AppendBytes(from, bytes);
  if (shifted) result += kShiftIn;
  return result;
}

// The start and the result are character positions, found on the wide forms. For "abcabc",
// Position("bc", 3) searches "cabc", finds the hit at offset 4 and returns 5. An empty text or
// substring, or a start past the last character, gives 0.
unsigned long ZelString::Position(const ZelString& substr, unsigned long ulStart) const {
  ZEL_REQUIRE(!IsNull() && !substr.IsNull() && ulStart > 0);
  if (Length() == 0 || substr.Length() == 0 || ulStart > LengthChar()) return 0;
  ZelBinary wText(WCharBufferSize());
  ZelBinary wSub(substr.WCharBufferSize());
  const wchar_t* pText = AsWChar(wText);
  const wchar_t* pHit = std::wcsstr(pText + ulStart - 1, substr.AsWChar(wSub));
  return pHit ? static_cast<unsigned long>(pHit - pText) + 1 : 0;
}

unsigned long ZelString::LastPosition(const ZelString& substr, unsigned long start) const {
  unsigned long last = 0;
  // Searches again from one past each hit until nothing is found. For "abab" and "ab" the hits are
  // 1 and 3, and the next search from 4 gives 0, so the result is 3. The ULONG_MAX check keeps
  // hit+1 from wrapping.
  for (unsigned long hit = Position(substr, start); hit > last; hit = Position(substr, hit + 1)) {
    last = hit;
    if (hit == ULONG_MAX) break;
  }
  return last;
}

unsigned long ZelString::TailLength(const ZelString& substr) const {
  ZEL_REQUIRE(!IsNull() && !substr.IsNull());
  // For "a.b.cd" and ".", the last hit is at 4 of 6 characters, so the result is 2. Without a hit
  // it is the whole character length.
  return LengthChar() - LastPosition(substr, 1);
}

// ---- editing ------------------------------------------------------------

ZelString& ZelString::StripChar(const char* stripStr) {
  ZEL_REQUIRE(!IsNull());
  ZEL_REQUIRE(stripStr != 0);
  ResetShiftState();
  const int stripLen = CharLength(stripStr);
  if (stripLen < 0)
    RaiseConversion(ZEL_ORIGIN("ZelString::StripChar"), "mblen in zelkstr::StripChar1", stripLen);
  const char* text = *this;
  // Only the first character of stripStr decides this path: it must be one byte and must not start
  // the text.
  if (stripLen == 1 && text[0] != stripStr[0]) {
    // Fast path: only a trailing run of a single-byte character can be stripped.
    const char* runStart = nullptr;
    for (const char* p = text; *p;) {
      const int len = CharLength(p);
      if (len < 0)
        RaiseConversion(ZEL_ORIGIN("ZelString::StripChar"), "mblen in zelkstr::StripChar2", len);
      // Only whole one-byte characters extend the run, so a trail byte of a double-byte character
      // that equals the strip byte is kept.
      if (len == 1 && *p == stripStr[0]) {
        if (!runStart) runStart = p;
      } else {
        runStart = nullptr;
      }
      p += len;
    }
    if (runStart) SetLength(static_cast<unsigned long>(runStart - text));
    return *this;
  }

  const ZelString strip(stripStr);
  ZEL_REQUIRE_TEXT(strip.LengthByte() > 0, "stripStr.LengthByte() > 0");
  const long k = static_cast<long>(strip.LengthChar());
  const long n = static_cast<long>(LengthChar());
  if (k > n) return *this;
  // b moves past each leading copy of strip and e moves back over trailing copies; m is the number
  // of characters kept. For "xxabxx" with "x", b ends at 3, e at 4 and m at 2, giving "ab". For
  // "xx", b is 3 and e stays 2, so m is 0 and the result is "".
  long b = 1;
  while (Position(strip, static_cast<unsigned long>(b)) == static_cast<unsigned long>(b)) b += k;
  long e = n - k + 1;
  if (e > b) {
    while (e > 0 && Position(strip, static_cast<unsigned long>(e)) == static_cast<unsigned long>(e))
      e -= k;
  }
  const long m = k + e - b;
  if (m != n) {
    *this = m > 0 ? SubStringChar(static_cast<unsigned long>(b), static_cast<unsigned long>(m))
                  : ZelString("");
  }
  return *this;
}

// Replaces non-overlapping occurrences from left to right and returns how many it replaced. start
// is the first character not yet copied and e equals start-1. For "a.b.c" with "." → "--", the
// hits 2 and 4 copy "a" and "b", the tail copies "c", and the result is "a--b--c" with a return of
// 2. An empty oldText is never found, so nothing changes.
unsigned long ZelString::Replace(const ZelString& oldText, const ZelString& newText) {
  ZEL_REQUIRE(!IsNull());
  ZelString result(LengthByte());
  const unsigned long k = oldText.LengthChar();
  unsigned long start = 1;
  unsigned long e = 0;
  unsigned long replaced = 0;
  for (unsigned long p = Position(oldText, start); p > 0; p = Position(oldText, start)) {
    result += SubStringChar(start, p - e - 1);
    result += newText;
    ++replaced;
    start = p + k;
    e = start - 1;
  }
  if (replaced > 0) {
    result += SubStringChar(e + 1, LengthChar() - e);
    *this = result;
  }
  return replaced;
}

// memmove copes with overlap. The source must still be valid after Reserve, which may replace the
// block; operator+= copies any source that lies inside this string before it calls here.
void ZelString::AppendBytes(const char* bytes, unsigned long length) {
  if (length == 0) return;
  const unsigned long len = _pRep->_len;
  Reserve(len + length);
  unsigned char* pData = _pRep->_pData;
  std::memmove(pData + len, bytes, length);
  pData[len + length] = 0;
  ZelBinary::SetLength(len + length);
}

ZelString& ZelString::operator+=(const ZelString& rhs) {
  ZEL_REQUIRE(!IsNull() && !rhs.IsNull());
  if (rhs._pRep->_len == 0) return *this;
  // When this string is empty it shares rhs's rep instead of copying the bytes.
  if (_pRep->_len == 0) return *this = rhs;
  // Reserve may free our block; appending a string to itself keeps it alive.
  const ZelString keep(rhs);
  AppendBytes(keep, keep._pRep->_len);
  return *this;
}

ZelString& ZelString::operator+=(const char* psz) {
  ZEL_REQUIRE(!IsNull() && psz != 0);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(psz);
  // The range includes the NUL position, so a pointer to this string's own terminator also counts
  // as inside.
  const bool inside = p >= _pRep->_pData && p <= _pRep->_pData + _pRep->_len;
  if (inside) return *this += ZelString(psz);
  AppendBytes(psz, std::strlen(psz));
  return *this;
}

ZelString& ZelString::operator+=(char c) {
  ZEL_REQUIRE(!IsNull());
  const unsigned long len = _pRep->_len;
  // Reserve both detaches and grows, so the direct writes below go to a block that only this
  // string uses.
  Reserve(len + 1);
  _pRep->_pData[len] = static_cast<unsigned char>(c);
  _pRep->_pData[len + 1] = 0;
  ZelBinary::SetLength(len + 1);
  return *this;
}

ZelString operator+(const ZelString& lhs, const ZelString& rhs) {
  ZEL_REQUIRE(!lhs.IsNull() && !rhs.IsNull());
  // The copy shares lhs's rep; the append detaches it, so lhs is left unchanged.
  ZelString result(lhs);
  result += rhs;
  return result;
}

ZelString operator+(const ZelString& lhs, const char* psz) {
  ZEL_REQUIRE(!lhs.IsNull() && psz != 0);
  ZelString result(lhs);
  result += psz;
  return result;
}

ZelString& ZelString::ChangeCase(bool upper) {
  ZEL_REQUIRE(!IsNull());
  const unsigned long n = _pRep->_len;
  if (n == 0) return *this;
  // n+1 wide characters are enough because no character is shorter than a byte. Text that cannot
  // be converted is returned unchanged, without an exception.
  std::vector<wchar_t> wide(n + 1);
  if (std::mbstowcs(wide.data(), *this, n + 1) == static_cast<std::size_t>(-1)) return *this;
  for (wchar_t& wc : wide) {
    if (wc == 0) break;
    wc = static_cast<wchar_t>(upper ? std::towupper(static_cast<wint_t>(wc))
                                    : std::towlower(static_cast<wint_t>(wc)));
  }
  // A case mapping may change a character's byte length: size the result by it.
  const std::size_t bytes = std::wcstombs(nullptr, wide.data(), 0);
  if (bytes == static_cast<std::size_t>(-1)) return *this;
  // The result is written through MutableData and then sized by SetLength, which writes the NUL at
  // the converted byte count.
  ZelString result(static_cast<unsigned long>(bytes));
  std::wcstombs(result.MutableData(), wide.data(), bytes + 1);
  result.SetLength(static_cast<unsigned long>(bytes));
  return *this = result;
}

ZelString& ZelString::MakeLower() { return ChangeCase(false); }
ZelString& ZelString::MakeUpper() { return ChangeCase(true); }

ZelString ZelString::ToLower() const {
  ZEL_REQUIRE(!IsNull());
  // The copy shares this string's rep, and MakeLower ends by assigning a new string to it, so this
  // string keeps its text.
  ZelString copy(*this);
  return copy.MakeLower();
}

ZelString ZelString::ToUpper() const {
  ZEL_REQUIRE(!IsNull());
  ZelString copy(*this);
  return copy.MakeUpper();
}

// ---- matching -----------------------------------------------------------

namespace {

// Backtracking wildcard match on wide strings. At anySeq, each later suffix of t is tried against
// the rest of the pattern. When the next pattern character is a literal, t jumps ahead to its next
// occurrence, which cuts the attempts down. A trailing anySeq, as in "a*", moves t to its end and
// then matches the empty remainder.
bool MatchWide(const wchar_t* t, const wchar_t* p, wchar_t anyOne, wchar_t anySeq) {
  while (*p) {
    if (*p == anySeq) {
      ++p;
      while (*t) {
        if (MatchWide(t, p, anyOne, anySeq)) return true;
        ++t;
        if (*p != anyOne) {
          while (*t && *t != *p) ++t;
        }
      }
      continue;
    }
    if (!*t) return false;
    if (*p != anyOne && *p != *t) return false;
    ++p;
    ++t;
  }
  return *t == 0;
}

}  // namespace

bool ZelString::Matches(const ZelString& pattern, const char* anyOne, const char* anySeq) const {
  ZEL_REQUIRE(!IsNull() && !pattern.IsNull());
  ZelBinary wText(WCharBufferSize());
  ZelBinary wPattern(pattern.WCharBufferSize());
  // Only the first character of anyOne and of anySeq is used, through mbtowc.
  return MatchWide(AsWChar(wText), pattern.AsWChar(wPattern), ToWChar(anyOne), ToWChar(anySeq));
}

bool ZelString::IsPasswordKey(const ZelString& key) {
  // The key is lowercased and the pattern has no letters that change with case, so any mix of case
  // in "password" matches.
  return key.ToLower().Matches("*password*", "?", "*");
}

ZelString ZelString::JoinPath(const ZelString& base, const ZelString& tail, char sep) {
  // A null base counts as empty. A separator is added only when the last character is not exactly
  // the one-byte sep. One leading sep is dropped from tail, so ("a/", "/b") and ("a", "b") both
  // give "a/b", and ("", "/b") gives "b".
  ZelString result = base.IsNull() ? ZelString("") : base;
  const bool tailEmpty = tail.IsNull() || tail.Length() == 0;
  if (result.Length() > 0 && !tailEmpty) {
    // The last character, not the last byte: a double-byte trail byte may equal sep.
    ResetShiftState();
    const char* last = result;
    for (const char* p = result; *p;) {
      const int len = CharLength(p);
      last = p;
      // An invalid byte is stepped over as one byte, so the scan always reaches the NUL.
      p += len > 0 ? len : 1;
    }
    if (!(last[0] == sep && last[1] == 0)) result += sep;
  }
  if (!tailEmpty) result += (tail[0UL] == sep) ? tail.SubString(2) : tail;
  return result;
}

// ---- numbers ------------------------------------------------------------

namespace {

// Emits width-d zeros and moves a leading '-' to the front, replacing it with '0' in text. For -42
// with width 5: "-0" is emitted, then "042", giving "-0042". When width is at most d no zeros are
// added and the first width characters remain, so 12345 with width 3 gives "123".
ZelString PadNumber(char* text, unsigned width) {
  if (width == 0) return ZelString(text);
  const long d = static_cast<long>(std::strlen(text));
  ZelString result(static_cast<unsigned long>(width));
  long emitted = 0;
  for (long i = 0; i < static_cast<long>(width) - d; ++i, ++emitted) {
    if (i < d && text[i] == '-') {
      result += '-';
      text[i] = '0';
    } else {
      result += '0';
    }
  }
  const long keep = static_cast<long>(width) - emitted;
  result += ZelString(text, keep > 0 ? keep : 0);
  return result;
}

}  // namespace

ZelString ZelString::FromNumber(long value, unsigned width) {
  // 32 bytes hold the decimal text of any long with its sign and NUL.
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  return PadNumber(text, width);
}

ZelString ZelString::FromNumber(unsigned long value, unsigned width) {
  char text[32];
  std::snprintf(text, sizeof text, "%lu", value);
  return PadNumber(text, width);
}

namespace {

// Every byte must pass isDigit before sscanf runs, so signs, blanks and a "0x" prefix, which
// sscanf would accept, are rejected. Eight hex digits fit the 32 bits of the smallest unsigned
// long.
bool ParseDigits(const ZelString& s, unsigned long maxLen, int (*isDigit)(int), const char* format,
                 unsigned long& out) {
  if (s.IsNull()) return false;
  const unsigned long len = s.Length();
  if (len == 0 || len > maxLen) return false;
  const char* text = s;
  for (unsigned long i = 0; i < len; ++i)
    if (!isDigit(static_cast<unsigned char>(text[i]))) return false;
  return std::sscanf(text, format, &out) == 1;
}

}  // namespace

bool ZelString::AsULong(unsigned long& out) const {
  return ParseDigits(*this, 10, [](int c) { return std::isdigit(c); }, "%lu", out);
}

bool ZelString::AsHexULong(unsigned long& out) const {
  return ParseDigits(*this, 8, [](int c) { return std::isxdigit(c); }, "%lx", out);
}

// ---- stored passwords ---------------------------------------------------

namespace {

// Works modulo 256 through the unsigned wrap: i=0 gives 32, i=16 gives 0, and i=17 gives
// (16-17)%256 = 255, doubled to 510, which the cast reduces to 254.
unsigned char PositionSalt(unsigned long i) {
  return static_cast<unsigned char>(2 * ((16 - (i % 256)) % 256));
}

// Each byte: subtract, flip with 0xEF, add. Scrambling subtracts the position salt and
// adds the key byte; unscrambling subtracts the key byte and adds the salt.
ZelBinary Transform(const ZelString& key, const unsigned char* in, unsigned long n, bool scramble) {
  // The key repeats over the input, so it must not be empty; both callers require this. For byte
  // 0x41 at position 0 with key byte 0x61: 0x41-0x20=0x21, ^0xEF=0xCE, +0x61 gives 0x2F.
  // Unscrambling computes 0x2F-0x61=0xCE, ^0xEF=0x21, +0x20 gives 0x41 again.
  const unsigned long k = key.LengthByte();
  const unsigned char* pKey = key.Bytes();
  ZelBinary out(n);
  unsigned char* pOut = out.Data();
  for (unsigned long i = 0; i < n; ++i) {
    const unsigned char salt = PositionSalt(i);
    const unsigned char keyByte = pKey[i % k];
    pOut[i] = static_cast<unsigned char>(
        (static_cast<unsigned char>(in[i] - (scramble ? salt : keyByte)) ^ 0xEF) + (scramble ? keyByte : salt));
  }
  return out;
}

}  // namespace

ZelString ZelString::Unscramble(const ZelString& key, const ZelBinary& bytes) {
  ZEL_REQUIRE(!key.IsNull() && key.LengthByte() > 0);
  ZEL_REQUIRE(!bytes.IsNull());
  const ZelBinary out = Transform(key, bytes.Bytes(), bytes.Length(), false);
  // The string constructor stops at the first NUL, so a decoded zero byte ends the returned text.
  return ZelString(reinterpret_cast<const char*>(out.Bytes()), static_cast<long>(out.Length()));
}

ZelBinary ZelString::Scramble(const ZelString& key, const ZelString& text) {
  ZEL_REQUIRE(!key.IsNull() && key.LengthByte() > 0);
  ZEL_REQUIRE(!text.IsNull());
  // Only the text bytes are transformed, without the NUL.
  return Transform(key, text.Bytes(), text.LengthByte(), true);
}

// ---- comparison and output ----------------------------------------------

bool operator==(const ZelString& l, const ZelString& r) {
  // Compares all Length() bytes, including any past an embedded NUL. Two nulls are equal; one null
  // is unequal to any non-null string.
  if (l.IsNull() || r.IsNull()) return l.IsNull() && r.IsNull();
  return l.Length() == r.Length() && std::memcmp(l.Bytes(), r.Bytes(), l.Length()) == 0;
}

bool operator<(const ZelString& l, const ZelString& r) {
  if (r.IsNull()) return false;
  if (l.IsNull()) return true;
  // strcmp orders by unsigned byte value up to the first NUL, independent of the locale.
  return std::strcmp(l, r) < 0;
}

bool operator==(const ZelString& r, const char* psz) {
  ZEL_REQUIRE(!r.IsNull() && psz != 0);
  return std::strcmp(r, psz) == 0;
}

std::ostream& operator<<(std::ostream& os, const ZelString& s) {
  if (s.IsNull()) return os << "<null>";
  // Writes Length() bytes, so an embedded NUL does not cut the output short.
  return os.write(static_cast<const char*>(s), static_cast<std::streamsize>(s.Length()));
}

// ---- tokenizer ----------------------------------------------------------

ZelStringTokenizer::ZelStringTokenizer(char separator, bool strip, bool skipEmpty)
    : _list(nullptr), _szSep{separator, 0}, _bStrip(strip), _bSkipEmpty(skipEmpty) {}

// The tokenizer owns _list, which SetText allocates on its first call.
ZelStringTokenizer::~ZelStringTokenizer() { delete _list; }

void ZelStringTokenizer::SetText(const ZelString& text) {
  if (!_list)
    _list = new ZelString(text);
  else
    *_list = text;
  // Leading separators are dropped one at a time, each time as if set anew.
  for (;;) {
    // With skipEmpty, an empty text becomes null, meaning exhausted. Each leading separator is
    // removed and blanks are stripped again; for ',' with both flags, " , ,a" becomes ", ,a", then
    // ",a", then "a".
    if (_list->IsNull()) return;
    if (_bStrip) _list->StripChar(" ");
    if (!_bSkipEmpty) return;
    if (_list->Length() == 0) {
      _list->SetNull();
      return;
    }
    if ((*_list)[0UL] != _szSep[0]) return;
    *_list = _list->SubString(2);
  }
}

ZelString ZelStringTokenizer::NextToken() {
  // SetText must have run first. The rest after a separator goes back through SetText, so its
  // leading blanks and separators are handled the same way. For "a," without skipEmpty, the tokens
  // are "a" and "", and the next call returns null.
  ZEL_REQUIRE(_list != 0);
  for (;;) {
    if (_list->IsNull()) return ZelString();
    ZelString token;
    // _szSep converts to a one-character ZelString, and the search is by character, so a trail
    // byte equal to the separator is not taken for one.
    const unsigned long p = _list->Position(_szSep);
    if (p > 0) {
      token = _list->SubStringChar(1, p - 1);
      SetText(_list->SubStringChar(p + 1));
    } else {
      token = *_list;
      _list->SetNull();
    }
    if (_bStrip) token.StripChar(" ");
    // Empty tokens are skipped by looping instead of being returned; the loop ends when _list
    // becomes null.
    if (_bSkipEmpty && token.Length() == 0) continue;
    return token;
  }
}

ZelString ZelStringTokenizer::Remainder() const {
  // Returns a copy of the unconsumed text, which is null once the tokenizer is exhausted.
  ZEL_REQUIRE(_list != 0);
  return *_list;
}
