#pragma once

#include <QLocale>
#include <QString>

#include <optional>

class QCoreApplication;
class QDate;

// The languages the interface is offered in.
enum class InterfaceLanguage { English, Slovenian };

// What the user chose in Settings: a language, or the desktop's.
enum class LanguageChoice { System, English, Slovenian };

// Installs the built-in message table so that qtTrId("str_…") returns the user's text: the
// language given on the command line, else the one chosen in Settings, else the desktop's. Safe
// to call more than once; returns false when the table is missing from the resources.
bool installTranslations(QCoreApplication &application);

// The language of --lang; it holds for this run and is not stored.
void setCommandLineLanguage(std::optional<InterfaceLanguage> language);
// "sl" or "en" (any case, a region after it is ignored); nothing for anything else.
[[nodiscard]] std::optional<InterfaceLanguage> languageFromCode(const QString &code);

// The choice kept in the user defaults (System when nothing is kept).
[[nodiscard]] LanguageChoice storedLanguageChoice();
// Keeps the choice for later starts and shows every screen in it at once.
void chooseLanguage(LanguageChoice choice);
// The desktop's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), English when it is neither.
[[nodiscard]] InterfaceLanguage systemLanguage();
// What a choice means on this desktop.
[[nodiscard]] InterfaceLanguage resolvedLanguage(LanguageChoice choice);

// Replaces the installed table with the language's and tells every screen, which sets its texts
// again. Returns false when the table is missing.
bool applyLanguage(InterfaceLanguage language);
[[nodiscard]] InterfaceLanguage currentLanguage();

// Numbers and dates as the interface language writes them: a Slovenian interface writes
// "~ 1,2 km" and "14. 12. 2026"; an English one keeps the point and the reader's own date order
// (the default locale's).
[[nodiscard]] QLocale interfaceLocale();
// "1.2" or "1,2": one decimal, no grouping.
[[nodiscard]] QString kilometresNumber(double kilometres);
// "~ 1.2 km" or "~ 1,2 km".
[[nodiscard]] QString kilometresText(double kilometres);
// The day as the reader writes dates, with the year in full.
[[nodiscard]] QString readersDate(const QDate &date);
// The day in a fixed numeric form: dd/MM/yyyy in English, "d. M. yyyy" in Slovenian.
[[nodiscard]] QString numericDate(const QDate &date);
