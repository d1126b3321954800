// zelkstdf: the standard files of a program of ours.
//
// A program started with descriptor 0, 1 or 2 closed would hand that number to the
// first file it opens (the migration log, say), and whatever it writes to the console
// would land in that file. Every main() calls ZelOpenStandardFiles first; it depends on
// nothing else, so that the tools over the Oracle stand-in can use it as well.
#ifndef ZELKSTDF_HPP
#define ZELKSTDF_HPP

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed.
void ZelOpenStandardFiles();

#endif
