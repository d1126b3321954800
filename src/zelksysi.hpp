// zelksysi: the process environment calls of the operating system.
#ifndef ZELKSYSI_HPP
#define ZELKSYSI_HPP

// Hands text ("NAME=value", or "NAME" to remove the variable) to the process environment,
// which keeps using that memory. 0 on success, else the system error number.
int ZelSysPutEnv(char* text);

#endif
