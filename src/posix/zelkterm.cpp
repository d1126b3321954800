// zelkterm (POSIX): the secret is read from standard input with the terminal's echo off;
// the prompt goes to standard error, so that standard output stays the program's own.
#include "zelkterm.hpp"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace {

bool ReadLine(std::string* line) {
  if (!std::getline(std::cin, *line)) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

}  // namespace

bool ZelStdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool ZelReadSecretLine(const char* prompt, std::string* line) {
  if (!ZelStdinIsTerminal()) return ReadLine(line);
  std::fputs(prompt, stderr);
  std::fflush(stderr);
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  termios quiet = saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  quiet.c_lflag |= ECHONL;   // the line feed still shows, so the next prompt starts below
  // TCSANOW keeps what was typed ahead; TCSAFLUSH would throw it away.
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) return false;
  const bool ok = ReadLine(line);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return ok;
}
