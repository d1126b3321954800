// zelwfsmon: process instances and their monitors: one level of a template's graph with
// the activities' states in one instance.
//
// An activity's state in an instance is that of the instance's (or block instance's)
// PROGRAM_ACT_INST of the same name, the latest when there are several; a block
// activity's is that of the BLOCK_INST of its inner template under the instance. An
// activity without either has not been reached: INACTIVE.
#include <map>

#include "zelwfsimpl.hpp"

namespace {

// A block instance's state, from the instance table, as the activity state of that name.
int32_t BlockStateAsActivity(int32_t instanceState) {
  // Instance states and activity states are separate code tables, so the code is translated
  // through its text: the activity state with the same name is taken, whatever its number there.
  const std::string name = ZelWfsStateText(ZelWfsInstanceStates(), instanceState);
  for (const ZelWfsStateName& s : ZelWfsActivityStates())
    if (name == s.name) return s.code;
  // Reached only when the name has no match among activity states; any code other than 6 becomes
  // 0, the same state ReadStates gives an activity that was never reached.
  return instanceState == 6 ? 2 : 0;   // TERMINATING is still running
}

// Holds one level of an instance's graph. Load fills activities and connectors once, each
// ReadStates overwrites only the states, and a block activity opens the next level down as a new
// Monitor through ActivityMonitor. The session is locked for each database step, so after logoff
// every call answers kNotLoggedOn.
class Monitor : public ZelWfsMonitor {
 public:
  // The graph of template btid inside instance instanceId; blockName empty for the top level.
  Monitor(ZelWfsSessionRef session, std::string instanceId, std::string instanceName, std::string btid,
          std::string blockName)
      : _session(std::move(session)), _instanceId(std::move(instanceId)), _instanceName(std::move(instanceName)),
        _btid(std::move(btid)), _blockName(std::move(blockName)) {}

  std::string InstanceId() const override { return _instanceId; }
  // The top level shows the instance's name; a nested level shows the name of the block activity
  // it was opened from.
  std::string ObjectName() const override { return _blockName.empty() ? _instanceName : _blockName; }
  // Activities and connectors are as Load read them; states are as of the last Load or Refresh.
  const ZelWfsGraph& Graph() const override { return _graph; }
  int32_t Refresh() override;
  std::shared_ptr<ZelWfsMonitor> ActivityMonitor(const std::string& activityId, int32_t* rc) override;
  int32_t Staff(const std::string& activityId, std::vector<ZelWfsStaffMember>& staff) override;

  // Reads activities and connectors, then the states. Throws ZelSqlError.
  int32_t Load();

 private:
  // Sets _containerId and replaces each activity's state and stateName, leaving the graph's
  // structure alone, so it can run again after Load.
  void ReadStates(ZelWfsDatabase& db);

  ZelWfsSessionRef _session;
  // _btid is this level's template, while _instanceId and _instanceName stay those of the
  // top-level process at every level, because block instances are found by PARENT_PROCESS.
  std::string _instanceId, _instanceName, _btid, _blockName;
  // Empty when this level's block has no block instance yet; then no activity instance states are
  // read and Staff returns no members.
  std::string _containerId;                     // the instance, or the block instance of this level
  std::map<std::string, std::string> _inner;    // block activity id -> inner template
  ZelWfsGraph _graph;
};

// The monitor once its graph is read; null with *rc set when it cannot be.
std::shared_ptr<ZelWfsMonitor> Loaded(const std::shared_ptr<Monitor>& monitor, int32_t* rc) {
  // Load's own codes such as kNotLoggedOn reach *rc unchanged; a database error while reading
  // becomes kDatabaseError and the partly filled monitor is dropped.
  try {
    const int32_t code = monitor->Load();
    if (rc) *rc = code;
    return code == ZelWfsRc::kOk ? monitor : nullptr;
  } catch (const ZelSqlError&) {
    return ZelWfsFail(rc, ZelWfsRc::kDatabaseError, nullptr);
  }
}

// Meant for a fresh monitor: it appends to activities, connectors and _inner, so a second call
// would list each entry twice.
int32_t Monitor::Load() {
  const auto session = _session.lock();
  if (!session) return ZelWfsRc::kNotLoggedOn;
  ZelWfsDatabase& db = *session->db;
  // Quoted once and reused by the three statements below, which all select by the same template.
  const std::string btid = ZelWfsLiteral(_btid);
  // For example instance Order7 opened at block Check is titled Order7.Check.
  _graph.title = _blockName.empty() ? _instanceName : _instanceName + "." + _blockName;
  // Program activities are appended first in ATID order, then block activities in ATID order, so
  // the two kinds are not interleaved; a missing KIND reads as 0.
  for (const ZelWfsDbRow& r :
       db.Query("SELECT ATID, NAME, KIND FROM " + db.Table("ACTIVITY_TEMPL") + " WHERE BTID = " + btid + " ORDER BY ATID"))
    _graph.activities.push_back({r[0].value_or(""), r[1].value_or(""), std::stoi(r[2].value_or("0")), 0, ""});
  for (const ZelWfsDbRow& r : db.Query("SELECT ATID, NAME, INNER_BTID FROM " + db.Table("WFS_BLOCK_ACTIVITY") +
                                       " WHERE BTID = " + btid + " ORDER BY ATID")) {
    // Block activities get kind kZelWfsBlockActivity whatever their table holds, and their inner
    // template is kept in _inner for ReadStates and ActivityMonitor.
    _graph.activities.push_back({r[0].value_or(""), r[1].value_or(""), kZelWfsBlockActivity, 0, ""});
    _inner[r[0].value_or("")] = r[2].value_or("");
  }
  // Connectors name ATIDs of either kind; sorting on both columns gives a stable order for the dot
  // and text output.
  for (const ZelWfsDbRow& r : db.Query("SELECT FROM_ATID, TO_ATID FROM " + db.Table("WFS_CONNECTOR") +
                                       " WHERE BTID = " + btid + " ORDER BY FROM_ATID, TO_ATID"))
    _graph.connectors.push_back({r[0].value_or(""), r[1].value_or("")});
  // States are read last because they need the activity list and _inner filled above.
  ReadStates(db);
  return ZelWfsRc::kOk;
}

void Monitor::ReadStates(ZelWfsDatabase& db) {
  // Block instances under the instance, by their template.
  std::map<std::string, std::pair<std::string, int32_t>> blocks;
  // All block instances of the process are read, not only this level's. Keyed by template, so with
  // ORDER BY BIID a later block instance of the same template replaces an earlier one and each
  // template keeps the last in BIID order.
  for (const ZelWfsDbRow& r : db.Query("SELECT BTID, BIID, STATE FROM " + db.Table("BLOCK_INST") +
                                       " WHERE PARENT_PROCESS = " + ZelWfsLiteral(_instanceId) + " ORDER BY BIID"))
    blocks[r[0].value_or("")] = {r[1].value_or(""), std::stoi(r[2].value_or("0"))};
  if (_blockName.empty()) {
    // At the top level the process instance itself is the container: its activity instances carry
    // its id as BIID.
    _containerId = _instanceId;
  } else {
    // A nested level's container is the block instance of its own template; none yet means nothing
    // inside it was reached.
    const auto block = blocks.find(_btid);
    _containerId = block == blocks.end() ? "" : block->second.first;
  }
  std::map<std::string, int32_t> byName;   // ordered by AIID: the latest instance of a name wins
  // Without a container nothing is queried and every program activity stays at 0.
  if (!_containerId.empty())
    for (const ZelWfsDbRow& r : db.Query("SELECT NAME, STATE FROM " + db.Table("PROGRAM_ACT_INST") +
                                         " WHERE BIID = " + ZelWfsLiteral(_containerId) + " ORDER BY AIID"))
      byName[r[0].value_or("")] = std::stoi(r[1].value_or("0"));
  for (ZelWfsActivity& a : _graph.activities) {
    // Reset first, so an activity whose instance row has gone since the last refresh drops back to
    // 0 instead of keeping an old state.
    a.state = 0;
    if (a.kind == kZelWfsBlockActivity) {
      const auto inner = _inner.find(a.id);
      // A block activity takes its state from BLOCK_INST via its inner template; with no block
      // instance for that template it stays 0.
      const auto block = inner == _inner.end() ? blocks.end() : blocks.find(inner->second);
      if (block != blocks.end()) a.state = BlockStateAsActivity(block->second.second);
    } else if (const auto s = byName.find(a.name); s != byName.end()) {
      a.state = s->second;
    }
    // A code missing from the activity state table is shown as UNKNOWN.
    a.stateName = ZelWfsActivityStateName(a.state);
  }
}

// Rereads only the states; activities and connectors stay as Load left them. Unlike Load, a
// database error is returned as kDatabaseError instead of thrown.
int32_t Monitor::Refresh() {
  const auto session = _session.lock();
  if (!session) return ZelWfsRc::kNotLoggedOn;
  try {
    ReadStates(*session->db);
    return ZelWfsRc::kOk;
  } catch (const ZelSqlError&) {
    return ZelWfsRc::kDatabaseError;
  }
}

std::shared_ptr<ZelWfsMonitor> Monitor::ActivityMonitor(const std::string& activityId, int32_t* rc) {
  const auto inner = _inner.find(activityId);
  // Only ids recorded in _inner, that is block activities, can be opened; a program activity, an
  // unknown id or an inner template id not in hex form gives kNotFound.
  if (inner == _inner.end() || !ZelWfsIsHexId(inner->second)) return ZelWfsFail(rc, ZelWfsRc::kNotFound, nullptr);
  std::string name;
  // The activity's name becomes the child's blockName and so its title and ObjectName.
  for (const ZelWfsActivity& a : _graph.activities)
    if (a.id == activityId) name = a.name;
  // The child keeps the top-level instance id and name, so its ReadStates searches the same
  // process's block instances for the inner template.
  return Loaded(std::make_shared<Monitor>(_session, _instanceId, _instanceName, inner->second, name), rc);
}

int32_t Monitor::Staff(const std::string& activityId, std::vector<ZelWfsStaffMember>& staff) {
  // Cleared first, so every return, errors included, leaves no members from an earlier call.
  staff.clear();
  const auto session = _session.lock();
  if (!session) return ZelWfsRc::kNotLoggedOn;
  const ZelWfsActivity* activity = nullptr;
  for (const ZelWfsActivity& a : _graph.activities)
    if (a.id == activityId) activity = &a;
  if (!activity) return ZelWfsRc::kNotFound;
  // Block activities carry no work items of their own, and a level without a hex container id has
  // none to read; both succeed with an empty list.
  if (activity->kind == kZelWfsBlockActivity || !ZelWfsIsHexId(_containerId)) return ZelWfsRc::kOk;
  try {
    ZelWfsDatabase& db = *session->db;
    // The name is matched here, not in the statement: only checked ids go into one.
    for (const ZelWfsDbRow& r :
         db.Query("SELECT A.NAME, W.OWNER, P.FIRST_NAME, P.LAST_NAME, P.PERSON_LEVEL, P.ABSENT, W.STATE FROM " +
                  db.Table("WFS_WORK_ITEM") + " W JOIN " + db.Table("PROGRAM_ACT_INST") +
                  " A ON A.AIID = W.AIID LEFT JOIN " + db.Table("WFS_PERSON") +
                  " P ON P.USER_ID = W.OWNER WHERE A.BIID = " + ZelWfsLiteral(_containerId) +
                  " ORDER BY W.OWNER, W.WIID")) {
      // The query returns the work items of every activity in the container; only those whose
      // activity instance name equals this activity's are kept, in owner then work item order.
      if (r[0].value_or("") != activity->name) continue;
      ZelWfsStaffMember member;
      // The person columns come through a LEFT JOIN, so an owner with no WFS_PERSON row gets empty
      // names, level 0 and not absent.
      member.person = {r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), std::stoi(r[4].value_or("0")),
                       std::stoi(r[5].value_or("0")) != 0};
      member.itemState = std::stoi(r[6].value_or("0"));
      // The work item state is named through the activity state table.
      member.itemStateName = ZelWfsActivityStateName(member.itemState);
      staff.push_back(std::move(member));
    }
    return ZelWfsRc::kOk;
  } catch (const ZelSqlError&) {
    return ZelWfsRc::kDatabaseError;
  }
}

// A process instance as found by ZelWfsFindInstance: it keeps only id, name and top-level
// template, and each Monitor call builds and loads a fresh top-level Monitor.
class Instance : public ZelWfsProcessInstance {
 public:
  Instance(ZelWfsSessionRef session, std::string id, std::string name, std::string btid)
      : _session(std::move(session)), _id(std::move(id)), _name(std::move(name)), _btid(std::move(btid)) {}
  std::string Id() const override { return _id; }
  std::string Name() const override { return _name; }
  std::shared_ptr<ZelWfsMonitor> Monitor(int32_t* rc) override {
    // A template id not in hex form gives kNotFound without touching the database.
    if (!ZelWfsIsHexId(_btid)) return ZelWfsFail(rc, ZelWfsRc::kNotFound, nullptr);
    // Written ::Monitor because inside Instance the member function Monitor hides the class name.
    return Loaded(std::make_shared<::Monitor>(_session, _id, _name, _btid, ""), rc);
  }

 private:
  ZelWfsSessionRef _session;
  std::string _id, _name, _btid;
};

// Text inside a dot string literal.
std::string DotEscaped(const std::string& text) {
  std::string out;
  // Quotes and backslashes get a backslash and newlines become spaces, so a label stays on one dot
  // line; for example say "hi" becomes say \"hi\".
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c == '\n' ? ' ' : c;
  }
  return out;
}
std::string DotQuoted(const std::string& text) { return "\"" + DotEscaped(text) + "\""; }

const char* StateColour(int32_t state) {
  // Codes 4 and 6 share a colour; any code not listed, 0 included, is white.
  switch (state) {
    case 1: return "khaki";        // READY
    case 2: return "lightblue";    // RUNNING
    case 3: return "palegreen";    // FINISHED
    case 4: case 6: return "salmon";
    case 5: return "orange";
    default: return "white";
  }
}

}  // namespace

std::string ZelWfsActivityStateName(int32_t state) {
  const std::string name = ZelWfsStateText(ZelWfsActivityStates(), state);
  // An empty text from the state table, meaning a code it lacks, is reported as UNKNOWN.
  return name.empty() ? "UNKNOWN" : name;
}

std::shared_ptr<ZelWfsProcessInstance> ZelWfsFindInstance(const ZelWfsSessionRef& session, const std::string& id,
                                                          int32_t* rc) {
  const auto s = session.lock();
  if (!s) return ZelWfsFail(rc, ZelWfsRc::kNotLoggedOn, nullptr);
  // An id not in hex form is refused as kNotFound before any query.
  if (!ZelWfsIsHexId(id)) return ZelWfsFail(rc, ZelWfsRc::kNotFound, nullptr);
  try {
    // The process instance is looked up by BIID, the same column ReadStates then uses for its
    // activity instances.
    const auto rows = s->db->Query("SELECT NAME, BTID FROM " + s->db->Table("PROCESS_INST") +
                                   " WHERE BIID = " + ZelWfsLiteral(id));
    if (rows.empty()) return ZelWfsFail(rc, ZelWfsRc::kNotFound, nullptr);
    if (rc) *rc = ZelWfsRc::kOk;
    // Only the first row is used; the instance keeps the session reference, not the pointer locked
    // here.
    return std::make_shared<Instance>(session, id, rows[0][0].value_or(""), rows[0][1].value_or(""));
  } catch (const ZelSqlError&) {
    return ZelWfsFail(rc, ZelWfsRc::kDatabaseError, nullptr);
  }
}

std::string ZelWfsGraphDot(const ZelWfsGraph& graph) {
  std::string dot = "digraph " + DotQuoted(graph.title) + " {\n  rankdir=TB;\n  node [shape=box, style=filled];\n";
  for (const ZelWfsActivity& a : graph.activities) {
    // Node ids are activity ids; the label puts name and state name on two lines through dot's \n
    // escape, and block activities get a double border.
    dot += "  " + DotQuoted(a.id) + " [label=\"" + DotEscaped(a.name) + "\\n" + DotEscaped(a.stateName) + "\", fillcolor=" +
           StateColour(a.state) + (a.kind == kZelWfsBlockActivity ? ", peripheries=2" : "") + "];\n";
  }
  // Edges name activity ids only, so a connector to an id not among the activities makes dot draw
  // a default node labelled with that bare id.
  for (const ZelWfsConnector& c : graph.connectors) dot += "  " + DotQuoted(c.from) + " -> " + DotQuoted(c.to) + ";\n";
  return dot + "}\n";
}
