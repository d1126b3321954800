// zelguitest: what the client's GUI tests share: an isolated settings store, screenshots,
// and answering the modal boxes that the code under test opens.
#ifndef ZELGUITEST_HPP
#define ZELGUITEST_HPP

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

class QWidget;

namespace zelguitest {

// Points XDG_CONFIG_HOME (the settings store) at a fresh temporary folder and sets the
// application's organization and name as the client does. Call before any settings use.
class IsolatedSettings {
 public:
  IsolatedSettings();
  QString ConfigDir() const { return _dir.filePath("config"); }

 private:
  QTemporaryDir _dir;
};

// Saves widget's picture to build/screenshots/<name>.png; returns the file's path.
QString Screenshot(QWidget* widget, const QString& name);

// One modal window seen by a ModalAnswerer.
struct SeenModal {
  QString className;
  QString objectName;
  QString title;
  QString text;           // a message box's text
  int icon = 0;           // QMessageBox::Icon
  bool rightToLeft = false;
};

// Watches for modal windows while the code under test runs; each one is recorded,
// optionally photographed, and handed to `answer` (which must close it).
class ModalAnswerer {
 public:
  using Answer = std::function<void(QWidget* modal, int count)>;
  explicit ModalAnswerer(Answer answer, QString screenshotName = QString());
  ~ModalAnswerer();
  const QList<SeenModal>& Seen() const { return _seen; }

 private:
  void Poll();
  Answer _answer;
  QString _szScreenshot;
  QTimer _timer;
  QList<SeenModal> _seen;
};

// Clicks a message box's button.
void Press(QWidget* modal, QMessageBox::StandardButton button);

// The folder of the built programs and catalogs, and the build folder.
QString BinDir();
QString BuildDir();

}  // namespace zelguitest

#endif
