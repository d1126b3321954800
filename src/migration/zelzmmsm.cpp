// zelzmmsm: the migration utility's console and log message mirror.
#include "zelzmmsm.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "zelktrc.hpp"

namespace {
const unsigned long kUtility = 0x1000000;
}  // namespace

ZelMsgStreamMirror::ZelMsgStreamMirror(ZelMessageSource* source, std::ostream* log)
    : ZelMessageTarget(source), _pLog(log), _bEchoConsole(true), _bLogFailureReported(false) {}

void ZelMsgStreamMirror::DisplayMessage(const ZelString& text) {
  ZelTraceScope scope(__FILE__, __LINE__, "ZelMsgStreamMirror::DisplayMessage", 3, kUtility);
  if (_bEchoConsole) {
    std::cerr << ToConsoleCodePage(text);  // "<null>" for a null text
    std::cerr.flush();
  }
  if (_pLog != nullptr) {
    *_pLog << text;
    _pLog->flush();
    CheckLog();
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
    CheckLog();
  }
}

void ZelMsgStreamMirror::CheckLog() {
  if (_pLog == nullptr || _pLog->good() || _bLogFailureReported) return;
  // The reason of the write that failed, before anything else can change it.
  const int error = errno;
  _bLogFailureReported = true;
  const ZelString reason(error != 0 ? std::strerror(error) : "unknown reason");
  ZEL_TRACE(1, 0x4, kUtility, "ZelMsgStreamMirror::CheckLog", "log write failed: " << reason);
  if (_pSource == nullptr) return;
  // The console only: the log is what failed.
  std::cerr << ToConsoleCodePage(_pSource->MessageWithParms(30474, reason));
  std::cerr.flush();
}
