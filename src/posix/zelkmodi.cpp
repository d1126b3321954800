// zelkmodi (POSIX): resource modules are message catalogs compiled with gencat.
//
// A module "<name>" is the file "<name>.cat", looked for beside the executable
// first, then in ../share/orvane from there (the installed layout), and then along
// the patterns of NLSPATH. Its strings are the messages of set 1.
#include "zelkmodi.hpp"

#include <nl_types.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "zelkdbg.hpp"
#include "zelksysi.hpp"

namespace {

const int kMessageSet = 1;
const char* const kExtension = ".cat";

nl_catd Catalog(void* handle) { return static_cast<nl_catd>(handle); }

// A file name without an extension gets the catalog extension, as a module name
// without one gets the system's default extension.
std::string WithDefaultExtension(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  std::string::size_type dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path;
  return path + kExtension;
}

std::string ExecutableDir() {
  char exe[PATH_MAX];
  if (ZelSysExecutablePath(exe, sizeof exe) == 0) return std::string();
  return std::filesystem::path(exe).parent_path().string();
}

// The locale name that %L and its parts stand for in NLSPATH.
std::string MessagesLocale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// Expands one NLSPATH pattern for name; empty when the pattern does not name
// the module (%N) and so cannot tell one module from another.
std::string ExpandPattern(const std::string& pattern, const std::string& name) {
  const std::string locale = MessagesLocale();
  // language[_territory][.codeset][@modifier]
  std::string::size_type cut = locale.find_first_of("_.@");
  std::string language = locale.substr(0, cut);
  std::string territory, codeset;
  std::string::size_type us = locale.find('_');
  std::string::size_type dot = locale.find('.');
  std::string::size_type at = locale.find('@');
  if (us != std::string::npos) territory = locale.substr(us + 1, std::min(dot, at) - us - 1);
  if (dot != std::string::npos) codeset = locale.substr(dot + 1, at == std::string::npos ? at : at - dot - 1);

  std::string out;
  bool named = false;
  for (std::string::size_type i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    switch (pattern[++i]) {
      case 'N': out += name; named = true; break;
      case 'L': out += locale; break;
      case 'l': out += language; break;
      case 't': out += territory; break;
      case 'c': out += codeset; break;
      case '%': out += '%'; break;
      default: out += '%'; out += pattern[i]; break;
    }
  }
  return named ? out : std::string();
}

// Where to look for the module, in order. NLSPATH entries are separated by ':';
// ';' and '\' are accepted as well, so that a prefix written the Windows way
// (".\%N;") works unchanged and means "./%N.cat".
std::vector<std::string> Candidates(const std::string& name) {
  std::vector<std::string> paths;
  if (name.find('/') != std::string::npos) {
    paths.push_back(WithDefaultExtension(name));
    return paths;
  }
  std::string dir = ExecutableDir();
  if (!dir.empty()) {
    paths.push_back(dir + "/" + WithDefaultExtension(name));
    // An installed program (prefix/bin) keeps its catalogs in prefix/share/orvane.
    paths.push_back(dir + "/../share/orvane/" + WithDefaultExtension(name));
  }

  const char* nlspath = std::getenv("NLSPATH");
  std::string rest = nlspath != nullptr ? nlspath : "";
  for (char& c : rest) {
    if (c == '\\') c = '/';
  }
  std::string::size_type start = 0;
  while (start <= rest.size()) {
    std::string::size_type end = rest.find_first_of(":;", start);
    if (end == std::string::npos) end = rest.size();
    std::string path = ExpandPattern(rest.substr(start, end - start), name);
    if (!path.empty()) {
      path = WithDefaultExtension(path);
      // catopen searches NLSPATH itself for a name without '/'.
      if (path.find('/') == std::string::npos) path = "./" + path;
      paths.push_back(path);
    }
    start = end + 1;
  }
  return paths;
}

}  // namespace

ZelModuleImpl::ZelModuleImpl() : _hModule(nullptr) {}

ZelModuleImpl::~ZelModuleImpl() {
  if (_hModule != nullptr) catclose(Catalog(_hModule));
}

int ZelModuleImpl::Load(const ZelString& name) {
  ZEL_ASSERT(!IsLoaded());
  ZEL_REQUIRE(!name.IsNull());
  // A file that exists but cannot be opened tells more than one that is missing.
  int rc = ENOENT;
  std::string failure;
  std::string searched;
  for (const std::string& path : Candidates(static_cast<const char*>(name))) {
    errno = 0;
    nl_catd cat = catopen(path.c_str(), NL_CAT_LOCALE);
    if (cat != reinterpret_cast<nl_catd>(-1)) {
      _hModule = cat;
      _szModuleName = name;
      _szPath = path.c_str();
      _szFailure = ZelString("");
      return 0;
    }
    int error = errno;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && (error == 0 || error == ENOENT)) {
      // catopen reports a damaged file with errno 0 or ENOENT: it is there, but no catalog.
      error = EINVAL;
    } else if (error == 0) {
      error = ENOENT;
    }
    searched += (searched.empty() ? "" : ", ") + path;
    if (rc == ENOENT && error != ENOENT && error != ENOTDIR) {
      rc = error;
      failure = path + ": " + (error == EINVAL ? "not a valid message catalog" : std::strerror(error));
    }
  }
  _szFailure = (rc == ENOENT ? WithDefaultExtension(static_cast<const char*>(name)) +
                                   " not found in: " + searched
                             : failure).c_str();
  return rc;
}

int ZelModuleImpl::String(ZelMsgNumber number, char* buffer, int size, int* error) const {
  *error = 0;
  if (size <= 0) return 0;
  buffer[0] = '\0';
  if (_hModule == nullptr || number > static_cast<ZelMsgNumber>(INT_MAX)) {
    *error = ENOMSG;
    return 0;
  }
  errno = 0;
  const char* text = catgets(Catalog(_hModule), kMessageSet, static_cast<int>(number), nullptr);
  if (text == nullptr) {
    *error = errno != 0 ? errno : ENOMSG;
    return 0;
  }
  std::size_t length = std::strlen(text);
  if (length > static_cast<std::size_t>(size - 1)) length = static_cast<std::size_t>(size - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}
