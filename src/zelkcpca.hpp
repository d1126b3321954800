// zelkcpca: the cache of ICU converter pairs behind ZelConverter.
//
// Entries are filled from the front and never move to another index, so an index handed
// out stays valid for the life of the array; the array grows by 8 entries when full.
#ifndef ZELKCPCA_HPP
#define ZELKCPCA_HPP

#include <cstdint>

#include <unicode/ucnv_err.h>

class ZelIconvDescriptorArray {
 public:
  ZelIconvDescriptorArray();
  // Closes the converters of this array. The process-wide array is never destroyed.
  ~ZelIconvDescriptorArray();
  ZelIconvDescriptorArray(const ZelIconvDescriptorArray&) = delete;
  ZelIconvDescriptorArray& operator=(const ZelIconvDescriptorArray&) = delete;

  // The one array of the process, used by every ZelConverter.
  static ZelIconvDescriptorArray& Instance();

  // The entry of the pair, opening its two ICU converters when the pair is new.
  // Throws ZelConverter::InvalidCodePage when ICU lacks a code page, ZelOSException for
  // any other failure to open; a failed pair leaves no entry.
  std::int32_t IconvDescriptorIndex(std::uint16_t sourceCcsid, std::uint16_t targetCcsid);

  UConverter* SourceConverter(std::int32_t index) const;
  UConverter* TargetConverter(std::int32_t index) const;

  std::int32_t Size() const { return _size; }

 private:
  struct Entry {
    std::uint16_t _sourceCcsid = 0;  // 0 marks a free entry
    std::uint16_t _targetCcsid = 0;
    UConverter* _pSource = nullptr;
    UConverter* _pTarget = nullptr;
  };

  const Entry& UsedEntry(std::int32_t index) const;
  void Enlarge();

  Entry* _pEntries;
  std::int32_t _size;
};

#endif
