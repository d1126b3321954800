// frmActivityStaff: the staff of an activity in a monitored instance, as the monitor's
// pop-up "Staff" shows it: who holds the activity's work items, and in which state.
#ifndef FRMACTIVITYSTAFF_HPP
#define FRMACTIVITYSTAFF_HPP

#include <QDialog>
#include <vector>

#include "zelwfs.hpp"

class QTreeWidget;

class frmActivityStaff final : public QDialog {
  Q_OBJECT
 public:
  // caption: the window's caption; staff: the persons, as the service gives them.
  frmActivityStaff(QWidget* parent, const QString& caption, const std::vector<ZelWfsStaffMember>& staff);

  QTreeWidget* lstStaff() const { return _pList; }

 private:
  QTreeWidget* _pList;
};

#endif
