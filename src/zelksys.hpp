// zelksys: the process environment.
#ifndef ZELKSYS_HPP
#define ZELKSYS_HPP

#include "zelkstr.hpp"

// The variable's value, or a null string when it is not set. Requires "!env.IsNull()".
ZelString GetEnv(const ZelString& env);

// Sets env to value; a null value removes the variable. The texts handed to the
// environment are kept in a process-wide table for as long as the environment uses them.
// Requires "!env.IsNull()".
void SetEnv(const ZelString& env, const ZelString& value);

#endif
