// The registry store over its export-format file (see zelkprfi.hpp).
#include "zelkprfi.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "zelkregf.hpp"
#include "zelktrc.hpp"

namespace {

// Used when ZEL_REGISTRY_FILE is unset or empty.
const char kDefaultFile[] = "/etc/orvane/registry.reg";
const char kMachineRoot[] = "HKEY_LOCAL_MACHINE";

// An open key: the shared snapshot keeps the tree that key points into alive for as long as any
// handle into it stays in the table.
struct Handle {
  std::shared_ptr<ZelRegistryFile> file;   // the snapshot this key lives in
  ZelRegKey* key = nullptr;
  unsigned long access = 0;
};

// The process-wide table of open handles, keyed by the numbers NewHandle gives out.
std::map<ZelHKey, Handle>& Handles() {
  static std::map<ZelHKey, Handle> handles;
  return handles;
}

// The text of the last file failure; each Load and Save clears it first, so after a success it is
// empty.
std::string& FileFailure() {
  static std::string failure;
  return failure;
}

// The trace gets every failure of the file; the last one is kept for the caller's message.
void TraceFileError(const char* what, const std::string& path, const std::string& detail) {
  ZEL_TRACE(1, 0x4, 0x1, "ZelRegistryFile",
            "Registry file '" << path << "' " << what << ": " << detail);
  FileFailure() = "registry file '" + path + "' " + what + ": " + detail;
}

// Maps the errno of a failed write to a registry code, for example EROFS to
// ZEL_ERROR_ACCESS_DENIED; any errno not listed gives ZEL_ERROR_REGISTRY_IO_FAILED.
long CodeOfErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return ZEL_ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
      return ZEL_ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
      return ZEL_ERROR_DISK_FULL;
    default:
      return ZEL_ERROR_REGISTRY_IO_FAILED;
  }
}

// Reads the whole file; a missing file reads as empty. Any other failure gives errno.
int ReadWhole(const std::string& path, std::string* text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // ENOTDIR, where a directory in the path is a file, counts as missing too.
  if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? 0 : errno;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      text->append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      int err = errno;
      ::close(fd);
      return err;
    }
  }
  ::close(fd);
  return 0;
}

// Every read failure becomes ZEL_ERROR_ACCESS_DENIED, whatever its errno. A missing file hands
// empty text to Parse.
long Load(std::shared_ptr<ZelRegistryFile>* out) {
  FileFailure().clear();
  std::string path = ZelRegFileName();
  std::string text;
  if (int err = ReadWhole(path, &text)) {
    TraceFileError("cannot be read", path, std::strerror(err));
    return ZEL_ERROR_ACCESS_DENIED;
  }
  auto file = std::make_shared<ZelRegistryFile>();
  ZelRegParseError error;
  if (!file->Parse(text, &error)) {
    TraceFileError("is corrupt", path,
                   "line " + std::to_string(error.line) + ": " + error.reason);
    return ZEL_ERROR_REGISTRY_CORRUPT;
  }
  *out = std::move(file);
  return 0;
}

// A partial write resumes at the first byte not yet written; a return of 0 counts as failure, so
// the loop cannot spin without progress.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes the snapshot to a temporary file beside the registry file and renames it over,
// so that a reader sees the old file or the new one, never a part.
long Save(const ZelRegistryFile& file) {
  FileFailure().clear();
  std::string path = ZelRegFileName();
  std::string text;
  if (!file.Encode(&text)) {
    TraceFileError("cannot be written", path, "a text cannot be encoded as UTF-16");
    return ZEL_ERROR_NO_UNICODE_TRANSLATION;
  }
  // mkostemp replaces the six X's. The file lies beside the target, so the rename stays within one
  // file system.
  std::string tmp = path + ".XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    TraceFileError("cannot be written", path, std::strerror(err));
    return CodeOfErrno(err);
  }
  // The new file takes the old one's mode and owner; a new one is for its owner and
  // group only (the group of the people who run the programs), since it names databases
  // and holds their passwords, scrambled but not encrypted.
  struct stat st;
  bool existed = ::stat(path.c_str(), &st) == 0;
  // 07777 keeps the permission bits along with setuid, setgid and sticky, and drops the file-type
  // bits.
  mode_t mode = existed ? (st.st_mode & 07777) : 0640;
  // Each step runs only if the one before succeeded, so errno still holds the reason of the step
  // that failed. A new file keeps the owner that created it.
  bool ok = ::fchmod(fd, mode) == 0 &&
            (!existed || ::fchown(fd, st.st_uid, st.st_gid) == 0) &&
            WriteAll(fd, text) && ::fsync(fd) == 0;
  // Taken before close, which may change errno.
  int err = errno;
  // A close failure counts only when all else succeeded, so an earlier reason is not overwritten.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    TraceFileError("cannot be written", path, std::strerror(err));
    return CodeOfErrno(err);
  }
  // Everything up to and including the last '/': "/etc/orvane/registry.reg" gives "/etc/orvane/".
  // A path without '/' gives npos + 1 = 0, an empty string, so "." is opened.
  std::string dir = path.substr(0, path.find_last_of('/') + 1);
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);   // makes the rename durable; the data is already safe
    ::close(dfd);
  }
  return 0;
}

// The handle's key, or for the predefined machine key a fresh snapshot in *scratch.
long Resolve(ZelHKey key, Handle* scratch, Handle** out) {
  // The machine key is read from the file anew on each call and grants read-write. The snapshot
  // lives in the caller's scratch, so *out is valid only until that caller returns.
  if (key == ZEL_HKEY_LOCAL_MACHINE) {
    if (long rc = Load(&scratch->file)) return rc;
    scratch->key = scratch->file->Top().AddSubkey(kMachineRoot);
    scratch->access = ZEL_KEY_READ_WRITE;
    *out = scratch;
    return 0;
  }
  auto it = Handles().find(key);
  if (it == Handles().end()) return ZEL_ERROR_INVALID_HANDLE;
  *out = &it->second;
  return 0;
}

// A key name has 1 to 255 characters and no backslash, the path separator, or newline.
bool ValidKeyName(std::string_view n) {
  return !n.empty() && n.size() <= 255 && n.find_first_of("\\\n") == std::string_view::npos;
}

// A value name may be empty; at most 16383 characters, no newline.
bool ValidValueName(std::string_view n) {
  return n.size() <= 16383 && n.find('\n') == std::string_view::npos;
}

// Empty parts are skipped: "A\\\\B\\" gives {"A", "B"}. A null or empty path gives none, so Open
// returns a new handle to the parent key itself.
std::vector<std::string_view> PathComponents(const char* path) {
  std::vector<std::string_view> parts;
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    size_t end = rest.find('\\');
    std::string_view part = rest.substr(0, end);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return parts;
}

// Numbers start at 1, skip the machine key's value and are never reused.
ZelHKey NewHandle(Handle h) {
  static ZelHKey next = 1;
  if (next == ZEL_HKEY_LOCAL_MACHINE) ++next;
  Handles()[next] = std::move(h);
  return next++;
}

// *result is 0 on any failure. The new handle shares the parent's snapshot and carries the
// requested access as given. Only a call that added keys writes the file.
long Open(ZelHKey key, const char* name, unsigned long access, ZelHKey* result, bool create) {
  if (!result) return ZEL_ERROR_INVALID_PARAMETER;
  *result = 0;
  Handle scratch;
  Handle* parent = nullptr;
  if (long rc = Resolve(key, &scratch, &parent)) return rc;
  // Creating needs ZEL_KEY_CREATE_SUB_KEY on the parent. Opening checks no access on the parent.
  if (create && !(parent->access & ZEL_KEY_CREATE_SUB_KEY)) return ZEL_ERROR_ACCESS_DENIED;
  ZelRegKey* node = parent->key;
  ZelRegKey* firstNewParent = nullptr;   // where creating began, to undo a failed write
  std::string firstNewName;
  for (std::string_view part : PathComponents(name)) {
    ZelRegKey* next = node->FindSubkey(part);
    if (!next) {
      if (!create) return ZEL_ERROR_FILE_NOT_FOUND;
      if (!ValidKeyName(part)) return ZEL_ERROR_INVALID_PARAMETER;
      if (!firstNewParent) {
        firstNewParent = node;
        firstNewName.assign(part);
      }
      next = node->AddSubkey(part);
    }
    node = next;
  }
  if (firstNewParent) {
    if (long rc = Save(*parent->file)) {
      // Removing the topmost key this call added detaches what it added below that key, so the
      // snapshot matches the file again.
      firstNewParent->RemoveSubkey(firstNewName);
      return rc;
    }
  }
  *result = NewHandle(Handle{parent->file, node, access});
  return 0;
}

// Applies change to the key's values and writes the file; undone when the write fails.
template <class Change>
long ChangeValues(ZelHKey key, Change change) {
  Handle scratch;
  Handle* h = nullptr;
  if (long rc = Resolve(key, &scratch, &h)) return rc;
  if (!(h->access & ZEL_KEY_SET_VALUE)) return ZEL_ERROR_ACCESS_DENIED;
  std::vector<ZelRegValue> saved = h->key->values;
  if (long rc = change(h->key, h->file->Wide())) {
    h->key->values = std::move(saved);
    return rc;
  }
  if (long rc = Save(*h->file)) {
    h->key->values = std::move(saved);
    return rc;
  }
  return 0;
}

// *nameLen is the buffer size on entry and the name's length, without the terminator, on return.
// "abcd" fits a buffer of 5; "abcde" gives ZEL_ERROR_MORE_DATA with *nameLen = 5.
long CopyName(const std::string& n, char* name, unsigned long* nameLen) {
  if (!name || !nameLen) return ZEL_ERROR_INVALID_PARAMETER;
  if (*nameLen <= n.size()) {
    *nameLen = static_cast<unsigned long>(n.size());
    return ZEL_ERROR_MORE_DATA;
  }
  std::memcpy(name, n.c_str(), n.size() + 1);
  *nameLen = static_cast<unsigned long>(n.size());
  return 0;
}

// names returns a pointer into the key, or null once index is past the end, which gives
// ZEL_ERROR_NO_MORE_ITEMS. Enumeration checks no access.
template <class Names>
long EnumName(ZelHKey key, unsigned long index, char* name, unsigned long* nameLen,
              Names names) {
  Handle scratch;
  Handle* h = nullptr;
  if (long rc = Resolve(key, &scratch, &h)) return rc;
  const std::string* n = names(*h->key, index);
  return n ? CopyName(*n, name, nameLen) : ZEL_ERROR_NO_MORE_ITEMS;
}

}  // namespace

// A copy, so it stays as it is across later failures.
std::string ZelRegFileFailure() { return FileFailure(); }

std::string ZelRegFileName() {
  const char* file = std::getenv("ZEL_REGISTRY_FILE");
  return (file && *file) ? file : kDefaultFile;
}

long ZelRegOpenKeyEx(ZelHKey key, const char* name, unsigned long access, ZelHKey* result) {
  return Open(key, name, access, result, false);
}

long ZelRegCreateKeyEx(ZelHKey key, const char* name, unsigned long access, ZelHKey* result) {
  return Open(key, name, access, result, true);
}

// Closing the machine key always succeeds and does nothing. Erasing an entry drops its share of
// the snapshot, which is freed when the last handle into it closes.
long ZelRegCloseKey(ZelHKey key) {
  if (key == ZEL_HKEY_LOCAL_MACHINE) return 0;
  return Handles().erase(key) ? 0 : ZEL_ERROR_INVALID_HANDLE;
}

// Null data with null size reports only the type. Null size with non-null data is invalid.
// Otherwise *size always receives the full length: for a 10-byte value with *size = 4 and data
// set, *size becomes 10 and the result is ZEL_ERROR_MORE_DATA.
long ZelRegQueryValueEx(ZelHKey key, const char* name, unsigned long* type,
                        unsigned char* data, unsigned long* size) {
  Handle scratch;
  Handle* h = nullptr;
  if (long rc = Resolve(key, &scratch, &h)) return rc;
  if (!(h->access & ZEL_KEY_QUERY_VALUE)) return ZEL_ERROR_ACCESS_DENIED;
  const ZelRegValue* v = h->key->FindValue(name ? name : "");
  if (!v) return ZEL_ERROR_FILE_NOT_FOUND;
  if (type) *type = v->type;
  if (!size) return data ? ZEL_ERROR_INVALID_PARAMETER : 0;
  std::string bytes = v->Bytes();
  bool fits = *size >= bytes.size();
  *size = static_cast<unsigned long>(bytes.size());
  if (!data) return 0;
  if (!fits) return ZEL_ERROR_MORE_DATA;
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return 0;
}

// Lengths are string sizes, without a terminator; each out pointer may be null.
long ZelRegQueryInfoKey(ZelHKey key, unsigned long* subKeys, unsigned long* maxSubKeyLen,
                        unsigned long* values, unsigned long* maxValueNameLen) {
  Handle scratch;
  Handle* h = nullptr;
  if (long rc = Resolve(key, &scratch, &h)) return rc;
  unsigned long longestKey = 0, longestValue = 0;
  for (const auto& k : h->key->subkeys) longestKey = std::max<unsigned long>(longestKey, k->name.size());
  for (const auto& v : h->key->values) longestValue = std::max<unsigned long>(longestValue, v.name.size());
  if (subKeys) *subKeys = static_cast<unsigned long>(h->key->subkeys.size());
  if (maxSubKeyLen) *maxSubKeyLen = longestKey;
  if (values) *values = static_cast<unsigned long>(h->key->values.size());
  if (maxValueNameLen) *maxValueNameLen = longestValue;
  return 0;
}

long ZelRegEnumKeyEx(ZelHKey key, unsigned long index, char* name, unsigned long* nameLen) {
  return EnumName(key, index, name, nameLen, [](const ZelRegKey& k, unsigned long i) {
    return i < k.subkeys.size() ? &k.subkeys[i]->name : nullptr;
  });
}

long ZelRegEnumValue(ZelHKey key, unsigned long index, char* name, unsigned long* nameLen) {
  return EnumName(key, index, name, nameLen, [](const ZelRegKey& k, unsigned long i) {
    return i < k.values.size() ? &k.values[i].name : nullptr;
  });
}

// data may be null only when size is 0. A missing value is appended. When Assign fails,
// ChangeValues restores the saved values, which also removes the appended one.
long ZelRegSetValueEx(ZelHKey key, const char* name, unsigned long type,
                      const unsigned char* data, unsigned long size) {
  std::string_view n = name ? name : "";
  if (!ValidValueName(n) || (size && !data)) return ZEL_ERROR_INVALID_PARAMETER;
  std::string_view bytes(reinterpret_cast<const char*>(data), data ? size : 0);
  return ChangeValues(key, [&](ZelRegKey* k, bool wideFile) -> long {
    ZelRegValue* v = k->FindValue(n);
    if (!v) {
      k->values.emplace_back();
      v = &k->values.back();
      v->name.assign(n);
    }
    return v->Assign(type, bytes, wideFile) ? 0 : ZEL_ERROR_NO_UNICODE_TRANSLATION;
  });
}

// A missing value gives ZEL_ERROR_FILE_NOT_FOUND, and the file is not written.
long ZelRegDeleteValue(ZelHKey key, const char* name) {
  return ChangeValues(key, [&](ZelRegKey* k, bool) -> long {
    return k->RemoveValue(name ? name : "") ? 0 : ZEL_ERROR_FILE_NOT_FOUND;
  });
}
