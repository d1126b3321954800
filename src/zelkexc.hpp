// zelkexc: the kernel's exception tree and the one way kernel code raises.
//
// Every failure object carries its origin (source file, line, function text)
// and prints itself as one line. Its full text, the text carried by trace
// records and message parameters, is its own text + ", Origin=" + origin text.
#ifndef ZELKEXC_HPP
#define ZELKEXC_HPP

#include <iosfwd>

#include "zelkstr.hpp"
#include "zelktrc.hpp"

class ZelOrigin {
 public:
  ZelOrigin() : _lLine(0) {}
  ZelOrigin(const ZelString& file, long line, const ZelString& function)
      : _file(file), _lLine(line), _function(function) {}

  const ZelString& File() const { return _file; }
  long Line() const { return _lLine; }
  const ZelString& Function() const { return _function; }

  ZelString Text() const;    // "File=…, Line=…, Function=…"

 private:
  ZelString _file;
  long _lLine;
  ZelString _function;
};

std::ostream& operator<<(std::ostream& os, const ZelOrigin& origin);

#define ZEL_ORIGIN(function) ZelOrigin(__FILE__, __LINE__, function)

class ZelException {
 public:
  explicit ZelException(const ZelOrigin& origin) : _origin(origin) {}
  virtual ~ZelException();
  virtual void PrintOn(std::ostream& os) const = 0;

  const ZelOrigin& Origin() const { return _origin; }
  ZelString Text() const;        // what PrintOn writes
  ZelString FullText() const;    // Text() + ", Origin=" + origin text

 protected:
  ZelException(const ZelException&) = default;
  ZelException& operator=(const ZelException&) = default;

 private:
  ZelOrigin _origin;
};

std::ostream& operator<<(std::ostream& os, const ZelException& e);   // PrintOn

// Base of every kernel and database failure.
class ZelIntException : public ZelException {
 public:
  using ZelException::ZelException;
  virtual bool IsTransient() const;    // false
};

class ZelOSException : public ZelIntException {
 public:
  ZelOSException(const ZelOrigin& origin, const ZelString& serviceName, long returnCode,
                 long reasonCode)
      : ZelIntException(origin), _serviceName(serviceName), _lReturnCode(returnCode),
        _lReasonCode(reasonCode) {}
  void PrintOn(std::ostream& os) const override;

  const ZelString& ServiceName() const { return _serviceName; }
  long ReturnCode() const { return _lReturnCode; }
  long ReasonCode() const { return _lReasonCode; }

 private:
  ZelString _serviceName;
  long _lReturnCode;
  long _lReasonCode;
};

class ZelNoDefaultConfigException : public ZelIntException {
 public:
  using ZelIntException::ZelIntException;
  void PrintOn(std::ostream& os) const override;
};

class ZelNoSuchConfigException : public ZelIntException {
 public:
  ZelNoSuchConfigException(const ZelOrigin& origin, const ZelString& configId)
      : ZelIntException(origin), _configId(configId) {}
  void PrintOn(std::ostream& os) const override;
  const ZelString& ConfigID() const { return _configId; }

 private:
  ZelString _configId;
};

class ZelAssertionException : public ZelIntException {
 public:
  ZelAssertionException(const ZelOrigin& origin, const ZelString& condition)
      : ZelIntException(origin), _condition(condition) {}
  void PrintOn(std::ostream& os) const override;
  const ZelString& Condition() const { return _condition; }

 private:
  ZelString _condition;
};

// Writes the throw record tag + ", " + full text ("THROW_INT, " in the kernel) when
// category 2 is on at level for component, without throwing.
void zelkTraceThrow(const ZelException& e, unsigned long level = 0, unsigned long component = 0x1,
                    const char* tag = "THROW_INT");

// The one way kernel code raises: throw record, then a copy of e.
template <class E>
[[noreturn]] void zelkThrow(const E& e, unsigned long level = 0, unsigned long component = 0x1) {
  zelkTraceThrow(e, level, component);
  throw e;
}

#endif
