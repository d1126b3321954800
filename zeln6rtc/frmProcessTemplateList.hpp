// frmProcessTemplateList: the window of one process-template list:
// the rows of a process-template list.
// Everything it does is clsListWindow's; this class names the kind.
#ifndef FRMPROCESSTEMPLATELIST_HPP
#define FRMPROCESSTEMPLATELIST_HPP

#include "clsListWindow.hpp"

class frmProcessTemplateList final : public clsListWindow {
  Q_OBJECT
 public:
  explicit frmProcessTemplateList(frmRuntimeClient* main) : clsListWindow(KindOf(ZelWfsListKind::ProcessTemplateList), main) {}
  const std::shared_ptr<ZelWfsList>& m_ptl() const { return m_list; }
};

#endif
