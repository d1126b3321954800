// zelzmmig: the migration engine of zelzm340 (see zelzmmig.hpp).
#include "zelzmmig.hpp"

#include "oci.h"
#include "zelkdbg.hpp"
#include "zelktrc.hpp"
#include "zelzmcol.hpp"
#include "zelzmdbl.hpp"
#include "zelzmmsm.hpp"

namespace {

constexpr unsigned long kComponent = 0x1000000;
// The data file kind that getTableSpaceContainerInfo reports: an Oracle data file.
constexpr std::int32_t kDataFile = 2;
// Collection A runs below 3.3.1, collection B below 3.3.3.
constexpr std::int32_t kLevelWithoutCollectionA = 331;
constexpr std::int32_t kLevelWithoutCollectionB = 333;

constexpr sb2 kNullIndicator = -1;

// Oracle errors that show that a statement's change is in the database already, as in a
// rerun of a step that ran in part. Each holds only for the statements it names.
const struct {
  sb4 code;
  const char* statementStart;
} kChangeInPlace[] = {
    {955, "CREATE "},              // name already used: the table, index or view exists
    {1408, "CREATE "},             // such column list already indexed
    {1430, "ALTER TABLE "},        // the column being added exists
    {1543, "CREATE TABLESPACE "},  // the tablespace exists
    {942, "DROP VIEW "},           // the view to drop does not exist: dropped before
};

bool IsChangeInPlace(sb4 code, const ZelString& statement) {
  for (const auto& entry : kChangeInPlace)
    if (entry.code == code && statement.Position(entry.statementStart) == 1) return true;
  return false;
}

#define ZEL_MIG_SCOPE(function) \
  ZelTraceScope zelMigScope_(__FILE__, __LINE__, "ZelMigrator::" function, 3, kComponent)

}  // namespace

ZelMigrator::ZelMigrator(ZelMsgStreamMirror* mirror, ZelMigDBLayer* dbLayer)
    : _pMirror(mirror),
      _lMigSourceLevel(0),
      _bError(false),
      _bContinueOnError(false),
      _bCreateTableSpaces(true),
      _pDBLayer(dbLayer),
      _lPassedOver(0) {}

bool ZelMigrator::execute(const ZelString& text) {
  ZelString statement(text);   // the layer replaces the placeholders in its copy
  return _pDBLayer->ExecuteStatement(statement, false);
}

// ---------------------------------------------------------------------------------------
// The version record.

void ZelMigrator::getRTDBVersion(std::int32_t& version, std::int32_t& release,
                                 std::int32_t& modLevel, std::int32_t& migStep) {
  ZEL_MIG_SCOPE("getRTDBVersion");
  if (_bError) return;

  ZelString query(ZelMigVersionQuery);
  if (_pDBLayer->ExecuteStatement(query, true)) {
    _bError = true;
    _pDBLayer->print_err(nullptr);
    return;
  }
  sb2 stepIndicator = 0;
  if (_pDBLayer->defineByPos(1, SQLT_INT, &version, nullptr, nullptr) ||
      _pDBLayer->defineByPos(2, SQLT_INT, &release, nullptr, nullptr) ||
      _pDBLayer->defineByPos(3, SQLT_INT, &modLevel, nullptr, nullptr) ||
      _pDBLayer->defineByPos(4, SQLT_INT, &migStep, nullptr, &stepIndicator)) {
    _bError = true;
    return;
  }
  bool noData = false;
  if (_pDBLayer->Fetch(&noData, nullptr)) {
    _pDBLayer->print_err(nullptr);
    _bError = true;
    return;
  }
  if (stepIndicator == kNullIndicator) {
    migStep = 0;
    return;
  }
  // Any non-zero value this release did not write leaves the state unknown, a negative
  // one included.
  if (migStep != 0 && (migStep & kStepMarker) != kStepMarker) {
    _pMirror->Message(30435);
    _bError = true;
  }
}

void ZelMigrator::updateRTDBVersion(std::int32_t version, std::int32_t release,
                                    std::int32_t modLevel, std::int32_t migStep) {
  ZEL_MIG_SCOPE("updateRTDBVersion");
  if (_bError) return;
  ZEL_TRACE(3, 0x40, kComponent, "ZelMigrator::updateRTDBVersion",
            "UPDATE " << ZelMigVersionTable << " version  = " << version << " release  = "
                      << release << " modlevel = " << modLevel << " migStep  = " << migStep);

  const std::int32_t storedStep = migStep == 0 ? 0 : (migStep | kStepMarker);
  const struct {
    const char* column;
    std::int32_t value;
  } updates[] = {{ZelMigSetVersion, version},
                 {ZelMigSetRelease, release},
                 {ZelMigSetModLevel, modLevel},
                 {ZelMigSetMigStep, storedStep}};
  for (const auto& update : updates) {
    _bError = execute(ZelString("UPDATE ") + ZelMigVersionTable + update.column +
                      ZelString::FromNumber(static_cast<long>(update.value)));
    if (_bError) return;
  }
}

// ---------------------------------------------------------------------------------------
// The schema changes and the derived values.

void ZelMigrator::performSchemaChanges() {
  ZEL_MIG_SCOPE("performSchemaChanges");
  ZEL_TRACE(3, 0x40, kComponent, "ZelMigrator::performSchemaChanges",
            "Migration source level " << _lMigSourceLevel);
  if (_bError) return;
  if (_lMigSourceLevel < kLevelWithoutCollectionA) {
    createTableSpaces332();
    if (_bError) {
      if (!_bContinueOnError) return;
      // The data file of ACTWI was not found: the step goes on without the tablespace.
      _bError = false;
      passOverIncomplete();
    }
  }
  ZEL_REQUIRE_TEXT(_lMigSourceLevel != 0, "_lMigSourceLevel != 0");
  if (_lMigSourceLevel < kLevelWithoutCollectionA)
    executeCommandCollection(ZelMigCollectionA, ZEL_MIG_COLLECTION_A_COUNT);
  executeCommandCollection(ZelMigCollectionC, ZEL_MIG_COLLECTION_C_COUNT);
  endStep();
}

void ZelMigrator::createTableSpaces332() {
  ZEL_MIG_SCOPE("createTableSpaces332");
  if (_bError || !_bCreateTableSpaces) return;

  ZelString fileName;
  std::int32_t kind = 0;
  _bError = _pDBLayer->getTableSpaceContainerInfo(fileName, &kind);
  if (_bError) return;
  if (kind != kDataFile) zelkAssert("\"Invalid tablespace type\"==0", __FILE__, __LINE__);

  const ZelString directory = zelzmDataFileDirectory(fileName);
  if (!execute(ZelMigTableSpaceStatement(static_cast<const char*>(directory)).c_str())) return;
  if (_bContinueOnError)
    passOver();
  else
    _bError = true;
}

void ZelMigrator::executeCommandCollection(const char* const* statements, std::int32_t count) {
  ZEL_MIG_SCOPE("executeCommandCollection");
  if (_bError) return;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!execute(statements[i])) continue;
    // Reported by the layer; the statements before it stay executed either way.
    if (!_bContinueOnError) {
      _bError = true;
      return;
    }
    passOver();
  }
}

void ZelMigrator::passOver() {
  const sb4 code = _pDBLayer->getSqlCode();
  if (IsChangeInPlace(code, _pDBLayer->LastStatement())) {
    _pMirror->Message(30470, ZelString::FromNumber(static_cast<long>(code)));
    return;
  }
  passOverIncomplete();
}

void ZelMigrator::passOverIncomplete() {
  _pMirror->Message(30471);
  ++_lPassedOver;
}

void ZelMigrator::endStep() {
  if (_lPassedOver == 0) return;
  _pMirror->Message(30472, ZelString::FromNumber(static_cast<long>(_lPassedOver)));
  _lPassedOver = 0;
  _bError = true;
}

void ZelMigrator::lockTables() {
  ZEL_MIG_SCOPE("lockTables");
  // The database layer locks nothing of its own accord; nothing to do but check the state.
  if (!_bError) ZEL_REQUIRE_TEXT(_lMigSourceLevel != 0, "_lMigSourceLevel != 0");
}

void ZelMigrator::calculateDerivedValues() {
  ZEL_MIG_SCOPE("calculateDerivedValues");
  ZEL_TRACE(3, 0x40, kComponent, "ZelMigrator::calculateDerivedValues",
            "Migration source level " << _lMigSourceLevel);
  if (_bError) return;
  ZEL_REQUIRE_TEXT(_lMigSourceLevel != 0, "_lMigSourceLevel != 0");
  if (_lMigSourceLevel < kLevelWithoutCollectionB)
    executeCommandCollection(ZelMigCollectionB, ZEL_MIG_COLLECTION_B_COUNT);
  endStep();
}

// ---------------------------------------------------------------------------------------
// The report of -i.

void ZelMigrator::showMigrationState(const ZelString& levelText, std::int32_t migStep) {
  ZEL_MIG_SCOPE("showMigrationState");
  if (migStep != 0 && (migStep & kStepMarker) != kStepMarker) {
    _pMirror->Message(30435);
    _bError = true;
    return;
  }
  _pMirror->Message(30436, levelText);
  if (migStep == 0) {
    _pMirror->Message(30437);
    return;
  }
  if ((migStep & kSchemaChangesDone) != 0) _pMirror->Message(30438);
  _pMirror->Message((migStep & kDerivedValuesDone) != 0 ? 30439 : 30440);
  _pMirror->Message(30442);
}

ZelString zelzmDataFileDirectory(const ZelString& fileName) {
  if (fileName.IsNull()) return ZelString("");
  unsigned long last = fileName.LastPosition("\\", 1);
  const unsigned long lastSlash = fileName.LastPosition("/", 1);
  if (lastSlash > last) last = lastSlash;
  if (last == 0) return ZelString("");
  return fileName.SubStringChar(1, last);
}
