// modGeneral: the client's program-wide state and the routines every window uses: texts
// by number, window settings, message and error boxes, fonts for the user's locale.
#ifndef MODGENERAL_HPP
#define MODGENERAL_HPP

#include <QFont>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <exception>

class QDialog;
class QDialogButtonBox;
class QWidget;
class ZelBvbci;

// A list window whose hosted control has a view (0 icon, 1 report, 2 small icon, 3 list).
class ZelViewHolder {
 public:
  virtual ~ZelViewHolder() = default;
  virtual int ControlView() const = 0;
  virtual void SetControlView(int view) = 0;
};

namespace modGeneral {

// Program-wide state, one instance.
struct ClientState {
  QString closeLists = QStringLiteral("N");           // "Lists"/"Close"
  QString openWorkLists = QStringLiteral("Y");        // "Logon"/"OpenWorklists"
  QString openInstanceLists = QStringLiteral("Y");    // "Logon"/"OpenProcessInstanceLists"
  QString openTemplateLists = QStringLiteral("Y");    // "Logon"/"OpenProcessTemplateLists"
  QString language;                                   // "" when none is configured
  QString helpFile;                                   // full path of the help collection
  QWidget* mainWindow = nullptr;                      // owner of message boxes
  ZelBvbci* bvbci = nullptr;                          // message formatting, trace output
};
ClientState& State();

// Settings store location and the application's name in it.
inline constexpr const char* kOrganization = "Halvard";
inline constexpr const char* kApplication = "zeln6rtc";

// Texts.
QString fu_getMessageText(int32_t number);
QString fu_getMessageText(int32_t code, const QString& text1, const QString& text2);
QString fu_getLanguage();
bool fu_isHebrew();
// The help collection's file name for a language ("" gives the English one).
QString fu_helpFileName(const QString& language);

// Window settings.
void fu_readSwitches();
bool fu_getFormSettings(QWidget* window, const QString& keySuffix);
void fu_setFormSettings(QWidget* window, const QString& keySuffix);
void fu_deleteFormSetting(QWidget* window, const QString& keySuffix);
// The section of a window, "" when its settings are not kept.
QString fu_formSection(const QWidget* window, const QString& keySuffix);

// Message boxes with the flag values of the product: 16 stop, 64 information, 32 question
// with 4 Yes/No, 524288 right-aligned, 1048576 right-to-left reading. Returns true for
// Yes or OK.
inline constexpr int kMbYesNo = 4;
inline constexpr int kMbIconStop = 16;
inline constexpr int kMbIconQuestion = 32;
inline constexpr int kMbIconInformation = 64;
inline constexpr int kMbRight = 524288;
inline constexpr int kMbRtlReading = 1048576;
// The right-to-left flags when the language is "HEB", else 0.
int fu_rtlFlags();
bool fu_msgBox(const QString& text, const QString& title, int flags, QWidget* owner = nullptr);

// The error box for an unexpected error in a procedure, and for a return code.
void fu_showError(const char* procedure, const QString& description);
void fu_showReturnCode(int32_t code, const QString& text1, const QString& text2);
// Runs an event handler; an exception it throws shows the error box of the procedure.
void fu_trap(const char* procedure, const std::function<void()>& handler);

// Locale: the user's locale as a Windows locale id, its character set, and a font of
// the named message numbers for that character set.
int fu_userDefaultLcid();
int fu_lcidOfLocale(const QLocale& locale);
int fu_charSetOfLcid(int lcid);
QFont fu_messageFont(int32_t nameNumber, int32_t sizeNumber);

// The busy mouse pointer for the life of the object; the default one comes back even when
// the handler throws.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Applies the "HEB" right-to-left layout to a window (nothing for other languages).
void fu_applyHebrewLayout(QWidget* window);

// A dialog's one button, `cmdOK` with the catalog's "OK", that accepts the dialog.
QDialogButtonBox* fu_okButton(QDialog* dialog);

}  // namespace modGeneral

#endif
