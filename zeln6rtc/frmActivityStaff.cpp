/*
 * Shows a modal list of an activity's staff, one flat row per member across six columns. Headings
 * come from message texts. Absence is shown as a yes or no text, and the state name passes through
 * ZelCtlStateText. The columns are sized to their contents once all rows exist.
 */
#include "frmActivityStaff.hpp"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "modGeneral.hpp"
#include "modResourceConstants.hpp"
#include "zelctlclr.hpp"

using namespace modGeneral;
using namespace modResourceConstants;

namespace {
QString Local(const std::string& text) { return QString::fromLocal8Bit(text); }
}  // namespace

frmActivityStaff::frmActivityStaff(QWidget* parent, const QString& caption,
                                   const std::vector<ZelWfsStaffMember>& staff)
    : QDialog(parent), _pList(new QTreeWidget) {
  setObjectName(QStringLiteral("frmActivityStaff"));
  setWindowTitle(caption);
  fu_applyHebrewLayout(this);

  _pList->setObjectName(QStringLiteral("lstStaff"));
  _pList->setFont(fu_messageFont(RES_FONT_NAME, RES_FONT_SIZE));
  _pList->setRootIsDecorated(false);
  _pList->setAlternatingRowColors(true);
  QStringList headings;
  // The order of the headings must match the order of the values in each row built below; changing
  // one requires changing the other.
  for (int32_t number : {RES_STAFF_USER_ID, RES_STAFF_FIRST_NAME, RES_STAFF_LAST_NAME, RES_STAFF_LEVEL,
                         RES_STAFF_ABSENT, RES_STAFF_STATE})
    headings << fu_getMessageText(number);
  _pList->setHeaderLabels(headings);
  for (const ZelWfsStaffMember& member : staff) {
    const ZelWfsPerson& p = member.person;
    // Each item is created with the tree as its parent, so the tree owns it and frees it with
    // itself.
    new QTreeWidgetItem(_pList, {Local(p.userId), Local(p.firstName), Local(p.lastName), QString::number(p.level),
                                 fu_getMessageText(p.absent ? RES_YES : RES_NO),
                                 ZelCtlStateText(Local(member.itemStateName))});
  }
  // Sizing happens after the rows are filled, so the widths fit the data. With an empty staff
  // list, only the headings set the widths.
  for (int column = 0; column < _pList->columnCount(); ++column) _pList->resizeColumnToContents(column);

  QDialogButtonBox* buttons = fu_okButton(this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(_pList, 1);
  layout->addWidget(buttons);
  resize(520, 260);
}
