// zelwfsimpl: what the parts of the local workflow service share behind zelwfs.hpp.
#ifndef ZELWFSIMPL_HPP
#define ZELWFSIMPL_HPP

#include <memory>
#include <string>
#include <vector>

#include "zelwfs.hpp"
#include "zelwfsdb.hpp"
#include "zelwfsflt.hpp"

// The state of a logged-on service. Lists, work items, instances and monitors hold it
// weakly: once the service logs off, their calls give kNotLoggedOn.
struct ZelWfsSession {
  std::unique_ptr<ZelWfsDatabase> db;
  ZelWfsPerson person;
  ZelWfsFilterContext filterContext;   // CURRENT_USER and the person's team
};
using ZelWfsSessionRef = std::weak_ptr<ZelWfsSession>;

// State names: of activities and work items, of process and block instances, of templates.
const ZelWfsStates& ZelWfsActivityStates();
const ZelWfsStates& ZelWfsInstanceStates();
const ZelWfsStates& ZelWfsTemplateStates();

// The columns of a list kind with their types.
const std::vector<ZelWfsColumnDef>& ZelWfsColumnDefs(ZelWfsListKind kind);

// A list's stored definition.
struct ZelWfsListDef {
  ZelWfsListKind kind = ZelWfsListKind::WorkList;
  std::string name;
  int32_t ownerType = kZelWfsOwnerPublic;
  std::string description, filter, sortCriteria;
  int32_t threshold = 0;
};

// The definitions of the lists of kind that the session's person sees, public first,
// each group by name. Throws ZelSqlError.
std::vector<ZelWfsListDef> ZelWfsReadListDefs(ZelWfsSession& session, ZelWfsListKind kind);
std::shared_ptr<ZelWfsList> ZelWfsMakeList(const ZelWfsSessionRef& session, const ZelWfsListDef& def);

// A process instance by id (checked to be a hex id), null with *rc set.
std::shared_ptr<ZelWfsProcessInstance> ZelWfsFindInstance(const ZelWfsSessionRef& session, const std::string& id,
                                                          int32_t* rc);

// Sets *rc when rc is given; returns what it is given, for one-line failures.
template <class T>
T ZelWfsFail(int32_t* rc, int32_t code, T result) {
  if (rc) *rc = code;
  return result;
}

#endif
