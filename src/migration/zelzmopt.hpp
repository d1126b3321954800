// zelzmopt: the command-line parser of zelzm340.
//
// Options begin with "-" or "/", may be grouped ("-dc"), and take their argument glued
// to the letter, after ":" or "=", or as the next argument. An argument "@file" reads
// further arguments from file, one a line. The option string lists the option
// characters; ":" after one marks a required argument, "*" an optional one.
#ifndef ZELZMOPT_HPP
#define ZELZMOPT_HPP

#include "zelkstr.hpp"

class ZelOptionParser {
 public:
  static constexpr int kInvalid = '?';
  static constexpr int kEnd = -1;

  ZelOptionParser(int argc, const char* const* argv, const char* optString);
  ZelOptionParser(const ZelOptionParser&) = delete;
  ZelOptionParser& operator=(const ZelOptionParser&) = delete;

  // The next option character; '?' for an invalid option (an unknown character, a
  // missing required argument, "@" alone or an unreadable response file); -1 once
  // the options end: no further argument, one that does not begin with "-" or "/",
  // "-" alone, or one that begins with "--". The argument that ended them is kept.
  int NextOption();
  // The argument of the option last delivered, or null. After '?' for a response
  // file, the name of that file.
  const ZelString& OptArg() const { return _szOptArg; }
  // Index in argv of the next argument not yet taken.
  int Index() const { return _iIndex; }

 private:
  bool TakeArgument(ZelString& arg);
  void GiveBack(const ZelString& arg);
  bool LoadResponseFile(const ZelString& arg);

  int _iArgc;
  const char* const* _ppArgv;
  const char* _pszOptString;
  int _iIndex;
  ZelString _szOptArg;
  const char* _pNext;           // next option character in _szToken; null between arguments
  ZelString _szResponse;        // response-file text not yet taken; null when none
  ZelString _szToken;           // the argument being scanned
  bool _bTokenFromResponse;     // _szToken came from response-file text, not from argv
  int _iResponseFiles;          // response files read so far (bounds nesting)
};

#endif
