// The input method's keyboard reaches the screens as the keyboard notifications.
#include "kit/core/Environment.h"
#include "kit/ui/app/KeyboardObserver.h"

#include <QtTest>

// Feeds the observer a repeated show and a repeated hide; only the first of each may post, so
// exactly one did-show and then one will-hide name must arrive, in that order.
class KeyboardTest final : public QObject {
    Q_OBJECT

private slots:
    void visibilityChangesBecomeNotifications() {
        auto center = std::make_shared<kit::NotificationCenter>();
        // While this override lives, the environment hands out the local center, so the
        // KeyboardObserver built below posts to it.
        kit::EnvironmentOverride scope{[&](kit::Environment &e) { e.notificationCenter = center; }};
        QStringList seen;
        QList<QRectF> frames;
        QObject observer;
        for (const QString &name :
             {kit::keyboardDidShowNotification, kit::keyboardWillHideNotification})
            center->addObserver(&observer, name, [&, name](const QVariantMap &info) {
                seen << name;
                frames << info.value(kit::keyboardFrameBeginUserInfoKey).toRectF();
            });

        kit::KeyboardObserver keyboard(nullptr);
        const QRectF rect(0, 544, 390, 300);
        keyboard.keyboardVisibilityChanged(true, rect);
        keyboard.keyboardVisibilityChanged(true, rect); // no second "shown" while shown
        keyboard.keyboardVisibilityChanged(false, QRectF());
        keyboard.keyboardVisibilityChanged(false, QRectF());

        QCOMPARE(seen, (QStringList{kit::keyboardDidShowNotification,
                                    kit::keyboardWillHideNotification}));
        // Only the first frame is checked; the comparison above already guarantees two entries,
        // and the first is the shown keyboard's begin frame.
        QCOMPARE(frames.constFirst(), rect);
    }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
