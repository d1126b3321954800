// ZelBinary: sharing, copy-on-write, hex conversion, the prefixed record.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "zelkbin.hpp"
#include "zeltestcheck.hpp"

using zeltest::CheckedText;
using zeltest::ConditionOf;

namespace {

// Copies exactly Length() bytes, so embedded zero bytes are kept in the comparison.
std::string BytesOf(const ZelBinary& b) {
  return std::string(reinterpret_cast<const char*>(b.Bytes()), b.Length());
}

// Uses the stream operator: a null value prints "<null>" and any other value prints its hex text.
std::string Streamed(const ZelBinary& b) {
  std::ostringstream os;
  os << b;
  return os.str();
}

}  // namespace

TEST(ZelBinary, NullIsDistinctFromEmpty) {
  ZelBinary null;
  // The cast picks the length constructor, which gives a non-null value of length zero.
  ZelBinary empty(static_cast<unsigned long>(0));
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(empty.IsNull());
  EXPECT_EQ(empty.Length(), 0u);
  EXPECT_EQ(Streamed(null), "<null>");
  EXPECT_EQ(Streamed(empty), "");
  // SetNull on a copy leaves the original untouched, even though both shared one representation.
  ZelBinary copy(empty);
  copy.SetNull();
  EXPECT_TRUE(copy.IsNull());
  EXPECT_FALSE(empty.IsNull());
}

TEST(ZelBinary, CopiesShareUntilOneIsWritten) {
  ZelBinary a("\x01\x02\x03", 3);
  ZelBinary b(a);
  // Equal byte pointers show that the copy shares the representation.
  EXPECT_EQ(a.Bytes(), b.Bytes());
  // Writing through operator[] detaches b first, so a keeps its bytes.
  b[1] = 0x7F;
  EXPECT_NE(a.Bytes(), b.Bytes());
  EXPECT_EQ(BytesOf(a), std::string("\x01\x02\x03", 3));
  EXPECT_EQ(BytesOf(b), std::string("\x01\x7F\x03", 3));
  // Shortening b does not change a's length.
  b.SetLength(1);
  EXPECT_EQ(a.Length(), 3u);
  EXPECT_EQ(b.Length(), 1u);

  ZelBinary c;
  c = a;
  ZelBinary& alias = c;
  c = alias;  // self-assignment keeps the value
  EXPECT_EQ(c.Bytes(), a.Bytes());
  // Data() is only for an unshared representation.
  EXPECT_EQ(CheckedText(ConditionOf([&] { c.Data(); })), "_pRep->_refCount == 1");
  // MutableData() detaches instead.
  c.MutableData()[0] = 9;
  // a still holds 1 at index 0, so writing through MutableData did not reach a.
  EXPECT_EQ(a[0UL], 1);
}

TEST(ZelBinary, HexConversion) {
  struct Case {
    std::string bytes;
    const char* hex;
  };
  const Case cases[] = {
      {std::string("\x01\xAB", 2), "01AB"},
      {std::string(), ""},
      {std::string("\x00\xFF\x10", 3), "00FF10"},
  };
  for (const Case& c : cases) {
    ZelBinary b(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(std::string(b.ToHex()), c.hex);
    EXPECT_EQ(Streamed(b), c.hex);
    EXPECT_EQ(BytesOf(ZelBinary::FromHex(c.hex)), c.bytes);
  }
  EXPECT_EQ(BytesOf(ZelBinary::FromHex("01ab")), std::string("\x01\xAB", 2));
  // Converting an empty value gives an empty text that is not null.
  EXPECT_EQ(ZelBinary(static_cast<unsigned long>(0)).ToHex().IsNull(), false);
}

TEST(ZelBinary, BadHexTextFailsItsAssertion) {
  struct Case {
    const char* text;
    const char* condition;
  };
  const Case cases[] = {
      {"ABC", "len % 2 == 0"},
      {"G0", "isxdigit( pchar[2*i])"},
      {"0G", "isxdigit( pchar[2*i+1])"},
      {nullptr, "pchar != 0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckedText(ConditionOf([&] { ZelBinary::FromHex(c.text); })), c.condition);
}

TEST(ZelBinary, NullAndRangeChecks) {
  ZelBinary null;
  EXPECT_EQ(CheckedText(ConditionOf([&] { null.Length(); })), "_pRep!=0");
  EXPECT_EQ(CheckedText(ConditionOf([&] { null.SetLength(0); })), "_pRep!=0");
  ZelBinary b("ab", 2);
  EXPECT_EQ(CheckedText(ConditionOf([&] { b[2] = 0; })), "index<Length()");
}

TEST(ZelBinary, LengthBeyondTheAllocationIsRefusedAndLeavesTheValue) {
  ZelBinary b("abcd", 4);
  std::string condition = ConditionOf([&] { b.SetLength(5); });
  // Asking for 5 bytes out of 4 fails the class invariant, not a precondition.
  EXPECT_EQ(condition.rfind("*** Invariant failed in src/zelkbin.cpp(", 0), 0u) << condition;
  EXPECT_EQ(CheckedText(condition), "_pRep==0 || _pRep->_len <= _pRep->_allocLen");
  // After the refused SetLength the length is still 4.
  EXPECT_EQ(b.Length(), 4u);
  b.SetLength(2);
  EXPECT_EQ(BytesOf(b), "ab");
}

TEST(ZelBinary, PrefixedRecordIsFilledInPlace) {
  // Eight bytes are allocated: a 4-byte length in host byte order, followed by the data.
  ZelBinary b(8);
  unsigned char* block = b.PrefixedBlock();
  const std::uint32_t len = 3;
  std::memcpy(block, &len, 4);
  std::memcpy(block + 4, "xyz", 3);
  // Reads the 4-byte prefix and makes it the value's length, here 3.
  b.TakePrefixedLength();
  EXPECT_EQ(BytesOf(b), "xyz");

  const std::uint32_t tooLong = 9;
  // A prefix of 9 is more than the 8 allocated bytes, so the invariant fails and the length stays
  // 3.
  std::memcpy(b.PrefixedBlock(), &tooLong, 4);
  EXPECT_EQ(CheckedText(ConditionOf([&] { b.TakePrefixedLength(); })),
            "_pRep==0 || _pRep->_len <= _pRep->_allocLen");
  EXPECT_EQ(b.Length(), 3u);

  ZelBinary shared(b);
  // PrefixedBlock needs an unshared representation and does not detach.
  EXPECT_EQ(CheckedText(ConditionOf([&] { b.PrefixedBlock(); })), "_pRep->_refCount == 1");
}
