// zelzmdb: the migration driver of zelzm340 and its migration engine.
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

class ZelMigDBLayer;
class ZelMsgStreamMirror;

// The migration engine. Every operation does nothing while _bError is set, and sets it
// when it fails.
class ZelMigrator {
 public:
  ZelMigrator(ZelMsgStreamMirror* mirror, ZelMigDBLayer* dbLayer);
  ZelMigrator(const ZelMigrator&) = delete;
  ZelMigrator& operator=(const ZelMigrator&) = delete;

  // The version record. The caller sets the four values to 0 first.
  void getRTDBVersion(std::int32_t& version, std::int32_t& release, std::int32_t& modLevel,
                      std::int32_t& migStep);
  // Writes the record; migStep holds the done bits only (the marker is added here).
  void updateRTDBVersion(std::int32_t version, std::int32_t release, std::int32_t modLevel,
                         std::int32_t migStep);
  // The schema-changes step (-d).
  void performSchemaChanges();
  // The derived-values step (-c): lockTables, then calculateDerivedValues.
  void lockTables();
  void calculateDerivedValues();
  // The information-only report (-i) of the level and the recorded steps.
  void showMigrationState(const ZelString& levelText, std::int32_t migStep);

  ZelMsgStreamMirror* _pMirror;   // not owned
  std::int32_t _lMigSourceLevel;  // the level found; set after the level check
  bool _bError;
  bool _bContinueOnError;         // -e: a failing statement does not stop the run
  bool _bCreateTableSpaces;       // cleared by -t
  ZelMigDBLayer* _pDBLayer;       // not owned
};

// " 3.4.0." for 340: a blank, then the digits of the level, each followed by a point.
ZelString formatLevel(std::int32_t level);
// The levels a migration starts from: 330 and 332.
bool isSupportedSourceLevel(std::int32_t level);
// The usage text, through the mirror.
void printUsage(ZelMsgStreamMirror& mirror);

// The whole run of zelzm340; returns the exit code.
int zelzmRunDriver(int argc, const char* const* argv);

#endif
