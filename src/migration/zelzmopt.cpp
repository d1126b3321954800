// zelzmopt: the command-line parser of zelzm340.
#include "zelzmopt.hpp"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <filesystem>

#include "zelktrc.hpp"

namespace {

constexpr unsigned long kComponent = 0x1000000;
// A response file may name further ones; this many in one run are plenty, and the
// bound ends a file that names itself.
constexpr int kMaxResponseFiles = 64;

bool IsOptionStart(const ZelString& arg) {
  if (arg.IsNull()) return false;
  const char* text = arg;
  return text[0] == '-' || text[0] == '/';
}

}  // namespace

ZelOptionParser::ZelOptionParser(int argc, const char* const* argv, const char* optString)
    : _iArgc(argc),
      _ppArgv(argv),
      _pszOptString(optString),
      _iIndex(1),
      _pNext(nullptr),
      _bTokenFromResponse(false),
      _iResponseFiles(0) {}

// The next argument: the next line of pending response-file text, else argv's next.
bool ZelOptionParser::TakeArgument(ZelString& arg) {
  if (!_szResponse.IsNull()) {
    ZelStringTokenizer lines('\n', true, true);
    lines.SetText(_szResponse);
    arg = lines.NextToken();
    _szResponse = lines.Remainder();
    if (!arg.IsNull()) {
      _bTokenFromResponse = true;
      return true;
    }
  }
  if (_iIndex >= _iArgc) return false;
  arg = ZelString(_ppArgv[_iIndex++]);
  if (arg.IsNull()) arg = "";
  _bTokenFromResponse = false;
  return true;
}

// Puts back the argument TakeArgument delivered last, so that the next call sees it again.
void ZelOptionParser::GiveBack(const ZelString& arg) {
  if (!_bTokenFromResponse) {
    --_iIndex;
  } else if (_szResponse.IsNull()) {
    _szResponse = arg;
  } else {
    _szResponse = arg + "\n" + _szResponse;
  }
}

// Reads "@file": its lines become the next arguments, ahead of what was pending.
bool ZelOptionParser::LoadResponseFile(const ZelString& arg) {
  if (arg.Length() > 1) _szOptArg = arg.SubString(2);
  if (_szOptArg.IsNull() || _iResponseFiles >= kMaxResponseFiles) {
    ZEL_TRACE(1, 0x2, kComponent, "ZelOptionParser::NextOption",
              "Response file refused: '" << arg << "'");
    return false;
  }
  const std::filesystem::path path(static_cast<const char*>(_szOptArg));
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  std::string bytes;
  if (!error) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) error = std::make_error_code(std::errc::io_error);
    if (bytes.size() != size) error = std::make_error_code(std::errc::io_error);
  }
  if (error) {
    ZEL_TRACE(1, 0x4, kComponent, "ZelOptionParser::NextOption",
              "Response file cannot be read: '" << _szOptArg << "' (" << error.message() << ")");
    return false;
  }
  ++_iResponseFiles;
  ZelString text(bytes.c_str());
  // A carriage return that ends a line counts as a blank, and blanks are stripped.
  text.Replace("\r\n", " \n");
  if (text.Length() > 0 && text[text.Length() - 1] == '\r') text[text.Length() - 1] = ' ';
  _szResponse = _szResponse.IsNull() ? text : text + "\n" + _szResponse;
  _szOptArg.SetNull();
  return true;
}

int ZelOptionParser::NextOption() {
  _szOptArg.SetNull();
  if (_pNext != nullptr && *_pNext == '\0') _pNext = nullptr;

  if (_pNext == nullptr) {
    ZelString arg;
    for (;;) {
      if (!TakeArgument(arg)) return kEnd;
      if (static_cast<const char*>(arg)[0] != '@') break;
      if (!LoadResponseFile(arg)) return kInvalid;
    }
    const char* text = arg;
    if (!IsOptionStart(arg)) {
      GiveBack(arg);
      return kEnd;
    }
    if (text[0] == '-' && (text[1] == '\0' || text[1] == '-')) {
      GiveBack(arg);
      return kEnd;
    }
    _szToken = arg;
    _pNext = static_cast<const char*>(_szToken) + 1;
  }

  const char c = *_pNext;
  const char* entry = c == '\0' || c == ':' ? nullptr : std::strchr(_pszOptString, c);
  if (entry == nullptr) {
    _pNext = nullptr;
    return kInvalid;
  }
  ++_pNext;
  if (entry[1] != ':' && entry[1] != '*') return c;

  // An option with an argument ends the scan of this one.
  const bool required = entry[1] == ':';
  if (*_pNext == ':' || *_pNext == '=') ++_pNext;
  ZelString value;
  if (*_pNext != '\0') {
    value = ZelString(_pNext);
  } else {
    ZelString next;
    if (TakeArgument(next)) {
      if (IsOptionStart(next)) {
        GiveBack(next);
      } else {
        value = next;
      }
    }
  }
  _pNext = nullptr;
  if (!value.IsNull()) {
    const char* text = value;
    std::size_t blanks = std::strspn(text, " \t");
    value = blanks < value.Length() ? value.SubString(blanks + 1) : ZelString();
  }
  if (required && value.IsNull()) return kInvalid;
  _szOptArg = value;
  return c;
}
