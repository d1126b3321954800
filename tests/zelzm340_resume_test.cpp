// A migration ended after any of its statements is finished by the documented recovery:
// zelzm340 -d -c again, and -d -c -e when that run stops at a schema change made before
// the kill. The end state equals that of an uninterrupted run: the schema (tables,
// columns, types, indexes, views, the object type, tablespaces), every row count and a
// checksum of every table's sorted rows. Labelled "slow": the sanitizer build skips it.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeltestenv.hpp"
#include "zeltestmig.hpp"
#include "zeltestsample.hpp"
#include "zelzmcol.hpp"

namespace {

namespace fs = std::filesystem;
using State = std::map<std::string, std::string>;

// Every row of query, each row's columns joined by a unit separator.
std::vector<std::string> Rows(sqlite3* db, const std::string& query) {
  std::vector<std::string> rows;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << query << ": " << sqlite3_errmsg(db);
    return rows;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
      row += (c ? "\x1f" : "") + (text ? std::string(text, sqlite3_column_bytes(st, c)) : "<null>");
    }
    rows.push_back(row);
  }
  sqlite3_finalize(st);
  return rows;
}

std::string Joined(std::vector<std::string> rows) {
  std::sort(rows.begin(), rows.end());
  std::string text;
  for (const auto& row : rows) text += row + "\n";
  return text;
}

// Row count and FNV-1a checksum of the sorted rows.
std::string Summary(const std::vector<std::string>& rows) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : Joined(rows)) hash = (hash ^ c) * 1099511628211ull;
  return std::to_string(rows.size()) + " rows, checksum " + std::to_string(hash);
}

// What the database holds, as the stand-in stores it: the catalog's tablespaces, data
// files, object types and segments, and per schema every object's definition and every
// table's rows. Each schema file is attached under its owner's name, as the sessions do,
// since its views name that owner.
State Snapshot(const fs::path& db) {
  State state;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(":memory:", &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(h);
    sqlite3_close(h);
    return state;
  }
  const auto attach = [&](const fs::path& file, const std::string& name) {
    const std::string sql = "ATTACH DATABASE 'file:" + file.string() + "?mode=ro' AS \"" + name + "\"";
    if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(h);
  };
  attach(db / "catalog.db", "zelcat");
  state["tablespaces"] = Joined(Rows(h, "SELECT name FROM zelcat.zel_tablespaces"));
  state["data files"] =
      Joined(Rows(h, "SELECT tablespace, file_name, bytes, autoextensible FROM zelcat.zel_datafiles"));
  state["types"] = Joined(Rows(h, "SELECT * FROM zelcat.zel_types"));
  state["segments"] = Joined(Rows(h, "SELECT * FROM zelcat.zel_segments"));
  for (const std::string& user : Rows(h, "SELECT id, name FROM zelcat.zel_users")) {
    const std::string id = user.substr(0, user.find('\x1f'));
    const std::string name = user.substr(user.find('\x1f') + 1);
    const fs::path file = db / ("schema_" + id + ".db");
    if (!fs::exists(file)) continue;
    attach(file, name);
    const std::string schema = "\"" + name + "\".";
    state[name + " objects"] = Joined(Rows(h, "SELECT type, name, tbl_name, sql FROM " + schema + "sqlite_master"));
    for (const std::string& table : Rows(h, "SELECT name FROM " + schema + "sqlite_master WHERE type = 'table'"))
      state[name + "." + table] = Summary(Rows(h, "SELECT * FROM " + schema + "\"" + table + "\""));
  }
  sqlite3_close(h);
  return state;
}

void ExpectSameState(const State& expected, const State& actual, long killPoint) {
  for (const auto& [key, value] : expected) {
    const auto found = actual.find(key);
    if (found == actual.end())
      ADD_FAILURE() << "kill after statement " << killPoint << ": " << key << " missing";
    else
      EXPECT_EQ(found->second, value) << "kill after statement " << killPoint << ": " << key;
  }
  EXPECT_EQ(actual.size(), expected.size()) << "kill after statement " << killPoint;
}

TEST(MigrationResume, EveryKillPointReachesTheUninterruptedEndState) {
  zeltest::TempDir dir;
  const fs::path pristine = dir / "pristine";
  const fs::path db = dir / "rt";
  const ZelProcessResult made = zeltest::MakeSample(pristine, "330", 20);
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  {
    // Commits need not wait for the disk (the stand-in's no_sync, kept in its catalog): a
    // killed process still loses only what it had not committed, and the loop runs fast.
    sqlite3* catalog = nullptr;
    ASSERT_EQ(sqlite3_open((pristine / "catalog.db").c_str(), &catalog), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(catalog, "UPDATE zel_info SET value = 'off' WHERE key = 'sync'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(catalog);
  }
  zeltest::WriteMigrationRegistry(dir.path(), db.string(), std::string(zeltest::kSampleOwner),
                                  zeltest::kSamplePassword);
  const auto fresh = [&] {
    fs::remove_all(db);
    fs::copy(pristine, db, fs::copy_options::recursive);
  };

  fresh();
  const zeltest::MigrationRun reference = zeltest::RunMigration(dir.path(), {"-d", "-c"});
  ASSERT_EQ(reference.exitCode(), 0) << reference.console();
  const State expected = Snapshot(db);
  // The record, the data file, the tablespace, A, C, the step record, B, the step record,
  // the release.
  const long statements = static_cast<long>(zeltest::Count(reference.log, "Executing SQL statement: "));
  const long stepOneRecorded = 3 + ZEL_MIG_COLLECTION_A_COUNT + ZEL_MIG_COLLECTION_C_COUNT + 4;
  ASSERT_EQ(statements, stepOneRecorded + ZEL_MIG_COLLECTION_B_COUNT + 4 + 4);

  std::vector<long> withForce;
  for (long n = 1; n <= statements; ++n) {
    fresh();
    const zeltest::MigrationRun killed =
        zeltest::RunMigration(dir.path(), {"-d", "-c"}, {{"ZEL_OCI_FAULT_KILL", std::to_string(n)}});
    ASSERT_EQ(killed.process.signal, 9) << "statement " << n << killed.console();
    zeltest::MigrationRun rerun = zeltest::RunMigration(dir.path(), {"-d", "-c"});
    if (rerun.exitCode() != 0) {
      // Only a schema change made before the kill, and not yet recorded, stops it.
      EXPECT_EQ(rerun.exitCode(), 1) << "statement " << n << rerun.console();
      EXPECT_NE(rerun.console().find("ZEL30409E"), std::string::npos) << "statement " << n << rerun.console();
      withForce.push_back(n);
      rerun = zeltest::RunMigration(dir.path(), {"-d", "-c", "-e"});
    }
    ASSERT_EQ(rerun.exitCode(), 0) << "statement " << n << rerun.console();
    ExpectSameState(expected, Snapshot(db), n);
  }

  // Kills after step 1 is recorded and committed never need -e; nor do kills before the
  // first schema change (the record and the data file are only read).
  std::vector<long> inStepOne;
  for (long n = 3; n <= stepOneRecorded; ++n) inStepOne.push_back(n);
  EXPECT_EQ(withForce, inStepOne);
  std::cout << withForce.size() << " of " << statements << " kill points needed -e\n";
  ::testing::Test::RecordProperty("kill_points_needing_force", static_cast<int>(withForce.size()));
}

}  // namespace
