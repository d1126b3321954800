// Captures what is written to standard error (the console of the message mirror) while it lives.
#ifndef ZELTESTCONSOLE_HPP
#define ZELTESTCONSOLE_HPP

#include <iostream>
#include <sstream>
#include <string>

namespace zeltest {

class Console {
 public:
  Console() : _old(std::cerr.rdbuf(_buffer.rdbuf())) {}
  ~Console() { std::cerr.rdbuf(_old); }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  std::string Text() const { return _buffer.str(); }

 private:
  std::ostringstream _buffer;
  std::streambuf* _old;
};

}  // namespace zeltest

#endif
