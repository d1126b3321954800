// zelkterm (POSIX): the secret is read from standard input with the terminal's echo off;
// the prompt goes to standard error, so that standard output stays the program's own.
#include "zelkterm.hpp"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

bool ZelStdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool ZelReadHiddenLine(const char* prompt, std::string* line) {
  std::fputs(prompt, stderr);
  std::fflush(stderr);
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  termios quiet = saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  quiet.c_lflag |= ECHONL;   // the line feed still shows, so the next prompt starts below
  // TCSANOW keeps what was typed ahead; TCSAFLUSH would throw it away.
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) return false;
  bool ok = static_cast<bool>(std::getline(std::cin, *line));
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (ok && !line->empty() && line->back() == '\r') line->pop_back();
  return ok;
}
