// zelkregf: the registry as a text file in the registry editor's export format.
//
// A file starts with "Windows Registry Editor Version 5.00" or "REGEDIT4", then holds
// key sections "[HKEY_LOCAL_MACHINE\A\B]" followed by typed values:
//   "name"="text"          REG_SZ           (escapes \\ and \")
//   @=...                  the default value (empty name)
//   "name"=dword:0000002a  REG_DWORD
//   "name"=hex:01,02       REG_BINARY
//   "name"=hex(N):..       any type N, bytes; a line ending in "\" continues the list
//   "name"=-               removes the value;  [-HKEY_...\Key] removes the key
// Lines starting with ";" are comments.
//
// Text is held in the process's multibyte code page. In a version 5.00 file the hex(N)
// forms of the string types (1, 2, 7) hold UTF-16LE, as the registry editor writes them;
// values keep that form in memory (so a rewrite loses nothing) and are converted to the
// code page when read (Bytes) and from it when set (Assign). In a REGEDIT4 file they hold
// code page bytes. Names compare case-insensitively and keep their stored case.
#ifndef ZELKREGF_HPP
#define ZELKREGF_HPP

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelkprfi.hpp"   // value types

// Case-insensitive name comparison, character by character in the current locale.
bool ZelRegNamesEqual(std::string_view a, std::string_view b);

struct ZelRegValue {
  std::string name;     // empty: the default value "@"
  unsigned long type = ZEL_REG_NONE;
  std::string data;     // stored bytes; UTF-16LE when wide
  bool wide = false;

  // The bytes as a caller in the process code page sees them. Characters the code page
  // cannot represent become "?".
  std::string Bytes() const;
  // Stores code page bytes, converting string types to the file's form. False when the
  // bytes are not valid text in the code page and would have to be converted.
  bool Assign(unsigned long newType, std::string_view bytes, bool wideFile);
};

struct ZelRegKey {
  std::string name;
  std::vector<ZelRegValue> values;                   // stored order
  std::vector<std::unique_ptr<ZelRegKey>> subkeys;   // stored order; nodes never move

  ZelRegKey* FindSubkey(std::string_view n) const;
  ZelRegKey* AddSubkey(std::string_view n);          // the existing one, or a new one
  bool RemoveSubkey(std::string_view n);
  ZelRegValue* FindValue(std::string_view n);
  const ZelRegValue* FindValue(std::string_view n) const;
  bool RemoveValue(std::string_view n);
};

struct ZelRegParseError {
  unsigned line = 0;    // 1-based line of the fault
  std::string reason;
};

class ZelRegistryFile {
 public:
  static constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
  static constexpr std::string_view kHeader4 = "REGEDIT4";

  // Replaces the content with the parsed text. On failure the content is unspecified and
  // error says where. An empty (or blank) text is an empty registry.
  bool Parse(std::string_view text, ZelRegParseError* error);
  // The whole registry in export format; Parse(Format()) gives the same content.
  std::string Format() const;
  // The file's bytes: Format() in the encoding the file was read in (UTF-16LE with a
  // byte-order mark and CRLF line ends, or the process code page). False when a text of
  // the tree cannot be encoded.
  bool Encode(std::string* bytes) const;

  bool Wide() const { return _bWide; }    // version 5.00 (true) or REGEDIT4
  bool Utf16() const { return _bUtf16; }  // read from (and written as) UTF-16LE
  // The top of the tree: its subkeys are the root keys (HKEY_LOCAL_MACHINE, ...).
  ZelRegKey& Top() { return _top; }
  const ZelRegKey& Top() const { return _top; }

 private:
  ZelRegKey _top;
  bool _bWide = true;
  bool _bUtf16 = false;
};

#endif
