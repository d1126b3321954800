// zelkbin: ZelBinary, the kernel's reference-counted byte buffer.
//
// Values share one representation and copy it only when a shared value is
// written (copy-on-write). A null value (no representation) is distinct from
// an empty one (a representation of length 0).
#ifndef ZELKBIN_HPP
#define ZELKBIN_HPP

#include <cstdint>
#include <iosfwd>

class ZelString;

class ZelBinary {
 public:
  // One per distinct buffer. The data block holds a 4-byte length word, then
  // _allocLen data bytes, then one spare byte so a terminating NUL always fits;
  // _pData points just behind the length word.
  struct Rep {
    unsigned char* _pData;
    std::uint32_t _len;
    std::uint32_t _refCount;
    std::uint32_t _allocLen;
  };

  ZelBinary() noexcept : _pRep(nullptr) {}
  explicit ZelBinary(unsigned long n);                 // n bytes, contents unset
  ZelBinary(const void* bytes, unsigned long n);       // copies n bytes
  ZelBinary(const ZelBinary& other) noexcept;          // shares
  ZelBinary(ZelBinary&& other) noexcept;               // takes over; other becomes null
  ZelBinary& operator=(const ZelBinary& other) noexcept;
  ZelBinary& operator=(ZelBinary&& other) noexcept;
  ~ZelBinary();

  bool IsNull() const { return _pRep == nullptr; }
  void SetNull();

  unsigned long Length() const;          // requires not null
  void SetLength(unsigned long n);       // requires "_pRep!=0"; n must fit the allocation

  // Reading is always allowed: the bytes of a shared or unshared value.
  const unsigned char* Bytes() const;    // requires not null

  // Writing: Data() for a representation that is already unshared (right
  // after making it); MutableData() detaches a shared one first.
  unsigned char* Data();
  unsigned char* MutableData();

  unsigned char& operator[](unsigned long index);        // detaches first
  unsigned char operator[](unsigned long index) const;

  ZelString ToHex() const;                       // "01AB": two upper-case digits per byte
  static ZelBinary FromHex(const char* pchar);   // "01ab" -> 0x01 0xAB
  static int HexDigitValue(char c);              // 0..15 for 0-9, A-F, a-f; -1 otherwise

  // A {length word, bytes} record written in place: PrefixedBlock() points at
  // the length word, TakePrefixedLength() adopts it as the length.
  unsigned char* PrefixedBlock();
  void TakePrefixedLength();

 protected:
  // A new unshared representation; requires "length<=allocLength".
  static Rep* MakeRep(unsigned long allocLength, unsigned long length);
  static void FreeRep(Rep* pRep);
  void Release() noexcept;
  void Adopt(Rep* pRep);                  // release the current one, keep pRep
  void CheckInvariant() const;
  void CheckLengthFits(unsigned long n) const;  // the invariant, tested before committing n

  Rep* _pRep;
};

std::ostream& operator<<(std::ostream& os, const ZelBinary& b);   // ToHex(), or "<null>"

#include "zelkstr.hpp"

#endif
