// zelctllst: the list controls and the process monitor control, as interfaces of ours.
//
// The three list controls (work list, process-instance list, process-template list) are
// one interface told apart by their kind; the monitor control draws the graph of one
// process instance, or of one block activity inside it. Both are created by prog id
// through ZelCreateControl and know nothing of the client's windows.
#ifndef ZELCTLLST_HPP
#define ZELCTLLST_HPP

#include <QString>
#include <QWidget>

class QMenu;
#include <memory>

#include "zelctl.hpp"

inline constexpr const char* kZelProgIdWorklist = "zelOrvaneWorklistLib.WorklistCtrl";
inline constexpr const char* kZelProgIdProcessInstanceList =
    "zelOrvaneProcessInstanceListLib.ProcessInstanceListCtrl";
inline constexpr const char* kZelProgIdProcessTemplateList =
    "zelOrvaneProcessTemplateListLib.ProcessTemplateListCtrl";
inline constexpr const char* kZelProgIdMonitor = "ZelPMonLib.MonitorCtrl";

// The separator between the program name and the list's name in the text that
// ReadUserSettings and WriteUserSettings take.
inline constexpr char kZelUserSettingsSeparator = '\\';

// A list control: the rows of one list, in one of four views.
class ZelListCtrl : public QWidget {
  Q_OBJECT
 public:
  // View values, as the client's toolbar and settings store them.
  enum { kIconView = 0, kReportView = 1, kSmallIconView = 2, kListView = 3 };

  using QWidget::QWidget;
  virtual ZelWfsListKind Kind() const = 0;

  // Connects the control to a list of the service; the rows are read by
  // ContextMenuListRefresh. A list of another kind is refused (false).
  virtual bool ConnectGUI(std::shared_ptr<ZelWfsList> list, ZelOrvaneCtrl* api, ZelWfsExecutionService* service) = 0;
  // Lets the list go (dispatch id 30): the control shows nothing until connected again.
  virtual void Disconnect() = 0;
  virtual std::shared_ptr<ZelWfsList> List() const = 0;

  // The user's column order, widths, visibility and sort, kept in the settings store
  // under programName + kZelUserSettingsSeparator + name.
  virtual void ReadUserSettings(const QString& text) = 0;
  virtual void WriteUserSettings(const QString& text) = 0;
  // The column order and column descriptor texts of the columns as they stand.
  virtual QString ColumnOrder() const = 0;
  virtual QString ColumnDescriptors() const = 0;

  // Reads the rows of the list again (the context menu's Refresh). 0 or a return code,
  // which is also reported through ReturnCode.
  virtual qint32 ContextMenuListRefresh() = 0;

  virtual int View() const = 0;
  virtual void SetView(int view) = 0;

  // Selects the first row (from the top) whose shown texts hold text, case ignored,
  // and shows the find bar with it; false when no row does.
  virtual bool FindFirst(const QString& text) = 0;
  // The next such row after the selected one, from the top again after the last.
  virtual bool FindNext() = 0;

  // The rows as shown (display order): their object ids, and their shown texts.
  virtual int RowCount() const = 0;
  virtual QString RowId(int row) const = 0;
  virtual QString CurrentRowId() const = 0;

 signals:
  // A row was opened (double-click, Enter, or Open in the context menu): a work item
  // of a work list, a process instance of an instance list, a template of a template list.
  void OpenItem(const QString& rowId);
  void ViewChanged(int view);
  void ReturnCode(qint32 code, const QString& text1, const QString& text2);
};

// The process monitor control.
class ZelMonitorCtrl : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // Connects the control to the main API control.
  virtual void ConnectApi(ZelOrvaneCtrl* api) = 0;
  // Shows the graph of a monitor object (null shows nothing).
  virtual void SetMonitor(std::shared_ptr<ZelWfsMonitor> monitor) = 0;
  virtual std::shared_ptr<ZelWfsMonitor> Monitor() const = 0;
  // Reads the states again and repaints them (dispatch id 5). 0 or a return code, which
  // is also reported through Error.
  virtual qint32 Refresh() = 0;
  // Closes the view (dispatch id 6): the monitor object is let go.
  virtual void CloseView() = 0;
  // The refresh interval in milliseconds the control's owner uses (0: none); shown to
  // the user beside the legend.
  virtual void SetRefreshRate(qint32 milliseconds) = 0;
  virtual qint32 RefreshRate() const = 0;
  // The host's pop-up menu for an activity: its items follow the control's own in an
  // activity's context menu, with that activity selected (null: the control's alone).
  virtual void SetActivityMenu(QMenu* menu) = 0;
  // The selected activity; false when none is.
  virtual bool SelectedActivity(ZelWfsActivity& activity) const = 0;

  // Zoom: 1.0 is the layout's natural size.
  virtual void SetZoom(double factor) = 0;
  virtual double Zoom() const = 0;
  virtual void ZoomToFit() = 0;
  // The whole graph when its names stay readable, else its start at a readable size.
  virtual void ZoomToShow() = 0;

 signals:
  void BlockActivityDoubleClick(const ZelWfsActivity& activity);
  // Enter on the selected activity.
  void DoActivityEnter(const ZelWfsActivity& activity);
  // "Open" from an activity's context menu.
  void OpenActivity(const ZelWfsActivity& activity);
  void ProgressBegin();
  void ProgressEnd();
  void Error(qint32 code);
};

#endif
