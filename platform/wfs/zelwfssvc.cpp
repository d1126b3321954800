// zelwfssvc: the execution service: logon, logoff, its list arrays and its agent.
#include "zelwfssvc.hpp"

#include <array>

#include "zelwfsagt.hpp"
#include "zelwfsevt.hpp"
#include "zelwfsimpl.hpp"
#include "zelwfslgn.hpp"

namespace {

bool SameList(const ZelWfsListDef& a, const ZelWfsListDef& b) {
  // Only name and owner type identify a list; Refresh uses this to tell whether a definition is
  // already in the array.
  return a.name == b.name && a.ownerType == b.ownerType;
}

// Holds the lists of one kind in index order, each paired with the definition it was made from;
// subscribers hear removals and additions by index as Refresh changes the array.
class ListArray : public ZelWfsListArray {
 public:
  explicit ListArray(ZelWfsListKind kind) : _kind(kind) {}
  ZelWfsListKind Kind() const override { return _kind; }
  int32_t Count() const override { return static_cast<int32_t>(_lists.size()); }
  std::shared_ptr<ZelWfsList> Item(int32_t index) const override {
    // An index out of range gives null instead of throwing.
    return index >= 0 && index < Count() ? _lists[index].second : nullptr;
  }
  int32_t Subscribe(ZelWfsListArrayEvents events) override { return _events.Add(std::move(events)); }
  void Unsubscribe(int32_t id) override { _events.Remove(id); }

  // A logon: the session's lists, each announced.
  void Open(const std::shared_ptr<ZelWfsSession>& session) {
    _session = session;
    // Close has emptied the array, so this Refresh announces every list as added, from index 0
    // upward.
    Refresh();
  }
  // A logoff: forgotten without events.
  void Close() {
    _lists.clear();
    _session.reset();
  }

  int32_t Refresh() override {
    const auto session = _session.lock();
    if (!session) return ZelWfsRc::kNotLoggedOn;
    std::vector<ZelWfsListDef> defs;
    try {
      // On a database error the array and its subscribers are left untouched.
      defs = ZelWfsReadListDefs(*session, _kind);
    } catch (const ZelSqlError&) {
      return ZelWfsRc::kDatabaseError;
    }
    // Gone or changed lists leave first (last to first), then new ones arrive at the end.
    for (int32_t i = Count() - 1; i >= 0; --i) {
      bool kept = false;
      for (const ZelWfsListDef& d : defs) kept = kept || (SameList(d, _lists[i].first) && d.filter == _lists[i].first.filter &&
                                                        d.sortCriteria == _lists[i].first.sortCriteria &&
                                                        d.threshold == _lists[i].first.threshold &&
                                                        d.description == _lists[i].first.description);
      if (kept) continue;
      _events.Each([i](const ZelWfsListArrayEvents& e) { if (e.removed) e.removed(i); });
      _lists.erase(_lists.begin() + i);
    }
    // A changed list was removed above, so it no longer matches and is made again at the end.
    // Example: A, B, C with B's filter changed gives removed(1), leaving A, C, then added(2) for
    // the new B.
    for (const ZelWfsListDef& d : defs) {
      bool known = false;
      for (const auto& l : _lists) known = known || SameList(d, l.first);
      if (known) continue;
      // ZelWfsMakeList gets the session reference, not a locked pointer.
      _lists.emplace_back(d, ZelWfsMakeList(_session, d));
      const int32_t index = Count() - 1;
      _events.Each([index](const ZelWfsListArrayEvents& e) { if (e.added) e.added(index); });
    }
    return ZelWfsRc::kOk;
  }

 private:
  ZelWfsListKind _kind;
  ZelWfsSessionRef _session;
  std::vector<std::pair<ZelWfsListDef, std::shared_ptr<ZelWfsList>>> _lists;
  ZelWfsEventHub<ZelWfsListArrayEvents> _events;
};

// One service per database address: a session exists only between Logon and Logoff, and the three
// list arrays and the agent follow it.
class ExecutionService : public ZelWfsExecutionService {
 public:
  explicit ExecutionService(const ZelWfsDbAddress& address)
      : _address(address),
        _arrays{ListArray(ZelWfsListKind::WorkList), ListArray(ZelWfsListKind::ProcessInstanceList),
                ListArray(ZelWfsListKind::ProcessTemplateList)} {}
  // The agent is stopped on destruction even if Logoff never ran.
  ~ExecutionService() override { _agent.Stop(); }

  int32_t Logon(int32_t mode, const std::string& userId, const std::string& password) override;
  int32_t Logoff() override;
  bool IsLoggedOn() const override { return _session != nullptr; }
  bool Equals(const ZelWfsExecutionService& other) const override { return this == &other; }
  std::string Text(ZelWfsServiceText which) const override {
    // Without a session the user is empty, so Key is then just @ followed by the system.
    const std::string user = _session ? _session->person.userId : "";
    switch (which) {
      case ZelWfsServiceText::Key: return user + "@" + _address.system;
      case ZelWfsServiceText::UserId: return user;
      default: return _address.system;
    }
  }
  ZelWfsPerson Person() const override { return _session ? _session->person : ZelWfsPerson(); }

  int32_t StartAgent() override {
    if (!_session) return ZelWfsRc::kNotLoggedOn;
    return _agent.Start(_session->person.userId);
  }
  int32_t StopAgent() override { return _agent.Stop(); }

  ZelWfsListArray& Lists(ZelWfsListKind kind) override { return _arrays[static_cast<size_t>(kind)]; }
  std::shared_ptr<ZelWfsProcessInstance> ProcessInstance(const std::string& id, int32_t* rc) override {
    return ZelWfsFindInstance(_session, id, rc);
  }
  int32_t Subscribe(ZelWfsServiceEvents events) override { return _events.Add(std::move(events)); }
  void Unsubscribe(int32_t id) override { _events.Remove(id); }

 private:
  // The person's team mates (the person included) for IN TEAM.
  static void ReadTeam(ZelWfsSession& session);

  ZelWfsDbAddress _address;
  std::shared_ptr<ZelWfsSession> _session;   // set while logged on
  std::array<ListArray, 3> _arrays;
  ZelWfsAgent _agent;
  ZelWfsEventHub<ZelWfsServiceEvents> _events;
};

// Reads every person row once and scans it twice: first for the user's TEAM, then for everyone
// sharing it. A user with no team, or not found, is a team of one.
void ExecutionService::ReadTeam(ZelWfsSession& session) {
  ZelWfsDatabase& db = *session.db;
  const std::string& me = session.person.userId;
  std::string team;
  const auto rows = db.Query("SELECT USER_ID, TEAM FROM " + db.Table("WFS_PERSON"));
  for (const ZelWfsDbRow& r : rows)
    if (r[0].value_or("") == me) team = r[1].value_or("");
  session.filterContext.currentUser = me;
  session.filterContext.team = {me};
  if (team.empty()) return;
  for (const ZelWfsDbRow& r : rows)
    if (r[1].value_or("") == team) session.filterContext.team.insert(r[0].value_or(""));
}

int32_t ExecutionService::Logon(int32_t mode, const std::string& userId, const std::string& password) {
  if (_session) return ZelWfsRc::kAlreadyLoggedOn;
  // Only mode 0 is accepted.
  if (mode != 0) return ZelWfsRc::kInvalidArgument;
  auto session = std::make_shared<ZelWfsSession>();
  // The session is built aside and stored only after the password check and team read succeed, so
  // any failure leaves the service logged off.
  try {
    session->db = std::make_unique<ZelWfsDatabase>(_address);
    const int32_t rc = ZelWfsCheckLogon(*session->db, userId, password, session->person);
    if (rc != ZelWfsRc::kOk) return rc;
    ReadTeam(*session);
  } catch (const ZelSqlError&) {
    return ZelWfsRc::kDatabaseError;
  }
  _session = std::move(session);
  // loggedOn fires before the arrays open, so listeners hear it ahead of the first added events.
  _events.Each([](const ZelWfsServiceEvents& e) { if (e.loggedOn) e.loggedOn(); });
  for (ListArray& a : _arrays) a.Open(_session);
  return ZelWfsRc::kOk;
}

int32_t ExecutionService::Logoff() {
  if (!_session) return ZelWfsRc::kNotLoggedOn;
  bool cancel = false;
  // Any subscriber that sets cancel stops the logoff with nothing changed.
  _events.Each([&cancel](const ZelWfsServiceEvents& e) { if (e.loggingOff) e.loggingOff(cancel); });
  if (cancel) return ZelWfsRc::kLogoffCancelled;
  // The agent stops and the arrays are emptied without removed events before the session is
  // released.
  _agent.Stop();
  for (ListArray& a : _arrays) a.Close();
  _session.reset();   // lists, items and monitors still held answer kNotLoggedOn from now on
  _events.Each([](const ZelWfsServiceEvents& e) { if (e.loggedOff) e.loggedOff(); });
  return ZelWfsRc::kOk;
}

}  // namespace

std::unique_ptr<ZelWfsExecutionService> ZelWfsMakeService(const ZelWfsDbAddress& address) {
  return std::make_unique<ExecutionService>(address);
}
