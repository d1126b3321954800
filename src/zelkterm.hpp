// zelkterm: asking the person at the terminal for a secret.
#ifndef ZELKTERM_HPP
#define ZELKTERM_HPP

#include <string>

// True when standard input is a terminal.
bool ZelStdinIsTerminal();

// One line of standard input without its line end. At a terminal, prompt goes to standard
// error first and the typed text is not echoed; otherwise (a script's pipe) the line is
// read as it comes. False at end of input or when the terminal fails.
bool ZelReadSecretLine(const char* prompt, std::string* line);

#endif
