// zelwfs: the administrators' tool of the workflow service, and a way to look at what the
// runtime client will show. See the usage text below.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "zelkmodi.hpp"
#include "zelkprf.hpp"
#include "zelkterm.hpp"
#include "zelwfs.hpp"
#include "zelwfsadm.hpp"
#include "zelwfslgn.hpp"

namespace {

// Printed for -h or --help, and on standard error for any command line the argument checks reject.
const char kUsage[] =
    "Usage: zelwfs [-y CONFIG] COMMAND ARGUMENTS\n"
    "       zelwfs -d DATABASE -u OWNER PERSON-COMMAND ARGUMENTS\n"
    "\n"
    "Works on the runtime database of configuration CONFIG (default: the current one), as\n"
    "the runtime client does, or for the person commands on DATABASE (a net service name\n"
    "or a database directory) as OWNER, whose password comes from ZELWFS_PASSWORD.\n"
    "Passwords of persons are read from standard input: prompted without echo on a\n"
    "terminal (twice for a new one), else one line.\n"
    "\n"
    "Person commands:\n"
    "  person-add USERID FIRST LAST [LEVEL [TEAM]]  create a person (no password yet)\n"
    "  password USERID [ROUNDS]                      set the person's password\n"
    "  absent USERID yes|no                          mark the person absent or present\n"
    "  persons                                       list the persons\n"
    "\n"
    "Commands that log the person on first:\n"
    "  logon USERID                                  check the password\n"
    "  lists USERID                                  the person's lists\n"
    "  rows USERID work|instances|templates LIST [public|private]\n"
    "                                                the rows of a list (header first)\n"
    "  graph USERID INSTANCE [BLOCK...]              an instance's graph (or a block's) as text\n"
    "  dot USERID INSTANCE [BLOCK...]                the same as Graphviz dot text\n"
    "  agent USERID [SECONDS]                        start the agent, hold it, stop it\n"
    "\n"
    "Exit codes: 0 done; 1 the service refused (its message is shown); 2 bad command\n"
    "line; 3 the configuration or database cannot be used.\n";

constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDatabase = 3;

// The client's message text of a number, from its catalog (zeln6 + language).
std::string ClientMessage(int32_t number) {
  // Loaded once per process; if loading fails, every number yields an empty text.
  static ZelModuleImpl module;
  static const bool loaded = module.Load(ZelString("zeln6") + ZelProfile::Language()) == 0;
  char buffer[4096];
  int error = 0;
  // A string length of 0 or less also gives an empty text.
  return loaded && module.String(number, buffer, sizeof buffer, &error) > 0 ? std::string(buffer) : std::string();
}

// Prints the service's text for rc, filled with text1 and text2 and the client catalog, then the
// number; returns exit code 1 for the caller to pass on.
int Refused(int32_t rc, const std::string& text1 = "", const std::string& text2 = "") {
  std::cerr << "zelwfs: " << ZelWfsErrorText(rc, text1, text2, ClientMessage) << " (rc " << rc << ")\n";
  return kExitRefused;
}

bool ReadPassword(bool twice, std::string& password) {
  if (!ZelReadSecretLine("Password: ", &password)) return false;
  // The second prompt is only for a terminal; piped input is a single line. With twice on a
  // terminal the result is false when the two differ.
  if (!twice || !ZelStdinIsTerminal()) return true;
  std::string again;
  return ZelReadSecretLine("Password again: ", &again) && again == password;
}

using Args = std::vector<std::string>;

int PersonCommand(const ZelWfsDbAddress& address, const Args& a) {
  ZelWfsAdmin admin(address);
  const std::string& cmd = a[0];
  // Counts include the command, so person-add takes 3 to 5 arguments; for example person-add jd
  // Jane Doe 2 sales gives level 2 and team sales, while without them level is 0 and team empty.
  if (cmd == "person-add" && a.size() >= 4 && a.size() <= 6) {
    admin.AddPerson({a[1], a[2], a[3], a.size() > 4 ? std::atoi(a[4].c_str()) : 0, false}, a.size() > 5 ? a[5] : "");
  } else if (cmd == "password" && (a.size() == 2 || a.size() == 3)) {
    std::string password;
    if (!ReadPassword(true, password)) {
      std::cerr << "zelwfs: no password given, or the two differ\n";
      return kExitUsage;
    }
    // ROUNDS defaults to kZelWfsDefaultRounds; atoi turns a non-number into 0.
    admin.SetPassword(a[1], password, a.size() > 2 ? std::atoi(a[2].c_str()) : kZelWfsDefaultRounds);
  } else if (cmd == "absent" && a.size() == 3 && (a[2] == "yes" || a[2] == "no")) {
    admin.SetAbsent(a[1], a[2] == "yes");
  } else if (cmd == "persons" && a.size() == 1) {
    for (const auto& row : admin.Persons()) {
      // Each person row is printed as one tab-separated line.
      for (size_t i = 0; i < row.size(); ++i) std::cout << (i ? "\t" : "") << row[i];
      std::cout << "\n";
    }
  } else {
    std::cerr << kUsage;
    return kExitUsage;
  }
  return 0;
}

const char* KindWord(ZelWfsListKind kind) {
  // The reverse of the words RowsCommand accepts; any other kind prints as templates.
  switch (kind) {
    case ZelWfsListKind::WorkList: return "work";
    case ZelWfsListKind::ProcessInstanceList: return "instances";
    default: return "templates";
  }
}

void PrintGraph(const ZelWfsGraph& g) {
  // One tab-separated line per graph, activity and connector; an activity's kind is printed as its
  // number.
  std::cout << "graph\t" << g.title << "\n";
  for (const ZelWfsActivity& x : g.activities)
    std::cout << "activity\t" << x.id << "\t" << x.name << "\t" << x.kind << "\t" << x.stateName << "\n";
  for (const ZelWfsConnector& c : g.connectors) std::cout << "connector\t" << c.from << "\t" << c.to << "\n";
}

// The monitor of an instance, or of the block activities below it in turn.
int GraphCommand(ZelWfsExecutionService& service, const Args& a, bool dot) {
  int32_t rc = 0;
  // a[1] is the user id, a[2] the instance id.
  const auto instance = service.ProcessInstance(a[2], &rc);
  if (!instance) return Refused(rc, "", a[2]);
  auto monitor = instance->Monitor(&rc);
  // Each BLOCK is an activity id at the level reached so far; the walk stops at the first that
  // fails, keeping that step's rc. For example graph U I B1 B2 opens I, then B1 in it, then B2
  // inside B1.
  for (size_t i = 3; monitor && i < a.size(); ++i) monitor = monitor->ActivityMonitor(a[i], &rc);
  // Reported with the last argument, which is the instance id when no BLOCK was given.
  if (!monitor) return Refused(rc, "", a.back());
  if (dot)
    std::cout << ZelWfsGraphDot(monitor->Graph());
  else
    PrintGraph(monitor->Graph());
  return 0;
}

int RowsCommand(ZelWfsExecutionService& service, const Args& a) {
  const std::map<std::string, ZelWfsListKind> kinds{{"work", ZelWfsListKind::WorkList},
                                                    {"instances", ZelWfsListKind::ProcessInstanceList},
                                                    {"templates", ZelWfsListKind::ProcessTemplateList}};
  const auto kind = kinds.find(a[2]);
  // Owner is public unless the fifth argument is private.
  const int32_t owner = a.size() > 4 && a[4] == "private" ? kZelWfsOwnerPrivate : kZelWfsOwnerPublic;
  // Any fifth word other than public or private is a usage error, as is an unknown kind.
  if (kind == kinds.end() || (a.size() > 4 && a[4] != "private" && a[4] != "public")) {
    std::cerr << kUsage;
    return kExitUsage;
  }
  ZelWfsListArray& lists = service.Lists(kind->second);
  // The first list matching both name and owner type is printed; none gives kNotFound with the
  // list name.
  for (int32_t i = 0; i < lists.Count(); ++i) {
    const auto list = lists.Item(i);
    if (list->Name() != a[3] || list->OwnerType() != owner) continue;
    std::vector<ZelWfsRow> rows;
    std::string error;
    const int32_t rc = list->Rows(rows, &error);
    if (rc != ZelWfsRc::kOk) {
      std::cerr << "zelwfs: " << error << "\n";
      return Refused(rc);
    }
    // Header line: ID, then the column keys of the kind.
    std::cout << "ID";
    for (const ZelWfsColumn& c : ZelWfsColumns(kind->second)) std::cout << "\t" << c.key;
    std::cout << "\n";
    for (const ZelWfsRow& r : rows) {
      std::cout << r.id;
      for (const std::string& cell : r.cells) std::cout << "\t" << cell;
      std::cout << "\n";
    }
    return 0;
  }
  return Refused(ZelWfsRc::kNotFound, "", a[3]);
}

int ServiceCommand(const std::string& configuration, const Args& a) {
  const std::string& cmd = a[0];
  // Counts include the command and USERID: rows needs LIST and may add an owner word; graph and
  // dot take any number of BLOCKs after INSTANCE.
  const bool known = (cmd == "logon" || cmd == "lists") ? a.size() == 2
                     : cmd == "rows"                     ? a.size() == 4 || a.size() == 5
                     : (cmd == "graph" || cmd == "dot")  ? a.size() >= 3
                     : cmd == "agent"                    ? a.size() == 2 || a.size() == 3
                                                         : false;
  if (!known) {
    std::cerr << kUsage;
    return kExitUsage;
  }
  auto api = ZelWfsApi::Create();
  int32_t index = 0;
  // Connect reports which of the API's services belongs to the configuration through index.
  int32_t rc = api->Connect(configuration, &index);
  if (rc != ZelWfsRc::kOk) {
    Refused(rc);
    return kExitDatabase;
  }
  ZelWfsExecutionService& service = *api->ExecutionService(index);
  std::string password;
  ReadPassword(false, password);
  rc = service.Logon(0, a[1], password);
  // A refused logon shows the user id as the first text.
  if (rc != ZelWfsRc::kOk) return Refused(rc, a[1]);
  if (cmd == "logon") {
    const ZelWfsPerson p = service.Person();
    std::cout << "logged on: " << p.userId << " (" << p.firstName << " " << p.lastName << ") at "
              << service.Text(ZelWfsServiceText::System) << "\n";
  } else if (cmd == "lists") {
    // One line per list of every kind: kind, owner, name, filter, sort criteria and threshold,
    // tab-separated.
    for (ZelWfsListKind kind : {ZelWfsListKind::WorkList, ZelWfsListKind::ProcessInstanceList,
                                ZelWfsListKind::ProcessTemplateList}) {
      ZelWfsListArray& lists = service.Lists(kind);
      for (int32_t i = 0; i < lists.Count(); ++i) {
        const auto l = lists.Item(i);
        std::cout << KindWord(kind) << "\t" << (l->OwnerType() == kZelWfsOwnerPublic ? "public" : "private") << "\t"
                  << l->Name() << "\t" << l->Filter() << "\t" << l->SortCriteria() << "\t" << l->Threshold() << "\n";
      }
    }
  } else if (cmd == "rows") {
    // rows, graph and dot return their own exit codes from here.
    return RowsCommand(service, a);
  } else if (cmd == "graph" || cmd == "dot") {
    return GraphCommand(service, a, cmd == "dot");
  } else {
    rc = service.StartAgent();
    // The start code is printed before it is checked, so a refused start still shows its number.
    std::cout << "agent start: " << rc << "\n" << std::flush;
    if (rc != ZelWfsRc::kOk) return kExitRefused;
    // SECONDS keeps the agent running that long; without it the agent is stopped at once.
    if (a.size() > 2) sleep(static_cast<unsigned>(std::atoi(a[2].c_str())));
    std::cout << "agent stop: " << service.StopAgent() << "\n";
  }
  service.Logoff();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::string configuration, database, owner;
  int i = 1;
  // Options come in pairs, a two-character flag then its value, and end at the first argument that
  // is not one; an unknown flag also ends them and becomes the command, so -h followed by anything
  // reaches the help check below.
  for (; i + 1 < argc && argv[i][0] == '-' && std::strlen(argv[i]) == 2; i += 2) {
    const char option = argv[i][1];
    if (option == 'y') configuration = argv[i + 1];
    else if (option == 'd') database = argv[i + 1];
    else if (option == 'u') owner = argv[i + 1];
    else break;
  }
  const Args args(argv + i, argv + argc);
  // No command prints usage and exits 2; -h or --help exits 0.
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    std::cout << kUsage;
    return args.empty() ? kExitUsage : 0;
  }
  const bool personCommand =
      args[0] == "person-add" || args[0] == "password" || args[0] == "absent" || args[0] == "persons";
  try {
    // -d is only for person commands; a service command given with it is a usage error.
    if (!personCommand) return database.empty() ? ServiceCommand(configuration, args) : (std::cerr << kUsage, kExitUsage);
    ZelWfsDbAddress address;
    if (!database.empty()) {
      const char* pw = std::getenv("ZELWFS_PASSWORD");
      // The owner is upper-cased, and the database name fills both the first and the last address
      // field.
      address = {database, ZelWfsUpper(owner), pw ? pw : "", database};
    } else if (!ZelWfsDbAddressOf(configuration, address)) {
      Refused(ZelWfsRc::kConfigurationInvalid);
      return kExitDatabase;
    }
    return PersonCommand(address, args);
  } catch (const ZelWfsAdminError& e) {
    std::cerr << "zelwfs: " << e.what() << "\n";
    return kExitRefused;
  } catch (const ZelSqlError& e) {
    std::cerr << "zelwfs: " << e.what() << "\n";
    return kExitDatabase;
  }
}
