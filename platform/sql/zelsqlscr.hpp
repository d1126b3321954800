// zelsqlscr: splits a SQL script into statements the way Oracle's command-line
// tools do, and substitutes &NAME variables.
//
// A statement ends with ";" at the end of a line (outside quotes and comments) or
// with a line holding only "/". Blocks (CREATE [OR REPLACE] TYPE, FUNCTION,
// PROCEDURE, PACKAGE, TRIGGER, and DECLARE or BEGIN) hold semicolons of their own
// and end only with a "/" line. Lines of comments between statements are skipped;
// PROMPT text, REM, DESC[RIBE] name and EXIT/QUIT are commands of the program itself.
#ifndef ZELSQLSCR_HPP
#define ZELSQLSCR_HPP

#include <map>
#include <optional>
#include <string>

struct ZelSqlScriptItem {
  enum class Kind { Statement, Prompt, Exit, Describe };
  Kind kind = Kind::Statement;
  std::string text;   // the statement without its terminator, the prompt text, or the object to describe
  int line = 0;       // the line on which it begins (1-based)
};

class ZelSqlScript {
 public:
  explicit ZelSqlScript(std::string text);

  // The next item, or nothing at the end of the script. A statement left open at
  // the end (no terminator) is returned as well, as the command-line tools do.
  std::optional<ZelSqlScriptItem> Next();

 private:
  bool ReadLine(std::string& line);
  static bool IsBlockStart(const std::string& text);
  // Scans one line of an ordinary statement; true when it ends the statement.
  // Keeps the state of an open /* */ comment or quote across lines.
  bool ScanLine(const std::string& line, std::string& text);

  std::string _szText;
  size_t _pos = 0;
  int _line = 0;
  bool _bInComment = false;
  bool _bInQuote = false;
  char _cQuoteClose = '\'';  // what closes the open quote: ' or the delimiter of q'[...]'
};

// Replaces &NAME (and &NAME. , whose dot ends the name) for every defined NAME,
// case-insensitively; other ampersands stay as they are.
std::string ZelSqlSubstitute(const std::string& text, const std::map<std::string, std::string>& defines);

#endif
