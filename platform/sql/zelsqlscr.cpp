// zelsqlscr: splitting scripts into statements (see zelsqlscr.hpp).
#include "zelsqlscr.hpp"

#include <cctype>
#include <sstream>
#include <vector>

namespace {

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  // Blanks here are space, tab, CR and LF; a line made only of these trims to "".
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The first words of a text, upper-cased, ignoring what is not a word.
std::vector<std::string> FirstWords(const std::string& text, size_t count) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    // A word is a run of letters, digits and underscores. Anything else only separates words, so
    // "create  or/replace" gives the same three words as "CREATE OR REPLACE".
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(Upper(word));
      word.clear();
      if (words.size() == count) return words;
    }
  }
  if (!word.empty()) words.push_back(Upper(word));
  return words;
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

}  // namespace

ZelSqlScript::ZelSqlScript(std::string text) : _szText(std::move(text)) {}

bool ZelSqlScript::ReadLine(std::string& line) {
  // Lines split at LF, and one trailing CR is dropped. _pos moves past the newline, so a final LF
  // yields no extra empty line; _line counts lines read, starting at 1.
  if (_pos >= _szText.size()) return false;
  size_t end = _szText.find('\n', _pos);
  if (end == std::string::npos) end = _szText.size();
  line = _szText.substr(_pos, end - _pos);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  _pos = end + 1;
  ++_line;
  return true;
}

bool ZelSqlScript::IsBlockStart(const std::string& text) {
  auto w = FirstWords(text, 5);
  if (w.empty()) return false;
  if (w[0] == "DECLARE" || w[0] == "BEGIN") return true;
  if (w[0] != "CREATE") return false;
  size_t i = 1;
  // "CREATE OR REPLACE PACKAGE BODY p" gives the words CREATE, OR, REPLACE, PACKAGE, BODY, so i is
  // 3 and PACKAGE makes it a block. "CREATE TABLE" and a bare "CREATE OR REPLACE" are not blocks.
  if (w.size() > 2 && w[1] == "OR" && w[2] == "REPLACE") i = 3;
  if (i >= w.size()) return false;
  return w[i] == "TYPE" || w[i] == "FUNCTION" || w[i] == "PROCEDURE" || w[i] == "PACKAGE" ||
         w[i] == "TRIGGER";
}

bool ZelSqlScript::ScanLine(const std::string& line, std::string& text) {
  // The position just after the last character that is code (not comment, not blank).
  size_t lastCode = std::string::npos;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (_bInComment) {
      if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
        _bInComment = false;
        ++i;
      }
    } else if (_bInQuote) {
      // Inside an ordinary quote any ' closes it. For a doubled '' the second quote opens a new
      // one at once, so the end state is the same.
      if (_cQuoteClose == '\'' && c == '\'') {
        _bInQuote = false;  // '' reopens at once, which is the same thing
      } else if (_cQuoteClose != '\'' && c == _cQuoteClose && i + 1 < line.size() && line[i + 1] == '\'') {
        _bInQuote = false;
        ++i;
      }
      // Quoted characters count as code, so a ';' inside a literal at the end of a line does not
      // end the statement.
      lastCode = i;
    } else if (c == '\'') {
      _bInQuote = true;
      _cQuoteClose = '\'';
      lastCode = i;
    } else if ((c == 'q' || c == 'Q') && i + 2 < line.size() && line[i + 1] == '\'' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(line[i - 1])) || line[i - 1] == '_'))) {
      // q'[...]': no doubled quotes inside, it ends at the closing delimiter and a quote.
      static const std::string kOpen = "[{(<", kClose = "]})>";
      const size_t pair = kOpen.find(line[i + 2]);
      _bInQuote = true;
      // An opening bracket closes with its partner, and any other character closes with itself:
      // q'!x!' ends at "!'".
      _cQuoteClose = pair == std::string::npos ? line[i + 2] : kClose[pair];
      i += 2;
      lastCode = i;
    } else if (c == '-' && i + 1 < line.size() && line[i + 1] == '-') {
      // The rest of the line is a comment. It is kept in the statement text unless a ';' before it
      // ends the statement.
      break;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
      _bInComment = true;
      ++i;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      lastCode = i;
    }
  }
  // "select 1 from dual; -- note" ends here with lastCode at ';'. The text keeps only "select 1
  // from dual"; the semicolon and the comment are dropped.
  if (!_bInQuote && !_bInComment && lastCode != std::string::npos && line[lastCode] == ';') {
    text += line.substr(0, lastCode);
    return true;
  }
  text += line;
  text += '\n';
  return false;
}

std::optional<ZelSqlScriptItem> ZelSqlScript::Next() {
  std::string line;
  ZelSqlScriptItem item;
  std::string text;
  bool block = false;
  while (ReadLine(line)) {
    std::string trimmed = Trim(line);
    if (text.empty()) {
      // Between statements: skip blanks and comment lines, recognise our own commands.
      if (trimmed.empty() || trimmed.rfind("--", 0) == 0 || trimmed == "/") continue;
      auto words = FirstWords(trimmed, 1);
      std::string first = words.empty() ? "" : words[0];
      if (first == "REM" || first == "REMARK") continue;
      if (first == "PROMPT") {
        item.kind = ZelSqlScriptItem::Kind::Prompt;
        // PROMPT is six letters long, so the prompt text starts right after the word.
        item.text = Trim(trimmed.substr(6));
        item.line = _line;
        return item;
      }
      if (first == "DESC" || first == "DESCRIBE") {
        item.kind = ZelSqlScriptItem::Kind::Describe;
        item.text = Trim(trimmed.substr(first.size()));
        // "DESC emp;" describes "emp": one trailing ';' is dropped.
        if (!item.text.empty() && item.text.back() == ';') item.text = Trim(item.text.substr(0, item.text.size() - 1));
        item.line = _line;
        return item;
      }
      if (first == "EXIT" || first == "QUIT") {
        item.kind = ZelSqlScriptItem::Kind::Exit;
        item.line = _line;
        return item;
      }
      if (trimmed.rfind("/*", 0) == 0 && trimmed.find("*/") == trimmed.size() - 2) continue;
      item.line = _line;
      // The statement's kind is fixed by its first line. Scanner state from the previous statement
      // is reset, so an unclosed quote there cannot swallow this one.
      block = IsBlockStart(trimmed);
      _bInComment = false;
      _bInQuote = false;
    }
    // A "/" line ends blocks and ordinary statements alike. Block lines are never scanned, so for
    // blocks the quote and comment flags stay false.
    if (trimmed == "/" && !_bInQuote && !_bInComment) {
      item.text = Trim(text);
      return item;
    }
    if (block) {
      text += line;
      text += '\n';
    } else if (ScanLine(line, text)) {
      item.text = Trim(text);
      if (!item.text.empty()) return item;
      // Clearing text makes the next line start a statement again, with commands recognised and
      // item.line set anew.
      text.clear();   // a lone ";" ends nothing
    }
  }
  // At the end of the script an unterminated statement is still returned; leftover text that is
  // only blanks gives nothing.
  if (Trim(text).empty()) return std::nullopt;
  item.text = Trim(text);
  return item;
}

std::string ZelSqlSubstitute(const std::string& text, const std::map<std::string, std::string>& defines) {
  if (defines.empty()) return text;
  std::map<std::string, std::string> upper;
  // Names are matched upper-cased. Of two names that differ only in case, the one later in map
  // order wins, and lowercase sorts after uppercase.
  for (const auto& [name, value] : defines) upper[Upper(name)] = value;
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      size_t end = i + 1;
      while (end < text.size() && IsNameChar(text[end])) ++end;
      auto it = upper.find(Upper(text.substr(i + 1, end - i - 1)));
      if (end > i + 1 && it != upper.end()) {
        out += it->second;
        // One dot after the name is consumed: with owner defined as HR, "&owner..emp" becomes
        // "HR.emp".
        if (end < text.size() && text[end] == '.') ++end;
        // The replacement is not scanned again, so an '&' inside a value stays as it is.
        i = end;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}
