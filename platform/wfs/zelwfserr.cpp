// zelwfserr: the client's error text for a return code.
#include <string>

#include "zelwfs.hpp"

namespace {

// The text with "%1$s" replaced by insert.
std::string Filled(std::string text, const std::string& insert) {
  const std::string mark = "%1$s";
  // The search resumes after the inserted text, so an insert that itself contains %1$s is not
  // replaced again. For example, 'a %1$s b' with the insert '%1$s' gives 'a %1$s b'.
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + insert.size()))
    text.replace(at, mark.size(), insert);
  return text;
}

}  // namespace

std::string ZelWfsErrorText(int32_t code, const std::string& text1, const std::string& text2,
                            const std::function<std::string(int32_t)>& message) {
  struct Entry {
    int32_t code;
    int32_t number;
  };
  static const Entry kTable[] = {{1, 4550},   {13, 4600},  {14, 4708},  {100, 5234}, {103, 5237}, {119, 5255},
                                 {122, 5312}, {124, 5305}, {130, 5311}};
  // A code in the table maps straight to a message number.
  for (const Entry& e : kTable)
    if (e.code == code) return message(e.number);
  // Codes 106 and 118 fill their message with text2 or text1.
  if (code == 106) return Filled(message(57896), text2);
  if (code == 118) return Filled(message(57901), text1);
  // Any other code gets a general message, then the code, a CRLF and a second message.
  return message(57805) + std::to_string(code) + "\r\n" + message(5236);
}
