// zelzmmig: the migration engine of zelzm340.
//
// It reads and writes the runtime database's version record (one row of SYSTEM_GROUP)
// and applies the fixed statement collections of zelzmcol through the database layer.
// Every operation does nothing while _bError is set, and sets it when it fails; the
// driver tests it after each step. Under -e a failing statement is passed over; the step
// still fails unless the database's error shows that the statement's change is in place
// already. Nothing is committed here: the driver owns the transaction.
#ifndef ZELZMMIG_HPP
#define ZELZMMIG_HPP

#include <cstdint>

#include "zelkstr.hpp"

class ZelMigDBLayer;
class ZelMsgStreamMirror;

class ZelMigrator {
 public:
  // Bits of MIGRATION_STEP: the steps done, and the marker that every non-zero value
  // written by this release carries. The driver keeps the done bits only.
  static constexpr std::int32_t kSchemaChangesDone = 0x001;
  static constexpr std::int32_t kDerivedValuesDone = 0x002;
  static constexpr std::int32_t kStepMarker = 0x300;

  ZelMigrator(ZelMsgStreamMirror* mirror, ZelMigDBLayer* dbLayer);
  ZelMigrator(const ZelMigrator&) = delete;
  ZelMigrator& operator=(const ZelMigrator&) = delete;

  // The version record. The caller sets the four values to 0 first. A NULL step reads
  // as 0; a non-zero step without the marker is refused (message 30435).
  void getRTDBVersion(std::int32_t& version, std::int32_t& release, std::int32_t& modLevel,
                      std::int32_t& migStep);
  // Writes the record into every row; migStep holds the done bits only (the marker is
  // added here).
  void updateRTDBVersion(std::int32_t version, std::int32_t release, std::int32_t modLevel,
                         std::int32_t migStep);
  // The schema-changes step (-d): the tablespace GCONTAIN and collection A below 3.3.1,
  // then collection C.
  void performSchemaChanges();
  // The derived-values step (-c): lockTables, then calculateDerivedValues (collection B
  // below 3.3.3).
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
  std::int32_t _lPassedOver;      // failures of the running step passed over under -e

 private:
  void createTableSpaces332();
  void executeCommandCollection(const char* const* statements, std::int32_t count);
  // A failure under -e: counts it as done when its change is in place, else as a
  // failure passed over (message 30471).
  void passOver();
  void passOverIncomplete();
  // The end of a step under -e: failures passed over fail the step (message 30472).
  void endStep();
  // Runs one statement on the default statement handle; true on failure (reported by
  // the layer).
  bool execute(const ZelString& text);
};

// The directory part of a data file name, up to and including its last separator
// ("\" as the database server on Windows writes it, "/" on Linux); empty without one.
ZelString zelzmDataFileDirectory(const ZelString& fileName);

#endif
