// Arbitrary text as a list's filter and as its sort order: either a grammar error or a
// filter that evaluates, never anything else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "zelwfsflt.hpp"
#include "zelwfsimpl.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto& columns = ZelWfsColumnDefs(ZelWfsListKind::WorkList);
  ZelWfsRecord record{"1", std::vector<ZelWfsValue>(columns.size(), ZelWfsValue{false, "READY", 1})};
  record.values[1].null = true;
  try {
    const ZelWfsFilter filter(text, columns, {"ANNA", {"ANNA"}});
    filter.Matches(record);
  } catch (const ZelWfsGrammarError&) {
  }
  try {
    std::vector<ZelWfsRecord> records{record, record};
    ZelWfsSortOrder(text, columns).Sort(records);
  } catch (const ZelWfsGrammarError&) {
  }
  return 0;
}
