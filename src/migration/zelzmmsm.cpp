// zelzmmsm: the migration utility's console and log message mirror.
#include "zelzmmsm.hpp"

#include <iostream>

#include "zelktrc.hpp"

namespace {
const unsigned long kUtility = 0x1000000;
}  // namespace

ZelMsgStreamMirror::ZelMsgStreamMirror(ZelMessageSource* source, std::ostream* log)
    : ZelMessageTarget(source), _pLog(log), _bEchoConsole(true) {}

void ZelMsgStreamMirror::DisplayMessage(const ZelString& text) {
  ZelTraceScope scope(__FILE__, __LINE__, "ZelMsgStreamMirror::DisplayMessage", 3, kUtility);
  if (_bEchoConsole) {
    std::cerr << ToConsoleCodePage(text);  // "<null>" for a null text
    std::cerr.flush();
  }
  if (_pLog != nullptr) {
    *_pLog << text;
    _pLog->flush();
  }
}

void ZelMsgStreamMirror::NewLine() {
  ZelTraceScope scope(__FILE__, __LINE__, "ZelMsgStreamMirror::NewLine", 3, kUtility);
  if (_bEchoConsole) {
    std::cerr << '\n';
    std::cerr.flush();
  }
  if (_pLog != nullptr) {
    *_pLog << '\n';
    _pLog->flush();
  }
}
