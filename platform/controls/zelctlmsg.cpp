/*
 * Fetches a numbered message text through the kernel library, and fills positional placeholders in
 * a text with given strings.
 */
#include "zelctlmsg.hpp"

#include "zelkernn.h"
#include "zelkernntext.hpp"

namespace {
constexpr int16_t kFirstBufferSize = 4096;
}

QString ZelCtlMessage(qint32 number) {
  // ZelKernnText is handed a first buffer size of 4096; the lambda only forwards the number, the
  // buffer and its size to ZelResMessage0.
  const std::string text = ZelKernnText(
      [number](char* buffer, int16_t size) { return ZelResMessage0(number, buffer, size); },
      kFirstBufferSize);
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QString ZelCtlFormat(const QString& text, const QStringList& texts) {
  QString result;
  std::vector<bool> placed(static_cast<size_t>(texts.size()), false);
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // "%n$s" with n from 1 to 7
    if (text[i] == u'%' && i + 3 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'7' &&
        text[i + 2] == u'$' && text[i + 3] == u's') {
      // n is zero-based: "%3$s" selects texts[2]; a placeholder with no matching text is dropped,
      // because i still skips past it.
      const qsizetype n = text[i + 1].unicode() - u'1';
      if (n < texts.size()) {
        result += texts[n];
        placed[static_cast<size_t>(n)] = true;
      }
      i += 3;
      continue;
    }
    result += text[i];
  }
  // Texts no placeholder used follow in order: "a %2$s" with {x, y} gives "a y", then " x", making
  // "a y x".
  for (qsizetype n = 0; n < texts.size(); ++n) {
    if (placed[static_cast<size_t>(n)]) continue;
    if (!result.isEmpty() && !result.endsWith(u' ')) result += u' ';
    result += texts[n];
  }
  return result;
}
