// zelwfslst: list kinds, their columns and rows, and work items.
#include <cstdlib>

#include "zelwfsimpl.hpp"

// Codes differ between these tables, e.g. 2 is RUNNING for activities but SUSPENDED for instances,
// so a STATE column's states pointer decides which name a code shows.
const ZelWfsStates& ZelWfsActivityStates() {
  static const ZelWfsStates states{{0, "INACTIVE"}, {1, "READY"},     {2, "RUNNING"}, {3, "FINISHED"},
                                   {4, "TERMINATED"}, {5, "SUSPENDED"}, {6, "FAILED"}};
  return states;
}

const ZelWfsStates& ZelWfsInstanceStates() {
  static const ZelWfsStates states{{1, "READY"},    {2, "SUSPENDED"},  {3, "RUNNING"},
                                   {4, "FINISHED"}, {5, "TERMINATED"}, {6, "TERMINATING"}};
  return states;
}

const ZelWfsStates& ZelWfsTemplateStates() {
  static const ZelWfsStates states{{0, "NEW"}, {1, "VALID"}, {2, "INVALID"}};
  return states;
}

namespace {

using T = ZelWfsType;

// Per kind: the columns in display order and the query whose select list gives the row id
// and then one value per column. Work lists of a person show that person's work items.
struct KindDef {
  // In display order; entry c matches select-list item c + 1 of RowQuery for the same kind, since
  // item 0 is the row id.
  std::vector<ZelWfsColumnDef> columns;
  // Tables holding the list definitions themselves, read by ReadDefs; the rows come from RowQuery.
  const char* publicTable;
  const char* privateTable;
};

// Built once on first call; any kind other than the work and instance lists gets the template
// columns.
const KindDef& Def(ZelWfsListKind kind) {
  static const KindDef work{{{"NAME", 57832, T::Text, nullptr},
                             {"DESCRIPTION", 57829, T::Text, nullptr},
                             {"STATE", 57830, T::State, &ZelWfsActivityStates()},
                             {"ACTIVITY_TYPE", 57831, T::Text, nullptr},
                             {"PROCESS_NAME", 57833, T::Text, nullptr},
                             {"PROGRAM", 57834, T::Text, nullptr},
                             {"RECEIVED", 57835, T::Date, nullptr},
                             {"PRIORITY", 57836, T::Number, nullptr},
                             {"CATEGORY", 57837, T::Text, nullptr},
                             {"PARENT", 57838, T::Text, nullptr},
                             {"TOP_LEVEL", 57839, T::Text, nullptr},
                             {"STARTED", 57840, T::Date, nullptr},
                             {"OWNER", 57891, T::Text, nullptr}},
                            "PUBLIC_WORK_LIST", "PRIVATE_WORK_LIST"};
  static const KindDef instances{{{"NAME", 57832, T::Text, nullptr},
                                  {"STATE", 57830, T::State, &ZelWfsInstanceStates()},
                                  {"PROCESS_NAME", 57833, T::Text, nullptr},
                                  {"CATEGORY", 57837, T::Text, nullptr},
                                  {"PARENT", 57838, T::Text, nullptr},
                                  {"TOP_LEVEL", 57839, T::Text, nullptr},
                                  {"STARTED", 57840, T::Date, nullptr},
                                  {"STARTER", 57892, T::Text, nullptr}},
                                 "PUBLIC_PI_LIST", "PRIVATE_PI_LIST"};
  static const KindDef templates{{{"NAME", 57832, T::Text, nullptr},
                                  {"DESCRIPTION", 57829, T::Text, nullptr},
                                  {"STATE", 57830, T::State, &ZelWfsTemplateStates()},
                                  {"CATEGORY", 57837, T::Text, nullptr},
                                  {"VALID_FROM", 57894, T::Date, nullptr},
                                  {"CREATED", 57895, T::Date, nullptr}},
                                 "PUBLIC_PT_LIST", "PRIVATE_PT_LIST"};
  switch (kind) {
    case ZelWfsListKind::WorkList: return work;
    case ZelWfsListKind::ProcessInstanceList: return instances;
    default: return templates;
  }
}

// The statement that reads the rows of a list; owner limits a work list to one person.
std::string RowQuery(const ZelWfsDatabase& db, ZelWfsListKind kind, const std::string& owner) {
  // The instance an activity belongs to: its process, or the process of its block.
  const std::string instanceJoins =
      " LEFT JOIN " + db.Table("PROCESS_TEMPL") + " PT ON PT.BTID = P.BTID" +
      " LEFT JOIN " + db.Table("PROCESS_INST") + " PP ON PP.BIID = P.PARENT_PIID" +
      " LEFT JOIN " + db.Table("PROCESS_INST") + " TP ON TP.BIID = P.TOP_LEVEL_PIID";
  // Each select list gives the id and then exactly one item per column of Def(kind), in the same
  // order, so adding a column means changing both. ORDER BY the id gives a fixed base order that
  // the stable Sort keeps for ties.
  switch (kind) {
    case ZelWfsListKind::WorkList:
      // An activity inside a block belongs to the block's parent process, otherwise to the process
      // its BIID names; its program comes from the activity template of that block or process with
      // the same name, and the activity type is constant text.
      return "SELECT W.WIID, A.NAME, W.DESCRIPTION, W.STATE, 'Program activity', P.NAME, AT.PROGRAM, "
             "W.RECEIVED, W.PRIORITY, PT.CATEGORY, PP.NAME, TP.NAME, A.STARTED.AS_DATE_STRING(), W.OWNER "
             "FROM " + db.Table("WFS_WORK_ITEM") + " W JOIN " + db.Table("PROGRAM_ACT_INST") +
             " A ON A.AIID = W.AIID LEFT JOIN " + db.Table("BLOCK_INST") + " B ON B.BIID = A.BIID JOIN " +
             db.Table("PROCESS_INST") + " P ON P.BIID = NVL(B.PARENT_PROCESS, A.BIID)" + instanceJoins +
             " LEFT JOIN " + db.Table("ACTIVITY_TEMPL") + " AT ON AT.BTID = NVL(B.BTID, P.BTID) AND AT.NAME = A.NAME" +
             (owner.empty() ? std::string() : " WHERE W.OWNER = " + ZelWfsLiteral(owner)) + " ORDER BY W.WIID";
    case ZelWfsListKind::ProcessInstanceList:
      return "SELECT P.BIID, P.NAME, P.STATE, PT.NAME, PT.CATEGORY, PP.NAME, TP.NAME, "
             "P.STARTED.AS_DATE_STRING(), P.STARTER FROM " + db.Table("PROCESS_INST") + " P" + instanceJoins +
             " ORDER BY P.BIID";
    default:
      return "SELECT T.BTID, T.NAME, T.DESCRIPTION, T.STATE, T.CATEGORY, T.VALID_FROM.AS_DATE_STRING(), "
             "T.CREATED.AS_DATE_STRING() FROM " + db.Table("PROCESS_TEMPL") + " T ORDER BY T.BTID";
  }
}

// Dates come as DATE text "YYYY-MM-DD HH24:MI:SS" or as a timestamp's "YYYY-MM-DD-HH24.MI.SS".
std::string NormalDate(std::string text) {
  // Only the 19-character timestamp form has '-' at index 10; its separators at 10, 13 and 16
  // become ' ', ':' and ':', turning YYYY-MM-DD-HH.MI.SS into the YYYY-MM-DD HH:MI:SS form
  // ZelWfsValue describes. Other text passes unchanged.
  if (text.size() == 19 && text[10] == '-') {
    text[10] = ' ';
    text[13] = ':';
    text[16] = ':';
  }
  return text;
}

// A null cell stays a null value. Number and State cells also get a number from strtod, 0 for text
// it cannot read, while the text is always kept for display.
ZelWfsValue ToValue(const std::optional<std::string>& cell, ZelWfsType type) {
  ZelWfsValue v;
  if (!cell) return v;
  v.null = false;
  if (type == T::Number || type == T::State) v.number = std::strtod(cell->c_str(), nullptr);
  v.text = type == T::Date ? NormalDate(*cell) : *cell;
  return v;
}

// A state code without a name in the column's table shows its raw text, e.g. code 7 in a work list
// shows "7".
std::string CellText(const ZelWfsValue& v, const ZelWfsColumnDef& column) {
  if (v.null) return "";
  if (column.type == T::State) {
    const std::string name = ZelWfsStateText(*column.states, static_cast<int32_t>(v.number));
    return name.empty() ? v.text : name;
  }
  return v.text;
}

// Keeps the weak session and the instance id found when it was made; each ProcessInstance call
// looks the instance up again through ZelWfsFindInstance.
class WorkItem : public ZelWfsWorkItem {
 public:
  WorkItem(ZelWfsSessionRef session, std::string id, std::string name, std::string instanceId)
      : _session(std::move(session)), _id(std::move(id)), _name(std::move(name)), _instanceId(std::move(instanceId)) {}
  std::string Id() const override { return _id; }
  std::string Name() const override { return _name; }
  std::shared_ptr<ZelWfsProcessInstance> ProcessInstance(int32_t* rc) override {
    return ZelWfsFindInstance(_session, _instanceId, rc);
  }

 private:
  ZelWfsSessionRef _session;
  std::string _id, _name, _instanceId;
};

// Holds a copy of the stored definition; nothing is read until Rows, which queries afresh on each
// call.
class List : public ZelWfsList {
 public:
  List(ZelWfsSessionRef session, ZelWfsListDef def) : _session(std::move(session)), _def(std::move(def)) {}
  ZelWfsListKind Kind() const override { return _def.kind; }
  std::string Name() const override { return _def.name; }
  int32_t OwnerType() const override { return _def.ownerType; }
  std::string Description() const override { return _def.description; }
  std::string Filter() const override { return _def.filter; }
  std::string SortCriteria() const override { return _def.sortCriteria; }
  int32_t Threshold() const override { return _def.threshold; }

  int32_t Rows(std::vector<ZelWfsRow>& rows, std::string* error) override;
  std::shared_ptr<ZelWfsWorkItem> WorkItem(const std::string& rowId, int32_t* rc) override;
  std::shared_ptr<ZelWfsProcessInstance> ProcessInstance(const std::string& rowId, int32_t* rc) override;

 private:
  ZelWfsSessionRef _session;
  ZelWfsListDef _def;
};

int32_t List::Rows(std::vector<ZelWfsRow>& rows, std::string* error) {
  // Cleared first, so every failure return leaves no rows.
  rows.clear();
  const auto session = _session.lock();
  if (!session) return ZelWfsRc::kNotLoggedOn;
  const std::vector<ZelWfsColumnDef>& columns = Def(_def.kind).columns;
  try {
    // The grammar is checked before anything is read: a malformed list shows no rows.
    const ZelWfsFilter filter(_def.filter, columns, session->filterContext);
    const ZelWfsSortOrder order(_def.sortCriteria, columns);
    // A negative threshold is reported like a grammar error, as kInvalidList with the list's name.
    if (_def.threshold < 0) throw ZelWfsGrammarError("the threshold " + std::to_string(_def.threshold) + " is negative");
    // Only private work lists are limited to the logged-on person's items; public ones and other
    // kinds read every row.
    const std::string owner =
        _def.kind == ZelWfsListKind::WorkList && _def.ownerType == kZelWfsOwnerPrivate ? session->person.userId : "";
    std::vector<ZelWfsRecord> records;
    for (const ZelWfsDbRow& dbRow : session->db->Query(RowQuery(*session->db, _def.kind, owner))) {
      ZelWfsRecord r;
      r.id = dbRow[0].value_or("");
      // Values are converted by column type here, so each one has the form ZelWfsValue describes
      // for its type before the filter sees it.
      for (size_t c = 0; c < columns.size(); ++c) r.values.push_back(ToValue(dbRow[c + 1], columns[c].type));
      if (filter.Matches(r)) records.push_back(std::move(r));
    }
    // Sorting before the cut makes the threshold keep the first rows in the list's order; 0 means
    // no limit, e.g. threshold 5 with 12 matching rows returns 5.
    order.Sort(records);
    if (_def.threshold > 0 && records.size() > static_cast<size_t>(_def.threshold)) records.resize(_def.threshold);
    for (const ZelWfsRecord& r : records) {
      ZelWfsRow row{r.id, {}};
      for (size_t c = 0; c < columns.size(); ++c) row.cells.push_back(CellText(r.values[c], columns[c]));
      rows.push_back(std::move(row));
    }
    return ZelWfsRc::kOk;
  } catch (const ZelWfsGrammarError& e) {
    // Errors from the filter, sort order and threshold checks all end here, prefixed with the list
    // name.
    if (error) *error = "list " + _def.name + ": " + e.what();
    return ZelWfsRc::kInvalidList;
  } catch (const ZelSqlError& e) {
    // A failed query gives kDatabaseError with the database error's own text.
    if (error) *error = e.what();
    return ZelWfsRc::kDatabaseError;
  }
}

std::shared_ptr<ZelWfsWorkItem> List::WorkItem(const std::string& rowId, int32_t* rc) {
  const auto session = _session.lock();
  if (!session) return ZelWfsFail(rc, ZelWfsRc::kNotLoggedOn, nullptr);
  // Only work lists have work items, and the row id must be a hex id before it is quoted into the
  // statement.
  if (_def.kind != ZelWfsListKind::WorkList || !ZelWfsIsHexId(rowId))
    return ZelWfsFail(rc, ZelWfsRc::kInvalidArgument, nullptr);
  try {
    ZelWfsDatabase& db = *session->db;
    // The instance id uses the same NVL as RowQuery, so the work item points at the block's parent
    // process when its activity runs in a block.
    const auto found = db.Query("SELECT A.NAME, NVL(B.PARENT_PROCESS, A.BIID) FROM " + db.Table("WFS_WORK_ITEM") +
                                " W JOIN " + db.Table("PROGRAM_ACT_INST") + " A ON A.AIID = W.AIID LEFT JOIN " +
                                db.Table("BLOCK_INST") + " B ON B.BIID = A.BIID WHERE W.WIID = " +
                                ZelWfsLiteral(rowId));
    if (found.empty()) return ZelWfsFail(rc, ZelWfsRc::kNotFound, nullptr);
    if (rc) *rc = ZelWfsRc::kOk;
    // ::WorkItem names the class, because inside List the name WorkItem means this member
    // function.
    return std::make_shared<::WorkItem>(_session, rowId, found[0][0].value_or(""), found[0][1].value_or(""));
  } catch (const ZelSqlError&) {
    return ZelWfsFail(rc, ZelWfsRc::kDatabaseError, nullptr);
  }
}

std::shared_ptr<ZelWfsProcessInstance> List::ProcessInstance(const std::string& rowId, int32_t* rc) {
  // Other list kinds are refused here; the session and id checks are left to ZelWfsFindInstance.
  if (_def.kind != ZelWfsListKind::ProcessInstanceList) return ZelWfsFail(rc, ZelWfsRc::kInvalidArgument, nullptr);
  return ZelWfsFindInstance(_session, rowId, rc);
}

// One group of list definitions: the public table, or the person's rows of the private one.
void ReadDefs(ZelWfsDatabase& db, ZelWfsListKind kind, const std::string& owner, std::vector<ZelWfsListDef>& defs) {
  const KindDef& k = Def(kind);
  // An empty owner reads the whole public table; otherwise only that owner's rows of the private
  // table, each group sorted by name.
  const std::string sql = "SELECT NAME, DESCRIPTION, FILTER, SORT_CRITERIA, THRESHOLD FROM " +
                          db.Table(owner.empty() ? k.publicTable : k.privateTable) +
                          (owner.empty() ? std::string() : " WHERE OWNER_NAME = " + ZelWfsLiteral(owner)) +
                          " ORDER BY NAME";
  for (const ZelWfsDbRow& row : db.Query(sql)) {
    ZelWfsListDef def;
    def.kind = kind;
    def.ownerType = owner.empty() ? kZelWfsOwnerPublic : kZelWfsOwnerPrivate;
    def.name = row[0].value_or("");
    def.description = row[1].value_or("");
    def.filter = row[2].value_or("");
    def.sortCriteria = row[3].value_or("");
    // A null threshold reads as 0, no limit.
    def.threshold = row[4] ? std::atoi(row[4]->c_str()) : 0;
    defs.push_back(std::move(def));
  }
}

}  // namespace

const std::vector<ZelWfsColumnDef>& ZelWfsColumnDefs(ZelWfsListKind kind) { return Def(kind).columns; }

// Only key and heading of each column, built once; the array is indexed by the kind's integer
// value, so its order must follow the kinds' values.
const std::vector<ZelWfsColumn>& ZelWfsColumns(ZelWfsListKind kind) {
  static const auto make = [](ZelWfsListKind k) {
    std::vector<ZelWfsColumn> out;
    for (const ZelWfsColumnDef& c : Def(k).columns) out.push_back({c.key, c.heading});
    return out;
  };
  static const std::vector<ZelWfsColumn> all[] = {make(ZelWfsListKind::WorkList),
                                                  make(ZelWfsListKind::ProcessInstanceList),
                                                  make(ZelWfsListKind::ProcessTemplateList)};
  return all[static_cast<int>(kind)];
}

std::vector<ZelWfsListDef> ZelWfsReadListDefs(ZelWfsSession& session, ZelWfsListKind kind) {
  std::vector<ZelWfsListDef> defs;
  // Public definitions are appended first, then the person's private ones, which gives the order
  // the header states.
  ReadDefs(*session.db, kind, "", defs);
  ReadDefs(*session.db, kind, session.person.userId, defs);
  return defs;
}

std::shared_ptr<ZelWfsList> ZelWfsMakeList(const ZelWfsSessionRef& session, const ZelWfsListDef& def) {
  // The list keeps only a weak reference to the session, so it does not keep the session alive.
  return std::make_shared<List>(session, def);
}
