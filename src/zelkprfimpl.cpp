/*
 * Opens the profile's registry keys and reads them as text for ZelProfile. GetKey puts the root in
 * front of a subpath; the root is computed once and kept in a function-local static until
 * ResetRoot clears it. OpenSub passes that path to OpenKey, which walks it one component at a time
 * from HKEY_LOCAL_MACHINE and keeps only the last handle in _hkey for the destructor to close.
 * Find turns one value into text according to its type. Keys lists subkey or value names separated
 * by newlines.
 */
#include "zelkprfimpl.hpp"

#include <cstdint>
#include <vector>

#include "zelkdbg.hpp"
#include "zelkexc.hpp"
#include "zelksys.hpp"
#include "zelktrc.hpp"

namespace {

// Null means not yet computed. ResetRoot sets it null again, so the next GetKey reads
// ZEL_REGISTRY_ROOT afresh.
ZelString& Root() {
  static ZelString root;   // computed at the first GetKey
  return root;
}

// Every failed registry call leaves its record at level 3.
#define ZEL_TRACE_REG_FAILURE(function, call, rc, tail) \
  ZEL_TRACE_FAILED_CALL(3, 0x1, function, call, rc, tail)

// A null name is passed as a null pointer, which the registry reads as the default value.
const char* NameOrNull(const ZelString& name) {
  return name.IsNull() ? nullptr : static_cast<const char*>(name);
}

// REG_DWORD bytes are little-endian and read as signed: 2a 00 00 00 gives 42, and ff ff ff ff
// gives -1. A value shorter than four bytes fills only the low bytes.
ZelString DwordText(const std::vector<unsigned char>& buf) {
  uint32_t dw = 0;
  for (size_t k = 0; k < 4 && k < buf.size(); ++k) dw |= static_cast<uint32_t>(buf[k]) << (8 * k);
  return ZelString::FromNumber(static_cast<long>(static_cast<int32_t>(dw)), 0);
}

// The strings of a REG_MULTI_SZ joined by newlines; the first empty string ends the list.
ZelString MultiText(const std::vector<unsigned char>& buf) {
  // Starts as the empty string rather than null, so a list that holds no strings reads as "".
  ZelString text("");
  const char* p = reinterpret_cast<const char*>(buf.data());
  size_t pos = 0;
  while (pos < buf.size() && p[pos] != '\0') {
    size_t end = pos;
    while (end < buf.size() && p[end] != '\0') ++end;
    text = ZelString::JoinPath(text, ZelString(p + pos, static_cast<long>(end - pos)), '\n');
    pos = end + 1;
  }
  return text;
}

}  // namespace

ZelProfileImpl::~ZelProfileImpl() {
  if (_hkey) ZelRegCloseKey(_hkey);
}

// No separator is added, so subPath must begin with a backslash. With no ZEL_REGISTRY_ROOT,
// "\Installation" gives "Software\Halvard\Orvane\3.2\Installation".
ZelString ZelProfileImpl::GetKey(const ZelString& subPath) {
  ZEL_REQUIRE(!subPath.IsNull());
  ZelString& root = Root();
  if (root.IsNull()) {
    ZelString env = GetEnv("ZEL_REGISTRY_ROOT");
    root = (!env.IsNull() && env.Length() > 0) ? env : ZelString("Software\\Halvard\\Orvane\\3.2");
    ZEL_TRACE(9, 0x40, 0x1, "ZelProfileImpl::GetKey", "Registry key used: " << root);
  }
  return root + subPath;
}

void ZelProfileImpl::ResetRoot() { Root().SetNull(); }

ZelHKey ZelProfileImpl::OpenKey(ZelHKey hkey, const ZelString& path, bool create) {
  ZEL_REQUIRE(hkey != 0);
  const unsigned long access = create ? ZEL_KEY_READ_WRITE : ZEL_KEY_READ;
  ZelStringTokenizer components('\\', true, true);
  components.SetText(path);
  ZelHKey current = hkey;
  // Each component is opened below the previous handle. For "A\B\C" three calls are made and only
  // C's handle is returned, so the caller has one handle to close.
  for (ZelString part = components.NextToken(); !part.IsNull(); part = components.NextToken()) {
    ZelHKey next = 0;
    long rc = create ? ZelRegCreateKeyEx(current, part, access, &next)
                     : ZelRegOpenKeyEx(current, part, access, &next);
    // Each intermediate key is closed whatever the outcome; the caller's key stays open.
    if (current != hkey) ZelRegCloseKey(current);
    // A missing key on the way is not an error here. The 0 result tells the caller the key is
    // absent, and the intermediate handle has already been closed.
    if (rc == ZEL_ERROR_FILE_NOT_FOUND) return 0;
    if (rc != 0) {
      ZelString service(create ? "RegCreateKeyEx(" : "RegOpenKeyEx(");
      service += path;
      // A failure of the file itself (unreadable, malformed) names the file and the line.
      const std::string file = ZelRegFileFailure();
      if (!file.empty()) service += ZelString("; ") + file.c_str();
      zelkThrow(ZelOSException(ZEL_ORIGIN("ZelProfileImpl::OpenKey"), service + ")", rc, 0), 3);
    }
    current = next;
  }
  return current;
}

ZelString ZelProfileImpl::Find(const ZelString& name, ZelHKey hkey) {
  unsigned long size = 0;
  long rc = ZelRegQueryValueEx(hkey, NameOrNull(name), nullptr, nullptr, &size);
  // A present value of size zero is the empty string. A missing value fails the query instead and
  // reads null.
  if (rc == 0 && size == 0) {
    ZEL_TRACE(33, 0x40, 0x1, "ZelProfileImpl::Find", "Found key with empty value");
    return ZelString("");
  }
  std::vector<unsigned char> buf(size);
  unsigned long type = 0;
  // The first query gave only the size. This one fills a buffer of exactly that size, and size
  // comes back as the bytes written, which is why the buffer is resized afterwards.
  if (rc == 0) rc = ZelRegQueryValueEx(hkey, NameOrNull(name), &type, buf.data(), &size);
  if (rc != 0) {
    ZEL_TRACE_REG_FAILURE("ZelProfileImpl::Find", "RegQueryValueEx", rc, "key = '" << name << "'");
    return ZelString();
  }
  buf.resize(size);
  switch (type) {
    case ZEL_REG_DWORD:
      return DwordText(buf);
    case ZEL_REG_MULTI_SZ:
      return MultiText(buf);
    default:
      return ZelString(reinterpret_cast<const char*>(buf.data()), static_cast<long>(buf.size()));
  }
}

ZelString ZelProfileImpl::Keys(ZelHKey hkey, bool subkeys) {
  unsigned long keyCount = 0, keyLongest = 0, valueCount = 0, valueLongest = 0;
  long rc = ZelRegQueryInfoKey(hkey, &keyCount, &keyLongest, &valueCount, &valueLongest);
  if (rc != 0) {
    ZEL_TRACE_REG_FAILURE("ZelProfileImpl::Keys", "RegQueryInfoKey", rc, "");
    return ZelString();
  }
  const unsigned long longest = subkeys ? keyLongest : valueLongest;
  ZelString list;
  // Counts down from the last index, so the joined list comes out in reverse stored order. With a
  // count of 0 the loop does not run and the list stays null.
  for (unsigned long i = subkeys ? keyCount : valueCount; i-- > 0;) {
    // The buffer is the longest name plus one byte for the NUL. len goes in as the buffer size and
    // comes out as the name's length.
    std::vector<char> name(longest + 1);
    unsigned long len = static_cast<unsigned long>(name.size());
    rc = subkeys ? ZelRegEnumKeyEx(hkey, i, name.data(), &len)
                 : ZelRegEnumValue(hkey, i, name.data(), &len);
    if (rc != 0) {
      ZEL_TRACE_REG_FAILURE("ZelProfileImpl::Keys", (subkeys ? "RegEnumKeyEx" : "RegEnumValue"), rc, "");
      // A failed enumeration keeps the names listed so far.
      break;
    }
    list = ZelString::JoinPath(list, ZelString(name.data(), static_cast<long>(len)), '\n');
  }
  return list;
}

void ZelProfileImpl::OpenSub(const ZelString& subPath, bool create) {
  // Each object holds one key for its whole life, so a second open is refused.
  ZEL_REQUIRE(_hkey == 0);
  _bCreate = create;
  _hkey = OpenKey(ZEL_HKEY_LOCAL_MACHINE, GetKey(subPath), create);
}

void ZelProfileImpl::OpenConfigurationList(bool create) { OpenSub("\\Configuration", create); }

void ZelProfileImpl::OpenConfiguration(const ZelString& cfg, bool create) {
  OpenSub(ZelString("\\Configuration\\") + cfg, create);
}

void ZelProfileImpl::OpenInstallation(bool create) { OpenSub("\\Installation", create); }
