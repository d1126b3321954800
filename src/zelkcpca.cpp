// The converter-pair cache: a linear scan of a small array that only ever grows.
#include "zelkcpca.hpp"

#include <unicode/ucnv.h>

#include "zelkcpc.hpp"
#include "zelkdbg.hpp"
#include "zelkexc.hpp"
#include "zelktrc.hpp"

namespace {

// The initial number of entries and the number each Enlarge adds. With 8, the ninth distinct pair
// grows the array to 16.
constexpr std::int32_t kGrowth = 8;
constexpr unsigned long kGeneral = 0x40;
constexpr unsigned long kKernel = 0x1;
constexpr const char* kIndexFunction = "ZelIconvDescriptorArray::IconvDescriptorIndex";

// Resets status first, because ICU calls do nothing when the status passed in already holds a
// failure. UCNV_IBM makes ICU read the number as an IBM CCSID.
UConverter* OpenConverter(std::uint16_t ccsid, UErrorCode& status) {
  status = U_ZERO_ERROR;
  return ucnv_openCCSID(ccsid, UCNV_IBM, &status);
}

}  // namespace

// Every entry starts free: Entry's initializers give it a zero source CCSID and null converters.
ZelIconvDescriptorArray::ZelIconvDescriptorArray() : _pEntries(new Entry[kGrowth]), _size(kGrowth) {}

ZelIconvDescriptorArray::~ZelIconvDescriptorArray() {
  // Stops at the first free entry, since used entries are packed at the front.
  for (std::int32_t i = 0; i < _size && _pEntries[i]._sourceCcsid != 0; ++i) {
    ucnv_close(_pEntries[i]._pSource);
    ucnv_close(_pEntries[i]._pTarget);
  }
  delete[] _pEntries;
}

ZelIconvDescriptorArray& ZelIconvDescriptorArray::Instance() {
  // Never destroyed: objects torn down at process end may still convert, and the
  // converters are meant to live as long as the process anyway.
  static ZelIconvDescriptorArray* const s_pArray = new ZelIconvDescriptorArray;
  return *s_pArray;
}

std::int32_t ZelIconvDescriptorArray::IconvDescriptorIndex(std::uint16_t sourceCcsid,
                                                           std::uint16_t targetCcsid) {
  // A pair of equal CCSIDs must not reach the cache.
  ZEL_ASSERT(sourceCcsid != targetCcsid);
  std::int32_t index = 0;
  // Ends with index at the pair's entry, at the first free entry, or at _size when every entry is
  // used.
  for (; index < _size && _pEntries[index]._sourceCcsid != 0; ++index) {
    if (_pEntries[index]._sourceCcsid == sourceCcsid &&
        _pEntries[index]._targetCcsid == targetCcsid) {
      return index;
    }
  }
  // After Enlarge, index is still correct. With 8 used entries, index is 8, which becomes the
  // first free entry of the 16.
  if (index == _size) Enlarge();

  UErrorCode sourceStatus;
  UErrorCode targetStatus;
  UConverter* pSource = OpenConverter(sourceCcsid, sourceStatus);
  UConverter* pTarget = OpenConverter(targetCcsid, targetStatus);
  // The entry is filled only when both halves opened, so an entry never holds half a pair.
  if (U_SUCCESS(sourceStatus) && U_SUCCESS(targetStatus)) {
    // Undecodable input must fail rather than turn silently into substitution characters.
    ucnv_setToUCallBack(pSource, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &sourceStatus);
    Entry& entry = _pEntries[index];
    entry._sourceCcsid = sourceCcsid;
    entry._targetCcsid = targetCcsid;
    entry._pSource = pSource;
    entry._pTarget = pTarget;
    ZEL_TRACE(3, kGeneral, kKernel, kIndexFunction,
              "ICU descriptor " << index << " created from code page "
                                << ZelConverter::CodePageName(sourceCcsid) << " ("
                                << ucnv_getName(pSource, &sourceStatus) << ") to code page "
                                << ZelConverter::CodePageName(targetCcsid) << " ("
                                << ucnv_getName(pTarget, &targetStatus) << ")");
    return index;
  }

  // The half that did open is closed again: the pair keeps no entry and is tried anew later.
  ucnv_close(pSource);
  ucnv_close(pTarget);
  if (U_FAILURE(sourceStatus)) {
    ZEL_TRACE(0, kGeneral, kKernel, kIndexFunction,
              "Source Codepage = " << ZelConverter::CodePageName(sourceCcsid));
  }
  if (U_FAILURE(targetStatus)) {
    ZEL_TRACE(0, kGeneral, kKernel, kIndexFunction,
              "Target Codepage = " << ZelConverter::CodePageName(targetCcsid));
  }
  const ZelOrigin origin = ZEL_ORIGIN(kIndexFunction);
  // A missing conversion table is reported as InvalidCodePage. Any other ICU failure becomes a
  // ZelOSException naming the failed side, with the source checked first.
  if (sourceStatus == U_FILE_ACCESS_ERROR || targetStatus == U_FILE_ACCESS_ERROR) {
    zelkThrow(ZelConverter::InvalidCodePage(origin, sourceCcsid, targetCcsid));
  }
  if (U_FAILURE(sourceStatus)) {
    zelkThrow(ZelOSException(origin, "ucnv_openCCSID: sourceCcsid", sourceStatus, 0));
  }
  // Reached only when the source opened and the target did not.
  zelkThrow(ZelOSException(origin, "ucnv_openCCSID: targetCcsid", targetStatus, 0));
}

void ZelIconvDescriptorArray::Enlarge() {
  const std::int32_t newSize = _size + kGrowth;
  Entry* pEntries = new Entry[newSize];
  // Copies the converter pointers and deletes only the old array. No converter is closed, and each
  // index keeps its entry.
  for (std::int32_t i = 0; i < _size; ++i) pEntries[i] = _pEntries[i];
  delete[] _pEntries;
  _pEntries = pEntries;
  _size = newSize;
  ZEL_TRACE(1, kGeneral, kKernel, "ZelIconvDescriptorArray::Enlarge",
            "Iconv descriptor array enlarged." << " Max number of entries = " << _size);
}

// The range and in-use checks are contract assertions, so SourceConverter and TargetConverter are
// handed converters of a filled entry.
const ZelIconvDescriptorArray::Entry& ZelIconvDescriptorArray::UsedEntry(std::int32_t index) const {
  ZEL_ASSERT(index >= 0);
  ZEL_ASSERT(index < _size);
  const Entry* ptr = &_pEntries[index];
  ZEL_ASSERT(ptr->_sourceCcsid != 0);
  return *ptr;
}

UConverter* ZelIconvDescriptorArray::SourceConverter(std::int32_t index) const {
  return UsedEntry(index)._pSource;
}

UConverter* ZelIconvDescriptorArray::TargetConverter(std::int32_t index) const {
  return UsedEntry(index)._pTarget;
}
