// zelkmsg: message catalogs and message targets.
//
// A catalog (ZelMessageCatalog) resolves message numbers to texts of the
// language's resource module; a target (ZelMessageTarget) resolves a number
// through its source and displays the finished text.
#ifndef ZELKMSG_HPP
#define ZELKMSG_HPP

#include <fstream>
#include <ostream>

#include "zelkmsgs.hpp"
#include "zelkstr.hpp"

class ZelMessageCatalogImpl;

class ZelMessageCatalog final : public ZelMessageSource {
 public:
  // Opens the resource module of catName; fillMissing 0 makes the catalog strict
  // (a missing parameter fails an assertion). The last argument is not used.
  // Throws ZelOSException ("LoadLibrary", system error code) when the module
  // cannot be loaded.
  ZelMessageCatalog(const ZelString& catName, int fillMissing = 1, int unused = 1);
  ~ZelMessageCatalog();
  ZelMessageCatalog(const ZelMessageCatalog&) = delete;
  ZelMessageCatalog& operator=(const ZelMessageCatalog&) = delete;

  ZelString LoadMessage(ZelMsgNumber number) override;

 private:
  ZelMessageCatalogImpl* _pImpl;
};

class ZelMessageTarget : public ZelMessageIF {
 public:
  // Resolves number through the source (the not-found text without one), removes
  // carriage returns, displays the text and returns it.
  virtual ZelString Message(ZelMsgNumber number, const ZelString& p1 = ZelString(),
                            const ZelString& p2 = ZelString(), const ZelString& p3 = ZelString(),
                            const ZelString& p4 = ZelString(), const ZelString& p5 = ZelString(),
                            const ZelString& p6 = ZelString(), const ZelString& p7 = ZelString());
  virtual void Hook1() {}
  virtual void DisplayMessage(const ZelString& text) = 0;
  virtual void Hook2() {}

  ZelMessageSource* Source() const { return _pSource; }

 protected:
  explicit ZelMessageTarget(ZelMessageSource* source) : _pSource(source) {}
  ~ZelMessageTarget() = default;

  // text converted from the operating system's code page to the console's. When
  // the console's code page cannot be converted to, writes message 24240 once and
  // from then on returns every text unchanged.
  ZelString ToConsoleCodePage(const ZelString& text);

  ZelMessageSource* _pSource;  // not owned; may be null
};

// Writes each message to a console stream and, after a timestamp, to a log stream.
class ZelMsgStreamOut final : public ZelMessageTarget {
 public:
  // Streams not given, or already failed, are replaced by the null device.
  ZelMsgStreamOut(ZelMessageSource* source, std::ostream* out, std::ostream* log);
  ZelMsgStreamOut(const ZelMsgStreamOut&) = delete;
  ZelMsgStreamOut& operator=(const ZelMsgStreamOut&) = delete;

  void DisplayMessage(const ZelString& text) override;

 private:
  std::ostream* _pOut;        // console; not owned
  std::ostream* _pLog;        // log; not owned
  std::ofstream _nulStream;   // stands in for a missing stream
};

#endif
