// zelkcpc: converts byte strings between code pages named by CCSID, through ICU.
//
// A converter is cheap: the ICU converters of each (source, target) pair are opened once,
// on first use, and kept for the life of the process (ZelIconvDescriptorArray).
#ifndef ZELKCPC_HPP
#define ZELKCPC_HPP

#include <cstdint>
#include <iosfwd>
#include <string>

#include "zelkexc.hpp"
#include "zelkstr.hpp"

class ZelConverter {
 public:
  // The target cannot hold the converted text (a plain copy included).
  class InsufficientBufferSize : public ZelIntException {
   public:
    explicit InsufficientBufferSize(const ZelOrigin& origin);
    void PrintOn(std::ostream& os) const override;
  };

  // ICU has no conversion data for one of the two code pages.
  class InvalidCodePage : public ZelIntException {
   public:
    InvalidCodePage(const ZelOrigin& origin, std::uint16_t sourceCcsid, std::uint16_t targetCcsid);
    void PrintOn(std::ostream& os) const override;
    std::uint16_t SourceCcsid() const { return _sourceCcsid; }
    std::uint16_t TargetCcsid() const { return _targetCcsid; }

   private:
    std::uint16_t _sourceCcsid;
    std::uint16_t _targetCcsid;
  };

  // The input holds bytes that are not text of its code page; position is 1-based, in bytes.
  class InvalidInputString : public ZelIntException {
   public:
    InvalidInputString(const ZelOrigin& origin, const ZelString& text, std::uint32_t position,
                       std::uint16_t ccsid);
    void PrintOn(std::ostream& os) const override;
    const ZelString& Text() const { return _text; }
    std::uint32_t Position() const { return _ulPosition; }
    std::uint16_t Ccsid() const { return _ccsid; }

   private:
    ZelString _text;
    std::uint32_t _ulPosition;
    std::uint16_t _ccsid;
  };

  // A CCSID of 0 stands for the operating system's code page; 932 is converted as 942.
  ZelConverter(std::uint16_t sourceCcsid, std::uint16_t targetCcsid);

  // Converts length bytes into target[0 .. targetSize) and returns the bytes written,
  // a closing shift-in byte included. hidden keeps the text out of the trace.
  // The pair's ICU converters are opened by the first conversion that needs them:
  // InvalidCodePage (or ZelOSException) comes from there, never for an empty input.
  // Also throws InsufficientBufferSize and InvalidInputString.
  unsigned long Convert(const char* source, unsigned long length, char* target,
                        unsigned long targetSize, bool hidden = false);
  // These two make out a new string with room for three bytes per input byte.
  unsigned long Convert(const ZelString& in, ZelString& out, bool hidden = false);
  unsigned long Convert(const char* in, unsigned long length, ZelString& out, bool hidden = false);
  unsigned long Convert(const ZelString& in, char* target, unsigned long targetSize,
                        bool hidden = false);

  std::uint16_t SourceCcsid() const { return _sourceCcsid; }
  std::uint16_t TargetCcsid() const { return _targetCcsid; }

  // The code page of the user's locale (setlocale(LC_ALL, "") is called on the first use),
  // cached for the process; 0 when the locale's codeset is unknown.
  static std::uint16_t GetCurrentOSCodePage();

  // The code page for console output: the CCSID that ZEL_CONSOLE_CODEPAGE names,
  // otherwise GetCurrentOSCodePage().
  static std::uint16_t GetConsoleOutputCodePage();

  // The CCSID of ICU's table for a system code page: Windows' Japanese 932 is 943, its
  // Chinese 936 is 1386; any other number is its own CCSID.
  static std::uint16_t CcsidOfCodePage(std::uint16_t codePage);

  // "UCS-2", "UTF-8", "HALVARD-037", "HALVARD-850", "HALVARD13488".
  static std::string CodePageName(std::uint16_t ccsid);

  // A CCSID written in decimal digits only, 0 to 65535.
  static bool ParseCcsid(const char* text, std::uint16_t& ccsid);

 private:
  std::uint16_t _sourceCcsid;
  std::uint16_t _targetCcsid;
  std::int32_t _index;  // entry of the descriptor array; -1 while none is needed or opened
  bool _bConvert;
};

#endif
