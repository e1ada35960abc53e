#include "Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

bool installTranslations(QCoreApplication &application) {
    // One translator for the process, parented to the application so it lives as long as it does.
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto translator = new QTranslator(&application);
    // The user's language when we ship it, English otherwise.
    if (!translator->load(QLocale(), QStringLiteral("orvane"), QStringLiteral("_"),
                          QStringLiteral(":/i18n"))
        && !translator->load(QStringLiteral(":/i18n/orvane_en.qm"))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
