#pragma once

class QCoreApplication;

// Installs the built-in message table so that qtTrId("str_…") returns the user's text. Safe to
// call more than once; returns false when the table is missing from the resources.
bool installTranslations(QCoreApplication &application);
