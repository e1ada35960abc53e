#include "Translations.h"

#include "kit/core/Environment.h"
#include "kit/core/UserDefaults.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The user defaults entry of the Settings choice: "en", "sl", or absent for the system's.
const QString choiceKey = u"interfaceLanguage"_s;

QPointer<QTranslator> installed;
InterfaceLanguage current = InterfaceLanguage::English;
std::optional<InterfaceLanguage> commandLine;

QString code(InterfaceLanguage language) {
    return language == InterfaceLanguage::Slovenian ? u"sl"_s : u"en"_s;
}

// Widgets get LanguageChange from Qt only while the event loop runs, and posted; the screens are
// told here at once, whether or not it runs, and Qt's own posted copies fold into these.
void tellScreens() {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        QCoreApplication::postEvent(window, new QEvent(QEvent::LanguageChange));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

} // namespace

std::optional<InterfaceLanguage> languageFromCode(const QString &text) {
    const QString lower = text.trimmed().toLower();
    const QString language = lower.section(u'_', 0, 0).section(u'-', 0, 0).section(u'.', 0, 0);
    if (language == u"sl")
        return InterfaceLanguage::Slovenian;
    if (language == u"en")
        return InterfaceLanguage::English;
    return std::nullopt;
}

void setCommandLineLanguage(std::optional<InterfaceLanguage> language) {
    commandLine = language;
}

InterfaceLanguage systemLanguage() {
    // The desktop's list in its order of preference; the first we ship wins.
    const QStringList wanted = QLocale::system().uiLanguages();
    for (const QString &each : wanted)
        if (const auto language = languageFromCode(each))
            return *language;
    return InterfaceLanguage::English;
}

LanguageChoice storedLanguageChoice() {
    const auto &defaults = kit::env().defaults;
    const std::optional<QString> kept = defaults ? defaults->string(choiceKey) : std::nullopt;
    if (kept == u"sl")
        return LanguageChoice::Slovenian;
    if (kept == u"en")
        return LanguageChoice::English;
    return LanguageChoice::System;
}

InterfaceLanguage resolvedLanguage(LanguageChoice choice) {
    switch (choice) {
    case LanguageChoice::English:
        return InterfaceLanguage::English;
    case LanguageChoice::Slovenian:
        return InterfaceLanguage::Slovenian;
    case LanguageChoice::System:
        break;
    }
    return systemLanguage();
}

void chooseLanguage(LanguageChoice choice) {
    if (const auto &defaults = kit::env().defaults) {
        if (choice == LanguageChoice::System)
            defaults->removeObject(choiceKey);
        else
            defaults->set(choiceKey, code(resolvedLanguage(choice)));
    }
    // A choice made now outranks the command line for the rest of the run.
    commandLine.reset();
    applyLanguage(resolvedLanguage(choice));
}

bool applyLanguage(InterfaceLanguage language) {
    auto *application = QCoreApplication::instance();
    if (!application)
        return false;
    auto translator = new QTranslator(application);
    if (!translator->load(u":/i18n/orvane_"_s + code(language) + u".qm"_s)) {
        delete translator;
        return false;
    }
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    current = language;
    tellScreens();
    return true;
}

bool installTranslations(QCoreApplication &application) {
    Q_UNUSED(application)
    const InterfaceLanguage wanted =
        commandLine ? *commandLine : resolvedLanguage(storedLanguageChoice());
    if (installed && current == wanted)
        return true;
    return applyLanguage(wanted);
}

InterfaceLanguage currentLanguage() {
    return current;
}

QLocale interfaceLocale() {
    if (current == InterfaceLanguage::Slovenian)
        return QLocale(QLocale::Slovenian, QLocale::Slovenia);
    // An English interface keeps the reader's own regional formats.
    return QLocale();
}

QString kilometresNumber(double kilometres) {
    if (current == InterfaceLanguage::Slovenian) {
        QLocale locale = interfaceLocale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(kilometres, 'f', 1);
    }
    // Formatted like C in the "C" locale: always a point.
    return QString::asprintf("%.1f", kilometres);
}

QString kilometresText(double kilometres) {
    return u"~ "_s + kilometresNumber(kilometres) + u" km"_s;
}

QString readersDate(const QDate &date) {
    if (current == InterfaceLanguage::Slovenian)
        return numericDate(date);
    const QLocale locale = interfaceLocale();
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(u"yyyy"))
        format.replace(u"yy"_s, u"yyyy"_s);
    return locale.toString(date, format);
}

QString numericDate(const QDate &date) {
    if (current == InterfaceLanguage::Slovenian)
        return QLocale::c().toString(date, u"d. M. yyyy"_s);
    return QLocale::c().toString(date, u"dd/MM/yyyy"_s);
}
