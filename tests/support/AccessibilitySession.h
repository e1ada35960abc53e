#pragma once

// What a screen reader is told happens in QAccessible events, and Qt sends none on the offscreen
// platform (it has no accessibility bridge). A test of those events runs on a real one: a private
// X display (Xvfb) for the xcb platform, a private session bus and the AT-SPI bus on it, all
// started before the application exists and stopped when the test ends. The test records the
// events with QAccessible::installUpdateHandler.

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTest>

#include <sys/types.h>

class AccessibilitySession final {
public:
    // Starts everything and points this process's environment at it (DISPLAY, the session bus,
    // the xcb platform with its accessibility bridge on).
    AccessibilitySession();
    ~AccessibilitySession();
    AccessibilitySession(const AccessibilitySession &) = delete;
    AccessibilitySession &operator=(const AccessibilitySession &) = delete;

    // Empty when everything started; otherwise what did not.
    [[nodiscard]] QString error() const { return failure; }

private:
    // Runs `arguments` in a process group of its own. With `reportsALine`, the argument "%fd" is
    // replaced by the write end of a pipe, and the first line written there is returned (an empty
    // one when nothing came within ten seconds).
    QByteArray start(QList<QByteArray> arguments, bool reportsALine);

    QList<pid_t> groups;
    QByteArray runtimeDir;
    QString failure;
};

// QTEST_MAIN for a test of accessibility events: the session starts before the application.
#define ORVANE_ACCESSIBILITY_TEST_MAIN(TestObject)                                                 \
    int main(int argc, char *argv[]) {                                                             \
        AccessibilitySession session;                                                              \
        if (!session.error().isEmpty()) {                                                          \
            qCritical("No accessibility session: %s", qPrintable(session.error()));                \
            return 1;                                                                              \
        }                                                                                          \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
