// zelsql: the SQL command-line program of the Orvane runtime database.
// Connects as a user to a net service name, runs scripts or statements, prints
// query results as a plain table; also creates new databases.
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zelsqlout.hpp"
#include "zelsqlscr.hpp"
#include "zelsqlses.hpp"
#include "zeloci_admin.h"
#include "zelkstdf.hpp"

namespace {

// These are the process exit codes, matching the list printed by kHelp.
enum ExitCode { kOk = 0, kStatementFailed = 1, kUsage = 2, kNoDatabase = 3 };

const char* const kHelp =
    "Usage: zelsql [OPTIONS] USER[/PASSWORD]@SERVICE [FILE...]\n"
    "       zelsql --create SERVICE [--sys-password PASSWORD] [USER[/PASSWORD]@SERVICE [FILE...]]\n"
    "\n"
    "Runs SQL statements on an Orvane runtime database as USER and prints what\n"
    "queries return as a plain table.\n"
    "\n"
    "SERVICE is a net service name, the database directory $ZEL_DB_HOME/SERVICE\n"
    "(default /var/lib/orvane/db/SERVICE), or a database directory itself when it\n"
    "holds a \"/\". Without /PASSWORD the password is read from the environment\n"
    "variable ZELSQL_PASSWORD.\n"
    "\n"
    "Statements come from the FILEs (\"-\" is standard input) and -c options, in\n"
    "the order given, or from standard input when there are neither. In a file a\n"
    "statement ends with \";\" at the end of a line or with a line holding only \"/\";\n"
    "CREATE TYPE, CREATE TYPE BODY and other blocks end only with a \"/\" line.\n"
    "Lines starting with \"--\" or REM are comments, PROMPT TEXT prints TEXT, EXIT\n"
    "ends the script. COMMIT and ROLLBACK end the transaction.\n"
    "\n"
    "Options:\n"
    "  -c, --command SQL        run the statement SQL (no terminator); may be repeated\n"
    "  -s, --sysdba             connect with the SYSDBA privilege\n"
    "  -k, --keep-going         report a failing statement and go on with the next\n"
    "  -D, --define NAME=VALUE  replace &NAME (and &NAME.) in statements by VALUE\n"
    "  -t, --tuples             print query rows only, fields separated by a tab\n"
    "  -q, --quiet              print nothing for statements that are not queries\n"
    "      --create SERVICE     create a new, empty database at SERVICE: the user SYS\n"
    "                           (SYSDBA) and the tablespace SYSTEM; then run the\n"
    "                           statements, if a connection is given\n"
    "      --sys-password PASSWORD  the password of SYS in the new database (else\n"
    "                           ZELSQL_PASSWORD)\n"
    "      --hash-rounds N      PBKDF2 rounds of the new database's password hashes\n"
    "                           (default 600000; at least 1000; fewer make logons\n"
    "                           cheaper and a copied catalog easier to attack)\n"
    "  -h, --help               print this text\n"
    "\n"
    "Transactions: changes are committed at the end when every statement succeeded\n"
    "(or with --keep-going); the first failure rolls back what is not committed\n"
    "and ends the run. Statements that define objects commit at once.\n"
    "\n"
    "Exit codes: 0 every statement succeeded; 1 a statement failed; 2 bad command\n"
    "line; 3 the database could not be reached or created, or a file not read.\n";

// A single list holds both -c commands and files, so the two kinds run interleaved in command-line
// order.
struct Source {
  bool command;        // a -c statement, else a file name ("-" for standard input)
  std::string value;
};

// hashRounds 0 leaves the round count to zeloci_create_database_opt. hasSysPassword tells an empty
// --sys-password apart from none, so an empty one is rejected rather than replaced by
// ZELSQL_PASSWORD.
struct Options {
  std::string connect;
  std::vector<Source> sources;
  std::map<std::string, std::string> defines;
  bool sysdba = false;
  bool keepGoing = false;
  bool tuples = false;
  bool quiet = false;
  std::string create;
  int hashRounds = 0;  // the library's default
  std::string sysPassword;
  bool hasSysPassword = false;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Walks argv once. An option that takes a value consumes the next argument whatever it is, so "-c
// -q" runs "-q" as SQL. The first non-option argument is the connection, and later ones are files.
// A lone "-" is not treated as an option, so it names standard input. -h only sets help, so a
// later bad option still raises UsageError.
Options ParseOptions(int argc, char** argv, bool& help) {
  Options o;
  help = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) throw UsageError(std::string("option ") + name + " needs a value");
      return argv[++i];
    };
    if (a == "-h" || a == "--help") {
      help = true;
    } else if (a == "-c" || a == "--command") {
      o.sources.push_back({true, value("-c")});
    } else if (a == "-s" || a == "--sysdba") {
      o.sysdba = true;
    } else if (a == "-k" || a == "--keep-going") {
      o.keepGoing = true;
    } else if (a == "-t" || a == "--tuples") {
      o.tuples = true;
    } else if (a == "-q" || a == "--quiet") {
      o.quiet = true;
    } else if (a == "-D" || a == "--define") {
      std::string d = value("-D");
      size_t eq = d.find('=');
      // "=x" and "x" are rejected, "A=" defines A as empty, and a repeated NAME overwrites the
      // earlier value.
      if (eq == 0 || eq == std::string::npos) throw UsageError("-D needs NAME=VALUE, not \"" + d + "\"");
      o.defines[d.substr(0, eq)] = d.substr(eq + 1);
    } else if (a == "--create") {
      o.create = value("--create");
    } else if (a == "--hash-rounds") {
      const std::string n = value("--hash-rounds");
      // Allowing at most 9 digits keeps std::stoi within int range. The minimum of 1000 is not
      // checked here.
      if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError("--hash-rounds needs a number, not \"" + n + "\"");
      o.hashRounds = std::stoi(n);
    } else if (a == "--sys-password") {
      o.sysPassword = value("--sys-password");
      o.hasSysPassword = true;
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError("unknown option " + a);
    } else if (o.connect.empty()) {
      o.connect = a;
    } else {
      o.sources.push_back({false, a});
    }
  }
  return o;
}

struct Credentials {
  std::string user, password, service;
};

// USER[/PASSWORD]@SERVICE; the service is everything after the first "@".
Credentials ParseConnect(const std::string& text) {
  // Splits at the first "@" and then the first "/". For example "scott/tiger@a@b" gives user
  // scott, password tiger and service "a@b". "scott/@svc" yields an empty password.
  size_t at = text.find('@');
  if (at == std::string::npos || at == 0 || at + 1 == text.size())
    throw UsageError("expected USER[/PASSWORD]@SERVICE, not \"" + text + "\"");
  Credentials c;
  c.service = text.substr(at + 1);
  std::string who = text.substr(0, at);
  size_t slash = who.find('/');
  c.user = who.substr(0, slash);
  if (slash != std::string::npos) {
    c.password = who.substr(slash + 1);
  } else if (const char* env = std::getenv("ZELSQL_PASSWORD")) {
    c.password = env;
  } else {
    throw UsageError("no password for " + c.user + ": give USER/PASSWORD or set ZELSQL_PASSWORD");
  }
  // "/pw@svc" passes the "@" checks but is rejected here.
  if (c.user.empty()) throw UsageError("empty user name in \"" + text + "\"");
  return c;
}

// Whether a statement is the single word COMMIT or ROLLBACK (optionally WORK).
enum class Txn { None, Commit, Rollback };
// Reads at most three whitespace-separated words. "commit work" gives Commit, while "COMMIT;" and
// "COMMIT WORK NOW" give None.
Txn TransactionWord(const std::string& statement) {
  std::istringstream in(statement);
  std::string first, second, rest;
  in >> first >> second >> rest;
  for (auto& c : first) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (auto& c : second) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!rest.empty() || !(second.empty() || second == "WORK")) return Txn::None;
  if (first == "COMMIT") return Txn::Commit;
  if (first == "ROLLBACK") return Txn::Rollback;
  return Txn::None;
}

// Holds references to the session and options, which must outlive it. _bFailed stays set once any
// statement fails.
class Runner {
 public:
  Runner(ZelSqlSession& session, const Options& options) : _session(session), _options(options) {}

  // Runs every item of a script; false when the run must stop (a failure without
  // --keep-going, or EXIT).
  bool RunScript(const std::string& text, const std::string& where) {
    // Each item's line number is appended to where, e.g. "setup.sql:12", for error reports. PROMPT
    // and DESCRIBE text are substituted here; statements are substituted in RunStatement.
    ZelSqlScript script(text);
    while (auto item = script.Next()) {
      if (item->kind == ZelSqlScriptItem::Kind::Exit) return false;
      if (item->kind == ZelSqlScriptItem::Kind::Prompt) {
        std::cout << ZelSqlSubstitute(item->text, _options.defines) << '\n';
        continue;
      }
      if (item->kind == ZelSqlScriptItem::Kind::Describe) {
        if (!Describe(ZelSqlSubstitute(item->text, _options.defines), where + ":" + std::to_string(item->line)))
          return false;
        continue;
      }
      if (!RunStatement(item->text, where + ":" + std::to_string(item->line))) return false;
    }
    return true;
  }

  bool RunStatement(const std::string& raw, const std::string& where) {
    std::string statement = ZelSqlSubstitute(raw, _options.defines);
    // -c "DESC name" as in a script.
    if (ZelSqlScript script(statement); auto item = script.Next()) {
      if (item->kind == ZelSqlScriptItem::Kind::Describe) return Describe(item->text, where);
    }
    try {
      // COMMIT and ROLLBACK go to the session's own methods, not to Execute.
      switch (TransactionWord(statement)) {
        case Txn::Commit:
          _session.Commit();
          return true;
        case Txn::Rollback:
          _session.Rollback();
          return true;
        case Txn::None:
          break;
      }
      ZelSqlResult result = _session.Execute(statement);
      // Queries print as a table, or as tab-separated rows with -t. Other statements print
      // feedback unless -q is given.
      if (result.query)
        _options.tuples ? ZelSqlPrintTuples(std::cout, result) : ZelSqlPrintTable(std::cout, result);
      else if (!_options.quiet)
        ZelSqlPrintFeedback(std::cout, statement, result);
      return true;
    } catch (const ZelSqlError& e) {
      return Failed(e, where);
    }
  }

  // DESCRIBE [owner.]name: its columns from the dictionary; ORA-04043 for no such object.
  bool Describe(const std::string& object, const std::string& where) {
    // An unquoted name is upper-cased, and a double-quoted one is taken verbatim without its
    // quotes.
    auto upper = [](std::string n) {
      if (n.size() >= 2 && n.front() == '"' && n.back() == '"') return n.substr(1, n.size() - 2);
      for (auto& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return n;
    };
    // Doubles each single quote, so O'X becomes 'O''X'.
    auto literal = [](const std::string& v) {
      std::string q = "'";
      for (char c : v) q += c == '\'' ? std::string("''") : std::string(1, c);
      return q + "'";
    };
    const size_t dot = object.find('.');
    // Splits at the first dot. Without an owner the query compares against the SQL expression
    // USER. For example "hr.emp" gives OWNER = 'HR' AND TABLE_NAME = 'EMP'.
    const std::string owner = dot == std::string::npos ? "USER" : literal(upper(object.substr(0, dot)));
    const std::string name = upper(dot == std::string::npos ? object : object.substr(dot + 1));
    try {
      ZelSqlResult columns = _session.Execute(
          "SELECT COLUMN_NAME, NULLABLE, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE FROM ALL_TAB_COLUMNS"
          " WHERE OWNER = " + owner + " AND TABLE_NAME = " + literal(name) + " ORDER BY COLUMN_ID");
      // No rows is reported as 4043, so an unknown object and one with no columns look alike.
      if (columns.rows.empty()) throw ZelSqlError(4043, "ORA-04043: object " + object + " does not exist");
      ZelSqlPrintDescription(std::cout, columns);
      return true;
    } catch (const ZelSqlError& e) {
      return Failed(e, where);
    }
  }

  bool failed() const { return _bFailed; }

 private:
  // Reports a failure; true when the run goes on (--keep-going).
  bool Failed(const ZelSqlError& e, const std::string& where) {
    // Flushes standard output before writing the error, so earlier results come before the
    // message.
    std::cout.flush();
    std::cerr << "zelsql: " << where << ": " << e.what() << '\n';
    _bFailed = true;
    return _options.keepGoing;
  }

  ZelSqlSession& _session;
  const Options& _options;
  bool _bFailed = false;
};

// "-" reads all of standard input. Binary mode leaves file bytes unchanged. False is returned only
// when a file cannot be opened.
bool ReadSource(const std::string& name, std::string& text) {
  std::ostringstream buffer;
  if (name == "-") {
    buffer << std::cin.rdbuf();
  } else {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    buffer << in.rdbuf();
  }
  text = buffer.str();
  return true;
}

// --sys-password takes precedence over ZELSQL_PASSWORD. The library writes its message into error,
// which starts empty.
int CreateDatabase(const Options& o) {
  std::string password = o.sysPassword;
  if (!o.hasSysPassword) {
    const char* env = std::getenv("ZELSQL_PASSWORD");
    if (!env) throw UsageError("--create needs --sys-password or ZELSQL_PASSWORD");
    password = env;
  }
  if (password.empty()) throw UsageError("the password of SYS must not be empty");
  char error[512] = "";
  const zeloci_db_options options{o.hashRounds, 0};
  if (zeloci_create_database_opt(o.create.c_str(), password.c_str(), &options, error, sizeof error) != 0) {
    std::cerr << "zelsql: cannot create " << o.create << ": " << error << '\n';
    return kNoDatabase;
  }
  return kOk;
}

// --create runs first, and without a connection its result is the exit code. A connect failure
// returns kNoDatabase. An unreadable file rolls back and returns kNoDatabase without running later
// sources or disconnecting.
int Run(const Options& o) {
  if (!o.create.empty()) {
    int rc = CreateDatabase(o);
    if (rc != kOk || o.connect.empty()) return rc;
  }
  if (o.connect.empty()) throw UsageError("no USER[/PASSWORD]@SERVICE given");
  Credentials who = ParseConnect(o.connect);

  ZelSqlSession session;
  try {
    session.Connect(who.service, who.user, who.password, o.sysdba);
  } catch (const ZelSqlError& e) {
    std::cerr << "zelsql: cannot connect to " << who.service << " as " << who.user << ": " << e.what() << '\n';
    return kNoDatabase;
  }

  Runner runner(session, o);
  std::vector<Source> sources = o.sources;
  // With neither -c nor files, statements come from standard input.
  if (sources.empty()) sources.push_back({false, "-"});
  int commandNumber = 0;
  bool go = true;
  for (const Source& s : sources) {
    if (!go) break;
    if (s.command) {
      go = runner.RunStatement(s.value, "command " + std::to_string(++commandNumber));
      continue;
    }
    std::string text;
    if (!ReadSource(s.value, text)) {
      std::cerr << "zelsql: cannot read " << s.value << '\n';
      session.Rollback();
      return kNoDatabase;
    }
    go = runner.RunScript(text, s.value == "-" ? "stdin" : s.value);
  }
  try {
    // Rolls back only when a statement failed without --keep-going. Otherwise the run commits,
    // even after failures reported under -k. A failing commit or disconnect exits with
    // kStatementFailed.
    if (runner.failed() && !o.keepGoing)
      session.Rollback();
    else
      session.Commit();
    session.Disconnect();
  } catch (const ZelSqlError& e) {
    std::cerr << "zelsql: " << e.what() << '\n';
    return kStatementFailed;
  }
  return runner.failed() ? kStatementFailed : kOk;
}

}  // namespace

// Only UsageError is caught here, giving kUsage. setlocale makes the ctype calls used throughout
// follow the environment's locale.
int main(int argc, char** argv) {
  ZelOpenStandardFiles();
  std::setlocale(LC_ALL, "");
  try {
    bool help = false;
    Options o = ParseOptions(argc, argv, help);
    if (help) {
      std::cout << kHelp;
      return kOk;
    }
    return Run(o);
  } catch (const UsageError& e) {
    std::cerr << "zelsql: " << e.what() << "\nTry zelsql -h for help.\n";
    return kUsage;
  }
}
