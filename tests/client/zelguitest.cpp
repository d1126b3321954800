/*
 * Helpers for the GUI tests. They give each test its own settings store and runtime folder, point
 * to the binary and build folders, save screenshots, and answer modal dialogs. ModalAnswerer polls
 * every 30 ms for the active modal widget and records each dialog once. It can take a screenshot
 * of it, and then hands the dialog to the callback from the event loop.
 */
#include "zelguitest.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace zelguitest {

// The organization and application names make a default-constructed QSettings use this store under
// the new XDG_CONFIG_HOME.
IsolatedSettings::IsolatedSettings() {
  // The settings store, and the runtime folder of the agents' locks: this test's own.
  qputenv("XDG_CONFIG_HOME", _dir.filePath("config").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", _dir.path().toLocal8Bit());
  QCoreApplication::setOrganizationName(QStringLiteral("Halvard"));
  QCoreApplication::setApplicationName(QStringLiteral("zeln6rtc"));
}

QString BinDir() { return QStringLiteral(ZEL_BIN_DIR); }
QString BuildDir() { return QStringLiteral(ZEL_BUILD_DIR); }

QString Screenshot(QWidget* widget, const QString& name) {
  const QString dir = BuildDir() + QStringLiteral("/screenshots");
  // mkpath also succeeds if the folder exists; a failed save is not reported, and the path is
  // returned anyway.
  QDir().mkpath(dir);
  const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
  widget->grab().save(path);
  return path;
}

ModalAnswerer::ModalAnswerer(Answer answer, QString screenshotName)
    : _answer(std::move(answer)), _szScreenshot(std::move(screenshotName)) {
  QObject::connect(&_timer, &QTimer::timeout, [this] { Poll(); });
  _timer.start(30);
}

ModalAnswerer::~ModalAnswerer() { _timer.stop(); }

void ModalAnswerer::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // The property marks a dialog as handled, so each one is recorded and answered once, however
  // many ticks it stays open.
  if (!modal || !modal->isVisible() || modal->property("zelguitestSeen").toBool()) return;
  modal->setProperty("zelguitestSeen", true);
  SeenModal seen;
  seen.className = QString::fromLatin1(modal->metaObject()->className());
  seen.objectName = modal->objectName();
  seen.title = modal->windowTitle();
  seen.rightToLeft = modal->layoutDirection() == Qt::RightToLeft;
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    seen.text = box->text();
    seen.icon = box->icon();
  }
  _seen.append(seen);
  if (!_szScreenshot.isEmpty()) {
    // The first dialog gets the bare name, later ones a count: "name", "name2", "name3".
    const QString name = _seen.size() == 1 ? _szScreenshot : _szScreenshot + QString::number(_seen.size());
    Screenshot(modal, name);
  }
  const int count = static_cast<int>(_seen.size());
  // Answer from the event loop, not from inside this timer slot.
  QTimer::singleShot(0, modal, [this, modal, count] { _answer(modal, count); });
}

void Press(QWidget* modal, QMessageBox::StandardButton button) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    // Does nothing if modal is not a message box or has no such button.
    if (QAbstractButton* b = box->button(button)) b->click();
  }
}

}  // namespace zelguitest
