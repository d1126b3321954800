#include "zelktrc.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "posix/zelktime.hpp"
#include "posix/zelktrci.hpp"
#include "posix/zelkxhdl.hpp"
#include "zelkexc.hpp"
#include "zelkprf.hpp"
#include "zelktrcb.hpp"

namespace {

constexpr std::size_t kFunctionColumnLimit = 900;

bool g_bLoaded = false;
bool g_bLoading = false;
bool g_bShortTraces = false;

// A setting's value (environment first, then the current configuration's profile);
// null when absent or empty.
ZelString Setting(const char* name) { return ZelProfile::Setting(ZelString(name)); }

bool IsPresent(const char* name) { return !Setting(name).IsNull(); }

// 1 to 10 decimal digits.
bool ParseDecimal(const ZelString& field, unsigned long& value) {
  return !field.IsNull() && field.AsULong(value);
}

// Exactly digits hexadecimal digits.
bool ParseHex(const ZelString& field, unsigned digits, unsigned long& value) {
  return !field.IsNull() && field.Length() == digits && field.AsHexULong(value);
}

// Fields that lack their form leave their setting unchanged. A value that cannot be read
// as text of the locale changes nothing and gives the note that says so.
ZelString ApplyCriteria(const ZelString& criteria, unsigned long& level, unsigned long& categories,
                        unsigned long& components) {
  unsigned long newLevel = level, newCategories = categories, newComponents = components;
  try {
    ZelStringTokenizer fields(',', true, true);
    fields.SetText(criteria);
    ParseDecimal(fields.NextToken(), newLevel);
    ParseHex(fields.NextToken(), 4, newCategories);
    ParseHex(fields.NextToken(), 8, newComponents);
  } catch (const ZelException& e) {
    return ZelString("ZEL_TRACE_CRITERIA ignored (hex: ") + criteria.ToHex() + "): " + e.FullText();
  }
  level = newLevel;
  categories = newCategories;
  components = newComponents;
  return ZelString();
}

// Holds the being-loaded mark for the life of a load, however it ends.
class LoadingMark {
 public:
  LoadingMark() { g_bLoading = true; }
  ~LoadingMark() { g_bLoading = false; }
  LoadingMark(const LoadingMark&) = delete;
  LoadingMark& operator=(const LoadingMark&) = delete;
};

std::string ComputeFileName(bool& flipFlop) {
  const bool split = IsPresent("ZEL_SPLIT_TRACES");
  flipFlop = split && IsPresent("ZEL_FLIP_FLOP_TRACES");
  const ZelString base = Setting("ZEL_TRACE_FILE");
  std::string name = base.IsNull() ? "zeltrc." : static_cast<const char*>(base);
  if (name.back() != '.') name += '.';
  if (!split) return name + "log";
  name += ZelOsTrace::ProgramName();
  if (flipFlop) name += "." + std::to_string(ZelOsTrace::ProcessId());
  return name;
}

std::uint64_t SizeLimit() {
  unsigned long megabytes = 0;
  if (ParseDecimal(Setting("ZEL_TRACE_FILE_SIZE"), megabytes))
    return static_cast<std::uint64_t>(megabytes) * 1048576;
  return ZelTraceFile::kDefaultLimit;
}

const char* CategoryCode(unsigned long category) {
  switch (category) {
    case 0x1: return "Fl";
    case 0x2: return "Er";
    case 0x4: return "SC";
    case 0x8: return "Ms";
    case 0x10: return "Ct";
    case 0x20: return "Pf";
    case 0x40: return "Gn";
    case 0x80: return "Sq";
    case 0x400: return "Da";
    default: return "??";
  }
}

const char* ComponentCode(unsigned long component) {
  static const char* const kCodes[] = {
      "Kr", "FM", "Mg", "DB", "To", "Ct", "St", "SF", "AS", "ES", "MS", "SS", "CS",
      "DS", "Ap", "AC", "MC", "RC", "OC", "Pe", "In", "AX", "Ts", "??", "??", "CA", "Cf"};
  for (unsigned bit = 0; bit < sizeof kCodes / sizeof kCodes[0]; ++bit) {
    if (component == (1UL << bit)) return kCodes[bit];
  }
  return "??";
}

const char* BaseName(const char* file) {
  const char* name = file;
  for (const char* p = file; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name;
}

void AppendFormatted(std::string& line, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

void AppendFormatted(std::string& line, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n > 0) line.append(buffer, static_cast<std::size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

// "YYYY-MM-DD, HH:MM:SS.mmm, " in local time.
void AppendTime(std::string& line) {
  std::int64_t seconds = 0;
  int millis = 0;
  ZelOsTime::Now(seconds, millis);
  std::tm t{};
  ZelOsTime::LocalTime(seconds, t);
  AppendFormatted(line, "%04d-%02d-%02d, %02d:%02d:%02d.%03d, ", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, millis);
}

// The function text up to its first "(" closed with ")", or "n/a()" when empty or too wide.
void AppendFunction(std::string& line, const char* function) {
  const char* text = function != nullptr ? function : "";
  const char* paren = std::strchr(text, '(');
  const std::size_t length = paren != nullptr ? static_cast<std::size_t>(paren - text) + 1
                                              : std::strlen(text);
  const std::size_t width = length + (paren != nullptr ? 1 : 0);
  if (length == 0 || line.size() + width >= kFunctionColumnLimit) {
    line += "n/a()";
    return;
  }
  line.append(text, length);
  if (paren != nullptr) line += ')';
}

}  // namespace

void ZelTrace::LoadSettings() {
  if (g_bLoading) return;
  ZelString note;
  {
    LoadingMark mark;
    // The first load starts from the defaults; later loads keep what criteria do not set.
    unsigned long level = g_bLoaded ? _ulLevel : 0;
    unsigned long categories = g_bLoaded ? _ulCategoryMask : 0;
    unsigned long components = g_bLoaded ? _ulComponentMask : 0;
    const ZelString criteria = Setting("ZEL_TRACE_CRITERIA");
    if (!criteria.IsNull()) note = ApplyCriteria(criteria, level, categories, components);
    g_bShortTraces = IsPresent("ZEL_SHORT_TRACES");
    bool flipFlop = false;
    const std::string name = ComputeFileName(flipFlop);
    ZelTraceFile::Configure(name, flipFlop, flipFlop ? SizeLimit() : ZelTraceFile::kDefaultLimit);
    // The crash handler cannot ask for the name when it runs, so it is told now.
    ZelCrashReport::SetFileName(name.c_str());
    _ulLevel = level;
    _ulCategoryMask = categories;
    _ulComponentMask = components;
    g_bLoaded = true;
  }
  // Whoever set the criteria looks for the reason in the trace: written whatever the masks.
  if (!note.IsNull()) Write(__FILE__, __LINE__, "ZelTrace::LoadSettings", 0, 0x2, 0x1, note);
}

bool ZelTrace::IsLoaded() { return g_bLoaded; }

ZelString ZelTrace::FileName() {
  if (!g_bLoaded) LoadSettings();
  return ZelString(ZelTraceFile::Name().c_str());
}

void ZelTrace::Write(const char* file, long line, const char* function, unsigned long level,
                     unsigned long category, unsigned long component, const ZelString& text) {
  if (g_bLoading) return;
  if (!g_bLoaded) {
    LoadSettings();
    // The call site tested the record against the values in place before loading.
    if (!IsOn(level, category, component)) return;
  }
  std::string record;
  record.reserve(256);
  AppendTime(record);
  AppendFormatted(record, "%12s(%5ld) ", BaseName(file != nullptr ? file : ""), line);
  if (!g_bShortTraces && _ulLevel != 0)
    AppendFormatted(record, "(%02lu,%s,%s), ", level, CategoryCode(category),
                    ComponentCode(component));
  AppendFormatted(record, "%8s(%4ld-%4ld), ", ZelOsTrace::ProgramName().c_str(),
                  ZelOsTrace::ProcessId(), ZelOsTrace::ThreadId());
  AppendFunction(record, function);
  record += ", ";
  record += text.IsNull() ? "<null>" : static_cast<const char*>(text);
  record += '\n';
  ZelTraceFile::Append(record.data(), record.size());
}

// ---- ZelTraceScope ----

ZelTraceScope::ZelTraceScope(const char* file, long line, const char* function,
                             unsigned long level, unsigned long component)
    : _pszFile(file), _lLine(line), _pszFunction(function), _ulLevel(level),
      _ulComponent(component) {
  if (ZelTrace::IsOn(level, 0x1, component))
    ZelTrace::Write(file, line, function, level, 0x1, component, " >entry");
}

ZelTraceScope::~ZelTraceScope() {
  if (ZelTrace::IsOn(_ulLevel, 0x1, _ulComponent))
    ZelTrace::Write(_pszFile, _lLine, _pszFunction, _ulLevel, 0x1, _ulComponent, " <exit");
}

// ---- process exit ----

// Destroyed with the other statics: from then on no record is written.
struct ZelTraceExitGuard {
  ~ZelTraceExitGuard() {
    ZelTrace::_ulLevel = 0;
    ZelTrace::_ulCategoryMask = 0;
    ZelTrace::_ulComponentMask = 0;
    ZelTraceFile::Close();
  }
};

namespace {
ZelTraceExitGuard g_exitGuard;
}
