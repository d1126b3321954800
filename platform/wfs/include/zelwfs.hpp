// zelwfs.hpp: the workflow service behind the runtime client's controls.
//
// One API object (ZelWfsApi) holds the execution services, one per runtime database
// (configuration). A service logs a person on, announces the person's work lists,
// process-instance lists and process-template lists through its three list arrays, reads
// the rows of a list (filter, sort order and threshold of the list applied), hands out work
// items, process instances and their monitors, and starts and stops the person's program
// execution agent.
//
// The interface is the whole contract: it names no SQL, no database handle and no file, so
// that a service reached over the network can stand behind it unchanged. ZelWfsApi::Create
// gives the local implementation, which reads the runtime database of the configuration
// through the Oracle stand-in in the caller's process.
//
// Threads: one. Events are plain callbacks, called synchronously on the caller's thread
// from inside the call that causes them (Logon, Logoff, Refresh, Connect, Shutdown); a
// callback may call back into the service, but must not destroy the object whose event it
// handles.
//
// Text: every string is text in the process's multibyte code page.
// Return codes: int32_t, 0 for success, else one of ZelWfsRc; ZelWfsErrorText turns a code
// into the text the client shows.
#ifndef ZELWFS_HPP
#define ZELWFS_HPP

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Return codes. The numbers are those of the client's error-code table.
namespace ZelWfsRc {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kNotLoggedOn = 1;           // the service is not logged on
inline constexpr int32_t kDatabaseError = 13;        // the runtime database failed or is unreachable
inline constexpr int32_t kInvalidList = 14;          // a list's filter, sort order or threshold is malformed
inline constexpr int32_t kUnknownUser = 100;         // no person with this user id
inline constexpr int32_t kWrongPassword = 103;       // the password does not match
inline constexpr int32_t kNotFound = 106;            // an object (text2: its id or name) no longer exists
inline constexpr int32_t kAgentAlreadyRunning = 111; // StartAgent: this person's agent runs already
inline constexpr int32_t kAgentNotStarted = 112;     // StartAgent: the agent program could not be started
inline constexpr int32_t kAgentFailed = 113;         // StartAgent: the agent started but did not come up
inline constexpr int32_t kInvalidArgument = 118;     // an argument (text1: which) is not valid
inline constexpr int32_t kPersonAbsent = 119;        // the person is marked absent
inline constexpr int32_t kAlreadyLoggedOn = 122;     // Logon on a service that is logged on
inline constexpr int32_t kConfigurationInvalid = 124;// no such configuration, or it names no database
inline constexpr int32_t kShutDown = 130;            // the API has been shut down
inline constexpr int32_t kLogoffCancelled = 131;     // a LoggingOff handler set cancel
}  // namespace ZelWfsRc

// Owner types of a list.
inline constexpr int32_t kZelWfsOwnerPublic = 1;
inline constexpr int32_t kZelWfsOwnerPrivate = 3;

// Kind code of a block activity in a monitor graph (its inner graph opens one level down).
inline constexpr int32_t kZelWfsBlockActivity = 16;

enum class ZelWfsListKind : int32_t { WorkList = 0, ProcessInstanceList = 1, ProcessTemplateList = 2 };

// One column of a list kind: its name in filters and sort orders, and the message number
// of its heading in the client's catalog (zeln6).
struct ZelWfsColumn {
  const char* key;     // "STATE", "PRIORITY", ...
  int32_t heading;     // 57830, 57836, ...
};
// The columns of a kind, in the order of the client's column-order texts: 13 for work
// lists, 8 for process-instance lists, 6 for process-template lists.
const std::vector<ZelWfsColumn>& ZelWfsColumns(ZelWfsListKind kind);

// One row of a list: the id of the object it shows (work item, process instance or
// process template) and one display text per column of ZelWfsColumns(kind).
struct ZelWfsRow {
  std::string id;
  std::vector<std::string> cells;
};

class ZelWfsMonitor;

// A process instance.
class ZelWfsProcessInstance {
 public:
  virtual ~ZelWfsProcessInstance() = default;
  virtual std::string Id() const = 0;      // stable identifier (the client's dispatch id 20)
  virtual std::string Name() const = 0;
  // The monitor of the instance (its template's graph with this instance's states); null
  // with *rc set (kNotFound, kDatabaseError, kNotLoggedOn) when it cannot be read.
  virtual std::shared_ptr<ZelWfsMonitor> Monitor(int32_t* rc = nullptr) = 0;
};

// A work item of a work list.
class ZelWfsWorkItem {
 public:
  virtual ~ZelWfsWorkItem() = default;
  virtual std::string Id() const = 0;
  virtual std::string Name() const = 0;    // the activity's name
  // The process instance the item belongs to; null with *rc set when it is gone.
  virtual std::shared_ptr<ZelWfsProcessInstance> ProcessInstance(int32_t* rc = nullptr) = 0;
};

// The graph a monitor shows: activities (nodes) and control connectors (edges) of one
// level of a process template, with each activity's state in the monitored instance.
struct ZelWfsActivity {
  std::string id;          // unique within the graph
  std::string name;
  int32_t kind = 0;        // 1 program activity, kZelWfsBlockActivity block activity
  int32_t state = 0;       // see ZelWfsActivityStateName
  std::string stateName;   // "READY", "RUNNING", "FINISHED", ... ("INACTIVE": not reached yet)
};
struct ZelWfsConnector {
  std::string from;        // ZelWfsActivity::id
  std::string to;
};
struct ZelWfsGraph {
  std::string title;       // instance name, or instance name + "." + block activity name
  std::vector<ZelWfsActivity> activities;
  std::vector<ZelWfsConnector> connectors;
};

// Name of an activity state code (INACTIVE, READY, RUNNING, FINISHED, TERMINATED,
// SUSPENDED, FAILED); "UNKNOWN" for any other code.
std::string ZelWfsActivityStateName(int32_t state);

// Graphviz dot text of a graph: nodes coloured by state, block activities as double boxes.
std::string ZelWfsGraphDot(const ZelWfsGraph& graph);

// A person: the logged-on one, or one of an activity's staff.
struct ZelWfsPerson {
  std::string userId;
  std::string firstName;
  std::string lastName;
  int32_t level = 0;
  bool absent = false;
};

// A person offered an activity's work in an instance: the person (userId alone when the
// person is not known to the service) and the state of the person's work item.
struct ZelWfsStaffMember {
  ZelWfsPerson person;
  int32_t itemState = 0;       // work item state, as ZelWfsActivityStateName names it
  std::string itemStateName;
};


// A monitor of a process instance or of a block activity inside one.
class ZelWfsMonitor {
 public:
  virtual ~ZelWfsMonitor() = default;
  virtual std::string InstanceId() const = 0;   // the monitored process instance
  virtual std::string ObjectName() const = 0;   // instance name, or the block activity's name
  // The graph as last read (at creation or by Refresh).
  virtual const ZelWfsGraph& Graph() const = 0;
  // Reads the activities' states again (the structure does not change). 0 or a code.
  virtual int32_t Refresh() = 0;
  // The monitor of a block activity of this graph, one level down; null with *rc set
  // (kNotFound when activityId names no block activity of this graph).
  virtual std::shared_ptr<ZelWfsMonitor> ActivityMonitor(const std::string& activityId,
                                                         int32_t* rc = nullptr) = 0;
  // The staff of an activity of this graph: the persons holding its work items in the
  // monitored instance, by user id (none for an activity not reached, or a block
  // activity). 0, kNotFound (no such activity), kNotLoggedOn or kDatabaseError.
  virtual int32_t Staff(const std::string& activityId, std::vector<ZelWfsStaffMember>& staff) = 0;
};

// A work list, process-instance list or process-template list.
class ZelWfsList {
 public:
  virtual ~ZelWfsList() = default;
  virtual ZelWfsListKind Kind() const = 0;
  virtual std::string Name() const = 0;
  virtual int32_t OwnerType() const = 0;        // kZelWfsOwnerPublic or kZelWfsOwnerPrivate
  virtual std::string Description() const = 0;
  virtual std::string Filter() const = 0;        // as stored; empty: every row
  virtual std::string SortCriteria() const = 0;  // as stored; empty: the kind's own order
  virtual int32_t Threshold() const = 0;         // most rows shown; 0: no cap
  // Reads the rows now: filtered, sorted, capped. kInvalidList with *error describing the
  // fault (column, position) for a malformed filter or sort order; rows is then empty.
  virtual int32_t Rows(std::vector<ZelWfsRow>& rows, std::string* error = nullptr) = 0;
  // The work item of a row id of a work list; null with *rc set otherwise.
  virtual std::shared_ptr<ZelWfsWorkItem> WorkItem(const std::string& rowId, int32_t* rc = nullptr) = 0;
  // The process instance of a row id of a process-instance list; null with *rc set otherwise.
  virtual std::shared_ptr<ZelWfsProcessInstance> ProcessInstance(const std::string& rowId,
                                                                 int32_t* rc = nullptr) = 0;
};

// Events of a list array. index is the position in the array at the time of the event.
struct ZelWfsListArrayEvents {
  std::function<void(int32_t index)> added;     // NewWorklist / NewProcessInstanceList / NewProcessTemplateList
  std::function<void(int32_t index)> removed;   // WorklistRemove / ...; the list is still at index
};

// The lists of one kind that the logged-on person sees: public lists and the person's own
// private lists, public first, each group by name. Empty while logged off.
class ZelWfsListArray {
 public:
  virtual ~ZelWfsListArray() = default;
  virtual ZelWfsListKind Kind() const = 0;
  virtual int32_t Count() const = 0;
  virtual std::shared_ptr<ZelWfsList> Item(int32_t index) const = 0;   // null outside 0..Count()-1
  // Returns an id for Unsubscribe. Logon fires added for every list; Refresh fires removed
  // for lists gone from the database and added for new ones. Logoff empties the array
  // without events (LoggingOff was the notice).
  virtual int32_t Subscribe(ZelWfsListArrayEvents events) = 0;
  virtual void Unsubscribe(int32_t id) = 0;
  // Reads the list definitions again. 0 or a code.
  virtual int32_t Refresh() = 0;
};

// Identification texts of a service, by the client's dispatch ids.
enum class ZelWfsServiceText : int32_t {
  Key = 2,      // T2: "USERID@SYSTEM", the key under which the client files per-service settings
  UserId = 3,   // T3: the logged-on person's user id (empty while logged off)
  System = 6,   // T6: the system's name, the configuration id of the runtime database
};

struct ZelWfsServiceEvents {
  std::function<void()> loggedOn;
  std::function<void(bool& cancel)> loggingOff;   // setting cancel keeps the service logged on
  std::function<void()> loggedOff;
};

class ZelWfsExecutionService {
 public:
  virtual ~ZelWfsExecutionService() = default;
  // Checks the password against the person's stored hash. mode 0 is the only mode.
  // 0 (then loggedOn fires and the list arrays announce their lists), kUnknownUser,
  // kWrongPassword, kPersonAbsent, kAlreadyLoggedOn, kInvalidArgument, kDatabaseError.
  // Wrong password and unknown user take the same time.
  virtual int32_t Logon(int32_t mode, const std::string& userId, const std::string& password) = 0;
  // Fires loggingOff(cancel); unless cancelled, stops an agent this service started,
  // empties the arrays and fires loggedOff. 0, kNotLoggedOn or kLogoffCancelled.
  virtual int32_t Logoff() = 0;
  virtual bool IsLoggedOn() const = 0;                       // the state test (dispatch id 11)
  virtual bool Equals(const ZelWfsExecutionService& other) const = 0;
  virtual std::string Text(ZelWfsServiceText which) const = 0;
  virtual ZelWfsPerson Person() const = 0;                   // empty while logged off

  // Starts the logged-on person's program execution agent on this machine: 0 started,
  // kAgentAlreadyRunning when one runs already (for this person, from any program), any
  // other code when it cannot start. The agent ends with StopAgent, with Logoff, and when
  // the process that started it ends.
  virtual int32_t StartAgent() = 0;
  // Stops the agent this service started. 0, or kNotFound when it started none.
  virtual int32_t StopAgent() = 0;

  virtual ZelWfsListArray& Lists(ZelWfsListKind kind) = 0;
  ZelWfsListArray& WorkLists() { return Lists(ZelWfsListKind::WorkList); }
  ZelWfsListArray& ProcessInstanceLists() { return Lists(ZelWfsListKind::ProcessInstanceList); }
  ZelWfsListArray& ProcessTemplateLists() { return Lists(ZelWfsListKind::ProcessTemplateList); }

  // A process instance by id; null with *rc set.
  virtual std::shared_ptr<ZelWfsProcessInstance> ProcessInstance(const std::string& id,
                                                                 int32_t* rc = nullptr) = 0;

  virtual int32_t Subscribe(ZelWfsServiceEvents events) = 0;
  virtual void Unsubscribe(int32_t id) = 0;
};

struct ZelWfsApiEvents {
  std::function<void(int32_t index)> newExecutionService;
  std::function<void(int32_t index)> executionServiceRemove;   // the service is still at index
};

// The main API object.
class ZelWfsApi {
 public:
  // The local implementation over the runtime databases of the configuration profile.
  static std::unique_ptr<ZelWfsApi> Create();
  virtual ~ZelWfsApi() = default;

  // The configuration check: 0 when configuration `name` exists and names a runtime
  // database (RTDatabaseAlias or RTDatabase) with its user id and password, else
  // kConfigurationInvalid. The configuration becomes the current one.
  virtual int32_t CheckConfiguration(const std::string& name) = 0;
  // Adds the execution service of a configuration (empty: the current one) and fires
  // newExecutionService. A second call for the same configuration gives the same index
  // without an event. 0 with *index set, kConfigurationInvalid, kDatabaseError, kShutDown.
  virtual int32_t Connect(const std::string& configuration, int32_t* index) = 0;

  virtual int32_t Count() const = 0;
  virtual ZelWfsExecutionService* ExecutionService(int32_t index) const = 0;   // null outside range

  // Logs every service off (cancel is not offered), fires executionServiceRemove for
  // each from the last to the first and drops them. Later calls give kShutDown.
  virtual int32_t Shutdown() = 0;

  virtual int32_t Subscribe(ZelWfsApiEvents events) = 0;
  virtual void Unsubscribe(int32_t id) = 0;
};

// The client's error text for a return code, its error-code table:
// 1 → 4550, 13 → 4600, 14 → 4708, 100 → 5234, 103 → 5237, 106 → 57896 with text2,
// 118 → 57901 with text1, 119 → 5255, 122 → 5312, 124 → 5305, 130 → 5311; any other:
// message 57805, the code in decimal, "\r\n", message 5236. message(number) gives the
// catalog text of a number ("" when missing); "%1$s" in it takes the inserted text.
std::string ZelWfsErrorText(int32_t code, const std::string& text1, const std::string& text2,
                            const std::function<std::string(int32_t)>& message);

#endif
