// Drives ZelString's character and editing operations with arbitrary bytes in
// a single-byte and a multibyte locale, and checks the round trips that must hold.
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zelkexc.hpp"
#include "zelkstr.hpp"

namespace {

// Aborts rather than asserts, so a check still fires in release builds and the fuzzer records it
// as a crash.
void Check(bool condition) {
  if (!condition) std::abort();
}

// Compares by byte length, not character count.
std::string S(const ZelString& s) { return std::string(s, s.Length()); }

// Splits at the separator and joins again: the text comes back unchanged.
void TokenizerRoundTrip(const ZelString& text, char sep) {
  ZelStringTokenizer tok(sep);
  tok.SetText(text);
  std::string joined;
  bool first = true;
  // A null token ends the loop. Empty tokens must come back too, or the join would be shorter:
  // "a,,b" gives "a", "", "b".
  for (ZelString t = tok.NextToken(); !t.IsNull(); t = tok.NextToken()) {
    if (!first) joined += sep;
    joined += S(t);
    first = false;
  }
  Check(joined == S(text));
}

void Exercise(const ZelString& text, const ZelString& other) {
  const unsigned long n = text.LengthChar();
  Check(S(text.SubStringChar(1)) == S(text) || n == 0);
  if (n > 0) {
    std::string pieces;
    // Each 1-based single-character piece, concatenated, must rebuild the bytes. So no character
    // split cuts a multibyte sequence in two.
    for (unsigned long i = 1; i <= n; ++i) pieces += S(text.SubStringChar(i, 1));
    Check(pieces == S(text));
  }
  if (other.Length() > 0) {
    // 1-based; 0 when other does not occur.
    const unsigned long p = text.Position(other);
    Check(p == 0 || S(text.SubStringChar(p, other.LengthChar())) == S(other));
    Check(text.LastPosition(other) >= p);
    ZelString replaced(text);
    const unsigned long count = replaced.Replace(other, "");
    Check((count == 0) == (p == 0));
    // Each removal shrinks the text by other's byte length: text "abab" and other "ab" give count
    // 2 and length 4 - 2*2 = 0.
    Check(replaced.Length() == text.Length() - count * other.Length());
  }
  ZelString stripped(text);
  stripped.StripChar(" ");
  Check(stripped.Length() <= text.Length());
  TokenizerRoundTrip(text, ',');

  unsigned stars = 0;
  for (unsigned long i = 0; i < other.Length(); ++i) stars += other[i] == '*';
  // Matches runs only on patterns with at most four '*', which caps the work done per input.
  if (stars <= 4) (void)text.Matches(other);
  (void)text.ToUpper();
  (void)ZelString::JoinPath(text, other, '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 512) return 0;
  static const char* const kLocales[] = {"C", "C.UTF-8", "zh_CN.GBK"};
  // The first byte picks the locale. When that locale is not installed, the input runs under "C".
  if (!std::setlocale(LC_ALL, kLocales[data[0] % 3])) std::setlocale(LC_ALL, "C");
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The first \x01 splits the input into text and other. Without one, other is empty. Because both
  // strings are built through c_str, bytes after a NUL are dropped.
  const std::size_t split = input.find('\x01');
  const std::string first = input.substr(0, split);
  const std::string second = split == std::string::npos ? std::string() : input.substr(split + 1);

  const ZelString text(first.c_str());
  const ZelString other(second.c_str());

  // Byte-level round trips hold in any locale.
  const ZelBinary bytes(input.data(), input.size());
  const ZelBinary back = ZelBinary::FromHex(bytes.ToHex());
  Check(back.Length() == bytes.Length() &&
        std::memcmp(back.Bytes(), bytes.Bytes(), bytes.Length()) == 0);
  Check(S(ZelString::Unscramble("Korvelanth", ZelString::Scramble("Korvelanth", text))) == S(text));

  // Only ZelOSException is expected; any other exception escapes and counts as a failure.
  try {
    Exercise(text, other);
  } catch (const ZelOSException&) {
    // Text that is not valid in the locale's code page.
  }
  // Resets the locale so the next input starts from "C".
  std::setlocale(LC_ALL, "C");
  return 0;
}
