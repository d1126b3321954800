// ZelString and ZelStringTokenizer: byte and character operations, editing,
// numbers, matching, and the same operations under double-byte and UTF-8 locales.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zelkexc.hpp"
#include "zelkstr.hpp"
#include "zeltestcheck.hpp"

using zeltest::CheckedText;
using zeltest::ConditionOf;

namespace {

// kAll is npos, passed as a count to SubString and SubStringChar to mean "up to the end of the
// text", as the cases {1, kAll, "abcdef"} and {4, kAll, "def"} show.
const unsigned long kAll = ZelString::npos;

// Converts to std::string so gtest can compare and print results. IsNull is tested first because
// Length fails its precondition on a null string. The null string maps to "<null>", which no
// expected text equals, so a null result can never pass where an empty one is expected.
std::string S(const ZelString& s) { return s.IsNull() ? "<null>" : std::string(s, s.Length()); }

// Runs the test body in a locale other than "C", and restores "C" afterwards.
class ZelStringLocale : public ::testing::Test {
 protected:
  // An ASSERT inside this void helper only returns from Use, not from the test body. The failure
  // is recorded, but the rest of the test still runs in the previous locale.
  void Use(const char* name) { ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << name; }
  // Restoring "C" after every test keeps a double-byte or UTF-8 locale from leaking into later
  // tests, which assume one byte per character.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

}  // namespace

TEST(ZelString, Construction) {
  // A null pointer gives a null string, which differs from the empty string built from "" below.
  EXPECT_TRUE(ZelString(static_cast<const char*>(nullptr)).IsNull());
  EXPECT_TRUE(ZelString().IsNull());
  ZelString empty("");
  EXPECT_FALSE(empty.IsNull());
  EXPECT_EQ(empty.Length(), 0u);

  // The length is a byte count, where -1 means up to the terminating NUL, and start is 1-based.
  // For example, {"abcdef", 2, 3} starts at 'c' and takes 2 bytes, giving "cd". A count past the
  // end is clipped ("abc", 10 gives "abc"). Other negative counts give "". A start past the end
  // gives "".
  struct Case {
    const char* text;
    long length;
    long start;
    std::string expected;
  };
  const Case cases[] = {
      {"abcdef", -1, 1, "abcdef"}, {"abcdef", 3, 1, "abc"}, {"abcdef", -1, 3, "cdef"},
      {"abcdef", 2, 3, "cd"},      {"abc", 10, 1, "abc"},   {"abc", 0, 1, ""},
      {"abc", -2, 1, ""},          {"ab\0cd", 5, 1, "ab"},  {"abc", -1, 9, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(S(ZelString(c.text, c.length, c.start)), c.expected) << c.text << " " << c.start;
  // Positions are 1-based, so a start of 0 fails the precondition instead of meaning the first
  // byte.
  EXPECT_EQ(CheckedText(ConditionOf([] { ZelString("abc", -1, 0); })), "startpos > 0");

  ZelString s;
  s = "x";
  EXPECT_EQ(S(s), "x");
  // Assigning a null pointer makes the string null again, not empty.
  s = static_cast<const char*>(nullptr);
  EXPECT_TRUE(s.IsNull());
  s = 'q';
  EXPECT_EQ(S(s), "q");
  EXPECT_EQ(S(ZelString('z')), "z");
}

// Each call breaks one precondition, and the expected value is the text of the condition that
// failed. Indexing is 0-based, so index 3 on "abc" is one past the end. SubString and Position, by
// contrast, are 1-based.
TEST(ZelString, NullOperationsFailTheirPreconditions) {
  ZelString null;
  ZelString text("abc");
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* condition;
  };
  const std::vector<Case> cases = {
      {"Length", [&] { null.Length(); }, "!IsNull()"},
      {"text", [&] { (void)static_cast<const char*>(null); }, "!IsNull()"},
      {"SubString", [&] { null.SubString(1, 1); }, "!IsNull()"},
      {"Position", [&] { text.Position(null); }, "!IsNull() && !substr.IsNull() && ulStart > 0"},
      {"Position 0", [&] { text.Position("a", 0); }, "!IsNull() && !substr.IsNull() && ulStart > 0"},
      {"append", [&] { null += text; }, "!IsNull() && !rhs.IsNull()"},
      {"append psz", [&] { text += static_cast<const char*>(nullptr); }, "!IsNull() && psz != 0"},
      {"concat", [&] { (void)(null + text); }, "!lhs.IsNull() && !rhs.IsNull()"},
      {"concat psz", [&] { (void)(text + static_cast<const char*>(nullptr)); }, "!lhs.IsNull() && psz != 0"},
      {"equal psz", [&] { (void)(null == "a"); }, "!r.IsNull() && psz != 0"},
      {"Matches", [&] { text.Matches(null); }, "!IsNull() && !pattern.IsNull()"},
      {"TailLength", [&] { text.TailLength(null); }, "!IsNull() && !substr.IsNull()"},
      {"index", [&] { text[3UL] = 'x'; }, "index<Length()"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckedText(ConditionOf(c.call)), c.condition) << c.what;
}

// Null is equal only to null and orders before every other string, the empty string included.
// Non-null strings compare byte-wise, so "ab" < "b".
TEST(ZelString, Comparison) {
  const ZelString null;
  const ZelString empty("");
  const ZelString a("a");
  EXPECT_TRUE(null == ZelString());
  EXPECT_FALSE(null == empty);
  EXPECT_FALSE(empty == null);
  EXPECT_TRUE(null < empty);
  EXPECT_TRUE(null < a);
  EXPECT_FALSE(null < null);
  EXPECT_FALSE(a < null);
  EXPECT_TRUE(empty < a);
  EXPECT_TRUE(ZelString("ab") < ZelString("b"));
  EXPECT_TRUE(a == "a");
  EXPECT_TRUE("a" == a);
  EXPECT_TRUE(a != ZelString("ab"));

  // Because null sorts first, a null key comes out first in a std::map whatever order it was
  // inserted in.
  std::map<ZelString, int> byName{{ZelString("b"), 2}, {ZelString(), 0}, {ZelString("a"), 1}};
  EXPECT_TRUE(byName.begin()->first.IsNull());

  std::ostringstream os;
  // Streaming prints "<null>" for a null string and nothing for an empty one, so the two can be
  // told apart in output.
  os << null << "|" << empty << "|" << a;
  EXPECT_EQ(os.str(), "<null>||a");
}

TEST(ZelString, CopyOnWriteKeepsOtherHoldersUnchanged) {
  ZelString a("hello");
  ZelString b = a;
  // A copy shares the same text buffer, so the pointers are equal until one holder writes.
  EXPECT_EQ(static_cast<const char*>(a), static_cast<const char*>(b));
  // Both the indexed write and the append go to b's own copy, so a keeps its five bytes.
  b[0UL] = 'j';
  b += " world";
  EXPECT_EQ(S(a), "hello");
  EXPECT_EQ(a.Length(), 5u);
  EXPECT_EQ(S(b), "jello world");

  ZelString c = a;
  // MakeUpper and SetLength also detach the copy before changing it, so a is unchanged after each.
  c.MakeUpper();
  EXPECT_EQ(S(a), "hello");
  ZelString d = a;
  d.SetLength(2);
  EXPECT_EQ(S(a), "hello");
  EXPECT_EQ(S(d), "he");
}

TEST(ZelString, SubString) {
  struct Case {
    unsigned long start, count;
    const char* expected;
  };
  // Start is 1-based and the count is clipped at the end: {5, 10} on "abcdef" gives "ef". A start
  // one past the end ({7, 1}) gives "" rather than failing. In the "C" locale SubStringChar gives
  // the same result as SubString.
  const Case cases[] = {{2, 3, "bcd"}, {5, 10, "ef"}, {7, 1, ""},       {1, kAll, "abcdef"},
                        {3, 0, ""},    {6, 1, "f"},   {4, kAll, "def"}};
  const ZelString s("abcdef");
  for (const Case& c : cases) {
    EXPECT_EQ(S(s.SubString(c.start, c.count)), c.expected) << c.start << "," << c.count;
    EXPECT_EQ(S(s.SubStringChar(c.start, c.count)), c.expected) << c.start << "," << c.count;
  }
  // SubString(1, 1) on an empty string is accepted and yields an empty string.
  EXPECT_EQ(S(ZelString("").SubString(1, 1)), "");
}

TEST(ZelString, PositionAndTails) {
  const ZelString s("abcabc");
  // Position returns a 1-based index, or 0 when there is no match. The optional start is where the
  // search begins: from 3 in "abcabc" the next "b" is at 5. Starts at or past the last match, and
  // an empty search text, all give 0.
  EXPECT_EQ(s.Position("b"), 2u);
  EXPECT_EQ(s.Position("b", 3), 5u);
  EXPECT_EQ(s.Position("b", 6), 0u);
  EXPECT_EQ(s.Position("b", 7), 0u);
  EXPECT_EQ(s.Position("cab"), 3u);
  EXPECT_EQ(s.Position("x"), 0u);
  EXPECT_EQ(s.Position(""), 0u);
  EXPECT_EQ(ZelString("").Position("b"), 0u);
  EXPECT_EQ(s.LastPosition("b"), 5u);
  EXPECT_EQ(s.LastPosition("x"), 0u);
  // LastPosition reports where the last match begins: 3 in "aaa".
  EXPECT_EQ(ZelString("aaa").LastPosition("a"), 3u);
  // TailLength counts the bytes after the last match: "b" is last at 5 in "abcabc", leaving just
  // "c", so 1. With no match the whole length, 6, is returned.
  EXPECT_EQ(s.TailLength("b"), 1u);
  EXPECT_EQ(s.TailLength("x"), 6u);
}

TEST(ZelString, StripChar) {
  struct Case {
    const char* text;
    const char* strip;
    const char* expected;
  };
  // StripChar removes leading and trailing repeats of the strip text as a whole unit. For example,
  // "ababXab" with "ab" loses "abab" in front and "ab" behind, leaving "X".
  const Case cases[] = {
      {"  a b  ", " ", "a b"},  // general path: starts with the strip character
      {"   ", " ", ""},
      {"ab  ", " ", "ab"},      // fast path
      {"a b", " ", "a b"},
      {"", " ", ""},
      {" ", " ", ""},
      {"xxaxx", "x", "a"},
      {"ababXab", "ab", "X"},   // a two-character strip text
      {"abab", "ab", ""},
      {"a", "abc", "a"},        // strip text longer than the string
  };
  for (const Case& c : cases) {
    ZelString s(c.text);
    // The copy taken before stripping must keep the original text, which shows StripChar detaches
    // shared text.
    ZelString other = s;
    s.StripChar(c.strip);
    EXPECT_EQ(S(s), c.expected) << "'" << c.text << "' strip '" << c.strip << "'";
    EXPECT_EQ(S(other), c.text);
  }
  ZelString s("x");
  // An empty strip text would never shorten the string, so it is rejected by a precondition.
  EXPECT_EQ(CheckedText(ConditionOf([&] { s.StripChar(""); })), "stripStr.LengthByte() > 0");
}

TEST(ZelString, Replace) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    unsigned long count;
    const char* expected;
  };
  // Replace returns the number of replacements and does not rescan inserted text. For example,
  // "aaa" with "a" to "bb" makes exactly 3 replacements ("bbbbbb"). An empty search text makes
  // none and leaves the text as it was.
  const Case cases[] = {
      {"abcab", "ab", "x", 2, "xcx"},  {"ccc", "ab", "x", 0, "ccc"},
      {"aaa", "a", "bb", 3, "bbbbbb"}, {"<O>.T, <O>.U", "<O>", "OWNER", 2, "OWNER.T, OWNER.U"},
      {"abc", "abc", "", 1, ""},       {"abc", "", "x", 0, "abc"},
  };
  for (const Case& c : cases) {
    ZelString s(c.text);
    const ZelString before = s;
    EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text;
    EXPECT_EQ(S(s), c.expected);
    EXPECT_EQ(S(before), c.text);
  }
}

TEST(ZelString, AppendGrowsAndShares) {
  ZelString empty("");
  ZelString tail("tail");
  empty += tail;  // appending to an empty string shares
  EXPECT_EQ(static_cast<const char*>(empty), static_cast<const char*>(tail));

  ZelString s("ab");
  // Appending a string to itself doubles it: "ab" becomes "abab".
  s += s;
  EXPECT_EQ(S(s), "abab");
  // The source starts at byte 2 of "abab", i.e. "bab", and it is appended whole even though it
  // points into the buffer being extended.
  s += static_cast<const char*>(s) + 1;  // a pointer into its own text
  EXPECT_EQ(S(s), "ababbab");
  s += "";
  s += 'c';
  EXPECT_EQ(S(s), "ababbabc");
  EXPECT_EQ(S(ZelString("x") + ZelString("y") + "z"), "xyz");

  // A string reserved with no capacity still grows when a character is appended.
  ZelString r(0UL);
  r += 'a';
  r += 'b';
  EXPECT_EQ(S(r), "ab");

  // The numeric constructor reserves room for 10 bytes with a length of 0. MutableData is written
  // directly, and only SetLength makes those bytes part of the text.
  ZelString reserved(10UL);
  EXPECT_EQ(reserved.Length(), 0u);
  std::memcpy(reserved.MutableData(), "0123456789", 10);
  reserved.SetLength(10);
  EXPECT_EQ(S(reserved), "0123456789");

  ZelString null;
  // Reserve turns a null string into an empty, non-null one.
  null.Reserve(4);
  EXPECT_FALSE(null.IsNull());
  EXPECT_EQ(null.Length(), 0u);
}

TEST(ZelString, CaseConversion) {
  ZelString s("MiXeD 1");
  // ToLower and ToUpper return new strings and leave s alone; MakeLower changes s itself and
  // returns it.
  EXPECT_EQ(S(s.ToLower()), "mixed 1");
  EXPECT_EQ(S(s.ToUpper()), "MIXED 1");
  EXPECT_EQ(S(s), "MiXeD 1");
  EXPECT_EQ(S(s.MakeLower()), "mixed 1");
  EXPECT_EQ(S(ZelString("").MakeUpper()), "");
  // An invalid multibyte text is left as it is.
  ZelString bad("A\xff");
  EXPECT_EQ(S(bad.MakeLower()), "A\xff");
}

TEST(ZelString, Matches) {
  struct Case {
    const char* text;
    const char* pattern;
    bool expected;
  };
  // "*" matches any run of characters, including none, and "?" matches exactly one. An empty
  // pattern matches only empty text, so "a" against "" fails. "a**c" shows that repeated stars act
  // like one.
  const Case cases[] = {
      {"dbpassword", "*password*", true}, {"password", "*password*", true},
      {"passwd", "*password*", false},    {"abc", "a?c", true},
      {"abc", "a*", true},                {"abc", "*d", false},
      {"", "*", true},                    {"a", "", false},
      {"abab", "*ab", true},              {"abc", "*b?", true},
      {"abc", "a**c", true},              {"ab", "a?c", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZelString(c.text).Matches(c.pattern), c.expected) << c.text << " ~ " << c.pattern;
  // The extra arguments replace the one-character and any-run wildcards, here "_" and "%", so
  // "a_b" matches "a.b".
  EXPECT_TRUE(ZelString("a.b").Matches("a_b", "_", "%"));
  EXPECT_TRUE(ZelString("axxb").Matches("a%b", "_", "%"));

  const std::pair<const char*, bool> keys[] = {
      {"DBPassword", true}, {"password", true}, {"passwd", false}, {"RTDatabasePassword", true}};
  // "DBPassword" and "RTDatabasePassword" are accepted, so the key test ignores case. "passwd" is
  // rejected because "password" must appear in full.
  for (const auto& [key, expected] : keys) EXPECT_EQ(ZelString::IsPasswordKey(key), expected) << key;
}

TEST(ZelString, JoinPath) {
  struct Case {
    ZelString base, tail;
    const char* expected;
  };
  // JoinPath leaves exactly one separator between the parts whether either, both or neither
  // already has one. A null or empty base gives the tail with any leading separator removed (""
  // with "\\b" gives "b"). An empty tail gives the base unchanged.
  const Case cases[] = {
      {"a\\", "\\b", "a\\b"}, {"a", "b", "a\\b"},  {"", "b", "b"},       {ZelString(), "b", "b"},
      {"a", "", "a"},         {"a\\", "b", "a\\b"}, {"a", "\\b", "a\\b"}, {"", "\\b", "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(S(ZelString::JoinPath(c.base, c.tail, '\\')), c.expected);
}

TEST(ZelString, FromNumber) {
  struct Case {
    long value;
    unsigned width;
    const char* expected;
  };
  // The width counts the sign and pads with zeros after it: -5 at width 4 gives "-005". A width
  // below the number's length cuts the text to that many leading characters: 12345 at 3 gives
  // "123". A width of 0 means no padding.
  const Case cases[] = {
      {-5, 4, "-005"}, {42, 0, "42"},   {42, 5, "00042"},         {12345, 3, "123"},
      {-1, 3, "-01"},  {-12, 3, "-12"}, {0, 0, "0"},              {0, 2, "00"},
      // Beyond 15 significant digits the text stays exact.
      {1234567890123456789L, 0, "1234567890123456789"},
  };
  for (const Case& c : cases) EXPECT_EQ(S(ZelString::FromNumber(c.value, c.width)), c.expected);
  // Unsigned overloads take values beyond the signed range, and the width argument works the same
  // way for them.
  EXPECT_EQ(S(ZelString::FromNumber(4294967295UL)), "4294967295");
  EXPECT_EQ(S(ZelString::FromNumber(7u, 3)), "007");
}

TEST(ZelString, NumberParsing) {
  struct Case {
    ZelString text;
    bool ok;
    unsigned long value;
  };
  // AsULong accepts only 1 to 10 decimal digits, with no sign or blank. Null, empty, 11 digits and
  // trailing letters all return false. Leading zeros count toward the 10 digits ("0000000042" is
  // accepted).
  const Case dec[] = {
      {ZelString(), false, 0},      {"", false, 0},     {"12345678901", false, 0},
      {"12a", false, 0},            {"-1", false, 0},   {" 1", false, 0},
      {"4294967295", true, 4294967295UL}, {"0", true, 0}, {"0000000042", true, 42},
  };
  for (const Case& c : dec) {
    unsigned long out = 0;
    EXPECT_EQ(c.text.AsULong(out), c.ok) << c.text;
    // The output is compared only on success, because the tests make no claim about what a failed
    // parse leaves in it.
    if (c.ok) {
      EXPECT_EQ(out, c.value);
    }
  }
  // AsHexULong accepts up to 8 hex digits of either case and no "0x" prefix, so "123456789" (nine
  // digits) and "0x1" fail.
  const Case hex[] = {
      {"ffffffff", true, 0xFFFFFFFFUL}, {"0000FFFF", true, 0xFFFF}, {"123456789", false, 0},
      {"xyz", false, 0},                {"", false, 0},             {"0x1", false, 0},
  };
  for (const Case& c : hex) {
    unsigned long out = 0;
    EXPECT_EQ(c.text.AsHexULong(out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, c.value);
    }
  }
}

TEST(ZelString, UnscrambleStoredPasswords) {
  // out[i] = ((in[i] - key[i]) ^ 0xEF) + 2 * (16 - i), worked by hand for "ab".
  EXPECT_EQ(S(ZelString::Unscramble("Korvelanth", ZelBinary::FromHex("F91A"))), "ab");
  // A NUL ends the text.
  EXPECT_EQ(S(ZelString::Unscramble("Korvelanth", ZelBinary::FromHex("F91A7D41"))), "ab");
  const char* secrets[] = {"", "s3cret", "a much longer password than the key itself, past 16"};
  // Scramble followed by Unscramble with the same key must return the text, including for an empty
  // secret and one longer than 16 bytes.
  for (const char* secret : secrets) {
    ZelBinary stored = ZelString::Scramble("Korvelanth", secret);
    EXPECT_EQ(S(ZelString::Unscramble("Korvelanth", stored)), secret);
  }
  // An empty key is rejected by a precondition before any byte is processed.
  EXPECT_EQ(CheckedText(ConditionOf([] { ZelString::Unscramble("", ZelBinary("a", 1)); })),
            "!key.IsNull() && key.LengthByte() > 0");
}

TEST(ZelStringTokenizer, SplitsAtTheSeparator) {
  struct Case {
    const char* text;
    char sep;
    bool strip, skip;
    std::vector<std::string> tokens;
  };
  // Fields are separator, strip and skip. Strip trims blanks around each token; skip drops empty
  // tokens. With skip, empty text yields no token at all; without it, empty text yields one empty
  // token.
  const std::vector<Case> cases = {
      {"A\nB\n\nC", '\n', false, true, {"A", "B", "C"}},
      {"A\nB\n\nC", '\n', false, false, {"A", "B", "", "C"}},
      {" a , b ,, c ", ',', true, true, {"a", "b", "c"}},
      {" a , b ,, c ", ',', true, false, {"a", "b", "", "c"}},
      {",,x,", ',', false, true, {"x"}},
      {"5, FFFF, 00000001", ',', true, true, {"5", "FFFF", "00000001"}},
      {"", ',', false, true, {}},
      {"", ',', false, false, {""}},
  };
  for (const Case& c : cases) {
    ZelStringTokenizer tok(c.sep, c.strip, c.skip);
    tok.SetText(c.text);
    std::vector<std::string> got;
    // A null token marks the end of the text. Empty tokens are non-null, so they are still
    // collected.
    for (ZelString t = tok.NextToken(); !t.IsNull(); t = tok.NextToken()) got.push_back(S(t));
    EXPECT_EQ(got, c.tokens) << "'" << c.text << "'";
    // Once exhausted, the tokenizer keeps returning null on further calls.
    EXPECT_TRUE(tok.NextToken().IsNull());
  }
}

TEST(ZelStringTokenizer, RemainderAndReuse) {
  ZelStringTokenizer tok(';');
  // Before SetText there is no text to read, so both Remainder and NextToken fail the "_list != 0"
  // precondition.
  EXPECT_EQ(CheckedText(ConditionOf([&] { tok.Remainder(); })), "_list != 0");
  EXPECT_EQ(CheckedText(ConditionOf([&] { tok.NextToken(); })), "_list != 0");
  tok.SetText("a;b;c");
  EXPECT_EQ(S(tok.NextToken()), "a");
  // Remainder returns the text after the last separator consumed, here everything after "a;".
  EXPECT_EQ(S(tok.Remainder()), "b;c");
  // SetText restarts the tokenizer on new text, discarding the old position.
  tok.SetText("x;y");
  EXPECT_EQ(S(tok.NextToken()), "x");
  EXPECT_EQ(S(tok.NextToken()), "y");
  // After the last token there is nothing left, so Remainder returns null rather than an empty
  // string.
  EXPECT_TRUE(tok.Remainder().IsNull());
}

// ---- multibyte locales ----------------------------------------------------

// GBK: "中" = D6 D0, "文" = CE C4; "\x81\x61" and "\x81\x5C" are characters
// whose second byte looks like 'a' and '\'.
TEST_F(ZelStringLocale, DoubleByteCharacters) {
  // Needs the zh_CN.GBK locale to be installed. Without it, Use records a failure and the checks
  // below run in "C".
  Use("zh_CN.GBK");
  const ZelString s("\xD6\xD0\xCE\xC4" "abc");
  // Two double-byte characters plus "abc" make 7 bytes but 5 characters.
  EXPECT_EQ(s.LengthByte(), 7u);
  EXPECT_EQ(s.LengthChar(), 5u);
  EXPECT_EQ(s.WCharSize(), 16u);

  struct Sub {
    unsigned long start, count;
    const char* expected;
  };
  // SubStringChar counts characters, not bytes. For example, {2, 2} takes the second double-byte
  // character and 'a', giving 3 bytes.
  const Sub subs[] = {
      {1, 1, "\xD6\xD0"}, {2, 2, "\xCE\xC4" "a"}, {2, kAll, "\xCE\xC4" "abc"},
      {5, 9, "c"},        {6, 1, ""},              {1, 0, ""},
  };
  for (const Sub& c : subs) EXPECT_EQ(S(s.SubStringChar(c.start, c.count)), c.expected);

  // Position counts characters, so "a" is found at character 3 although it sits at byte 5.
  EXPECT_EQ(s.Position("a"), 3u);
  EXPECT_EQ(s.Position("\xCE\xC4"), 2u);
  // Searching from character 2 skips the only occurrence at character 1, so 0 is returned.
  EXPECT_EQ(s.Position("\xD6\xD0", 2), 0u);
  // A byte inside a double-byte character is not a character of the text.
  EXPECT_EQ(ZelString("\x81\x61").Position("a"), 0u);
  // LastPosition also reports a character index: the match begins at byte 4 but character 3.
  EXPECT_EQ(ZelString("\xD6\xD0" "x" "\xD6\xD0").LastPosition("\xD6\xD0"), 3u);

  EXPECT_TRUE(ZelString::IsDBCSChar("\xD6\xD0"));
  EXPECT_FALSE(ZelString::IsDBCSChar("a"));
  // ToUpper changes only the single-byte letters and leaves the double-byte character's bytes as
  // they are.
  EXPECT_EQ(S(ZelString("\xD6\xD0" "abc").ToUpper()), "\xD6\xD0" "ABC");
}

TEST_F(ZelStringLocale, DoubleByteStripReplaceAndJoin) {
  Use("zh_CN.GBK");
  struct Case {
    const char* text;
    const char* strip;
    const char* expected;
  };
  // Stripping works on whole characters: a double-byte strip text removes repeats of that
  // character, and a blank strip leaves a double-byte character at either end untouched.
  const Case cases[] = {
      {"\xD6\xD0\xD6\xD0x\xD6\xD0", "\xD6\xD0", "x"},
      {"\xD6\xD0  ", " ", "\xD6\xD0"},
      {"  \xD6\xD0 ", " ", "\xD6\xD0"},
      {"x\x81\x61", "a", "x\x81\x61"},   // the trailing 'a' byte belongs to a character
  };
  for (const Case& c : cases) {
    ZelString s(c.text);
    EXPECT_EQ(S(s.StripChar(c.strip)), c.expected) << c.text;
  }
  ZelString r("\xD6\xD0" "a" "\xD6\xD0");
  EXPECT_EQ(r.Replace("\xD6\xD0", "<>"), 2u);
  EXPECT_EQ(S(r), "<>a<>");
  // Only the standalone 'a' is replaced, not the one that is the second byte of a character, so
  // the count is 1.
  EXPECT_EQ(ZelString("\x81\x61" "a").Replace("a", "b"), 1u);

  // The last byte of the base is part of a character, not a separator, so JoinPath still inserts
  // one.
  EXPECT_EQ(S(ZelString::JoinPath("\x81\x5C", "b", '\\')), "\x81\x5C\\b");

  ZelStringTokenizer tok('a');
  // The tokenizer does not split at a separator byte that lies inside a double-byte character.
  tok.SetText("\x81\x61" "a" "x");
  EXPECT_EQ(S(tok.NextToken()), "\x81\x61");
  EXPECT_EQ(S(tok.NextToken()), "x");
}

TEST_F(ZelStringLocale, InvalidMultibyteTextRaisesOSException) {
  Use("zh_CN.GBK");
  // The text ends with a lead byte that has no second byte, which makes it invalid in this locale.
  const ZelString broken("ab\xD6");
  try {
    broken.LengthChar();
    FAIL() << "no exception";
  } catch (const ZelOSException& e) {
    // The exception carries a service name, a return code, a reason code and an origin naming
    // function and source file; all five are checked here.
    EXPECT_EQ(S(e.ServiceName()), "mblen in zelkstr::LengthChar");
    EXPECT_EQ(e.ReturnCode(), -1);
    EXPECT_EQ(e.ReasonCode(), 0);
    EXPECT_EQ(S(e.Origin().Function()), "ZelString::LengthChar");
    EXPECT_EQ(S(e.Origin().File()), "src/zelkstr.cpp");
  }
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* service;
  };
  // Each call meets the invalid text by a different route and reports its own service name.
  // Position reports LengthChar's service, so it goes through LengthChar. StripChar reports
  // StripChar2 for invalid string text and StripChar1 for an invalid strip text.
  const std::vector<Case> cases = {
      {"ToWChar", [] { ZelString::ToWChar("\xD6"); },
       "mbtowc: input character is an invalid multibyte character"},
      {"IsDBCSChar", [] { ZelString::IsDBCSChar("\xD6"); },
       "mblen in 'ZelString::IsDBCSChar': input character is not a valid multibyte character"},
      {"Position", [&] { ZelString("x\xD6").Position("q"); }, "mblen in zelkstr::LengthChar"},
      {"StripChar", [&] { ZelString("x\xD6").StripChar(" "); }, "mblen in zelkstr::StripChar2"},
      {"StripChar1", [&] { ZelString("x").StripChar("\xD6"); }, "mblen in zelkstr::StripChar1"},
      {"AsWChar", [&] {
         // The buffer is sized by WCharBufferSize so that AsWChar fails only on the invalid text,
         // not for lack of room.
         ZelBinary w(broken.WCharBufferSize());
         broken.AsWChar(w);
       }, "mbstowcs: input string contains an invalid multibyte character"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const ZelOSException& e) {
      EXPECT_EQ(S(e.ServiceName()), c.service) << c.what;
      EXPECT_EQ(e.ReturnCode(), -1) << c.what;
    }
  }
}

TEST_F(ZelStringLocale, Utf8CharactersAreNeverBracketedWithShiftBytes) {
  // Needs a C.UTF-8 locale; the test checks that character counts and substrings treat each 3-byte
  // sequence as one character.
  Use("C.UTF-8");
  const ZelString s("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");  // three 3-byte characters
  EXPECT_EQ(s.LengthChar(), 3u);
  // SubStringChar(2, 1) takes bytes 4 to 6, the second 3-byte character.
  EXPECT_EQ(S(s.SubStringChar(2, 1)), "\xE6\x9C\xAC");
  EXPECT_EQ(S(s.SubStringChar(1, 2)), "\xE6\x97\xA5\xE6\x9C\xAC");
  ZelString r(s);
  EXPECT_EQ(r.Replace("\xE6\x9C\xAC", "-"), 1u);
  EXPECT_EQ(S(r), "\xE6\x97\xA5-\xE8\xAA\x9E");
}

TEST_F(ZelStringLocale, Utf8CaseMappingMayChangeTheByteLength) {
  Use("C.UTF-8");
  EXPECT_EQ(S(ZelString("\xC3\x84Z").ToLower()), "\xC3\xA4z");  // ÄZ -> äz
  // U+023A (2 bytes) lower-cases to U+2C65 (3 bytes): nothing is cut off.
  ZelString grown("\xC8\xBA\xC8\xBA");
  // MakeLower grows the text from 4 to 6 bytes; the expected result shows both characters
  // converted in full.
  grown.MakeLower();
  EXPECT_EQ(S(grown), "\xE2\xB1\xA5\xE2\xB1\xA5");
  // The key test is done on characters in this locale, so a non-ASCII uppercase letter before
  // "PASSWORD" does not stop the match.
  EXPECT_TRUE(ZelString::IsPasswordKey("DB\xC3\x84PASSWORD"));
}
