// zelzmdb: the migration driver of zelzm340.
#include "zelzmdb.hpp"

#include <exception>
#include <fstream>
#include <iostream>

#include "zelkexc.hpp"
#include "zelkmsg.hpp"
#include "zelkprf.hpp"
#include "zelksys.hpp"
#include "zelktrc.hpp"
#include "zelzmdbl.hpp"
#include "zelzmdbx.hpp"
#include "zelzmmsm.hpp"
#include "zelzmopt.hpp"

namespace {

constexpr std::int32_t kTargetLevel = 340;
constexpr std::int32_t kSourceLevels[] = {330, 332};
constexpr const char* kOptionString = "cCdDfFhHiIlLn:N:u:U:p:P:y:Y:eE.tT.";
constexpr const char* kCatalogName = "zelkm";
// The catalog is looked for in the working directory before the NLSPATH given.
constexpr const char* kNlsPathPrefix = "./%N.cat";
constexpr unsigned long kComponent = 0x1000000;

constexpr std::int32_t kSchemaChangesDone = ZelMigrator::kSchemaChangesDone;
constexpr std::int32_t kDerivedValuesDone = ZelMigrator::kDerivedValuesDone;

constexpr const char* kUserIdKey = "RTDatabaseUserID";
constexpr const char* kPasswordKey = "RTDatabasePassword";

#define ZEL_DRIVER_TRACE(expr) ZEL_TRACE(3, 0x40, kComponent, "main", expr)

// What the command line asks for.
struct RunSettings {
  ZelString dbName;
  ZelString userId;
  ZelString password;
  ZelString configName;
  bool schemaChanges = false;
  bool derivedValues = false;
  bool infoOnly = false;
  bool servicePack = false;
  bool force = false;
  bool invalidOption = false;
  bool optionSeen = false;
};

ZelString SupportedLevelList() {
  ZelString list;
  for (std::int32_t level : kSourceLevels)
    list = list.IsNull() ? formatLevel(level) : list + ", " + formatLevel(level);
  return list;
}

// The text of the exception being handled, for the trace.
ZelString CurrentExceptionText() {
  try {
    throw;
  } catch (const ZelException& e) {
    return e.FullText();
  } catch (const std::exception& e) {
    return ZelString(e.what());
  } catch (...) {
    return ZelString("unknown exception");
  }
}

// A plain Oracle user name: a letter, then letters, digits, "_", "$" or "#", at most 30
// bytes. The schema owner is spliced into every statement text, so nothing else may pass.
bool IsPlainOracleName(const ZelString& name) {
  constexpr unsigned long kMaxNameBytes = 30;
  if (name.IsNull() || name.Length() == 0 || name.Length() > kMaxNameBytes) return false;
  const char* text = name;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(text[0])) return false;
  for (const char* p = text + 1; *p != '\0'; ++p)
    if (!letter(*p) && !(*p >= '0' && *p <= '9') && *p != '_' && *p != '$' && *p != '#') return false;
  return true;
}

// The catalog is found in the working directory first.
void PrefixNlsPath() {
  ZelString old = GetEnv("NLSPATH");
  ZelString value(kNlsPathPrefix);
  if (!old.IsNull() && old.Length() > 0) value = value + ":" + old;
  SetEnv("NLSPATH", value);
}

// One run, from the options to the exit code, over the objects the driver owns.
class MigrationRun {
 public:
  MigrationRun(ZelMsgStreamMirror& mirror, ZelMigDBLayer& layer, ZelMigrator& migrator,
               ZelOptionParser& parser, ZelProfile& profile)
      : _mirror(mirror), _layer(layer), _migrator(migrator), _parser(parser), _profile(profile) {}

  int Execute();
  // After a failure that escaped the run: nothing of it may be committed.
  void Abandon();

 private:
  bool ParseOptions(int& exitCode);
  bool OpenProfile(int& exitCode);
  int ConnectAndMigrate();
  int Migrate(std::int32_t level);
  bool SchemaChangesStep(std::int32_t level);
  bool Commit();
  int EndEarly(int exitCode);
  int ErrorEnd();
  int Disconnect();

  ZelMsgStreamMirror& _mirror;
  ZelMigDBLayer& _layer;
  ZelMigrator& _migrator;
  ZelOptionParser& _parser;
  ZelProfile& _profile;
  RunSettings _s;
  bool _bUserIdFromOption = false;
  bool _bConnected = false;
  std::int32_t _version = 0;
  std::int32_t _release = 0;
  std::int32_t _modLevel = 0;
  std::int32_t _migStep = 0;
  ZelString _szLevelText;
};

// The options. Returns false when the run ends here, with exitCode.
bool MigrationRun::ParseOptions(int& exitCode) {
  for (int c; (c = _parser.NextOption()) != ZelOptionParser::kEnd;) {
    _s.optionSeen = true;
    switch (c) {
      case 'c': case 'C': _s.derivedValues = true; break;
      case 'd': case 'D': _s.schemaChanges = true; break;
      case 'e': case 'E':
        _s.force = true;
        _migrator._bContinueOnError = true;
        break;
      case 'f': case 'F': _s.servicePack = true; break;
      case 'h': case 'H':
        printUsage(_mirror);
        exitCode = 0;
        return false;
      case 'i': case 'I': _s.infoOnly = true; break;
      case 'l': case 'L': break;
      case 'n': case 'N': _s.dbName = _parser.OptArg(); break;
      case 'p': case 'P': _s.password = _parser.OptArg(); break;
      case 't': case 'T': _migrator._bCreateTableSpaces = false; break;
      case 'u': case 'U':
        _s.userId = _parser.OptArg();
        _bUserIdFromOption = true;
        break;
      case 'y': case 'Y': _s.configName = _parser.OptArg(); break;
      default:
        ZEL_DRIVER_TRACE("invalid option '" << static_cast<char>(c) << "' " << _parser.OptArg());
        _mirror.Message(33002);
        _s.invalidOption = true;
        break;
    }
  }
  if (_s.invalidOption) {
    printUsage(_mirror);
    exitCode = 8;
    return false;
  }
  if (!_s.optionSeen) {
    _mirror.Message(30455);
    printUsage(_mirror);
    exitCode = 8;
    return false;
  }
  return true;
}

// The profile of the configuration chosen. Returns false when the run ends here.
bool MigrationRun::OpenProfile(int& exitCode) {
  try {
    if (!_s.configName.IsNull()) ZelProfile::CurrentConfig(_s.configName);
    _profile.Open(ZelProfile::CurrentConfig());
    return true;
  } catch (const ZelOSException& e) {
    _mirror.Message(30447);
    *_mirror._pLog << e.ServiceName() << " rc = " << e.ReturnCode() << std::endl;
    _mirror.CheckLog();
  } catch (...) {
    ZEL_DRIVER_TRACE("profile not opened: " << CurrentExceptionText());
    _mirror.Message(30447);
  }
  exitCode = -1;
  return false;
}

int MigrationRun::Execute() {
  int exitCode = 0;
  if (!ParseOptions(exitCode) || !OpenProfile(exitCode)) return exitCode;

  // The database name: the option's, else the profile's alias or name.
  if (_s.dbName.IsNull()) {
    _s.dbName = _profile.Get("RTDatabaseAlias");
    if (_s.dbName.IsNull()) _s.dbName = _profile.Get("RTDatabase");
    if (_s.dbName.IsNull()) {
      _mirror.Message(30443);
      _mirror.Message(30445);
      _mirror.Message(30446);
      return -1;
    }
    _mirror.Message(30506, _s.dbName);
  }
  ZEL_DRIVER_TRACE("database name " << _s.dbName);
  _layer.setDBName(_s.dbName);
  _layer.setDBSchemaName("");

  // User id and password; one without the other is no use.
  if (!_bUserIdFromOption) {
    _s.userId = _profile.Get(kUserIdKey);
    if (_s.userId.IsNull()) {
      ZEL_DRIVER_TRACE("no userid found");
      _s.userId = "";
    }
  }
  if (_s.password.IsNull()) {
    _s.password = _profile.Get(kPasswordKey, true);
    if (_s.password.IsNull()) {
      ZEL_DRIVER_TRACE("no password found");
      _s.password = "";
    }
  }
  if (_s.userId.Length() == 0 || _s.password.Length() == 0) {
    _s.userId = "";
    _s.password = "";
  }
  return ConnectAndMigrate();
}

int MigrationRun::ConnectAndMigrate() {
  if (_layer.startDBM()) return 1;
  if (_layer.databaseConnect(_s.dbName, _s.userId, _s.password)) return 1;
  _bConnected = true;

  // The schema owner is the profile's user, whoever connects.
  ZelString owner = _s.userId;
  if (_bUserIdFromOption) {
    owner = _profile.Get(kUserIdKey);
    if (owner.IsNull() || owner.Length() == 0) {
      ZEL_DRIVER_TRACE("no userid found");
      _mirror.Message(24170, kUserIdKey);
      // Without an owner no statement names the right tables.
      return EndEarly(1);
    }
  }
  if (!IsPlainOracleName(owner)) {
    ZEL_DRIVER_TRACE("schema owner refused: '" << owner << "'");
    _mirror.Message(30473, owner, kUserIdKey);
    return EndEarly(1);
  }
  _layer.setDBSchemaName(owner.ToUpper());

  _migrator.getRTDBVersion(_version, _release, _modLevel, _migStep);
  if (_migrator._bError) {
    _mirror.Message(30401);
    return EndEarly(8);
  }

  const std::int32_t level = _version * 100 + _release * 10 + _modLevel;
  _szLevelText = formatLevel(level);
  ZEL_DRIVER_TRACE("level " << level << " migration step " << _migStep);

  // 3.4.0 only with -f; -i reports and ends; an unsupported level ends in error.
  const bool servicePackRun = level == kTargetLevel && _s.servicePack;
  if (level == kTargetLevel && !_s.servicePack) {
    _mirror.Message(30412);
    _mirror.NewLine();
    return EndEarly(_s.infoOnly ? 0 : 1);
  }
  if (servicePackRun || isSupportedSourceLevel(level)) {
    if (_s.infoOnly) {
      _migrator.showMigrationState(_szLevelText, _migStep);
      return EndEarly(0);
    }
  } else {
    _mirror.Message(30456, _szLevelText, SupportedLevelList());
    _mirror.NewLine();
    if (_s.infoOnly) return EndEarly(0);
    _migrator._bError = true;
  }

  if (!servicePackRun) _mirror.Message(30505, _szLevelText, formatLevel(kTargetLevel));
  _migrator._lMigSourceLevel = level;
  if (_migrator._bError) return ErrorEnd();
  return Migrate(level);
}

// The schema-changes step (-d), unless recorded as done. False when the run must end
// in error.
bool MigrationRun::SchemaChangesStep(std::int32_t level) {
  const bool rerun = _s.force || (_s.servicePack && level == kTargetLevel);
  if ((_migStep & kSchemaChangesDone) != 0 && !rerun) {
    _mirror.Message(30457, "d");
    _mirror.Message(30438);
    return !_migrator._bError;
  }
  _migrator.performSchemaChanges();
  if (_migrator._bError) {
    _mirror.Message(30409);
    _mirror.NewLine();
    return false;
  }
  _mirror.Message(30403);
  _mirror.NewLine();
  if (level < kTargetLevel) {
    _migStep |= kSchemaChangesDone;
    _migrator.updateRTDBVersion(_version, _release, _modLevel, _migStep);
    // The database has committed every schema change already; the record of them must
    // not wait for the derived values, or a failure there would make the rerun repeat
    // changes that exist.
    if (!_migrator._bError && !Commit()) return false;
  }
  return !_migrator._bError;
}

// Commits. A failed commit is reported with the database's diagnostic; false then.
bool MigrationRun::Commit() {
  try {
    _layer.databaseCommit();
    return true;
  } catch (const ZelSQLException& e) {
    ZEL_TRACE(0, 0x2, kComponent, "main", "Catch Commit error: " << e.FullText());
    _layer.printSQLException(e, "COMMIT");
    return false;
  }
}

// The steps requested, the completion record, the commit and the disconnect.
int MigrationRun::Migrate(std::int32_t level) {
  const bool rerun = _s.force || (_s.servicePack && level == kTargetLevel);
  if (_s.schemaChanges && !SchemaChangesStep(level)) return ErrorEnd();

  if (_s.derivedValues) {
    if ((_migStep & kSchemaChangesDone) == 0 && level < kTargetLevel) {
      _mirror.Message(30451);
      return EndEarly(-1);
    }
    if ((_migStep & kDerivedValuesDone) != 0 && !rerun) {
      _mirror.Message(30457, "c");
      _mirror.Message(30439);
    } else {
      _migrator.lockTables();
      _migrator.calculateDerivedValues();
      if (_migrator._bError) return ErrorEnd();
      _mirror.Message(30404, formatLevel(kTargetLevel));
      _mirror.NewLine();
      _migStep |= kDerivedValuesDone;
      if (level < kTargetLevel)
        _migrator.updateRTDBVersion(_version, _release, _modLevel, _migStep);
    }
    if (_migrator._bError) return ErrorEnd();
  }

  // Both steps recorded: the database is 3.4.0.
  if ((_migStep & (kSchemaChangesDone | kDerivedValuesDone)) ==
      (kSchemaChangesDone | kDerivedValuesDone)) {
    _version = 3;
    _release = 4;
    _modLevel = 0;
    _migStep = 0;
    _migrator.updateRTDBVersion(3, 4, 0, 0);
    if (_migrator._bError) return ErrorEnd();
  }

  // A commit that fails has kept nothing: the run has failed.
  if (!Commit()) return ErrorEnd();
  if (_version == 3 && _release == 4 && _modLevel == 0) _mirror.Message(30400);
  return Disconnect();
}

// A run that ends before its steps: roll back, disconnect, and end with exitCode.
int MigrationRun::EndEarly(int exitCode) {
  _layer.databaseRollback();
  _bConnected = false;
  _layer.databaseDisconnect();
  return exitCode;
}

// The error end: nothing uncommitted stays.
int MigrationRun::ErrorEnd() {
  _migrator._bError = true;
  _layer.databaseRollback();
  _mirror.Message(30460);
  return Disconnect();
}

// Disconnects; a failed disconnect fails the run.
int MigrationRun::Disconnect() {
  _bConnected = false;
  if (_layer.databaseDisconnect()) return 1;
  return _migrator._bError ? 1 : 0;
}

void MigrationRun::Abandon() {
  if (!_bConnected) return;
  _bConnected = false;
  try {
    _layer.databaseRollback();
    _layer.databaseDisconnect();
  } catch (...) {
    ZEL_DRIVER_TRACE("rollback after failure failed: " << CurrentExceptionText());
  }
}

// The run over the objects the driver owns, built in this order and destroyed in
// the reverse one on every way out.
int RunOwned(int argc, const char* const* argv) {
  const ZelString logPath = ZelString("./") + "zelzm" + ZelString::FromNumber(kTargetLevel) + ".log";
  ZelMessageCatalog catalog(kCatalogName, 1, 1);
  std::ofstream log(static_cast<const char*>(logPath), std::ios::out | std::ios::app);
  if (!log.good()) {
    ZelMsgStreamOut console(&catalog, &std::cerr, nullptr);
    console.Message(33064, logPath);
    console.Message(30401);
    return 2;
  }
  ZelMsgStreamMirror mirror(&catalog, &log);
  ZelMigDBLayer layer(&mirror);
  ZelMigrator migrator(&mirror, &layer);
  ZelOptionParser parser(argc, argv, kOptionString);
  ZelProfile profile;
  MigrationRun run(mirror, layer, migrator, parser, profile);
  try {
    return run.Execute();
  } catch (const ZelOSException&) {
    run.Abandon();
    throw;
  } catch (...) {
    // Any other failure ends the run like a failed step: rolled back, reported, exit 1.
    ZEL_TRACE(0, 0x2, kComponent, "main", "Run ended by exception: " << CurrentExceptionText());
    run.Abandon();
    mirror.Message(30460);
    return 1;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------

ZelString formatLevel(std::int32_t level) {
  // Levels of four digits and more keep all their leading digits in the first place.
  const std::int64_t value = level < 0 ? -std::int64_t{level} : level;
  ZelString text(level < 0 ? " -" : " ");
  text += ZelString::FromNumber(static_cast<long>(value / 100));
  text += ".";
  text += ZelString::FromNumber(static_cast<long>(value / 10 % 10));
  text += ".";
  text += ZelString::FromNumber(static_cast<long>(value % 10));
  text += ".";
  return text;
}

bool isSupportedSourceLevel(std::int32_t level) {
  for (std::int32_t supported : kSourceLevels)
    if (level == supported) return true;
  return false;
}

void printUsage(ZelMsgStreamMirror& mirror) {
  const ZelString target = ZelString::FromNumber(kTargetLevel);
  const ZelString targetText = formatLevel(kTargetLevel);
  mirror.Message(30468, target, targetText);
  for (ZelMsgNumber number : {30420, 30466, 30421, 30422, 30426}) mirror.Message(number);
  mirror.DisplayMessage("    -f  enable requested action for a Service Pack ");
  mirror.NewLine();
  mirror.Message(30423);
  mirror.Message(30424, target, targetText);
  mirror.Message(30425, target, target);
}

int zelzmRunDriver(int argc, const char* const* argv) {
  ZelTraceScope trace(__FILE__, __LINE__, "main", 3, kComponent);
  try {
    PrefixNlsPath();
    return RunOwned(argc, argv);
  } catch (const ZelOSException& e) {
    std::cerr << "Catalog error for service: " << e.ServiceName() << " RC: " << e.ReturnCode()
              << " RSN: " << e.ReasonCode() << std::endl;
    ZEL_TRACE(0, 0x2, kComponent, "main",
              "Catalog error for service " << e.ServiceName() << " RC: " << e.ReturnCode()
                                           << " RSN: " << e.ReasonCode());
    return 16;
  } catch (...) {
    // Before the log exists there is nowhere to report but the trace.
    ZEL_TRACE(0, 0x2, kComponent, "main", "Run ended by exception: " << CurrentExceptionText());
    return 1;
  }
}
