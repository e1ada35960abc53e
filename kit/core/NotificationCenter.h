#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace kit {

// Named notifications with user information, delivered synchronously to every observer.
// Observers are QObjects and are forgotten automatically when they are destroyed.
class NotificationCenter final {
public:
    using Handler = std::function<void(const QVariantMap &userInfo)>;

    void addObserver(QObject *observer, const QString &name, Handler handler);
    void removeObserver(QObject *observer);
    void post(const QString &name, const QVariantMap &userInfo = {});

private:
    struct Observation {
        QPointer<QObject> observer;
        Handler handler;
    };
    QHash<QString, QList<Observation>> observations;
};

// Names of the keyboard notifications; user info key "frameBegin" holds a QRectF.
inline const QString keyboardDidShowNotification = QStringLiteral("UIKeyboardDidShowNotification");
inline const QString keyboardWillHideNotification = QStringLiteral("UIKeyboardWillHideNotification");
inline const QString keyboardFrameBeginUserInfoKey = QStringLiteral("UIKeyboardFrameBeginUserInfoKey");

} // namespace kit
