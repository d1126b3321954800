/*
 * Implements ZelBinary's shared byte buffers. MakeRep allocates one block holding a length word,
 * the data and a spare NUL byte, and each value holds a counted pointer to its Rep. Copies only
 * raise the count; Release lowers it, and FreeRep frees the block when it reaches zero. Writers
 * either call Data() on a value they have just made, which is unshared, or call MutableData(),
 * which first copies a shared Rep so that other holders never see the change. ToHex fills the
 * string's prefixed block in place and then adopts its length word.
 */
#include "zelkbin.hpp"

#include <cctype>
#include <cstring>
#include <ostream>

#include "zelkdbg.hpp"
#include "zelkstr.hpp"

namespace {

constexpr unsigned long kLengthWord = 4;
constexpr unsigned long kMaxAlloc = 0xFFFFFFF0UL;   // lengths are 32-bit

void WriteLengthWord(unsigned char* pData, std::uint32_t len) {
  std::memcpy(pData - kLengthWord, &len, kLengthWord);
}

}  // namespace

ZelBinary::Rep* ZelBinary::MakeRep(unsigned long allocLength, unsigned long length) {
  ZEL_REQUIRE_TEXT(length <= allocLength, "length<=allocLength");
  ZEL_REQUIRE_TEXT(allocLength <= kMaxAlloc, "allocLength<=0xFFFFFFF0");
  Rep* pRep = new Rep;
  // The spare byte behind the data keeps a terminating NUL inside the block.
  unsigned char* pBlock = new unsigned char[allocLength + kLengthWord + 1];
  // Example: an allocLength of 10 gives a 15-byte block, with the data at offset 4 and the NUL for
  // length 10 at offset 14, in the spare byte.
  pRep->_pData = pBlock + kLengthWord;
  pRep->_len = static_cast<std::uint32_t>(length);
  pRep->_refCount = 1;
  pRep->_allocLen = static_cast<std::uint32_t>(allocLength);
  WriteLengthWord(pRep->_pData, pRep->_len);
  pRep->_pData[length] = 0;
  return pRep;
}

void ZelBinary::FreeRep(Rep* pRep) {
  // _pData was offset by kLengthWord, so this recovers the pointer that new[] returned.
  delete[] (pRep->_pData - kLengthWord);
  delete pRep;
}

ZelBinary::ZelBinary(unsigned long n) : _pRep(MakeRep(n, n)) {}

ZelBinary::ZelBinary(const void* bytes, unsigned long n) : _pRep(MakeRep(n, n)) {
  if (n > 0) std::memcpy(_pRep->_pData, bytes, n);
}

ZelBinary::ZelBinary(const ZelBinary& other) noexcept : _pRep(other._pRep) {
  if (_pRep) ++_pRep->_refCount;
}

ZelBinary::ZelBinary(ZelBinary&& other) noexcept : _pRep(other._pRep) { other._pRep = nullptr; }

ZelBinary& ZelBinary::operator=(const ZelBinary& other) noexcept {
  // Comparing reps rather than objects also covers two values that share one Rep; releasing first
  // in that case could free the Rep that is then taken back.
  if (_pRep != other._pRep) {
    Release();
    _pRep = other._pRep;
    if (_pRep) ++_pRep->_refCount;
  }
  return *this;
}

ZelBinary& ZelBinary::operator=(ZelBinary&& other) noexcept {
  // On a self move, Release would clear the pointer and the value would then take back null.
  if (this != &other) {
    Release();
    _pRep = other._pRep;
    other._pRep = nullptr;
  }
  return *this;
}

ZelBinary::~ZelBinary() { Release(); }

void ZelBinary::Release() noexcept {
  // The pointer is cleared in every case, so a second Release, or a Release on a null value, does
  // nothing.
  if (_pRep && --_pRep->_refCount == 0) FreeRep(_pRep);
  _pRep = nullptr;
}

void ZelBinary::SetNull() { Release(); }

void ZelBinary::Adopt(Rep* pRep) {
  Release();
  _pRep = pRep;
  CheckInvariant();
}

void ZelBinary::CheckInvariant() const {
  ZEL_INVARIANT(_pRep==0 || _pRep->_len <= _pRep->_allocLen);
}

void ZelBinary::CheckLengthFits(unsigned long n) const {
  // The same condition as the invariant, tested on the new length so that a
  // failed check leaves the value as it was.
  ZEL_INVARIANT_TEXT(_pRep == nullptr || n <= _pRep->_allocLen,
                     "_pRep==0 || _pRep->_len <= _pRep->_allocLen");
}

unsigned long ZelBinary::Length() const {
  ZEL_REQUIRE(_pRep!=0);
  return _pRep->_len;
}

void ZelBinary::SetLength(unsigned long n) {
  ZEL_REQUIRE(_pRep!=0);
  // Only the length changes, and only within the allocation; the block is not grown and no NUL is
  // written at the new end.
  CheckLengthFits(n);
  _pRep->_len = static_cast<std::uint32_t>(n);
}

const unsigned char* ZelBinary::Bytes() const {
  ZEL_REQUIRE(_pRep!=0);
  return _pRep->_pData;
}

unsigned char* ZelBinary::Data() {
  ZEL_REQUIRE(_pRep!=0);
  ZEL_ASSERT(_pRep->_refCount == 1);
  return _pRep->_pData;
}

unsigned char* ZelBinary::MutableData() {
  ZEL_REQUIRE(_pRep!=0);
  if (_pRep->_refCount > 1) {
    // The copy is sized to the length, not to the old allocation, so spare capacity is dropped;
    // the len+1 bytes copied below fit in MakeRep's spare byte.
    Rep* pCopy = MakeRep(_pRep->_len, _pRep->_len);
    // One byte more than the length: a string's NUL travels with its text.
    std::memcpy(pCopy->_pData, _pRep->_pData, _pRep->_len + 1UL);
    Adopt(pCopy);
  }
  ZEL_ASSERT(_pRep->_refCount==1);
  return _pRep->_pData;
}

unsigned char& ZelBinary::operator[](unsigned long index) {
  ZEL_REQUIRE(_pRep!=0);
  ZEL_REQUIRE(index<Length());
  // Even a read through this non-const operator detaches a shared value, because the returned
  // reference may be written.
  return MutableData()[index];
}

unsigned char ZelBinary::operator[](unsigned long index) const {
  ZEL_REQUIRE(_pRep!=0);
  ZEL_REQUIRE(index<Length());
  return _pRep->_pData[index];
}

unsigned char* ZelBinary::PrefixedBlock() {
  ZEL_REQUIRE(_pRep!=0);
  ZEL_REQUIRE(_pRep->_refCount == 1);
  return _pRep->_pData - kLengthWord;
}

void ZelBinary::TakePrefixedLength() {
  ZEL_REQUIRE(_pRep!=0);
  ZEL_REQUIRE(_pRep->_refCount == 1);
  std::uint32_t len;
  // The word may have been written by the caller through PrefixedBlock, so it is checked against
  // the allocation before it becomes the length.
  std::memcpy(&len, _pRep->_pData - kLengthWord, kLengthWord);
  CheckLengthFits(len);
  _pRep->_len = len;
}

ZelString ZelBinary::ToHex() const {
  static const char kDigits[] = "0123456789ABCDEF";
  ZEL_REQUIRE(_pRep!=0);
  const unsigned long n = _pRep->_len;
  ZelString hex(2 * n + 1);
  // hex was just made, so its Rep is unshared, as PrefixedBlock requires. Example: the bytes 0x01
  // 0xAB give an allocation of 5, a length word of 4 and the text "01AB", with its NUL at offset
  // 4.
  unsigned char* pBlock = hex.PrefixedBlock();
  const std::uint32_t hexLen = static_cast<std::uint32_t>(2 * n);
  std::memcpy(pBlock, &hexLen, kLengthWord);
  unsigned char* pOut = pBlock + kLengthWord;
  for (unsigned long i = 0; i < n; ++i) {
    pOut[2 * i] = static_cast<unsigned char>(kDigits[_pRep->_pData[i] >> 4]);
    pOut[2 * i + 1] = static_cast<unsigned char>(kDigits[_pRep->_pData[i] & 0x0F]);
  }
  pOut[2 * n] = 0;
  hex.TakePrefixedLength();
  return hex;
}

int ZelBinary::HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

ZelBinary ZelBinary::FromHex(const char* pchar) {
  ZEL_REQUIRE(pchar != 0);
  const unsigned long len = std::strlen(pchar);
  ZEL_ASSERT(len % 2 == 0);
  // Example: "01ab" has 4 characters and yields 2 bytes, and an empty text yields an empty value,
  // not a null one. Data() is allowed because result is not yet shared.
  ZelBinary result(len / 2);
  unsigned char* pOut = result.Data();
  for (unsigned long i = 0; i < len / 2; ++i) {
    ZEL_ASSERT_TEXT(std::isxdigit(static_cast<unsigned char>(pchar[2 * i])),
                    "isxdigit( pchar[2*i])");
    ZEL_ASSERT_TEXT(std::isxdigit(static_cast<unsigned char>(pchar[2 * i + 1])),
                    "isxdigit( pchar[2*i+1])");
    pOut[i] = static_cast<unsigned char>(HexDigitValue(pchar[2 * i]) << 4 |
                                         HexDigitValue(pchar[2 * i + 1]));
  }
  return result;
}

std::ostream& operator<<(std::ostream& os, const ZelBinary& b) {
  // An empty value prints nothing, since its hex text is empty; only a null value prints the
  // marker.
  if (b.IsNull()) return os << "<null>";
  return os << b.ToHex();
}
