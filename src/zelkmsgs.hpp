// zelkmsgs: message sources. A source turns a message number and up to seven
// parameters into finished text; the placeholders of a text are "%1$s" .. "%7$s".
#ifndef ZELKMSGS_HPP
#define ZELKMSGS_HPP

#include <vector>

#include "zelkstr.hpp"

// Message numbers are the identifiers of the texts in a resource module.
typedef unsigned long ZelMsgNumber;

// Root of sources and targets: the parameter rules both of them share.
class ZelMessageIF {
 public:
  // Notes (in the trace only) a placeholder without parameter or a parameter
  // without placeholder; returns the new highest index of a non-null parameter.
  static unsigned long CheckParameter(bool strict, const ZelString& text, const ZelString& placeholder,
                                      unsigned long n, const ZelString& param, unsigned long highest);
  // Appends parameter n to list when n <= highest; a missing one becomes empty
  // text, or fails an assertion when strict.
  static void AddParameter(bool strict, std::vector<ZelString>& list, unsigned long n,
                           const ZelString& var, unsigned long highest);
  // "ZEL00820E Message string not found.\n(<number>, $1='p1'...).\n"
  static ZelString NotFoundText(ZelMsgNumber number, const ZelString& p1, const ZelString& p2,
                                const ZelString& p3, const ZelString& p4, const ZelString& p5,
                                const ZelString& p6, const ZelString& p7);

 protected:
  ZelMessageIF() = default;
  ~ZelMessageIF() = default;
};

class ZelMessageSource : public ZelMessageIF {
 public:
  // The text of number filled with the parameters; the not-found text when the
  // number has no text. Never longer than 1024 characters.
  virtual ZelString MessageWithParms(ZelMsgNumber number, const ZelString& p1 = ZelString(),
                                     const ZelString& p2 = ZelString(), const ZelString& p3 = ZelString(),
                                     const ZelString& p4 = ZelString(), const ZelString& p5 = ZelString(),
                                     const ZelString& p6 = ZelString(), const ZelString& p7 = ZelString());
  // The raw text of number: empty for 0, null when there is none.
  virtual ZelString LoadMessage(ZelMsgNumber number) = 0;

 protected:
  explicit ZelMessageSource(bool strict) : _bStrict(strict) {}
  ~ZelMessageSource() = default;

  bool _bStrict;  // a missing parameter fails an assertion instead of becoming empty text
};

#endif
