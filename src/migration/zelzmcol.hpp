// zelzmcol: the fixed SQL texts of the migration to release 3.4.0.
// The schema change collections, the tablespace statement and the version record
// statements, exactly as they are executed apart from the placeholders "<OMBRASGPRE>"
// (schema owner) and "<OMBRADBNAM>" (database name), which the database layer replaces.
// Runs of blanks inside the texts belong to them.
#ifndef ZELZMCOL_HPP
#define ZELZMCOL_HPP

#include <cstdint>
#include <string>

// Collection A: new columns, GCON_MAPPING and its index, TIMESTAMP_WF, the reporting views.
// Runs in the schema-changes step from source levels below 331.
inline constexpr int32_t ZEL_MIG_COLLECTION_A_COUNT = 35;
extern const char* const ZelMigCollectionA[ZEL_MIG_COLLECTION_A_COUNT];

// Collection C: six views dropped and recreated in pairs. Runs in every schema-changes step.
inline constexpr int32_t ZEL_MIG_COLLECTION_C_COUNT = 12;
extern const char* const ZelMigCollectionC[ZEL_MIG_COLLECTION_C_COUNT];

// Collection B: derived values. Runs in the derived-values step from source levels below 333.
inline constexpr int32_t ZEL_MIG_COLLECTION_B_COUNT = 7;
extern const char* const ZelMigCollectionB[ZEL_MIG_COLLECTION_B_COUNT];

// The tablespace for global containers: prefix + directory + file name + suffix, where
// directory is that of the first data file of ACTWI, up to and including its last
// separator; a quote in directory is doubled, as the literal needs.
extern const char* const ZelMigTableSpacePrefix;   // "CREATE TABLESPACE GCONTAIN DATAFILE '"
extern const char* const ZelMigTableSpaceFile;     // "gcontain.dbf"
extern const char* const ZelMigTableSpaceSuffix;   // "' SIZE  250 K AUTOEXTEND ..."
std::string ZelMigTableSpaceStatement(const std::string& directory);

// The version record in SYSTEM_GROUP.
extern const char* const ZelMigVersionQuery;       // VERSION, RELEASE, MODIFICATION_LEVEL, MIGRATION_STEP
extern const char* const ZelMigVersionTable;       // "<OMBRASGPRE>.SYSTEM_GROUP"
// Update texts: "UPDATE " + table + one of these + decimal number. No WHERE clause.
extern const char* const ZelMigSetVersion;         // " SET VERSION           = "
extern const char* const ZelMigSetRelease;         // " SET RELEASE           = "
extern const char* const ZelMigSetModLevel;        // " SET MODIFICATION_LEVEL= "
extern const char* const ZelMigSetMigStep;         // " SET MIGRATION_STEP    = "

// text with every placeholder (such as "<OMBRASGPRE>") replaced by value, for the tools
// and tests that run the texts without the database layer.
std::string ZelMigReplacePlaceholder(std::string text, const std::string& placeholder, const std::string& value);

// The query of the first data file of ACTWI (SYSDBA sessions only).
extern const char* const ZelMigDataFileQuery;

#endif
