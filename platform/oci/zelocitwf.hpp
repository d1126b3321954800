// zelocitwf: the object type TIMESTAMP_WF, implemented natively.
// A value is a DATE D and microseconds S (NUMBER(6)); it is stored in its text
// form "YYYY-MM-DD-HH24.MI.SS.FFFFFF", which sorts as COMPARE orders.
#ifndef ZELOCITWF_HPP
#define ZELOCITWF_HPP

#include <cstdint>
#include <optional>
#include <string>

#include "zelocifmt.hpp"

namespace zeloci {

struct TimestampWf {
  DateTime d;
  int s = 0;  // 0..999999
};

// TIMESTAMP_WF(D, S): throws OraError 1438 when S lies outside 0..999999.
TimestampWf TwfMake(const DateTime& d, double s);
// The stored text form, and its strict parser.
std::string TwfText(const TimestampWf& t);
std::optional<TimestampWf> TwfParse(const std::string& text);

// The methods, with the semantics of the type body.
std::optional<TimestampWf> TwfConstruct(const std::optional<std::string>& str);
std::string TwfAsString(const TimestampWf& t);
std::string TwfAsDateString(const TimestampWf& t);
TimestampWf TwfAddSeconds(const TimestampWf& t, double sec);
int64_t TwfSubTimestamp(const TimestampWf& self, const TimestampWf& other);
int64_t TwfCompare(const TimestampWf& self, const TimestampWf& other);

// A method this library implements natively: its name, whether it is STATIC,
// its number of arguments (without SELF) and the SQL function that runs it.
struct TwfMethod {
  const char* name;
  bool isStatic;
  int args;
  const char* sqlFunction;
};
// The native method of that name, or null.
const TwfMethod* FindTwfMethod(const std::string& name);

}  // namespace zeloci

#endif
