// zelreg: the administrator's tool for the machine registry file of the kernel.
// Sets, reads, deletes and lists values below HKEY_LOCAL_MACHINE, and stores password
// values scrambled, so that nobody edits the file's hex text by hand.
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "zelkexc.hpp"
#include "zelkprf.hpp"
#include "zelkprfi.hpp"
#include "zelkprfimpl.hpp"
#include "zelkregf.hpp"
#include "zelkstdf.hpp"
#include "zelksys.hpp"
#include "zelkterm.hpp"

namespace {

// The limits given for set-dword are the ones DwordBytes checks.
const char kHelp[] =
    "Usage: zelreg [-f FILE] COMMAND ARGUMENTS\n"
    "\n"
    "Edits the machine registry of the Orvane kernel: the file named by -f, else by\n"
    "ZEL_REGISTRY_FILE, else /etc/orvane/registry.reg. Each change rewrites the file\n"
    "atomically; keys that do not exist yet are created.\n"
    "\n"
    "KEY is a path below HKEY_LOCAL_MACHINE with backslashes, for example\n"
    "  'Software\\Halvard\\Orvane\\3.2\\Configuration\\PROD'\n"
    "(a leading 'HKEY_LOCAL_MACHINE\\' or 'HKLM\\' is allowed). NAME is a value name;\n"
    "'@' names the key's default value. Names match in any case.\n"
    "\n"
    "Commands:\n"
    "  set KEY NAME TEXT             set a string value (REG_SZ)\n"
    "  set-expand KEY NAME TEXT      set an expandable string value (REG_EXPAND_SZ)\n"
    "  set-dword KEY NAME NUMBER     set a REG_DWORD: decimal, or hex after 0x;\n"
    "                                -2147483648 to 4294967295\n"
    "  set-multi KEY NAME TEXT...    set a REG_MULTI_SZ, one argument per string\n"
    "  set-password KEY NAME [TEXT]  store a password scrambled, as the profile reads\n"
    "                                it back; without TEXT, ask twice without echo at\n"
    "                                a terminal, else read one line from standard\n"
    "                                input (keeps it out of the process list)\n"
    "  get KEY NAME                  print a value as the profile reads it (passwords\n"
    "                                as stored)\n"
    "  delete KEY NAME               delete a value\n"
    "  list [KEY]                    list a key's subkeys and values in stored order;\n"
    "                                without KEY, the keys below HKEY_LOCAL_MACHINE\n"
    "  help                          print this text\n"
    "\n"
    "A file that zelreg creates is readable by its owner and group only; a file that\n"
    "exists keeps its mode and owner. The scramble hides a password from a glance at\n"
    "the file, not from a reader of it: protect the file.\n"
    "\n"
    "Exit codes: 0 done, 1 failed (the reason on standard error), 2 bad usage.\n";

// Thrown for a bad command line; main prints it with the help hint and exits with 2.
struct UsageError {
  std::string text;
};

// Thrown for a failed operation; main prints it and exits with 1.
struct Failure {
  std::string text;
};

// Strips at most one leading "HKEY_LOCAL_MACHINE\" or "HKLM\", compared with ZelRegNamesEqual over
// the prefix's length. For example, "HKLM\Software\X" becomes "Software\X"; a key with neither
// prefix is returned unchanged.
std::string KeyPath(std::string key) {
  for (const char* prefix : {"HKEY_LOCAL_MACHINE\\", "HKLM\\"}) {
    std::string p(prefix);
    if (key.size() >= p.size() && ZelRegNamesEqual(std::string_view(key).substr(0, p.size()), p)) {
      return key.substr(p.size());
    }
  }
  return key;
}

// "@" maps to the empty name, which List prints back as "@". The pointer returned for any other
// name points into name and lives only as long as it does.
const char* ValueName(const std::string& name) { return name == "@" ? "" : name.c_str(); }

// Why the registry call failed, in words; a malformed file is parsed again for its line.
std::string Reason(long rc) {
  switch (rc) {
    case ZEL_ERROR_FILE_NOT_FOUND:
      return "no such key or value";
    case ZEL_ERROR_PATH_NOT_FOUND:
      return "the folder of the registry file does not exist";
    case ZEL_ERROR_ACCESS_DENIED:
      return "the registry file cannot be read or written";
    case ZEL_ERROR_DISK_FULL:
      return "the disk is full";
    case ZEL_ERROR_INVALID_PARAMETER:
      return "invalid name";
    case ZEL_ERROR_NO_UNICODE_TRANSLATION:
      return "the text is not valid in the current locale's code page";
    // Only for a corrupt registry is the file at ZelRegFileName() read and parsed again, so the
    // message can name the parse error's line and reason. If that parse succeeds, the message
    // carries no line.
    case ZEL_ERROR_REGISTRY_CORRUPT: {
      std::ifstream in(ZelRegFileName(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      ZelRegistryFile file;
      ZelRegParseError error;
      if (!file.Parse(text.str(), &error)) {
        return "the registry file is malformed: line " + std::to_string(error.line) + ": " +
               error.reason;
      }
      return "the registry file is malformed";
    }
    default:
      return "registry error";
  }
}

// Turns a nonzero result into a Failure of the form "value 'X': reason (code N)"; zero passes
// silently.
void Check(long rc, const std::string& what) {
  if (rc != 0) {
    throw Failure{what + ": " + Reason(rc) + " (code " + std::to_string(rc) + ")"};
  }
}

// Owns one open registry key for the span of a scope, so every return or throw in a command closes
// it. kCreate goes through ZelRegCreateKeyEx with read-write access, while kWrite and kRead go
// through ZelRegOpenKeyEx with read-write or read access.
class Key {
 public:
  enum Mode { kRead, kWrite, kCreate };
  Key(const std::string& path, Mode mode) {
    long rc = mode == kCreate
                  ? ZelRegCreateKeyEx(ZEL_HKEY_LOCAL_MACHINE, path.c_str(), ZEL_KEY_READ_WRITE, &_h)
                  : ZelRegOpenKeyEx(ZEL_HKEY_LOCAL_MACHINE, path.c_str(),
                                    mode == kWrite ? ZEL_KEY_READ_WRITE : ZEL_KEY_READ, &_h);
    // A failed open throws from the constructor, so the destructor never runs for a handle that
    // was not obtained.
    Check(rc, "key '" + path + "'");
  }
  ~Key() { ZelRegCloseKey(_h); }
  // Copying is deleted so that one handle is never closed twice.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ZelHKey Handle() const { return _h; }

 private:
  ZelHKey _h = 0;
};

// Each setter opens its key with kCreate. The bytes are stored exactly as given, so callers append
// any terminating zeros themselves.
void SetValue(const std::string& path, const std::string& name, unsigned long type,
              const std::string& bytes) {
  Key key(path, Key::kCreate);
  Check(ZelRegSetValueEx(key.Handle(), ValueName(name), type,
                         reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<unsigned long>(bytes.size())),
        "value '" + name + "'");
}

std::string DwordBytes(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  // Base 0 lets strtoll take decimal, 0x hex or a leading-0 octal number. end must reach the
  // string's end, so "12abc" is rejected, and the range covers both signed and unsigned 32-bit
  // values.
  long long n = std::strtoll(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || errno != 0 || n < -2147483648LL || n > 4294967295LL) {
    throw UsageError{"not a 32-bit number: '" + text + "'"};
  }
  // Masking to 32 bits stores a negative number as its two's complement; for example, -2 becomes
  // 0xFFFFFFFE, the same bytes as 4294967294.
  auto dw = static_cast<unsigned long>(n) & 0xFFFFFFFFUL;
  std::string bytes;
  // Bytes go least significant first: 258 (0x102) becomes 02 01 00 00.
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((dw >> (8 * k)) & 0xFF));
  return bytes;
}

// At a terminal the password is asked for twice without echo; otherwise it is the first
// line of standard input (a script's pipe).
std::string ReadPassword() {
  std::string line;
  if (!ZelReadSecretLine("Password: ", &line)) throw Failure{"no password read"};
  std::string again;
  // At a terminal the second entry must match the first, or nothing is written. From a pipe only
  // the first line is read.
  if (ZelStdinIsTerminal() &&
      (!ZelReadSecretLine("Password again: ", &again) || line != again)) {
    throw Failure{"the two passwords differ; nothing was changed"};
  }
  return line;
}

const char* TypeName(unsigned long type) {
  switch (type) {
    case ZEL_REG_NONE: return "REG_NONE";
    case ZEL_REG_SZ: return "REG_SZ";
    case ZEL_REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case ZEL_REG_BINARY: return "REG_BINARY";
    case ZEL_REG_DWORD: return "REG_DWORD";
    case ZEL_REG_MULTI_SZ: return "REG_MULTI_SZ";
    // Types outside the six known ones are labelled REG_TYPE, and List then appends their number
    // in parentheses.
    default: return "REG_TYPE";
  }
}

// A value's text on one line: strings as the profile reads them (line breaks as \n),
// binary and unknown types as hex.
std::string ValueText(ZelHKey key, const std::string& name, unsigned long type) {
  // The string types and REG_DWORD are shown through ZelProfileImpl::Find as the profile reads
  // them. Line breaks are escaped as \n so each value stays on one output line, and a null result
  // prints as empty.
  if (type == ZEL_REG_SZ || type == ZEL_REG_EXPAND_SZ || type == ZEL_REG_DWORD ||
      type == ZEL_REG_MULTI_SZ) {
    ZelString text = ZelProfileImpl::Find(name.c_str(), key);
    std::string out;
    for (char c : std::string(text.IsNull() ? "" : static_cast<const char*>(text))) {
      out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
  }
  // The size is queried first; the data is then read into a buffer one byte larger, trimmed to the
  // size the second call reports, and printed as hex.
  unsigned long size = 0;
  Check(ZelRegQueryValueEx(key, name.c_str(), nullptr, nullptr, &size), "value '" + name + "'");
  std::vector<unsigned char> bytes(size + 1);
  Check(ZelRegQueryValueEx(key, name.c_str(), nullptr, bytes.data(), &size), "value '" + name + "'");
  bytes.resize(size);
  return static_cast<const char*>(ZelBinary(bytes.data(), size).ToHex());
}

void List(const std::string& path) {
  Key key(path, Key::kRead);
  unsigned long keys = 0, keyLen = 0, values = 0, valueLen = 0;
  Check(ZelRegQueryInfoKey(key.Handle(), &keys, &keyLen, &values, &valueLen), "key '" + path + "'");
  // One buffer, sized for the longest subkey or value name plus a terminator, serves both loops.
  // len is reset before each call because the call returns the name's length in it, which the
  // value loop uses to build n.
  std::vector<char> name(std::max(keyLen, valueLen) + 1);
  // Subkeys print first as [name], then values as "name TYPE text", each in index order; the empty
  // value name prints as "@".
  for (unsigned long i = 0; i < keys; ++i) {
    unsigned long len = static_cast<unsigned long>(name.size());
    Check(ZelRegEnumKeyEx(key.Handle(), i, name.data(), &len), "key '" + path + "'");
    std::cout << "[" << name.data() << "]\n";
  }
  for (unsigned long i = 0; i < values; ++i) {
    unsigned long len = static_cast<unsigned long>(name.size());
    Check(ZelRegEnumValue(key.Handle(), i, name.data(), &len), "key '" + path + "'");
    std::string n(name.data(), len);
    unsigned long type = 0;
    Check(ZelRegQueryValueEx(key.Handle(), n.c_str(), &type, nullptr, nullptr), "value '" + n + "'");
    std::cout << (n.empty() ? "@" : n) << " " << TypeName(type);
    if (type != ZEL_REG_NONE && type != ZEL_REG_SZ && type != ZEL_REG_EXPAND_SZ &&
        type != ZEL_REG_BINARY && type != ZEL_REG_DWORD && type != ZEL_REG_MULTI_SZ) {
      std::cout << "(" << type << ")";
    }
    std::cout << " " << ValueText(key.Handle(), n, type) << "\n";
  }
}

// Both bounds are inclusive; set-multi passes size_t(-1) as a maximum no argument count reaches.
void Need(const std::vector<std::string>& args, size_t min, size_t max) {
  if (args.size() < min || args.size() > max) throw UsageError{"wrong number of arguments"};
}

int Run(std::vector<std::string> args) {
  // -f is recognised only as the first argument. It sets ZEL_REGISTRY_FILE in this process before
  // any registry call is made.
  if (args.size() >= 2 && args[0] == "-f") {
    SetEnv("ZEL_REGISTRY_FILE", args[1].c_str());
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) throw UsageError{"no command"};
  const std::string cmd = args[0];
  args.erase(args.begin());
  if (cmd == "help" || cmd == "-h" || cmd == "--help") {
    std::cout << kHelp;
    return 0;
  }
  if (cmd == "set" || cmd == "set-expand") {
    Need(args, 3, 3);
    // The stored string includes its terminating zero, hence size() + 1 bytes taken from c_str().
    SetValue(KeyPath(args[0]), args[1], cmd == "set" ? ZEL_REG_SZ : ZEL_REG_EXPAND_SZ,
             std::string(args[2].c_str(), args[2].size() + 1));
  } else if (cmd == "set-dword") {
    Need(args, 3, 3);
    SetValue(KeyPath(args[0]), args[1], ZEL_REG_DWORD, DwordBytes(args[2]));
  } else if (cmd == "set-multi") {
    Need(args, 3, static_cast<size_t>(-1));
    std::string bytes;
    for (size_t k = 2; k < args.size(); ++k) {
      // Strings are separated by zeros and the list ends with a second zero, so "a" and "b" become
      // a\0b\0\0; an empty string would produce that double zero early.
      if (args[k].empty()) throw UsageError{"a REG_MULTI_SZ cannot hold an empty string"};
      bytes += args[k] + '\0';
    }
    SetValue(KeyPath(args[0]), args[1], ZEL_REG_MULTI_SZ, bytes + '\0');
  } else if (cmd == "set-password") {
    Need(args, 2, 3);
    // A password given on the command line is used as is; without one, ReadPassword asks for it.
    // An empty password is refused either way.
    std::string password = args.size() == 3 ? args[2] : ReadPassword();
    if (password.empty()) throw Failure{"empty password"};
    // The scrambled text is stored as REG_SZ together with its terminating zero.
    ZelString hidden = ZelProfile::HidePassword(password.c_str());
    SetValue(KeyPath(args[0]), args[1], ZEL_REG_SZ,
             std::string(static_cast<const char*>(hidden), hidden.Length() + 1));
  } else if (cmd == "get") {
    Need(args, 2, 2);
    Key key(KeyPath(args[0]), Key::kRead);
    unsigned long type = 0;
    // Querying the type first makes a missing value fail here with a reason, before Find is asked
    // for its text.
    Check(ZelRegQueryValueEx(key.Handle(), ValueName(args[1]), &type, nullptr, nullptr),
          "value '" + args[1] + "'");
    ZelString text = ZelProfileImpl::Find(ValueName(args[1]), key.Handle());
    std::cout << (text.IsNull() ? "" : static_cast<const char*>(text)) << "\n";
  } else if (cmd == "delete") {
    Need(args, 2, 2);
    // delete opens with kWrite rather than kCreate, so a missing key is not created by a delete.
    Key key(KeyPath(args[0]), Key::kWrite);
    Check(ZelRegDeleteValue(key.Handle(), ValueName(args[1])), "value '" + args[1] + "'");
  } else if (cmd == "list") {
    Need(args, 0, 1);
    // An empty path lists the keys directly below HKEY_LOCAL_MACHINE.
    List(args.empty() ? std::string() : KeyPath(args[0]));
  } else {
    throw UsageError{"unknown command '" + cmd + "'"};
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The standard descriptors are opened before anything else, so the registry file can never be
  // given descriptor 0, 1 or 2.
  ZelOpenStandardFiles();
  // Adopts the environment's locale, whose code page the NO_UNICODE_TRANSLATION reason refers to.
  std::setlocale(LC_ALL, "");
  try {
    // argv[0] is dropped. Usage errors exit with 2, while failures and kernel exceptions exit with
    // 1.
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    std::cerr << "zelreg: " << e.text << "\n(zelreg help prints the usage)\n";
    return 2;
  } catch (const Failure& e) {
    std::cerr << "zelreg: " << e.text << "\n";
    return 1;
  } catch (const ZelException& e) {
    std::cerr << "zelreg: " << e.FullText() << "\n";
    return 1;
  }
}
