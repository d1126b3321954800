/*
 * Shows each logged-on execution service as a tree: the service, its person, and under the person
 * one folder per list kind holding that service's lists. ConnectApi subscribes to the API's
 * service add and remove signals and, per service, to logon, logoff and list add and remove
 * events. Each of these events only schedules a rebuild, which clears and refills the model on a
 * later event-loop turn. The set of collapsed node paths outlives rebuilds: Startup reads it,
 * SettingsKey writes it, and ApplyExpansion reapplies it after each rebuild. Activating a list
 * emits OpenObject, and Logon and LogonDialog log on to the service index the API's Connect
 * reports.
 */
#include "zelctlesc.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QSettings>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "zelctlico.hpp"
#include "zelctllgn.hpp"
#include "zelctlmsg.hpp"

namespace {

// Catalog message numbers for tooltip headings, yes/no values and folder captions.
constexpr qint32 kMsgYes = 57820;
constexpr qint32 kMsgNo = 57821;
constexpr qint32 kMsgDatabase = 57822;
constexpr qint32 kMsgFirstName = 57823;
constexpr qint32 kMsgLastName = 57824;
constexpr qint32 kMsgLevel = 57825;
constexpr qint32 kMsgAbsent = 57826;
constexpr qint32 kMsgProcessInstances = 57815;
constexpr qint32 kMsgWorkItems = 57816;
constexpr qint32 kMsgProcessTemplates = 57817;

// Item data of the tree.
constexpr int kRolePath = Qt::UserRole + 1;          // stable key for the expanded state
// A non-zero type code marks a list node that can be opened. Services, persons and folders store
// 0.
constexpr int kRoleTypeCode = Qt::UserRole + 2;      // 0 for nodes that are not lists
// Index of the service in the API, stored only on list nodes.
constexpr int kRoleServiceIndex = Qt::UserRole + 3;
constexpr int kRoleListName = Qt::UserRole + 4;

// Settings group and key under which the sorted list of collapsed paths is kept.
constexpr const char* kSettingsGroup = "ExecutionServiceCtrl";
constexpr const char* kSettingsCollapsed = "Collapsed";

// The kinds in the order the tree shows them, with their folder captions.
struct KindShown {
  ZelWfsListKind kind;
  qint32 caption;
};
// The order here is the folder order under each person. Each kind's int value also indexes
// Subscription::listIds, so it must lie in 0 to 2.
constexpr KindShown kKindsShown[] = {
    {ZelWfsListKind::WorkList, kMsgWorkItems},
    {ZelWfsListKind::ProcessInstanceList, kMsgProcessInstances},
    {ZelWfsListKind::ProcessTemplateList, kMsgProcessTemplates},
};

// Converts using the byte length, so embedded null bytes do not cut the text short.
QString Local(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QString Heading(qint32 number, const QString& value) {
  return ZelCtlMessage(number) + QStringLiteral(": ") + value;
}

// Per-user settings under the application's organization name and the given program name.
QSettings Store(const QString& programName) {
  return QSettings(QSettings::UserScope, QCoreApplication::organizationName(), programName);
}

}  // namespace

// Template lists map to 4 or 5, instance lists to 7 or 8, and work lists to 10 or 11, with the
// higher value for a private owner. Any other kind gives 0, like a non-list node, so
// OnItemActivated ignores it.
qint32 ZelListTypeCode(ZelWfsListKind kind, int32_t ownerType) {
  const qint32 privateStep = ownerType == kZelWfsOwnerPrivate ? 1 : 0;
  switch (kind) {
    case ZelWfsListKind::ProcessTemplateList: return 4 + privateStep;
    case ZelWfsListKind::ProcessInstanceList: return 7 + privateStep;
    case ZelWfsListKind::WorkList: return 10 + privateStep;
  }
  return 0;
}

ZelExecutionServiceCtrlLocal::ZelExecutionServiceCtrlLocal(QWidget* parent)
    : ZelExecutionServiceCtrl(parent), _pTree(new QTreeView(this)), _pModel(new QStandardItemModel(this)) {
  setObjectName("ExecutionServiceCtrl");
  _pTree->setObjectName("serviceTree");
  _pTree->setModel(_pModel);
  _pTree->setHeaderHidden(true);
  _pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  _pTree->setIconSize(QSize(20, 20));
  _pTree->setUniformRowHeights(true);
  // Filters both the tree and its viewport, because key focus reaches the tree while mouse presses
  // reach the viewport.
  _pTree->installEventFilter(this);
  _pTree->viewport()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_pTree);
  setFocusProxy(_pTree);

  connect(_pTree, &QTreeView::activated, this, &ZelExecutionServiceCtrlLocal::OnItemActivated);
  connect(_pTree, &QTreeView::expanded, this, &ZelExecutionServiceCtrlLocal::OnExpandedChanged);
  connect(_pTree, &QTreeView::collapsed, this, &ZelExecutionServiceCtrlLocal::OnExpandedChanged);
}

// Unsubscribes from the back, so each erase shifts no other entry.
ZelExecutionServiceCtrlLocal::~ZelExecutionServiceCtrlLocal() {
  while (!_subscriptions.empty()) Unsubscribe(static_cast<qsizetype>(_subscriptions.size()) - 1);
}

// Loads the collapsed paths and applies them at once to whatever tree is already built. Later
// rebuilds apply them too.
void ZelExecutionServiceCtrlLocal::Startup(const QString& programName) {
  _szProgramName = programName;
  QSettings store = Store(programName);
  store.beginGroup(kSettingsGroup);
  const QStringList collapsed = store.value(kSettingsCollapsed).toStringList();
  _collapsed = QSet<QString>(collapsed.begin(), collapsed.end());
  ApplyExpansion();
}

// Uses the programName argument, not the stored one. The set is written sorted, so the stored
// value does not depend on QSet's iteration order.
void ZelExecutionServiceCtrlLocal::SettingsKey(const QString& programName, const QString& caption) {
  // A list window's caption needs nothing kept here: only the tree's own state is stored.
  Q_UNUSED(caption);
  QSettings store = Store(programName);
  store.beginGroup(kSettingsGroup);
  QStringList collapsed(_collapsed.begin(), _collapsed.end());
  collapsed.sort();
  store.setValue(kSettingsCollapsed, collapsed);
}

void ZelExecutionServiceCtrlLocal::ListWindowOpened(bool opened) {
  // The tree shows lists, not windows: an opened window changes nothing in it.
  Q_UNUSED(opened);
}

void ZelExecutionServiceCtrlLocal::ConnectApi(ZelOrvaneCtrl* api) {
  // Connecting the same API again does nothing. Otherwise every old subscription is dropped and
  // the old API's signals are disconnected before the new API is wired up.
  if (_pApi == api) return;
  while (!_subscriptions.empty()) Unsubscribe(static_cast<qsizetype>(_subscriptions.size()) - 1);
  if (_pApi) disconnect(_pApi, nullptr, this, nullptr);
  _pApi = api;
  // A null API leaves an empty tree after the scheduled rebuild.
  if (!api) {
    ScheduleRebuild();
    return;
  }
  connect(api, &ZelOrvaneCtrl::NewExecutionService, this,
          &ZelExecutionServiceCtrlLocal::OnNewExecutionService);
  connect(api, &ZelOrvaneCtrl::ExecutionServiceRemove, this,
          &ZelExecutionServiceCtrlLocal::OnExecutionServiceRemove);
  // The services die with the API object: forget them without unsubscribing.
  connect(api, &QObject::destroyed, this, [this] { _subscriptions.clear(); });
  // Subscribes to the services that already exist. Later ones arrive through NewExecutionService.
  for (qint32 i = 0; i < api->ExecutionServiceCount(); ++i) Subscribe(api->ExecutionService(i));
  ScheduleRebuild();
}

void ZelExecutionServiceCtrlLocal::OnNewExecutionService(qint32 index) {
  if (_pApi) Subscribe(_pApi->ExecutionService(index));
  ScheduleRebuild();
}

void ZelExecutionServiceCtrlLocal::OnExecutionServiceRemove(qint32 index) {
  // Resolves the index through the API when the signal arrives. A null result matches no entry,
  // because Subscribe never stores null. The loop runs backwards so that erasing does not skip
  // entries.
  ZelWfsExecutionService* removed = _pApi ? _pApi->ExecutionService(index) : nullptr;
  for (qsizetype i = static_cast<qsizetype>(_subscriptions.size()) - 1; i >= 0; --i) {
    if (_subscriptions[static_cast<size_t>(i)].service == removed) Unsubscribe(i);
  }
  ScheduleRebuild();
}

void ZelExecutionServiceCtrlLocal::Subscribe(ZelWfsExecutionService* service) {
  if (!service) return;
  // A second subscribe for the same service pointer is ignored.
  for (const Subscription& s : _subscriptions) {
    if (s.service == service) return;
  }
  Subscription s{service, 0, {0, 0, 0}};
  ZelWfsServiceEvents events;
  events.loggedOn = [this] { ScheduleRebuild(); };
  events.loggedOff = [this] { ScheduleRebuild(); };
  // The returned ids are kept so Unsubscribe can hand them back to the service and to each list
  // array.
  s.serviceId = service->Subscribe(std::move(events));
  for (const KindShown& shown : kKindsShown) {
    ZelWfsListArrayEvents listEvents;
    listEvents.added = [this](int32_t) { ScheduleRebuild(); };
    listEvents.removed = [this](int32_t) { ScheduleRebuild(); };
    s.listIds[static_cast<int>(shown.kind)] = service->Lists(shown.kind).Subscribe(std::move(listEvents));
  }
  _subscriptions.push_back(s);
}

void ZelExecutionServiceCtrlLocal::Unsubscribe(qsizetype position) {
  // Copies the entry before erasing it, since a reference into the vector would dangle after the
  // erase.
  const Subscription s = _subscriptions[static_cast<size_t>(position)];
  _subscriptions.erase(_subscriptions.begin() + position);
  s.service->Unsubscribe(s.serviceId);
  for (const KindShown& shown : kKindsShown) {
    s.service->Lists(shown.kind).Unsubscribe(s.listIds[static_cast<int>(shown.kind)]);
  }
}

// Events arrive in bursts (a logon announces every list, a removed list is still in its
// array while its event runs): the tree is rebuilt once, after the burst.
void ZelExecutionServiceCtrlLocal::ScheduleRebuild() {
  // A pending timer already covers this event.
  if (_bRebuildPending) return;
  _bRebuildPending = true;
  // A zero-delay single shot runs Rebuild once the current events are handled. With this as its
  // context, it is dropped if the control is destroyed first.
  QTimer::singleShot(0, this, &ZelExecutionServiceCtrlLocal::Rebuild);
}

// Only logged-on services get a row. List nodes store the service's API index rather than its row,
// because the two differ once a service earlier in the API is logged off.
void ZelExecutionServiceCtrlLocal::Rebuild() {
  _bRebuildPending = false;
  // Set while the model is cleared and refilled, so expansion signals during that time are not
  // recorded as user actions.
  _bRebuilding = true;
  _pModel->clear();
  if (_pApi) {
    for (qint32 i = 0; i < _pApi->ExecutionServiceCount(); ++i) {
      ZelWfsExecutionService* service = _pApi->ExecutionService(i);
      if (service && service->IsLoggedOn()) _pModel->appendRow(ServiceItem(i, *service));
    }
  }
  _bRebuilding = false;
  ApplyExpansion();
}

QStandardItem* ZelExecutionServiceCtrlLocal::ServiceItem(qint32 index, ZelWfsExecutionService& service) const {
  // The service key roots every path: key K gives "K", "K/person" and "K/kind" followed by the
  // kind number. This is what lets the collapsed state find the same nodes after a rebuild.
  const QString key = Local(service.Text(ZelWfsServiceText::Key));
  const QString system = Local(service.Text(ZelWfsServiceText::System));
  auto* item = new QStandardItem(ZelCtlServiceIcon(), system);
  item->setData(key, kRolePath);
  item->setData(0, kRoleTypeCode);
  item->setToolTip(Heading(kMsgDatabase, system));
  QStandardItem* person = PersonItem(service);
  person->setData(key + QStringLiteral("/person"), kRolePath);
  for (const KindShown& shown : kKindsShown) {
    QStandardItem* kindItem = KindItem(index, service.Lists(shown.kind));
    kindItem->setText(ZelCtlMessage(shown.caption));
    kindItem->setData(key + QStringLiteral("/kind") + QString::number(static_cast<int>(shown.kind)), kRolePath);
    person->appendRow(kindItem);
  }
  item->appendRow(person);
  return item;
}

QStandardItem* ZelExecutionServiceCtrlLocal::PersonItem(ZelWfsExecutionService& service) const {
  const ZelWfsPerson person = service.Person();
  const QString first = Local(person.firstName);
  const QString last = Local(person.lastName);
  const QString userId = Local(person.userId);
  auto* item = new QStandardItem(ZelCtlPersonIcon(),
                                 QStringLiteral("%1 %2 (%3)").arg(first, last, userId).trimmed());
  item->setData(0, kRoleTypeCode);
  item->setToolTip(QStringList{Heading(kMsgFirstName, first), Heading(kMsgLastName, last),
                               Heading(kMsgLevel, QString::number(person.level)),
                               Heading(kMsgAbsent, ZelCtlMessage(person.absent ? kMsgYes : kMsgNo))}
                       .join(u'\n'));
  return item;
}

QStandardItem* ZelExecutionServiceCtrlLocal::KindItem(qint32 serviceIndex, ZelWfsListArray& lists) const {
  // The folder icon uses owner type 0, and ServiceItem sets the folder's caption. Null list
  // entries are skipped.
  auto* folder = new QStandardItem(ZelCtlListIcon(lists.Kind(), 0), QString());
  folder->setData(0, kRoleTypeCode);
  for (int32_t i = 0; i < lists.Count(); ++i) {
    std::shared_ptr<ZelWfsList> list = lists.Item(i);
    if (!list) continue;
    const QString name = Local(list->Name());
    auto* item = new QStandardItem(ZelCtlListIcon(list->Kind(), list->OwnerType()), name);
    // Only list nodes get a non-zero type code, the service index and the list name, which are the
    // three values OnItemActivated emits.
    item->setData(ZelListTypeCode(list->Kind(), list->OwnerType()), kRoleTypeCode);
    item->setData(serviceIndex, kRoleServiceIndex);
    item->setData(name, kRoleListName);
    const QString description = Local(list->Description());
    if (!description.isEmpty()) item->setToolTip(description);
    folder->appendRow(item);
  }
  return folder;
}

// Every node is open unless the user closed it.
void ZelExecutionServiceCtrlLocal::ApplyExpansion() {
  // Blocks OnExpandedChanged so that the setExpanded calls here do not feed back into _collapsed.
  _bRebuilding = true;
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int row = 0; row < _pModel->rowCount(parent); ++row) {
      const QModelIndex index = _pModel->index(row, 0, parent);
      // Nodes without children are skipped, since expanding them has no effect.
      if (!_pModel->hasChildren(index)) continue;
      _pTree->setExpanded(index, !_collapsed.contains(index.data(kRolePath).toString()));
      walk(index);
    }
  };
  walk(QModelIndex());
  _bRebuilding = false;
}

void ZelExecutionServiceCtrlLocal::OnExpandedChanged(const QModelIndex& index) {
  // Expansion changes made by Rebuild or ApplyExpansion are ignored.
  if (_bRebuilding) return;
  const QString path = index.data(kRolePath).toString();
  // Records the user's change by path: collapsing adds the path and expanding removes it.
  if (_pTree->isExpanded(index)) {
    _collapsed.remove(path);
  } else {
    _collapsed.insert(path);
  }
}

void ZelExecutionServiceCtrlLocal::OnItemActivated(const QModelIndex& index) {
  const qint32 typeCode = index.data(kRoleTypeCode).toInt();
  // Type code 0 marks services, persons and folders, which open nothing.
  if (typeCode == 0) return;
  emit OpenObject(index.data(kRoleServiceIndex).toInt(), typeCode, index.data(kRoleListName).toString());
}

bool ZelExecutionServiceCtrlLocal::eventFilter(QObject* watched, QEvent* event) {
  // Emits Activate on focus or a mouse press in the tree or its viewport, then hands the event to
  // the base class filter.
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) emit Activate();
  return ZelExecutionServiceCtrl::eventFilter(watched, event);
}

qint32 ZelExecutionServiceCtrlLocal::CurrentServiceIndex(qint32* index) {
  // Without an API this reports kShutDown. Otherwise Connect is called with an empty name to fill
  // in the current service index.
  if (!_pApi) return ZelWfsRc::kShutDown;
  return _pApi->Connect(QString(), index);
}

qint32 ZelExecutionServiceCtrlLocal::Logon(qint32 mode, const QString& userId, const QString& password) {
  qint32 index = -1;
  const qint32 rc = CurrentServiceIndex(&index);
  if (rc != ZelWfsRc::kOk) {
    emit ReturnCode(rc, QString(), QString());
    return rc;
  }
  // An empty password opens the dialog, prefilled with userId, instead of logging on directly. The
  // result is then kOk if the service ended up logged on and -1 otherwise.
  if (password.isEmpty()) {
    _szLastUserId = userId;
    LogonDialog();
    ZelWfsExecutionService* service = _pApi ? _pApi->ExecutionService(index) : nullptr;
    return service && service->IsLoggedOn() ? ZelWfsRc::kOk : -1;
  }
  return LogonService(index, mode, userId, password);
}

void ZelExecutionServiceCtrlLocal::LogonDialog() {
  qint32 index = -1;
  const qint32 rc = CurrentServiceIndex(&index);
  if (rc != ZelWfsRc::kOk) {
    emit ReturnCode(rc, QString(), QString());
    return;
  }
  ZelWfsExecutionService* service = _pApi->ExecutionService(index);
  const QString system = Local(service->Text(ZelWfsServiceText::System));
  // Repeats the dialog until a logon succeeds or the user cancels. LogonService has already
  // reported each failure through ReturnCode.
  for (;;) {
    ZelLogonDialog dialog(this, system, _szLastUserId);
    if (dialog.exec() != QDialog::Accepted) break;
    _szLastUserId = dialog.UserId();
    if (LogonService(index, 0, dialog.UserId(), dialog.Password()) == ZelWfsRc::kOk) break;
  }
  // Emitted whether the logon succeeded or the user cancelled.
  emit FocusWanted();
}

qint32 ZelExecutionServiceCtrlLocal::LogonService(qint32 index, qint32 mode, const QString& userId,
                                                  const QString& password) {
  ZelWfsExecutionService* service = _pApi ? _pApi->ExecutionService(index) : nullptr;
  if (!service) return ZelWfsRc::kShutDown;
  // The user id and password reach the service as local 8-bit strings, and mode passes through
  // unchanged. LogonDialog always passes 0.
  const qint32 rc = service->Logon(mode, userId.toLocal8Bit().toStdString(), password.toLocal8Bit().toStdString());
  // Only the user id accompanies the failure code; the password is never emitted.
  if (rc != ZelWfsRc::kOk) emit ReturnCode(rc, userId, QString());
  return rc;
}
