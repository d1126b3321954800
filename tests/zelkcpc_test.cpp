// Code page conversion over the real ICU data of this machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unicode/ucnv.h>

#include "zelkcpc.hpp"
#include "zelkcpca.hpp"
#include "zeltestenv.hpp"

namespace {

// ICU has no data for this CCSID on this machine (U_FILE_ACCESS_ERROR).
constexpr std::uint16_t kMissing = 4396;
// "A" then U+65E5 in UTF-8; in CCSID 930: C1, shift-out 0E, 45 62, shift-in 0F.
const std::string kMixedUtf8 = "A\xE6\x97\xA5";
// This text is the expected 930 output and also the input of the 930-to-1200 case.
const std::string kMixed930 = "\xC1\x0E\x45\x62\x0F";

// The target is prefilled with 0x7F so bytes the converter does not write show up. It is then cut
// to the count Convert returns.
std::string Convert(ZelConverter& converter, const std::string& in, unsigned long targetSize,
                    bool hidden = false) {
  std::string out(targetSize, '\x7F');
  out.resize(converter.Convert(in.data(), in.size(), out.data(), targetSize, hidden));
  return out;
}

std::string Text(const ZelException& e) { return std::string(e.Text()); }

// Two code pages get their own names; the rest get a fixed prefix. In the cases, 5 becomes -05, 37
// becomes -037, and 10000 and up have no dash.
TEST(ZelConverterNames, FollowTheNamingRules) {
  const std::vector<std::pair<std::uint16_t, std::string>> cases = {
      {1200, "UCS-2"},         {1208, "UTF-8"},          {37, "HALVARD-037"},
      {5, "HALVARD-05"},       {850, "HALVARD-850"},     {9999, "HALVARD-9999"},
      {10000, "HALVARD10000"}, {13488, "HALVARD13488"},  {0, "HALVARD-00"},
  };
  for (const auto& [ccsid, name] : cases) EXPECT_EQ(ZelConverter::CodePageName(ccsid), name);
}

TEST(ZelConverterExceptions, PrintTheirTexts) {
  // The origin's file, line and function appear only in FullText, not in Text.
  const ZelOrigin origin("f.cpp", 7, "F");
  EXPECT_EQ(Text(ZelConverter::InsufficientBufferSize(origin)),
            "InsufficientBufferSize for codepage conversion");
  EXPECT_EQ(Text(ZelConverter::InvalidCodePage(origin, 1208, 37)),
            "InvalidCodePage: No conversion from codepage UTF-8 to codepage HALVARD-037 possible");
  // A null input string is shown as <null> in the message.
  EXPECT_EQ(Text(ZelConverter::InvalidInputString(origin, ZelString(), 3, 850)),
            "InvalidInputString: Invalid character in string <null> at byte position 3 with "
            "codepage HALVARD-850");
  EXPECT_EQ(std::string(ZelConverter::InsufficientBufferSize(origin).FullText()),
            "InsufficientBufferSize for codepage conversion, Origin=File=f.cpp, Line=7, Function=F");
}

// Empty input returns 0 before any converter is opened and leaves the target untouched.
TEST(ZelConverterConvert, EmptyInputReturnsZeroEvenForAnUnopenablePair) {
  ZelConverter converter(1208, kMissing);
  char target[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(converter.Convert("", 0, target, sizeof target), 0u);
  EXPECT_EQ(std::string(target, 4), "xxxx");
  // The first real conversion reports the missing code page.
  try {
    converter.Convert("A", 1, target, sizeof target);
    FAIL() << "no exception";
  } catch (const ZelConverter::InvalidCodePage& e) {
    EXPECT_EQ(e.SourceCcsid(), 1208);
    EXPECT_EQ(e.TargetCcsid(), kMissing);
  }
  ZelConverter fromMissing(kMissing, 1208);
  EXPECT_THROW(fromMissing.Convert("A", 1, target, sizeof target), ZelConverter::InvalidCodePage);
}

TEST(ZelConverterConvert, EqualCodePagesCopyAndCheckOnlyTheSize) {
  ZelConverter converter(37, 37);
  const std::string bytes("\xFF\x00\x81z", 4);  // a copy never looks at the bytes
  EXPECT_EQ(Convert(converter, bytes, 4), bytes);
  // Equal pages copy, so three target bytes for four input bytes throw.
  EXPECT_THROW(Convert(converter, bytes, 3), ZelConverter::InsufficientBufferSize);
}

TEST(ZelConverterConvert, TranslatesThroughUnicode) {
  struct Case {
    std::uint16_t source, target;
    std::string in, out;
  };
  // Sixteen target bytes are more than any case needs.
  const std::vector<Case> cases = {
      {1208, 37, "Hello", "\xC8\x85\x93\x93\x96"},
      {819, 1208, "caf\xE9", "caf\xC3\xA9"},
      {1208, 1386, "\xE6\x97\xA5", "\xC8\xD5"},      // GBK
      {932, 1208, "\x93\xFA", "\xE6\x97\xA5"},       // Shift-JIS, read as 942
      {954, 1208, "\xC6\xFC", "\xE6\x97\xA5"},       // EUC-JP
      {1208, 1200, kMixedUtf8, std::string("\x00\x41\x65\xE5", 4)},
  };
  for (const auto& c : cases) {
    ZelConverter converter(c.source, c.target);
    EXPECT_EQ(Convert(converter, c.in, 16), c.out) << c.source << " -> " << c.target;
  }
}

TEST(ZelConverterConvert, MapsWindowsJapaneseToIbm942) {
  // 932 is replaced by 942 on both the source and the target side, while 943 is kept as it is.
  EXPECT_EQ(ZelConverter(932, 1208).SourceCcsid(), 942);
  EXPECT_EQ(ZelConverter(1208, 932).TargetCcsid(), 942);
  EXPECT_EQ(ZelConverter(943, 1208).SourceCcsid(), 943);
}

TEST(ZelConverterConvert, StringOverloadsSizeTheirOutput) {
  ZelConverter converter(1208, 930);
  ZelString out;
  // The ZelString overload sizes out to the five converted bytes.
  EXPECT_EQ(converter.Convert(ZelString(kMixedUtf8.c_str()), out), kMixed930.size());
  EXPECT_EQ(std::string(out, out.Length()), kMixed930);

  char target[5];
  // The buffer overload fits a target of exactly five bytes.
  EXPECT_EQ(converter.Convert(ZelString(kMixedUtf8.c_str()), target, sizeof target), 5u);
  EXPECT_EQ(std::string(target, 5), kMixed930);

  ZelConverter toUcs2(1208, 1200);
  // Three ASCII characters become six UCS-2 bytes.
  EXPECT_EQ(toUcs2.Convert("abc", 3, out), 6u);
  EXPECT_EQ(out.Length(), 6u);
}

TEST(ZelConverterShiftIn, AppendsExactlyOneAfterADoubleByteRun) {
  ZelConverter converter(1208, 930);
  // The trailing shift-in 0F is added to close the double-byte run.
  EXPECT_EQ(Convert(converter, kMixedUtf8, 16), kMixed930);
  // A text that returns to single-byte mode itself gets nothing more.
  EXPECT_EQ(Convert(converter, "\xE6\x97\xA5" "A", 16), "\x0E\x45\x62\x0F\xC1");
  // 939 is stateful as well.
  ZelConverter to939(1208, 939);
  EXPECT_EQ(Convert(to939, kMixedUtf8, 16), kMixed930);
}

TEST(ZelConverterShiftIn, IsLeftOutWithoutRoomAndTheNextConversionIsClean) {
  ZelConverter converter(1208, 930);
  // With four bytes only C1 0E 45 62 fit. The shift-in is dropped without an exception.
  EXPECT_EQ(Convert(converter, kMixedUtf8, 4), kMixed930.substr(0, 4));
  // The next conversion starts in single-byte mode, so "B" is one byte with no shift-out before
  // it.
  EXPECT_EQ(Convert(converter, "B", 4), "\xC2");
}

TEST(ZelConverterShiftIn, NeverForUcs2) {
  ZelConverter converter(930, 1200);
  // UCS-2 has no shift states, so four bytes take the whole result.
  EXPECT_EQ(Convert(converter, kMixed930, 4), std::string("\x00\x41\x65\xE5", 4));
}

TEST(ZelConverterFailures, TooSmallTargetLeavesTheConverterClean) {
  ZelConverter converter(1208, 930);
  // The text needs more than three bytes and throws. The converter is reset, so the next text
  // starts clean.
  EXPECT_THROW(Convert(converter, "A\xE6\x97\xA5\xE6\x97\xA5", 3), ZelConverter::InsufficientBufferSize);
  // Nothing of the failed text may lead the next one.
  EXPECT_EQ(Convert(converter, "B", 8), "\xC2");
  ZelConverter toUtf8(930, 1208);
  // Two characters into one byte throw on the 930-to-UTF-8 side as well.
  EXPECT_THROW(Convert(toUtf8, "\xC1\xC2", 1), ZelConverter::InsufficientBufferSize);
  EXPECT_EQ(Convert(toUtf8, "\xC3", 8), "C");
}

TEST(ZelConverterFailures, InvalidInputNamesItsBytePosition) {
  struct Case {
    std::uint16_t source, target;
    std::string in;
    std::uint32_t position;
  };
  // Positions count bytes from 1 and point at the start of the bad sequence. For "AB\xFF" "C" the
  // FF byte is the third byte, so 3; in the UTF-8 case the FF after three bytes is 4.
  const std::vector<Case> cases = {
      {1208, 1200, "AB\xFF" "C", 3},
      {1208, 1200, "\xE6\x97\xA5\xFF", 4},  // a byte position, not a character count
      {1208, 1386, "ab\xE6\x97\xA5\xC0z", 6},  // ICU's direct path from UTF-8
      {1208, 1200, "A\xE6\x97", 2},          // truncated at the end
      {1208, 930, "A\xE6\x97", 2},           // truncated, into a target left unflushed
      {1386, 1200, "a\x81\x20", 2},          // no GBK trail byte
  };
  for (const auto& c : cases) {
    ZelConverter converter(c.source, c.target);
    try {
      Convert(converter, c.in, 64);
      ADD_FAILURE() << "no exception for position " << c.position;
    } catch (const ZelConverter::InvalidInputString& e) {
      EXPECT_EQ(e.Position(), c.position);
      EXPECT_EQ(e.Ccsid(), c.source);
      // The exception keeps the whole input text, not only the bad part.
      EXPECT_EQ(std::string(e.Text()), c.in);
    }
  }
  // The converter is reusable afterwards.
  ZelConverter converter(1208, 1200);
  // A fresh converter for the same pair works after the failures.
  EXPECT_EQ(Convert(converter, "A", 4), std::string("\x00\x41", 2));
}

TEST(ZelConverterFailures, HiddenInputStaysOutOfTheException) {
  ZelConverter converter(1208, 37);
  try {
    // With hidden set, the text is left out of the message but the position is still 7: six plain
    // bytes, then FF.
    Convert(converter, "secret\xFF", 64, true);
    FAIL() << "no exception";
  } catch (const ZelConverter::InvalidInputString& e) {
    EXPECT_EQ(Text(e), "InvalidInputString: Invalid character in string <null> at byte position 7 "
                       "with codepage UTF-8");
  }
}

// Pairs get indexes in the order they are first requested, and a repeated request returns the same
// index. Nine pairs grow the array in steps of eight, to 16. Each entry holds an ICU source
// converter and target converter.
TEST(ZelIconvDescriptorArray, GrowsByEightAndKeepsEveryIndex) {
  ZelIconvDescriptorArray array;
  const std::vector<std::uint16_t> targets = {37, 273, 500, 819, 850, 930, 939, 1200, 1252};
  std::vector<std::int32_t> indexes;
  for (std::uint16_t target : targets) indexes.push_back(array.IconvDescriptorIndex(1208, target));
  EXPECT_EQ(array.Size(), 16);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    EXPECT_EQ(indexes[i], static_cast<std::int32_t>(i));
    EXPECT_EQ(array.IconvDescriptorIndex(1208, targets[i]), indexes[i]);
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_getCCSID(array.TargetConverter(indexes[i]), &status), targets[i]);
    EXPECT_EQ(ucnv_getCCSID(array.SourceConverter(indexes[i]), &status), 1208);
  }
}

TEST(ZelIconvDescriptorArray, AFailedPairLeavesNoEntry) {
  ZelIconvDescriptorArray array;
  EXPECT_EQ(array.IconvDescriptorIndex(1208, 37), 0);
  // A failed open in either direction adds no entry. The next pair takes index 1, index 1 stays
  // empty, and the size stays 8.
  EXPECT_THROW(array.IconvDescriptorIndex(1208, kMissing), ZelConverter::InvalidCodePage);
  EXPECT_THROW(array.IconvDescriptorIndex(kMissing, 1208), ZelConverter::InvalidCodePage);
  EXPECT_THROW(array.TargetConverter(1), ZelAssertionException);
  EXPECT_EQ(array.IconvDescriptorIndex(37, 1208), 1);
  EXPECT_EQ(array.Size(), 8);
}

TEST(ZelIconvDescriptorArray, ChecksItsIndexes) {
  ZelIconvDescriptorArray array;
  // An index below 0, at the size, or on a free entry asserts. So does a pair of equal code pages,
  // which Convert handles by copying.
  EXPECT_THROW(array.SourceConverter(-1), ZelAssertionException);
  EXPECT_THROW(array.SourceConverter(8), ZelAssertionException);
  EXPECT_THROW(array.SourceConverter(0), ZelAssertionException);  // free entry
  EXPECT_THROW(array.IconvDescriptorIndex(37, 37), ZelAssertionException);
}

TEST(ZelOSCodePage, ComesFromTheUsersLocale) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"zh_CN.GBK", "1386 (HALVARD-1386)"},      {"en_US.ISO-8859-1", "819 (HALVARD-819)"},
      {"C.UTF-8", "1208 (UTF-8)"},               {"ja_JP.EUC-JP", "954 (HALVARD-954)"},
      {"en_US.UTF-8", "1208 (UTF-8)"},           {"C", "367 (HALVARD-367)"},
      // A codeset without a code page of its own is code page 0, which no converter takes.
      {"ru_RU.KOI8-R", "0 (HALVARD-00)"},
  };
  // Each locale runs zelcodepage in its own process. ZEL_CONSOLE_CODEPAGE is unset so the console
  // page follows the local one.
  for (const auto& [locale, shown] : cases) {
    ZelProcessOptions options;
    options.env["LC_ALL"] = locale;
    options.unsetEnv.push_back("ZEL_CONSOLE_CODEPAGE");
    const ZelProcessResult r = zeltest::RunBin("zelcodepage", {}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Local code page: " + shown + "\nConsole output code page: " + shown + "\n")
        << locale;
  }
}

TEST(ZelOSCodePage, ConsoleOutputFollowsZelConsoleCodepage) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"37", "37 (HALVARD-037)"},
      {"13488", "13488 (HALVARD13488)"},
      {"abc", "1386 (HALVARD-1386)"},  // not a number: the local code page
      {"0", "1386 (HALVARD-1386)"},
  };
  // A non-number or 0 in ZEL_CONSOLE_CODEPAGE falls back to the local code page.
  for (const auto& [value, shown] : cases) {
    ZelProcessOptions options;
    options.env = {{"LC_ALL", "zh_CN.GBK"}, {"ZEL_CONSOLE_CODEPAGE", value}};
    const ZelProcessResult r = zeltest::RunBin("zelcodepage", {}, options);
    EXPECT_EQ(r.out, "Local code page: 1386 (HALVARD-1386)\nConsole output code page: " + shown + "\n")
        << value;
  }
}

TEST(ZelCodePageTool, ConvertsFromTheLocalCodePage) {
  ZelProcessOptions options;
  options.env["LC_ALL"] = "zh_CN.GBK";
  options.input = "\xC8\xD5";  // U+65E5 in GBK
  // Source "0" stands for the local code page, here GBK.
  ZelProcessResult r = zeltest::RunBin("zelcodepage", {"0", "930"}, options);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "\x0E\x45\x62\x0F");

  options.input = "\x81\x20";
  // An invalid GBK sequence exits with 1. Without -hidden the raw text appears in the message, at
  // byte position 1.
  r = zeltest::RunBin("zelcodepage", {"0", "1208"}, options);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("InvalidInputString: Invalid character in string \x81  at byte position 1 "
                       "with codepage HALVARD-1386, Origin="),
            std::string::npos)
      << r.err;
}

TEST(ZelCodePageTool, HelpOnRequestUsageOnBadArguments) {
  // Help goes to stdout with exit 0 and nothing on stderr.
  for (const char* flag : {"-h", "--help"}) {
    const ZelProcessResult r = zeltest::RunBin("zelcodepage", {flag}, {});
    EXPECT_EQ(r.exitCode, 0) << flag;
    EXPECT_NE(r.out.find("usage: zelcodepage"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("-hidden keeps the text out of the trace"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Exit codes: 0 done, 1 conversion failed"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "") << flag;
  }
  // An unknown flag, a single code page, a non-numeric page, and -hidden with one page all give
  // usage on stderr, exit 2 and empty stdout.
  const std::vector<std::vector<std::string>> bad = {{"-x"}, {"37"}, {"37", "abc"}, {"-hidden", "37"}};
  for (const auto& args : bad) {
    const ZelProcessResult r = zeltest::RunBin("zelcodepage", args, {});
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: zelcodepage"), std::string::npos) << r.err;
  }
}

TEST(ZelConverterTrace, HiddenTextNeverReachesTheTrace) {
  zeltest::TempDir dir;
  ZelProcessOptions options;
  // All three runs below trace into the same file, which the tool writes as trc.log.
  options.env = {{"LC_ALL", "C.UTF-8"},
                 {"ZEL_TRACE_CRITERIA", "33,0042,00000001"},
                 {"ZEL_TRACE_FILE", (dir / "trc").string()},
                 {"ZEL_REGISTRY_FILE", (dir / "none.reg").string()}};
  options.input = "secret";
  ZelProcessResult r = zeltest::RunBin("zelcodepage", {"-hidden", "0", "37"}, options);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The hidden text still converts: six input bytes give six output bytes.
  EXPECT_EQ(r.out, "\xA2\x85\x83\x99\x85\xA3");
  options.input = "secret\xFF";
  r = zeltest::RunBin("zelcodepage", {"-hidden", "0", "37"}, options);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  options.input = "public";
  r = zeltest::RunBin("zelcodepage", {"0", "37"}, options);
  EXPECT_EQ(r.exitCode, 0) << r.err;

  const std::string trace = zeltest::ReadFile(dir / "trc.log");
  EXPECT_NE(trace.find("Convert hidden string  from source code page UTF-8 to target code page "
                       "HALVARD-037"),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("THROW_INT, InvalidInputString: Invalid character in string <null> at "
                       "byte position 7 with codepage UTF-8"),
            std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("secret"), std::string::npos) << trace;
  // Neither the hidden text nor its hex form may appear in the trace.
  EXPECT_EQ(trace.find("736563726574"), std::string::npos) << trace;
  // A text without -hidden is traced both in hex and as readable text.
  EXPECT_NE(trace.find("Convert string (hex: 7075626C6963) from source code page UTF-8 to target "
                       "code page HALVARD-037"),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("Readable string: \"public\"."), std::string::npos) << trace;
}

}  // namespace
