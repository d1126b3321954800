/*
 * Streams origins and exceptions and turns those streams into ZelStrings. Text() holds what
 * PrintOn writes, and FullText() adds the origin after it. zelkTraceThrow sends that full text to
 * the trace, behind a tag.
 */
#include "zelkexc.hpp"

#include <ostream>
#include <sstream>

namespace {

// Goes through std::string because the ZelString is built here from a C string. The auto parameter
// lets one helper serve both ZelOrigin and ZelException.
ZelString StreamText(const auto& value) {
  std::ostringstream os;
  os << value;
  const std::string text = os.str();
  return ZelString(text.c_str());
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const ZelOrigin& origin) {
  return os << "File=" << origin.File() << ", Line=" << origin.Line()
            << ", Function=" << origin.Function();
}

ZelString ZelOrigin::Text() const { return StreamText(*this); }

ZelException::~ZelException() = default;

std::ostream& operator<<(std::ostream& os, const ZelException& e) {
  e.PrintOn(os);
  return os;
}

ZelString ZelException::Text() const { return StreamText(*this); }

ZelString ZelException::FullText() const {
  std::ostringstream os;
  PrintOn(os);
  // Example: an assertion gives "ZelAssertionException, Condition=…, Origin=File=…, Line=…,
  // Function=…".
  os << ", Origin=" << _origin;
  return ZelString(os.str().c_str());
}

// Every ZelIntException reports itself as not transient unless a subclass overrides this.
bool ZelIntException::IsTransient() const { return false; }

void ZelOSException::PrintOn(std::ostream& os) const {
  os << "ZelOSException" << ", ServiceName=" << _serviceName << ", ReturnCode=" << _lReturnCode
     << ", ReasonCode=" << _lReasonCode;
}

void ZelNoDefaultConfigException::PrintOn(std::ostream& os) const {
  os << "ZelNoDefaultConfigException";
}

void ZelNoSuchConfigException::PrintOn(std::ostream& os) const {
  os << "ZelNoSuchConfigException" << ", ConfigID=" << _configId;
}

void ZelAssertionException::PrintOn(std::ostream& os) const {
  os << "ZelAssertionException" << ", Condition=" << _condition;
}

void zelkTraceThrow(const ZelException& e, unsigned long level, unsigned long component,
                    const char* tag) {
  // Returns before any text is built when tracing is off for this level and component.
  if (!ZelTrace::IsOn(level, 0x2, component)) return;
  const ZelOrigin& origin = e.Origin();
  // A null file or function in the origin is written as "<null>".
  const char* file = origin.File().IsNull() ? "<null>" : static_cast<const char*>(origin.File());
  const char* function =
      origin.Function().IsNull() ? "<null>" : static_cast<const char*>(origin.Function());
  ZelTrace::Write(file, origin.Line(), function, level, 0x2, component,
                  ZelString(tag) + ", " + e.FullText());
}
