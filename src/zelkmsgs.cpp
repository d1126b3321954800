// zelkmsgs: filling message texts with their parameters.
#include "zelkmsgs.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "zelkdbg.hpp"
#include "zelktrc.hpp"

namespace {

const unsigned long kKernel = 0x1;
const unsigned long kMaxParms = 7;
const unsigned long kMaxTextLength = 1024;  // longer finished texts are cut to this many characters

std::wstring WidePlaceholder(unsigned long n) { return L"%" + std::to_wstring(n) + L"$s"; }

// A byte that is no text of the code page travels through the wide form as one of these
// (lone surrogates, which no conversion of text yields), and comes back as the same byte.
constexpr wchar_t kByteEscape = 0xDC00;

bool IsEscapedByte(wchar_t wc) { return wc >= kByteEscape && wc <= kByteEscape + 0xFF; }

// The characters of text up to its first NUL. Parameters come from the database and the
// command line: their bytes reach the message whatever they are.
std::wstring Wide(const ZelString& text) {
  const char* p = text;
  std::size_t left = std::strlen(p);
  // Valid text, the usual case, in one call of the runtime's bulk conversion.
  std::wstring wide(left, L'\0');
  const std::size_t converted = std::mbstowcs(wide.data(), p, left + 1);
  if (converted != static_cast<std::size_t>(-1)) {
    wide.resize(converted);
    return wide;
  }
  wide.clear();
  std::mbstate_t state{};
  while (left > 0) {
    wchar_t wc = 0;
    const std::size_t n = std::mbrtowc(&wc, p, left, &state);
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      wc = static_cast<wchar_t>(kByteEscape + static_cast<unsigned char>(*p));
      state = std::mbstate_t{};
      ++p;
      --left;
    } else {
      p += n;
      left -= n;
    }
    wide.push_back(wc);
  }
  return wide;
}

// The inverse of Wide, shift state closed at the end.
ZelString Text(const std::wstring& wide) {
  std::string text(wide.size() * MB_CUR_MAX + MB_LEN_MAX, '\0');
  if (std::none_of(wide.begin(), wide.end(), IsEscapedByte)) {
    const std::size_t n = std::wcstombs(text.data(), wide.c_str(), text.size());
    ZEL_ASSERT_TEXT(n != static_cast<std::size_t>(-1), "wcstombs of characters mbstowcs gave");
    return ZelString(text.data(), static_cast<long>(n));
  }
  text.clear();
  std::mbstate_t state{};
  char buffer[MB_LEN_MAX];
  for (const wchar_t wc : wide) {
    if (IsEscapedByte(wc)) {
      text.push_back(static_cast<char>(wc - kByteEscape));
      continue;
    }
    const std::size_t n = std::wcrtomb(buffer, wc, &state);
    ZEL_ASSERT_TEXT(n != static_cast<std::size_t>(-1), "wcrtomb of a character mbrtowc gave");
    text.append(buffer, n);
  }
  const std::size_t n = std::wcrtomb(buffer, L'\0', &state);
  if (n != static_cast<std::size_t>(-1) && n > 1) text.append(buffer, n - 1);
  return ZelString(text.c_str());
}

// Replaces every placeholder of n by value; what value brings in is not searched again.
bool ReplaceAll(std::wstring& text, unsigned long n, const std::wstring& value) {
  const std::wstring placeholder = WidePlaceholder(n);
  bool replaced = false;
  for (std::size_t at = text.find(placeholder); at != std::wstring::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
    replaced = true;
  }
  return replaced;
}

// The trace notes of CheckParameter, given whether the text holds the placeholder.
unsigned long NoteParameter(bool strict, bool present, const ZelString& text, unsigned long n,
                            const ZelString& param, unsigned long highest) {
  if (present) {
    if (param.IsNull() && !strict) {
      ZEL_TRACE(1, 0x2, kKernel, "ZelMessageIF::CheckParameter",
                "Required " << n << ". parameter missing for '" << text << "'");
    }
  } else if (!param.IsNull() && param.Length() > 0) {
    ZEL_TRACE(1, 0x2, kKernel, "ZelMessageIF::CheckParameter",
              "Superfluous " << n << ". parameter '" << param << "' for '" << text << "' ignored");
  }
  return (highest != 0 || param.IsNull()) ? highest : n;
}

}  // namespace

unsigned long ZelMessageIF::CheckParameter(bool strict, const ZelString& text,
                                           const ZelString& placeholder, unsigned long n,
                                           const ZelString& param, unsigned long highest) {
  return NoteParameter(strict, text.Position(placeholder) != 0, text, n, param, highest);
}

void ZelMessageIF::AddParameter(bool strict, std::vector<ZelString>& list, unsigned long n,
                                const ZelString& var, unsigned long highest) {
  if (highest < n) return;
  if (!var.IsNull()) {
    list.push_back(var);
    return;
  }
  ZEL_ASSERT_TEXT(!strict, "!var.IsNull()");
  ZEL_TRACE(1, 0x2, kKernel, "ZelMessageIF::AddParameter",
            "Providing default value for missing " << n << ". parameter of message");
  list.push_back(ZelString(""));
}

ZelString ZelMessageIF::NotFoundText(ZelMsgNumber number, const ZelString& p1, const ZelString& p2,
                                     const ZelString& p3, const ZelString& p4, const ZelString& p5,
                                     const ZelString& p6, const ZelString& p7) {
  const ZelString* parms[kMaxParms] = {&p1, &p2, &p3, &p4, &p5, &p6, &p7};
  ZelString text("ZEL00820E Message string not found.\n(");
  text += ZelString::FromNumber(static_cast<unsigned long>(number));
  for (unsigned long n = 1; n <= kMaxParms; ++n) {
    if (parms[n - 1]->IsNull()) continue;
    text += ", $";
    text += ZelString::FromNumber(n);
    text += "='";
    text += *parms[n - 1];
    text += "'";
  }
  text += ").\n";
  return text;
}

ZelString ZelMessageSource::MessageWithParms(ZelMsgNumber number, const ZelString& p1,
                                             const ZelString& p2, const ZelString& p3,
                                             const ZelString& p4, const ZelString& p5,
                                             const ZelString& p6, const ZelString& p7) {
  ZelString text = LoadMessage(number);
  if (text.IsNull()) return NotFoundText(number, p1, p2, p3, p4, p5, p6, p7);

  // Placeholders are found and filled character by character in the wide form, converted
  // once: searching the multibyte text converted all of it again for every search.
  std::wstring wide = Wide(text);
  const ZelString* parms[kMaxParms] = {&p1, &p2, &p3, &p4, &p5, &p6, &p7};
  unsigned long highest = 0;
  for (unsigned long n = kMaxParms; n >= 1; --n) {
    const bool present = wide.find(WidePlaceholder(n)) != std::wstring::npos;
    highest = NoteParameter(_bStrict, present, text, n, *parms[n - 1], highest);
  }
  std::vector<ZelString> list;
  for (unsigned long n = 1; n <= kMaxParms; ++n) {
    AddParameter(_bStrict, list, n, *parms[n - 1], highest);
  }
  // Ascending order over the whole text: a placeholder inside an inserted
  // parameter is filled by a later parameter.
  bool replaced = false;
  for (unsigned long i = 1; i <= list.size(); ++i) {
    replaced = ReplaceAll(wide, i, Wide(list[i - 1])) || replaced;
  }
  if (replaced) text = Text(wide);
  if (text.Length() > kMaxTextLength) {
    ZEL_TRACE(1, 0x2, kKernel, "ZelMessageSource::MessageWithParms",
              "Message '" << text << "' is too long and will be truncated");
    text = text.SubStringChar(1, kMaxTextLength);
  }
  return text;
}
