// zelwfsterm: a line from standard input, without echo on a terminal.
#include "zelwfsterm.hpp"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

// The prompt and the echo change apply only to a terminal. Piped input is read silently as one
// line.
bool ZelWfsReadSecret(const char* prompt, std::string& secret) {
  const bool tty = isatty(STDIN_FILENO) != 0;
  termios saved{};
  if (tty) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH discards typed-ahead input before echo is turned off.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  const bool got = static_cast<bool>(std::getline(std::cin, secret));
  if (tty) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The newline the user typed was not echoed, so one is written here.
    std::fputs("\n", stderr);
  }
  // Removes the carriage return left by CRLF input.
  if (!secret.empty() && secret.back() == '\r') secret.pop_back();
  return got;
}
