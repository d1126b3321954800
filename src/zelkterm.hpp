// zelkterm: asking the person at the terminal for a secret.
#ifndef ZELKTERM_HPP
#define ZELKTERM_HPP

#include <string>

// True when standard input is a terminal.
bool ZelStdinIsTerminal();

// Writes prompt to the terminal and reads one line from it with echo switched off;
// the line end is not part of *line. False at end of input or when the terminal fails.
bool ZelReadHiddenLine(const char* prompt, std::string* line);

#endif
