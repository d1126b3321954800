// zelkstr: ZelString, the kernel's text value, and ZelStringTokenizer.
//
// A ZelString is a ZelBinary whose bytes hold NUL-terminated text in the
// process's multibyte code page (the current locale). Byte operations
// (Length, SubString) and character operations (LengthChar, SubStringChar,
// Position, StripChar) are separate; a character is what mblen reports.
// Positions are 1-based. A count of (unsigned long)-1 means "to the end".
#ifndef ZELKSTR_HPP
#define ZELKSTR_HPP

#include <iosfwd>

#include "zelkbin.hpp"

class ZelString : public ZelBinary {
 public:
  static constexpr unsigned long npos = static_cast<unsigned long>(-1);

  ZelString() noexcept = default;                                  // null
  // Null for a null pointer. Copies from byte start-1: up to the NUL when
  // length is -1, else at most length bytes and never past a NUL; a length of
  // 0 or below -1 gives the empty string. Requires "startpos > 0".
  ZelString(const char* text, long length = -1, long start = 1);   // implicit on purpose
  explicit ZelString(unsigned long reserve);                       // empty, capacity reserve
  explicit ZelString(char c);
  ZelString(const ZelString& other) noexcept = default;            // shares
  ZelString(ZelString&& other) noexcept = default;
  ZelString& operator=(const ZelString& other) noexcept = default;
  ZelString& operator=(ZelString&& other) noexcept = default;
  ZelString& operator=(const char* text);                          // null pointer: null
  ZelString& operator=(char c);

  // Capacity for n bytes of text; on a null string, an empty string.
  void Reserve(unsigned long n);
  // After writing up to n bytes through MutableData(): sets the length, writes the NUL.
  void SetLength(unsigned long n);

  operator const char*() const;          // requires not null
  char* MutableData();                   // detaches; the text bytes
  char& operator[](unsigned long index);         // requires "index<Length()"; detaches
  char operator[](unsigned long index) const;

  unsigned long Length() const;          // bytes; requires not null
  unsigned long LengthByte() const;      // the same
  unsigned long LengthChar() const;      // characters
  unsigned long WCharSize() const;       // bytes of the 16-bit wide form with its terminator
  // Bytes of the wide form in this platform's wchar_t: the size AsWChar needs.
  unsigned long WCharBufferSize() const;

  static bool IsDBCSChar(const char* p);         // mblen(p) > 1
  static wchar_t ToWChar(const char* p);         // mbtowc
  // Converts the whole text into wcBuffer (Length() == WCharBufferSize()).
  const wchar_t* AsWChar(ZelBinary& wcBuffer) const;

  ZelString SubString(unsigned long start, unsigned long count = npos) const;      // bytes
  ZelString SubStringChar(unsigned long start, unsigned long count = npos) const;  // characters
  unsigned long Position(const ZelString& substr, unsigned long start = 1) const;  // 0: none
  unsigned long LastPosition(const ZelString& substr, unsigned long start = 1) const;
  unsigned long TailLength(const ZelString& substr) const;

  ZelString& StripChar(const char* stripStr);    // strips repetitions at both ends, in place
  unsigned long Replace(const ZelString& oldText, const ZelString& newText);

  ZelString& operator+=(const ZelString& rhs);
  ZelString& operator+=(const char* psz);
  ZelString& operator+=(char c);

  ZelString& MakeLower();
  ZelString& MakeUpper();
  ZelString ToLower() const;
  ZelString ToUpper() const;

  // Wildcard match; anyOne and anySeq are one (multibyte) character each.
  bool Matches(const ZelString& pattern, const char* anyOne = "?", const char* anySeq = "*") const;
  static bool IsPasswordKey(const ZelString& key);   // key matches "*password*", any case
  static ZelString JoinPath(const ZelString& base, const ZelString& tail, char sep);

  // Decimal text; a width above 0 pads with zeros or keeps the first width characters.
  static ZelString FromNumber(long value, unsigned width = 0);
  static ZelString FromNumber(unsigned long value, unsigned width = 0);
  static ZelString FromNumber(int value, unsigned width = 0) { return FromNumber(static_cast<long>(value), width); }
  static ZelString FromNumber(unsigned value, unsigned width = 0) {
    return FromNumber(static_cast<unsigned long>(value), width);
  }

  bool AsULong(unsigned long& out) const;       // 1..10 decimal digits
  bool AsHexULong(unsigned long& out) const;    // 1..8 hex digits

  // Stored password values: Unscramble undoes Scramble under the same key.
  static ZelString Unscramble(const ZelString& key, const ZelBinary& bytes);
  static ZelBinary Scramble(const ZelString& key, const ZelString& text);

 private:
  static ZelString Adopting(Rep* pRep);
  static Rep* MakeTextRep(const char* text, unsigned long length);
  unsigned long Capacity() const;
  void AppendBytes(const char* bytes, unsigned long length);
  ZelString& ChangeCase(bool upper);
};

bool operator==(const ZelString& l, const ZelString& r);   // two nulls are equal
bool operator<(const ZelString& l, const ZelString& r);    // null sorts first
bool operator==(const ZelString& r, const char* psz);      // requires both
ZelString operator+(const ZelString& lhs, const ZelString& rhs);
ZelString operator+(const ZelString& lhs, const char* psz);
std::ostream& operator<<(std::ostream& os, const ZelString& s);   // text, or "<null>"

// Splits a text at one separator character, optionally stripping blanks and
// skipping empty tokens. A null token means the text is used up.
class ZelStringTokenizer {
 public:
  explicit ZelStringTokenizer(char separator, bool strip = false, bool skipEmpty = false);
  ~ZelStringTokenizer();
  ZelStringTokenizer(const ZelStringTokenizer&) = delete;
  ZelStringTokenizer& operator=(const ZelStringTokenizer&) = delete;

  void SetText(const ZelString& text);
  ZelString NextToken();
  ZelString Remainder() const;           // requires "_list != 0"

 private:
  ZelString* _list;     // the text not yet consumed, owned; null string: exhausted
  char _szSep[2];
  bool _bStrip;
  bool _bSkipEmpty;
};

#endif
