// frmProcessInstanceList: the window of one process-instance list:
// the rows of a process-instance list; opening an instance shows its monitor.
// Everything it does is clsListWindow's; this class names the kind.
#ifndef FRMPROCESSINSTANCELIST_HPP
#define FRMPROCESSINSTANCELIST_HPP

#include "clsListWindow.hpp"

class frmProcessInstanceList final : public clsListWindow {
  Q_OBJECT
 public:
  explicit frmProcessInstanceList(frmRuntimeClient* main) : clsListWindow(KindOf(ZelWfsListKind::ProcessInstanceList), main) {}
  const std::shared_ptr<ZelWfsList>& m_pil() const { return m_list; }
};

#endif
