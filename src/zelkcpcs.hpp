// zelkcpcs: the operating system's code page, as a CCSID (the GetACP of this platform).
#ifndef ZELKCPCS_HPP
#define ZELKCPCS_HPP

// The CCSID of the codeset of the current LC_CTYPE locale; 0 when the codeset is not known.
// The caller sets the locale first (setlocale).
unsigned short ZelOSGetACP();

// The CCSID of a codeset name as the C library reports it ("UTF-8", "GBK", ...),
// compared without regard to case; 0 for a name not in the table.
unsigned short ZelOSCodesetCcsid(const char* codeset);

#endif
