// zelocierr: Oracle error numbers and texts of the stand-in database.
#ifndef ZELOCIERR_HPP
#define ZELOCIERR_HPP

#include <functional>
#include <stdexcept>
#include <string>

namespace zeloci {

// An Oracle error: its positive number and its full text "ORA-nnnnn: ...".
class OraError : public std::runtime_error {
 public:
  OraError(int code, const std::string& text) : std::runtime_error(text), _code(code) {}
  int code() const { return _code; }

 private:
  int _code;
};

// Builds the error of that number; `arg` fills the one placeholder some texts have.
OraError Ora(int code, const std::string& arg = std::string());

// The text alone, as Ora(code, arg).what() gives.
std::string OraMessage(int code, const std::string& arg = std::string());

// ORA-12154 for a net service name that leads to no database: the text names the
// directory that was looked for.
OraError NoDatabase(const std::string& dir);

// Runs body; a file error it raises (damaged: 1578, unreadable: 1115, unwritable: 1114)
// names `file` in its text, so that an administrator knows which file to look at.
void NamingFile(const std::string& file, const std::function<void()>& body);

}  // namespace zeloci

#endif
