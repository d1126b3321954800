// zelwfsterm: reading a secret from the terminal.
#ifndef ZELWFSTERM_HPP
#define ZELWFSTERM_HPP

#include <string>

// One line of standard input without its line end. When standard input is a terminal,
// prompt goes to standard error first and the typed text is not echoed. False at the end
// of input.
bool ZelWfsReadSecret(const char* prompt, std::string& secret);

#endif
