// modGeneral: window settings in the per-user settings store. Nothing else in the client
// touches the store for windows.
#include <QSettings>
#include <QWidget>

#include <optional>

#include "modGeneral.hpp"

namespace modGeneral {

namespace {

// The numbers stored as WindowState; ReadPlacement turns any stored state outside 0 to 2 into
// kStateNormal.
enum WindowStateValue { kStateNormal = 0, kStateMinimized = 1, kStateMaximized = 2 };

// Each call opens a separate per-user store; callers keep it local, so a group begun on it ends
// with it.
QSettings Store() { return QSettings(QSettings::UserScope, kOrganization, kApplication); }

// Takes the upper-cased object name; only these three windows get a section with a key suffix and
// have a VIEW value read back.
bool IsListWindowName(const QString& upperName) {
  return upperName == QLatin1String("FRMPROCESSINSTANCELIST") ||
         upperName == QLatin1String("FRMPROCESSTEMPLATELIST") || upperName == QLatin1String("FRMWORKLIST");
}

// Blanks around the text are ignored, so " 12 " gives 12; text that is not a whole number gives no
// value rather than 0.
std::optional<int> Number(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// Minimized is tested first, so a window reporting both states is stored as 1.
int StateOf(const QWidget* window) {
  if (window->isMinimized()) return kStateMinimized;
  if (window->isMaximized()) return kStateMaximized;
  return kStateNormal;
}

// Any number other than 1 or 2 gives no state, i.e. normal.
Qt::WindowStates QtState(int value) {
  switch (value) {
    case kStateMinimized: return Qt::WindowMinimized;
    case kStateMaximized: return Qt::WindowMaximized;
    default: return Qt::WindowNoState;
  }
}

// Values read from a section.
struct Placement {
  // Each field stays empty until its key is read with a numeric value; view is filled only for
  // list windows.
  std::optional<int> state, top, left, height, width, view;
  bool bad = false;
  // The view is left out of the test: a section without VIEW still restores the placement.
  bool Complete() const { return state && top && left && height && width; }
};

// Reads from the group the caller has begun; names are matched in any case, and other keys such as
// Caption and Name are skipped.
Placement ReadPlacement(QSettings& store, bool listWindow) {
  Placement placement;
  // Names are unique in a section, and a bad pair voids the whole section: the order of
  // the walk cannot change the outcome.
  for (const QString& name : store.childKeys()) {
    const QString value = store.value(name).toString();
    // One empty name or value marks the whole section bad, whatever the other keys hold.
    if (name.isEmpty() || value.isEmpty()) {
      placement.bad = true;
      break;
    }
    const QString upper = name.toUpper();
    std::optional<int>* target = nullptr;
    if (upper == QLatin1String("WINDOWSTATE")) target = &placement.state;
    else if (upper == QLatin1String("TOP")) target = &placement.top;
    else if (upper == QLatin1String("LEFT")) target = &placement.left;
    else if (upper == QLatin1String("HEIGHT")) target = &placement.height;
    else if (upper == QLatin1String("WIDTH")) target = &placement.width;
    else if (upper == QLatin1String("VIEW") && listWindow) target = &placement.view;
    if (!target) continue;
    // A value that is not a number leaves its field empty, so a section with "Top=abc" is
    // incomplete and not applied.
    if (std::optional<int> number = Number(value)) *target = number;
  }
  // A stored 5 or -1 becomes 0, so the window comes back normal instead of the section being
  // refused.
  if (placement.state && (*placement.state < kStateNormal || *placement.state > kStateMaximized)) {
    placement.state = kStateNormal;
  }
  return placement;
}

}  // namespace

// For "frmServer" with suffix "abc" this gives "Startup frmServer@abc"; the main window ignores
// the suffix; any other name gives an empty section, which the readers and writers below take as
// nothing to do.
QString fu_formSection(const QWidget* window, const QString& keySuffix) {
  const QString name = window->objectName();
  const QString upper = name.toUpper();
  if (upper == QLatin1String("FRMRUNTIMECLIENT")) return QStringLiteral("Startup ") + name;
  if (upper == QLatin1String("FRMSERVER") || IsListWindowName(upper)) {
    return QStringLiteral("Startup ") + name + QLatin1Char('@') + keySuffix;
  }
  return QString();
}

// Lists/Close is "Y" only for an exact "Y"; the three Logon switches default the other way, so
// only an exact "N" turns one off and a missing key opens those lists.
void fu_readSwitches() {
  ClientState& state = State();
  QSettings store = Store();
  state.closeLists = store.value("Lists/Close").toString() == QLatin1String("Y") ? "Y" : "N";
  const auto open = [&store](const char* key) {
    return store.value(QStringLiteral("Logon/") + QLatin1String(key)).toString() == QLatin1String("N")
               ? QStringLiteral("N")
               : QStringLiteral("Y");
  };
  state.openWorkLists = open("OpenWorklists");
  state.openInstanceLists = open("OpenProcessInstanceLists");
  state.openTemplateLists = open("OpenProcessTemplateLists");
}

// True when there is nothing to restore (no section name, or an empty section) or the placement
// was applied; false for a bad or incomplete section, or when fu_trap catches a failure before the
// last step.
bool fu_getFormSettings(QWidget* window, const QString& keySuffix) {
  bool restored = false;
  fu_trap("fu_getFormSettings", [&] {
    const QString section = fu_formSection(window, keySuffix);
    if (section.isEmpty()) {
      restored = true;
      return;
    }
    QSettings store = Store();
    store.beginGroup(section);
    if (store.childKeys().isEmpty()) {
      restored = true;
      return;
    }
    const bool listWindow = IsListWindowName(window->objectName().toUpper());
    const Placement placement = ReadPlacement(store, listWindow);
    // The window is left untouched, so the caller can tell the stored settings were unusable.
    if (placement.bad || !placement.Complete()) return;
    // The placement is that of the normal state: the window is normal while it is set.
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
      window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    }
    // Set while the window is normal, so the rectangle becomes its normal-state geometry.
    window->setGeometry(*placement.left, *placement.top, *placement.width, *placement.height);
    if (placement.view) {
      if (auto* holder = dynamic_cast<ZelViewHolder*>(window)) holder->SetControlView(*placement.view);
    }
    // Only the multiple-document main window comes back maximized.
    int state = *placement.state;
    // A server or list window stored maximized (2) comes back normal (0).
    if (state == kStateMaximized && window->objectName().toUpper() != QLatin1String("FRMRUNTIMECLIENT")) {
      state = kStateNormal;
    }
    // Setting a state a sub-window already has makes it restore an old placement.
    const Qt::WindowStates placementStates = Qt::WindowMinimized | Qt::WindowMaximized;
    if ((window->windowState() & placementStates) != QtState(state)) {
      window->setWindowState((window->windowState() & ~placementStates) | QtState(state));
    }
    restored = true;
  });
  return restored;
}

// Briefly makes the window normal so that its geometry is the normal-state rectangle that
// fu_getFormSettings expects, then puts the saved state flags back.
void fu_setFormSettings(QWidget* window, const QString& keySuffix) {
  fu_trap("fu_setFormSettings", [&] {
    const QString section = fu_formSection(window, keySuffix);
    if (section.isEmpty()) return;
    const int state = StateOf(window);
    const Qt::WindowStates qtState = window->windowState();
    if (state != kStateNormal) window->setWindowState(qtState & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    QRect normal = window->geometry();
    // A top-level window that has a normal geometry stores it; other windows store their current
    // geometry.
    if (window->isWindow() && !window->normalGeometry().isNull()) normal = window->normalGeometry();
    QSettings store = Store();
    store.beginGroup(section);
    store.setValue("WindowState", QString::number(state));
    store.setValue("Top", QString::number(normal.top()));
    store.setValue("Left", QString::number(normal.left()));
    store.setValue("Width", QString::number(normal.width()));
    store.setValue("Height", QString::number(normal.height()));
    // An empty value would void the whole section when it is read back.
    if (!window->windowTitle().isEmpty()) store.setValue("Caption", window->windowTitle());
    // Name is always a non-empty text when written here only if the object name is set; every
    // number is stored as text.
    store.setValue("Name", window->objectName());
    if (auto* holder = dynamic_cast<ZelViewHolder*>(window)) {
      store.setValue("View", QString::number(holder->ControlView()));
    }
    // Restores the exact flags saved before, including any not cleared above.
    if (state != kStateNormal) window->setWindowState(qtState);
  });
}

// Within the group, remove(QString()) removes every key, i.e. the whole section; an empty section
// is left as it is.
void fu_deleteFormSetting(QWidget* window, const QString& keySuffix) {
  fu_trap("fu_deleteFormSetting", [&] {
    const QString section = fu_formSection(window, keySuffix);
    if (section.isEmpty()) return;
    QSettings store = Store();
    store.beginGroup(section);
    if (!store.childKeys().isEmpty()) store.remove(QString());
  });
}

}  // namespace modGeneral
