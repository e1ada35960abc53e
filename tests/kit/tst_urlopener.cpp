// What the desktop's URL opener offers: web, mail and telephone links always, files and scripts
// never, and any other scheme only when the desktop says it has a handler, asked once.
#include "kit/ui/app/DesktopUrlOpener.h"

#include <QTest>

// Each data row gives a URL, what the injected callback answers for its scheme, whether canOpen
// must offer the URL, and how many times the callback may be asked over two calls.
class TestUrlOpener : public QObject {
    Q_OBJECT

private slots:
    void schemes_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("desktopHandles");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<int>("questions");
        QTest::newRow("web") << u"https://partner.example"_qs << false << true << 0;
        QTest::newRow("mail") << u"mailto:info@partner.example"_qs << false << true << 0;
        QTest::newRow("telephone") << u"tel:+38612001030"_qs << false << true << 0;
        // A file or script link is refused even though the callback would say yes, and the
        // callback is never asked.
        QTest::newRow("file") << u"file:///etc/passwd"_qs << true << false << 0;
        QTest::newRow("script") << u"javascript:alert(1)"_qs << true << false << 0;
        // Only schemes outside the fixed lists reach the callback, so both geo rows count one
        // question each, and the answer alone decides the outcome.
        QTest::newRow("maps with a handler") << u"geo:46.05,14.5"_qs << true << true << 1;
        QTest::newRow("maps without one") << u"geo:46.05,14.5"_qs << false << false << 1;
        QTest::newRow("an app's own scheme") << u"comgooglemaps://"_qs << false << false << 1;
        QTest::newRow("no scheme") << u"partner.example"_qs << true << false << 0;
    }
    void schemes() {
        QFETCH(QString, url);
        QFETCH(bool, desktopHandles);
        QStringList asked;
        // The callback records each scheme it receives, so the size of asked is the number of
        // questions.
        kit::DesktopUrlOpener opener([&](const QString &scheme) {
            asked.append(scheme);
            return desktopHandles;
        });
        QTEST(opener.canOpen(QUrl(url)), "offered");
        // The second call must give the same answer without asking again, which keeps the question
        // count at one.
        QTEST(opener.canOpen(QUrl(url)), "offered"); // the answer is kept
        QTEST(int(asked.size()), "questions");
    }

    void onlySchemeNamesReachTheDesktop() {
        // Names that are not bare schemes, such as one followed by an option or one with a path,
        // get no handler.
        QVERIFY(!kit::DesktopUrlOpener::xdgHasHandler(u"geo --help"_qs));
        QVERIFY(!kit::DesktopUrlOpener::xdgHasHandler(u"../geo"_qs));
    }
};

QTEST_MAIN(TestUrlOpener)
#include "tst_urlopener.moc"
