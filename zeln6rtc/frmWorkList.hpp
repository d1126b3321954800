// frmWorkList: the window of one work list:
// the rows of a work list; opening a work item shows its process instance's monitor.
// Everything it does is clsListWindow's; this class names the kind.
#ifndef FRMWORKLIST_HPP
#define FRMWORKLIST_HPP

#include "clsListWindow.hpp"

class frmWorkList final : public clsListWindow {
  Q_OBJECT
 public:
  explicit frmWorkList(frmRuntimeClient* main) : clsListWindow(KindOf(ZelWfsListKind::WorkList), main) {}
  const std::shared_ptr<ZelWfsList>& m_wl() const { return m_list; }
};

#endif
