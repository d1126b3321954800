// modGeneral: texts by number, message and error boxes.
#include "modGeneral.hpp"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "modResourceConstants.hpp"
#include "zelctl.hpp"
#include "zelkernn.h"
#include "zelkernntext.hpp"
#include "zelwfs.hpp"

namespace modGeneral {

namespace {
// The largest catalog text ZelKernnText reads for one message number.
constexpr int16_t kMessageBufferSize = 4096;
constexpr int16_t kLanguageBufferSize = 255;
// Trace masks of the client's records: component, category (general).
constexpr quint32 kTraceComponent = 2097152;
constexpr quint32 kTraceCategory = 64;

// The explicit length converts the whole std::string through the local 8-bit codec, embedded null
// bytes included.
QString FromLocal(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

ClientState& State() {
  // A function-local static: every caller shares the one instance, created on first call.
  static ClientState state;
  return state;
}

QString fu_getMessageText(int32_t number) {
  const QString text = FromLocal(ZelKernnText(
      [number](char* buffer, int16_t size) { return ZelResMessage0(number, buffer, size); },
      kMessageBufferSize));
  // A text made only of whitespace becomes an empty QString; any other text comes back untrimmed.
  return text.trimmed().isEmpty() ? QString() : text;
}

QString fu_getMessageText(int32_t code, const QString& text1, const QString& text2) {
  // The code is traced only while a main window has registered its bvbci.
  if (State().bvbci) {
    State().bvbci->Trace(kTraceComponent, kTraceCategory, QStringLiteral("fu_getMessageText"),
                         QStringLiteral("code %1").arg(code));
  }
  const std::string text = ZelWfsErrorText(
      code, text1.toLocal8Bit().toStdString(), text2.toLocal8Bit().toStdString(),
      [](int32_t number) { return fu_getMessageText(number).toLocal8Bit().toStdString(); });
  return FromLocal(text);
}

QString fu_getLanguage() {
  const QString language = FromLocal(ZelKernnText(
      [](char* buffer, int16_t size) { return ZelPrfLanguage(buffer, size); }, kLanguageBufferSize));
  return language.trimmed().isEmpty() ? QString() : language;
}

// The comparison ignores case, so "heb" and "Heb" also count as Hebrew.
bool fu_isHebrew() { return State().language.toUpper() == QLatin1String("HEB"); }

QString fu_helpFileName(const QString& language) {
  // Files on Linux are named in lower case, as the catalogs are.
  return QStringLiteral("zeln6") + (language.isEmpty() ? QStringLiteral("enu") : language.toLower()) +
         QStringLiteral(".qhc");
}

int fu_rtlFlags() { return fu_isHebrew() ? kMbRight | kMbRtlReading : 0; }

bool fu_msgBox(const QString& text, const QString& title, int flags, QWidget* owner) {
  // Without an owner the box uses the main window, which is null before one is registered.
  QMessageBox box(owner ? owner : State().mainWindow);
  box.setObjectName(QStringLiteral("messageBox"));
  box.setText(text);
  box.setWindowTitle(title);
  // If several icon flags are set, information wins over question, and question over stop.
  if (flags & kMbIconInformation) {
    box.setIcon(QMessageBox::Information);
  } else if (flags & kMbIconQuestion) {
    box.setIcon(QMessageBox::Question);
  } else if (flags & kMbIconStop) {
    box.setIcon(QMessageBox::Critical);
  }
  if (flags & kMbYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  if (flags & kMbRtlReading) box.setLayoutDirection(Qt::RightToLeft);
  if (flags & kMbRight) {
    // The label is looked up by Qt's internal object name; if it is not found, the alignment stays
    // as it is.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    }
  }
  const int answer = box.exec();
  // No, or a closed Yes/No box, gives false.
  return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

void fu_showError(const char* procedure, const QString& description) {
  // Example: procedure "Form_Load" gives the first part "Form_Load() : ". Without a bvbci the two
  // parts are joined with nothing between them.
  const QStringList texts{QString::fromLatin1(procedure) + QStringLiteral("() : "), description};
  const QString text = State().bvbci
                           ? State().bvbci->MessageFormat(modResourceConstants::RES_ERROR_NO, texts)
                           : texts.join(QString());
  fu_msgBox(text, fu_getMessageText(modResourceConstants::RES_CLIENT_TITLE), kMbIconStop | fu_rtlFlags());
}

void fu_showReturnCode(int32_t code, const QString& text1, const QString& text2) {
  fu_msgBox(fu_getMessageText(code, text1, text2),
            fu_getMessageText(modResourceConstants::RES_CLIENT_TITLE), kMbIconStop | fu_rtlFlags());
}

void fu_trap(const char* procedure, const std::function<void()>& handler) {
  // Only std::exception and its subclasses are caught; any other exception leaves the handler.
  try {
    handler();
  } catch (const std::exception& error) {
    fu_showError(procedure, QString::fromLocal8Bit(error.what()));
  }
}

// Qt stacks override cursors, so nested BusyCursor objects each restore one level.
BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

void fu_applyHebrewLayout(QWidget* window) {
  if (fu_isHebrew()) window->setLayoutDirection(Qt::RightToLeft);
}

QDialogButtonBox* fu_okButton(QDialog* dialog) {
  // The box has no parent here; the caller places it in the dialog's layout.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setText(fu_getMessageText(modResourceConstants::RES_ABOUT_OK));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  return buttons;
}

}  // namespace modGeneral
