// The database exceptions: their texts and what they say about the failure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zelzmdbx.hpp"

namespace {

ZelSQLCA Area(std::int32_t code, const char* text, std::size_t textLength) {
  ZelSQLCA sqlca;
  std::memset(&sqlca, 0, sizeof sqlca);
  std::memcpy(sqlca.sqlcaid, "SQLCA   ", 8);
  sqlca.sqlabc = sizeof sqlca;
  sqlca.sqlcode = code;
  sqlca.sqlerrm.sqlerrml = static_cast<std::uint16_t>(textLength);
  std::memcpy(sqlca.sqlerrm.sqlerrmc, text, std::min<std::size_t>(textLength, 70));
  return sqlca;
}

const ZelOrigin kOrigin("oracle/zeldconn.cpp", 27, "commit");

TEST(ZelSQLException, PrintsEveryFieldOfTheAreaInOrder) {
  ZelSQLCA sqlca = Area(-60, "ORA-00060: deadlock detected", 28);
  std::memcpy(sqlca.sqlerrp, "sqlcxt  ", 8);
  for (int i = 0; i < 6; ++i) sqlca.sqlerrd[i] = i * 10 - 1;
  // The warning flags run on into the extension: eleven bytes, then five of the extension.
  std::memcpy(sqlca.sqlwarn, "WW      ", 8);
  std::memcpy(sqlca.sqlext, "EXTENDED", 8);
  const ZelSQLException e(kOrigin, sqlca);
  EXPECT_EQ(std::string(e.FullText()),
            "ZelSQLException, Sqlcode=-60, Sqlerrmc=ORA-00060: deadlock detected, Sqlerrp=sqlcxt  , "
            "Sqlerrd[0]=-1, Sqlerrd[1]=9, Sqlerrd[2]=19, Sqlerrd[3]=29, Sqlerrd[4]=39, Sqlerrd[5]=49, "
            "Sqlwarn=WW      EXT, Sqlext=EXTEN\n"
            ", Origin=File=oracle/zeldconn.cpp, Line=27, Function=commit");
  // The exception owns its copy.
  sqlca.sqlcode = 0;
  EXPECT_EQ(e.GetSQLCA()->sqlcode, -60);
  EXPECT_EQ(std::memcmp(e.GetSQLCA()->sqlcaid, "SQLCA   ", 8), 0);
}

TEST(ZelSQLException, MessageTextIsBoundedByItsLengthAndByANul) {
  const std::string seventy(70, 'x');
  struct Case {
    const char* name;
    ZelSQLCA sqlca;
    std::string shown;
  };
  const Case cases[] = {
      {"70 characters, length 70", Area(-1, seventy.c_str(), 70), seventy},
      {"length shorter than the text", Area(-1, "ORA-00001: unique", 9), "ORA-00001"},
      {"embedded NUL", Area(-1, "ORA-1\0rest", 10), "ORA-1"},
      {"length beyond the field", Area(-1, seventy.c_str(), 500), seventy},
      {"no text", Area(-1, "", 0), "<null>"},
  };
  for (const Case& c : cases) {
    const std::string text = ZelSQLException(kOrigin, c.sqlca).Text().operator const char*();
    EXPECT_NE(text.find("Sqlerrmc=" + c.shown + ", Sqlerrp="), std::string::npos) << c.name << ": " << text;
  }
}

TEST(ZelSQLException, LockConflictsAreTransientFailuresAndOnlyFailuresAreEither) {
  struct Case {
    std::int32_t code;
    bool transient, lockConflict;
  };
  // A deadlock is a lock conflict, a busy resource only transient, a missing table neither;
  // the same numbers as warnings (positive) or success are no failure at all.
  const Case cases[] = {{-60, true, true},  {-54, true, false}, {-942, false, false},
                        {60, false, false}, {54, false, false}, {0, false, false}};
  for (const Case& c : cases) {
    const ZelSQLException e(kOrigin, Area(c.code, "", 0));
    EXPECT_EQ(e.IsLockConflict(), c.lockConflict) << c.code;
    // Through the base, as the driver sees it.
    const ZelIntException& base = e;
    EXPECT_EQ(base.IsTransient(), c.transient) << c.code;
  }
  // Whatever the numbers, waiting may cure a lock conflict: each one is transient.
  for (std::int32_t code = -1; code >= -99999; --code) {
    const ZelSQLException e(kOrigin, Area(code, "", 0));
    if (e.IsLockConflict()) {
      EXPECT_TRUE(e.IsTransient()) << code;
    }
  }
}

TEST(ZelOracleOCIException, PrintsItsTextAndALineEnd) {
  const ZelOrigin origin("src/zelzmdbl.cpp", 9, "ZelMigDBLayer::ExecuteStatement");
  const ZelOracleOCIException e(origin, "Prepare dynamic statement");
  const ZelOracleOCIException copy(e);
  EXPECT_EQ(std::string(copy.FullText()),
            "Prepare dynamic statement\n, Origin=File=src/zelzmdbl.cpp, Line=9, "
            "Function=ZelMigDBLayer::ExecuteStatement");
  EXPECT_FALSE(copy.IsTransient());
  EXPECT_EQ(std::string(ZelOracleOCIException(origin, ZelString()).Text()), "<null>\n");
  // Caught as what the driver catches.
  try {
    zeldbThrow(e, "THROW_ORACLE_OCI");
    FAIL() << "nothing thrown";
  } catch (const ZelDBException& caught) {
    EXPECT_EQ(std::string(caught.Text()), "Prepare dynamic statement\n");
  }
}

}  // namespace
