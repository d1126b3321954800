// zelkmsg: message catalogs and the message targets that display finished texts.
#include "zelkmsg.hpp"

#include <cstdint>
#include <memory>

#include "zelkcpc.hpp"
#include "zelkdat.hpp"
#include "zelkmsgi.hpp"
#include "zelknls.hpp"
#include "zelktrc.hpp"

namespace {

const ZelMsgNumber kMsgNoConsoleConversion = 24240;
// The null device that stands in for a stream a ZelMsgStreamOut was not given.
const char* const kNulDevice = "/dev/null";

// Set once the console's code page proved unusable; from then on texts go out unconverted.
bool s_bNoConsoleConversion = false;

// Message texts end their lines with "\n" alone.
ZelString WithoutCarriageReturns(const ZelString& text) {
  if (text.IsNull()) return text;
  ZelString out(text.Length());
  char* p = out.MutableData();
  unsigned long n = 0;
  for (const char* s = text; *s != '\0'; ++s) {
    if (*s != '\r') p[n++] = *s;
  }
  out.SetLength(n);
  return out;
}

}  // namespace

// ---- ZelMessageCatalog

ZelMessageCatalog::ZelMessageCatalog(const ZelString& catName, int fillMissing, int /*unused*/)
    : ZelMessageSource(fillMissing == 0), _pImpl(nullptr) {
  auto impl = std::make_unique<ZelMessageCatalogImpl>();
  impl->Open(catName);
  _pImpl = impl.release();
}

ZelMessageCatalog::~ZelMessageCatalog() { delete _pImpl; }

ZelString ZelMessageCatalog::LoadMessage(ZelMsgNumber number) { return _pImpl->LoadMessage(number); }

// ---- ZelMessageTarget

ZelString ZelMessageTarget::Message(ZelMsgNumber number, const ZelString& p1, const ZelString& p2,
                                    const ZelString& p3, const ZelString& p4, const ZelString& p5,
                                    const ZelString& p6, const ZelString& p7) {
  ZelString text = _pSource != nullptr
                       ? _pSource->MessageWithParms(number, p1, p2, p3, p4, p5, p6, p7)
                       : NotFoundText(number, p1, p2, p3, p4, p5, p6, p7);
  text = WithoutCarriageReturns(text);
  DisplayMessage(text);
  return text;
}

ZelString ZelMessageTarget::ToConsoleCodePage(const ZelString& text) {
  if (s_bNoConsoleConversion || text.IsNull()) return text;
  std::uint16_t console = ZelConverter::CcsidOfCodePage(ZelConverter::GetConsoleOutputCodePage());
  try {
    ZelConverter converter(ZelConverter::GetCurrentOSCodePage(), console);
    ZelString converted;
    converter.Convert(text, converted);
    return converted;
  } catch (const ZelConverter::InvalidCodePage& e) {
    // Set first: the message below passes through here again.
    s_bNoConsoleConversion = true;
    Message(kMsgNoConsoleConversion, ZelString::FromNumber(static_cast<unsigned long>(e.SourceCcsid())));
    return text;
  } catch (const ZelConverter::InvalidInputString& e) {
    // Bytes that are no text of the process's code page (a parameter from the
    // database or the command line) must not cost the message itself: it is
    // shown as it is, and the log still receives it.
    ZEL_TRACE(1, 0x2, 0x1, "ZelMessageTarget::ToConsoleCodePage", e.FullText());
    return text;
  }
}

// ---- ZelMsgStreamOut

ZelMsgStreamOut::ZelMsgStreamOut(ZelMessageSource* source, std::ostream* out, std::ostream* log)
    : ZelMessageTarget(source), _pOut(out), _pLog(log) {
  if (_pOut != nullptr && _pOut->fail()) _pOut = nullptr;
  if (_pLog != nullptr && _pLog->fail()) _pLog = nullptr;
  if (_pOut == nullptr || _pLog == nullptr) {
    _nulStream.open(kNulDevice, std::ios::out);
    if (_pOut == nullptr) _pOut = &_nulStream;
    if (_pLog == nullptr) _pLog = &_nulStream;
  }
}

void ZelMsgStreamOut::DisplayMessage(const ZelString& text) {
  *_pOut << ToConsoleCodePage(text);
  _pOut->flush();
  *_pLog << ZelNLS::StringFrom(ZelTimeStamp::Now(), true) << " " << text;
  _pLog->flush();
}
