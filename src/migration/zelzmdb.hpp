// zelzmdb: the migration driver of zelzm340 (its engine is ZelMigrator, zelzmmig).
//
// The driver reads the command line and the configuration profile, prepares the
// messages (catalog, log file, console/log mirror), connects, reads the runtime
// database's version record, runs the requested steps in their fixed order, records
// progress, commits or rolls back, and ends with an exit code:
//   0 success, -h, every -i end      1 the run failed, or the database is already 3.4.0
//   2 no log file                    8 invalid or no option, version record unreadable
//  16 an operating-system failure   -1 no profile, no database name, -c before -d
#ifndef ZELZMDB_HPP
#define ZELZMDB_HPP

#include <cstdint>

#include "zelkstr.hpp"
#include "zelzmmig.hpp"

class ZelMsgStreamMirror;

// " 3.4.0." for 340: a blank, then the digits of the level, each followed by a point.
ZelString formatLevel(std::int32_t level);
// The levels a migration starts from: 330 and 332.
bool isSupportedSourceLevel(std::int32_t level);
// The usage text, through the mirror.
void printUsage(ZelMsgStreamMirror& mirror);

// The whole run of zelzm340; returns the exit code.
int zelzmRunDriver(int argc, const char* const* argv);

#endif
