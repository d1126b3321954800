// zelzmmsm: the migration utility's message output. Every message goes to the
// console (standard error) and, identically, to the migration log.
#ifndef ZELZMMSM_HPP
#define ZELZMMSM_HPP

#include <ostream>

#include "zelkmsg.hpp"

class ZelMsgStreamMirror final : public ZelMessageTarget {
 public:
  // source resolves message numbers (not owned); log is the open log stream (not owned).
  ZelMsgStreamMirror(ZelMessageSource* source, std::ostream* log);
  ZelMsgStreamMirror(const ZelMsgStreamMirror&) = delete;
  ZelMsgStreamMirror& operator=(const ZelMsgStreamMirror&) = delete;

  // The text to the console in its code page (while _bEchoConsole is set) and,
  // unconverted, to the log; both flushed. No line end is added.
  void DisplayMessage(const ZelString& text) override;
  // One line end, to the same places.
  void NewLine();
  // After a write to the log: the first write that failed is reported on the console,
  // once, with the system's reason (message 30474). Whoever writes raw text into _pLog
  // calls it after the flush.
  void CheckLog();

  std::ostream* _pLog;   // callers may write raw text (timestamps, SQL codes) into it
  bool _bEchoConsole;    // false: log-only output

 private:
  bool _bLogFailureReported;
};

#endif
