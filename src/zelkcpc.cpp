// ZelConverter: input -> UTF-16 -> output through the cached ICU pair of its code pages.
#include "zelkcpc.hpp"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include <unicode/ucnv.h>

#include "zelkcpca.hpp"
#include "zelkcpcs.hpp"
#include "zelkdbg.hpp"
#include "zelktrc.hpp"

namespace {

constexpr unsigned long kGeneral = 0x40;
constexpr unsigned long kKernel = 0x1;
constexpr const char* kConvertFunction = "ZelConverter::Convert";
constexpr unsigned long kTracedBytes = 100;
constexpr int kPivotUnits = 1024;

std::uint16_t s_osCodePage = 0;

std::uint16_t ConverterCcsid(std::uint16_t ccsid) {
  if (ccsid == 0) return ZelConverter::GetCurrentOSCodePage();
  return ccsid == 932 ? 942 : ccsid;
}

void TraceInput(const char* source, unsigned long length, std::uint16_t sourceCcsid,
                std::uint16_t targetCcsid, bool hidden) {
  if (!ZelTrace::IsOn(33, kGeneral, kKernel)) return;
  const std::string from = ZelConverter::CodePageName(sourceCcsid);
  const std::string to = ZelConverter::CodePageName(targetCcsid);
  if (hidden) {
    ZEL_TRACE(33, kGeneral, kKernel, kConvertFunction,
              "Convert hidden string " << " from source code page " << from
                                       << " to target code page " << to);
    return;
  }
  const unsigned long shown = std::min(length, kTracedBytes);
  ZEL_TRACE(33, kGeneral, kKernel, kConvertFunction,
            "Convert string (hex: " << ZelBinary(source, shown).ToHex()
                                    << ") from source code page " << from
                                    << " to target code page " << to);
  // In an encoding with shift states the raw bytes would disturb the trace file's text.
  if (std::mblen(nullptr, 0) == 0) {
    ZEL_TRACE(33, kGeneral, kKernel, kConvertFunction,
              "Readable string: \"" << std::string(source, shown) << "\".");
  }
}

// Ends a double-byte run of a stateful target: the converter, flushed without input,
// yields the shift-in byte when it was left in double-byte mode. Returns the bytes appended.
unsigned long AppendShiftIn(UConverter* pTarget, std::uint16_t sourceCcsid,
                            std::uint16_t targetCcsid, char* end, unsigned long roomLeft) {
  UErrorCode status = U_ZERO_ERROR;
  if (ucnv_getCCSID(pTarget, &status) == 1200) return 0;

  static const UChar kNoInput = 0;  // an empty range: only the shift state is flushed
  char scratch[4] = {0, 0, 0, 0};
  char* next = scratch;
  const UChar* input = &kNoInput;
  status = U_ZERO_ERROR;
  ucnv_fromUnicode(pTarget, &next, scratch + sizeof scratch, &input, &kNoInput, nullptr, true,
                   &status);
  ucnv_resetFromUnicode(pTarget);
  if (U_FAILURE(status)) {
    ZEL_TRACE(0, kGeneral, kKernel, kConvertFunction,
              "Exception when adjusting SO/SI state of the string from code page "
                  << ZelConverter::CodePageName(sourceCcsid) << " to code page "
                  << ZelConverter::CodePageName(targetCcsid));
    zelkThrow(ZelOSException(ZEL_ORIGIN(kConvertFunction), "icu", 4, status));
  }
  // A flush without input yields at most the shift-in byte.
  const long scratchUsed = next - scratch;
  ZEL_ASSERT_TEXT(scratchUsed < 4, "x_outBytesLeft < 4");
  if (scratch[0] == 0) return 0;
  if (roomLeft == 0) {
    ZEL_TRACE(0, kGeneral, kKernel, kConvertFunction, "Could not append SI to the string");
    return 0;
  }
  *end = scratch[0];
  return 1;
}

// Statuses of undecodable input, as the source converter reports them.
bool IsInputError(UErrorCode status) {
  return status == U_ILLEGAL_ARGUMENT_ERROR || status == U_INVALID_CHAR_FOUND ||
         status == U_TRUNCATED_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND ||
         status == U_ILLEGAL_ESCAPE_SEQUENCE || status == U_UNSUPPORTED_ESCAPE_SEQUENCE;
}

// The bytes of the offending input sequence, which ends where the source converter stopped.
// Without a flush, input ending inside a character is still pending there: that is
// truncated input too, and status says so from here on.
std::int32_t InvalidInputLength(UConverter* pSource, UErrorCode& status) {
  UErrorCode queryStatus = U_ZERO_ERROR;
  if (U_SUCCESS(status)) {
    const std::int32_t pending = ucnv_toUCountPending(pSource, &queryStatus);
    if (U_FAILURE(queryStatus) || pending <= 0) return 0;
    status = U_TRUNCATED_CHAR_FOUND;
    return pending;
  }
  char invalid[32];
  std::int8_t invalidLength = sizeof invalid;
  ucnv_getInvalidChars(pSource, invalid, &invalidLength, &queryStatus);
  return U_SUCCESS(queryStatus) ? invalidLength : 0;
}

struct ConversionFailure {
  UErrorCode status;
  const char* source;
  unsigned long length;
  const char* consumed;        // where the source converter stopped
  std::int32_t invalidLength;  // bytes of the offending sequence before consumed
  unsigned long bytesWritten;
};

[[noreturn]] void ThrowConversionFailure(const ConversionFailure& f, std::uint16_t sourceCcsid,
                                         std::uint16_t targetCcsid, bool hidden) {
  // An error that is not about the input belongs to the side that stopped short.
  const bool sourceSide = IsInputError(f.status) || f.consumed < f.source + f.length;
  ZEL_TRACE(0, kGeneral, kKernel, kConvertFunction,
            "Source Codepage = " << ZelConverter::CodePageName(sourceCcsid));
  ZEL_TRACE(0, kGeneral, kKernel, kConvertFunction,
            "Target Codepage = " << ZelConverter::CodePageName(targetCcsid));
  ZEL_TRACE(0, kGeneral, kKernel, kConvertFunction,
            "ICU Error src   = " << u_errorName(sourceSide ? f.status : U_ZERO_ERROR));
  ZEL_TRACE(0, kGeneral, kKernel, kConvertFunction,
            "ICU Error tgt   = " << u_errorName(sourceSide ? U_ZERO_ERROR : f.status));
  const ZelOrigin origin = ZEL_ORIGIN(kConvertFunction);
  if (f.status == U_BUFFER_OVERFLOW_ERROR) {
    zelkThrow(ZelConverter::InsufficientBufferSize(origin));
  }
  if (IsInputError(f.status)) {
    const long offset = std::max((f.consumed - f.source) - f.invalidLength, 0L);
    // A hidden text stays out of the exception, whose text goes into the trace.
    const ZelString text = hidden ? ZelString() : ZelString(f.source, static_cast<long>(f.length));
    zelkThrow(ZelConverter::InvalidInputString(origin, text, static_cast<std::uint32_t>(offset + 1),
                                               sourceCcsid));
  }
  if (sourceSide) {
    zelkThrow(ZelOSException(origin, "icu_src", f.consumed - f.source, f.status));
  }
  zelkThrow(ZelOSException(origin, "icu_tgt", static_cast<long>(f.bytesWritten), f.status));
}

}  // namespace

// --- exceptions ---

ZelConverter::InsufficientBufferSize::InsufficientBufferSize(const ZelOrigin& origin)
    : ZelIntException(origin) {}

void ZelConverter::InsufficientBufferSize::PrintOn(std::ostream& os) const {
  os << "InsufficientBufferSize for codepage conversion";
}

ZelConverter::InvalidCodePage::InvalidCodePage(const ZelOrigin& origin, std::uint16_t sourceCcsid,
                                               std::uint16_t targetCcsid)
    : ZelIntException(origin), _sourceCcsid(sourceCcsid), _targetCcsid(targetCcsid) {}

void ZelConverter::InvalidCodePage::PrintOn(std::ostream& os) const {
  os << "InvalidCodePage: " << "No conversion from codepage " << CodePageName(_sourceCcsid)
     << " to codepage " << CodePageName(_targetCcsid) << " possible";
}

ZelConverter::InvalidInputString::InvalidInputString(const ZelOrigin& origin,
                                                     const ZelString& text,
                                                     std::uint32_t position, std::uint16_t ccsid)
    : ZelIntException(origin), _text(text), _ulPosition(position), _ccsid(ccsid) {}

void ZelConverter::InvalidInputString::PrintOn(std::ostream& os) const {
  os << "InvalidInputString: " << "Invalid character in string " << _text
     << " at byte position " << _ulPosition << " with codepage " << CodePageName(_ccsid);
}

// --- code pages ---

std::string ZelConverter::CodePageName(std::uint16_t ccsid) {
  if (ccsid == 1200) return "UCS-2";
  if (ccsid == 1208) return "UTF-8";
  if (ccsid < 10000) return (ccsid < 100 ? "HALVARD-0" : "HALVARD-") + std::to_string(ccsid);
  return "HALVARD" + std::to_string(ccsid);
}

bool ZelConverter::ParseCcsid(const char* text, std::uint16_t& ccsid) {
  if (text == nullptr || *text == '\0') return false;
  unsigned long value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<unsigned long>(*p - '0');
    if (value > 65535) return false;
  }
  ccsid = static_cast<std::uint16_t>(value);
  return true;
}

std::uint16_t ZelConverter::GetCurrentOSCodePage() {
  if (s_osCodePage != 0) return s_osCodePage;
  std::setlocale(LC_ALL, "");
  const std::uint16_t codePage = CcsidOfCodePage(ZelOSGetACP());
  ZEL_TRACE(3, kGeneral, kKernel, "ZelConverter::GetCurrentOSCodePage",
            "Local Codepage=" << codePage << " or " << CodePageName(codePage));
  s_osCodePage = codePage;
  return codePage;
}

std::uint16_t ZelConverter::CcsidOfCodePage(std::uint16_t codePage) {
  static const struct { std::uint16_t codePage, ccsid; } kAliases[] = {{932, 943}, {936, 1386}};
  for (const auto& alias : kAliases) {
    if (alias.codePage == codePage) return alias.ccsid;
  }
  return codePage;
}

std::uint16_t ZelConverter::GetConsoleOutputCodePage() {
  const char* value = std::getenv("ZEL_CONSOLE_CODEPAGE");
  if (value != nullptr && *value != '\0') {
    std::uint16_t ccsid = 0;
    if (ParseCcsid(value, ccsid) && ccsid != 0) return ccsid;
    ZEL_TRACE(0, kGeneral, kKernel, "ZelConverter::GetConsoleOutputCodePage",
              "ZEL_CONSOLE_CODEPAGE=" << value
                                      << " is no code page number; the local code page is used");
  }
  return GetCurrentOSCodePage();
}

// --- conversion ---

ZelConverter::ZelConverter(std::uint16_t sourceCcsid, std::uint16_t targetCcsid)
    : _sourceCcsid(ConverterCcsid(sourceCcsid)),
      _targetCcsid(ConverterCcsid(targetCcsid)),
      _index(-1),
      _bConvert(_sourceCcsid != _targetCcsid) {}

unsigned long ZelConverter::Convert(const char* source, unsigned long length, char* target,
                                    unsigned long targetSize, bool hidden) {
  if (length == 0) return 0;
  ZEL_REQUIRE(source != nullptr);
  ZEL_REQUIRE(target != nullptr);
  if (!_bConvert) {
    if (targetSize < length) {
      zelkThrow(InsufficientBufferSize(ZEL_ORIGIN(kConvertFunction)));
    }
    std::memcpy(target, source, length);
    return length;
  }
  ZEL_REQUIRE(length <= static_cast<unsigned long>(INT32_MAX));
  targetSize = std::min<unsigned long>(targetSize, INT32_MAX);
  TraceInput(source, length, _sourceCcsid, _targetCcsid, hidden);

  ZelIconvDescriptorArray& descriptors = ZelIconvDescriptorArray::Instance();
  if (_index < 0) _index = descriptors.IconvDescriptorIndex(_sourceCcsid, _targetCcsid);
  UConverter* pSource = descriptors.SourceConverter(_index);
  UConverter* pTarget = descriptors.TargetConverter(_index);

  // To UTF-16 and on to the target in one pass through a small pivot, which ICU skips
  // where it can (UTF-8 to double-byte code pages). Both converters start from their
  // initial state, whatever a failed conversion left in them. A stateful EBCDIC target is
  // not flushed: its closing shift-in byte is appended below only where it fits, instead
  // of failing the whole conversion.
  const bool flush = ucnv_getType(pTarget) != UCNV_EBCDIC_STATEFUL;
  UChar pivot[kPivotUnits];
  UChar* pivotSource = pivot;
  UChar* pivotTarget = pivot;
  char* written = target;
  const char* consumed = source;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_convertEx(pTarget, pSource, &written, target + targetSize, &consumed, source + length,
                 pivot, &pivotSource, &pivotTarget, pivot + kPivotUnits, true, flush, &status);
  const unsigned long bytesWritten = static_cast<unsigned long>(written - target);
  const std::int32_t invalidLength = InvalidInputLength(pSource, status);
  ucnv_resetToUnicode(pSource);

  if (U_FAILURE(status)) {
    ConversionFailure failure{status, source, length, consumed, invalidLength, bytesWritten};
    ThrowConversionFailure(failure, _sourceCcsid, _targetCcsid, hidden);
  }
  return bytesWritten + AppendShiftIn(pTarget, _sourceCcsid, _targetCcsid, written,
                                      targetSize - bytesWritten);
}

unsigned long ZelConverter::Convert(const char* in, unsigned long length, ZelString& out,
                                    bool hidden) {
  out = ZelString(3 * length);
  const unsigned long written = Convert(in, length, out.MutableData(), 3 * length, hidden);
  out.SetLength(written);
  return written;
}

unsigned long ZelConverter::Convert(const ZelString& in, ZelString& out, bool hidden) {
  return Convert(in, in.Length(), out, hidden);
}

unsigned long ZelConverter::Convert(const ZelString& in, char* target, unsigned long targetSize,
                                    bool hidden) {
  return Convert(in, in.Length(), target, targetSize, hidden);
}
