// zelkprfi: the machine registry, as the configuration profile needs it.
//
// Keys are opened by path from a parent key handle, values are read as a type and bytes,
// and subkeys and values are counted and enumerated in stored order. The results are the
// system error codes the registry gives (0 on success):
//   2    key or value does not exist         3    the registry file's folder does not exist
//   5    registry file cannot be read or written (access denied)
//   6    invalid key handle                  87   invalid name (line break, NUL, empty)
//   234  buffer too small (size returned)    259  no more items to enumerate
//   1015 registry file is malformed (its line number is written to the trace)
//   112  disk full                           1016 other failure writing the registry file
//   1113 text has no UTF-16 form (setting a string value in a version 5.00 file)
//
// The registry is a text file in the registry editor's export format (zelkregf), named by
// ZEL_REGISTRY_FILE, else /etc/orvane/registry.reg. A missing file is an empty registry.
// Every open from ZEL_HKEY_LOCAL_MACHINE reads the file afresh; the handles opened below it
// share that snapshot. Creating a key or setting or deleting a value writes the snapshot
// back at once, atomically (temporary file, then rename). Text is in the process code page.
#ifndef ZELKPRFI_HPP
#define ZELKPRFI_HPP

#include <cstdint>
#include <string>

using ZelHKey = std::uintptr_t;   // 0: no key

constexpr ZelHKey ZEL_HKEY_LOCAL_MACHINE = 0x80000002;

enum : unsigned long {   // value types
  ZEL_REG_NONE = 0,
  ZEL_REG_SZ = 1,
  ZEL_REG_EXPAND_SZ = 2,
  ZEL_REG_BINARY = 3,
  ZEL_REG_DWORD = 4,
  ZEL_REG_MULTI_SZ = 7,
};

enum : unsigned long {   // access rights
  ZEL_KEY_QUERY_VALUE = 0x0001,
  ZEL_KEY_SET_VALUE = 0x0002,
  ZEL_KEY_CREATE_SUB_KEY = 0x0004,
  ZEL_KEY_READ = 0x20019,
  ZEL_KEY_READ_WRITE = 0x2001F,   // read, set values, create subkeys
};

// Results.
constexpr long ZEL_ERROR_FILE_NOT_FOUND = 2;
constexpr long ZEL_ERROR_PATH_NOT_FOUND = 3;
constexpr long ZEL_ERROR_ACCESS_DENIED = 5;
constexpr long ZEL_ERROR_INVALID_HANDLE = 6;
constexpr long ZEL_ERROR_INVALID_PARAMETER = 87;
constexpr long ZEL_ERROR_DISK_FULL = 112;
constexpr long ZEL_ERROR_MORE_DATA = 234;
constexpr long ZEL_ERROR_NO_MORE_ITEMS = 259;
constexpr long ZEL_ERROR_REGISTRY_CORRUPT = 1015;
constexpr long ZEL_ERROR_REGISTRY_IO_FAILED = 1016;
constexpr long ZEL_ERROR_NO_UNICODE_TRANSLATION = 1113;

// Opens the subkey at path name (components separated by "\") below key; 2 when it
// does not exist. A null or empty name opens key itself again.
long ZelRegOpenKeyEx(ZelHKey key, const char* name, unsigned long access, ZelHKey* result);
// The same, creating missing keys (and writing the file when it did).
long ZelRegCreateKeyEx(ZelHKey key, const char* name, unsigned long access, ZelHKey* result);
long ZelRegCloseKey(ZelHKey key);

// Type and bytes of a value (name null or "" : the default value). With data null only
// type and size are returned; *size is the buffer size in, the value's size out.
// String types come with their NUL terminators, converted to the process code page.
long ZelRegQueryValueEx(ZelHKey key, const char* name, unsigned long* type,
                        unsigned char* data, unsigned long* size);

// Counts, and the longest names in bytes; any pointer may be null.
long ZelRegQueryInfoKey(ZelHKey key, unsigned long* subKeys, unsigned long* maxSubKeyLen,
                        unsigned long* values, unsigned long* maxValueNameLen);
// The name of subkey or value number index in stored order. *nameLen is the buffer size
// in, the name's length without its NUL out.
long ZelRegEnumKeyEx(ZelHKey key, unsigned long index, char* name, unsigned long* nameLen);
long ZelRegEnumValue(ZelHKey key, unsigned long index, char* name, unsigned long* nameLen);

// Sets (creates or replaces) a value from code page bytes, and writes the file.
long ZelRegSetValueEx(ZelHKey key, const char* name, unsigned long type,
                      const unsigned char* data, unsigned long size);
long ZelRegDeleteValue(ZelHKey key, const char* name);

// The registry file in use: ZEL_REGISTRY_FILE, else /etc/orvane/registry.reg.
std::string ZelRegFileName();

// Why the registry file itself last failed to be read or written, for a person: the
// file's name and the reason (with the line of a malformed file). Empty when the last
// read or write of the file succeeded.
std::string ZelRegFileFailure();

#endif
