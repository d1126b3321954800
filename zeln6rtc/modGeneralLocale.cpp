// modGeneral: the user's locale as a Windows locale id, its character set, and fonts.
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>

#include "modGeneral.hpp"

namespace modGeneral {

namespace {

// Locale ids of the languages whose character set differs from the default, and English.
struct LocaleId {
  QLocale::Language language;
  QLocale::Territory territory;   // AnyTerritory: every territory of the language
  int lcid;
};
constexpr LocaleId kLocaleIds[] = {
    {QLocale::Chinese, QLocale::Taiwan, 1028},
    {QLocale::Chinese, QLocale::HongKong, 1028},
    {QLocale::Chinese, QLocale::AnyTerritory, 2052},
    {QLocale::Hebrew, QLocale::AnyTerritory, 1037},
    {QLocale::Japanese, QLocale::AnyTerritory, 1041},
    {QLocale::Korean, QLocale::AnyTerritory, 1042},
    {QLocale::Turkish, QLocale::AnyTerritory, 1055},
    {QLocale::English, QLocale::AnyTerritory, 1033},
};
constexpr int kLcidNeutral = 0;

struct CharSet {
  int lcid;
  int charSet;
  QFontDatabase::WritingSystem writingSystem;
};
constexpr int kDefaultCharSet = 1;
constexpr CharSet kCharSets[] = {
    {1028, 136, QFontDatabase::TraditionalChinese},
    {1037, 177, QFontDatabase::Hebrew},
    {1041, 128, QFontDatabase::Japanese},
    {1042, 129, QFontDatabase::Korean},
    {1055, 162, QFontDatabase::Latin},
    {2052, 134, QFontDatabase::SimplifiedChinese},
};

QFontDatabase::WritingSystem WritingSystemOf(int charSet) {
  for (const CharSet& entry : kCharSets) {
    if (entry.charSet == charSet) return entry.writingSystem;
  }
  return QFontDatabase::Any;
}

}  // namespace

int fu_userDefaultLcid() { return fu_lcidOfLocale(QLocale::system()); }

int fu_lcidOfLocale(const QLocale& locale) {
  for (const LocaleId& entry : kLocaleIds) {
    if (entry.language != locale.language()) continue;
    if (entry.territory == QLocale::AnyTerritory || entry.territory == locale.territory()) return entry.lcid;
  }
  return kLcidNeutral;
}

int fu_charSetOfLcid(int lcid) {
  for (const CharSet& entry : kCharSets) {
    if (entry.lcid == lcid) return entry.charSet;
  }
  return kDefaultCharSet;
}

QFont fu_messageFont(int32_t nameNumber, int32_t sizeNumber) {
  QFont font = QGuiApplication::font();
  const QString family = fu_getMessageText(nameNumber).trimmed();
  if (!family.isEmpty()) font.setFamilies({family});
  bool ok = false;
  const int size = fu_getMessageText(sizeNumber).trimmed().toInt(&ok);
  if (ok && size > 0) font.setPointSize(size);
  // The character set chooses the writing system: a family without it gives way to one
  // that has it.
  const QFontDatabase::WritingSystem system = WritingSystemOf(fu_charSetOfLcid(fu_userDefaultLcid()));
  if (system != QFontDatabase::Any &&
      !QFontDatabase::writingSystems(QFontInfo(font).family()).contains(system)) {
    const QStringList families = QFontDatabase::families(system);
    if (!families.isEmpty()) font.setFamilies({families.first()});
  }
  return font;
}

}  // namespace modGeneral
