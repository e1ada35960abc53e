/*
 * Checks the resources built into the application through kit::Assets and the message-ID table.
 * Named colours must have distinct light and dark values, and a child widget's colour must follow
 * its window's style override. Named images and every file under :/assets/images must draw at
 * least one visible pixel, and unknown names must give empty results. The light Roboto font must
 * load at 12 points. Every message ID, whether listed or found by scanning the sources, must have
 * a text and appear once in the English .ts table. initTestCase runs first so that the qtTrId
 * checks see the installed table.
 */
#include "components/Translations.h"

#include "kit/ui/app/Appearance.h"
#include "kit/ui/app/Assets.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Pixels that are not fully transparent.
int drawnPixels(const QPixmap &pixmap) {
    // Converting to ARGB32 makes qAlpha read a real alpha channel whatever format the pixmap came
    // in. For example, a fully transparent 20×20 image counts 0.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0;
    return drawn;
}

} // namespace

// The resources built into the application: colours, images, the font and the message table.
class TestAssets final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void colourHasLightAndDarkValues_data();
    void colourHasLightAndDarkValues();
    void colourFollowsTheWindowsAppearance();
    void namedImageRenders_data();
    void namedImageRenders();
    void everyImageInTheCatalogueRenders();
    void missingAssetsAreAbsent();
    void fontLoads();
    void messageKeysHaveTexts_data();
    void messageKeysHaveTexts();
    void everyKeyTheSourcesUseHasAText();
    void eachMessageIsDefinedOnce();
};

// qtTrId returns the ID itself when it finds no text. Without the table installed, every message
// check would fail.
void TestAssets::initTestCase() {
    QVERIFY(installTranslations(*QCoreApplication::instance()));
}

void TestAssets::colourHasLightAndDarkValues_data() {
    QTest::addColumn<QString>("name");
    for (const char *name : {"Orvane Orange", "OrvaneBlue", "OrvaneDarkGrey", "OrvaneMiddleRed",
                             "OrvaneGreen", "OrvaneLightGray", "OrvaneBorderColor"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestAssets::colourHasLightAndDarkValues() {
    QFETCH(QString, name);
    const auto light = kit::Assets::color(name, kit::InterfaceStyle::Light);
    const auto dark = kit::Assets::color(name, kit::InterfaceStyle::Dark);
    QVERIFY(light && light->isValid());
    QVERIFY(dark && dark->isValid());
    QVERIFY2(*light != *dark, "the dark value must be tuned for dark backgrounds");
    // Only the light value is required to be fully opaque.
    QCOMPARE(light->alpha(), 255);
}

void TestAssets::colourFollowsTheWindowsAppearance() {
    QWidget window;
    // The child gets no override of its own. Its colour matching each override set on the window
    // shows that the window's style reaches it.
    auto child = new QWidget(&window);
    const QString name = QStringLiteral("OrvaneGreen");
    kit::setInterfaceStyleOverride(&window, kit::InterfaceStyle::Dark);
    QCOMPARE(kit::Assets::color(name, child), kit::Assets::color(name, kit::InterfaceStyle::Dark));
    kit::setInterfaceStyleOverride(&window, kit::InterfaceStyle::Light);
    QCOMPARE(kit::Assets::color(name, child), kit::Assets::color(name, kit::InterfaceStyle::Light));
}

void TestAssets::namedImageRenders_data() {
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"back", "user", "lock", "validation", "hide_password", "show_password", "close",
          "orvane_default", "icon", "location", "contactUsBig", "actionsheet", "userIcon", "logo",
          "tab_benefits", "tab_search", "tab_id_card", "tab_settings", "error"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestAssets::namedImageRenders() {
    QFETCH(QString, name);
    QVERIFY(kit::Assets::hasImage(name));
    QVERIFY(!kit::Assets::icon(name).isNull());
    const QPixmap natural = kit::Assets::image(name);
    QVERIFY(!natural.isNull());
    QVERIFY(drawnPixels(natural) > 0);
    const QPixmap small = kit::Assets::image(name, {20, 20});
    // The device-independent size must match the request, whatever the screen's pixel ratio.
    QCOMPARE(small.deviceIndependentSize().toSize(), QSize(20, 20));
    QVERIFY(drawnPixels(small) > 0);
}

void TestAssets::everyImageInTheCatalogueRenders() {
    // A file added later that Qt cannot draw shows up here, not as a blank icon on a screen.
    int count = 0;
    QDirIterator files(QStringLiteral(":/assets/images"));
    while (files.hasNext()) {
        // completeBaseName drops the extension, so a file named back.svg is looked up as back, the
        // same kind of name the other tests pass.
        const QString name = QFileInfo(files.next()).completeBaseName();
        QVERIFY2(drawnPixels(kit::Assets::image(name, {24, 24})) > 0, qPrintable(name));
        ++count;
    }
    // Without this check, an empty or misplaced folder would let the test pass with nothing
    // checked.
    QVERIFY(count > 0);
}

void TestAssets::missingAssetsAreAbsent() {
    QVERIFY(!kit::Assets::color(QStringLiteral("NoSuchColour"), kit::InterfaceStyle::Light));
    QVERIFY(!kit::Assets::hasImage(QStringLiteral("no_such_image")));
    QVERIFY(kit::Assets::image(QStringLiteral("no_such_image")).isNull());
    // A path-like name must not reach a resource outside the images.
    QVERIFY(kit::Assets::icon(QStringLiteral("../Assets/colors")).isNull());
    QVERIFY(!kit::Assets::font(QStringLiteral("NoSuchFont"), 12));
}

void TestAssets::fontLoads() {
    const auto font = kit::Assets::font(QStringLiteral("Roboto-Light"), 12);
    QVERIFY(font);
    const QFontInfo shown(*font);
    // QFontInfo reports the face actually chosen. The family only has to start with Roboto, and
    // the weight check below confirms the light face.
    QVERIFY2(shown.family().startsWith(u"Roboto"), qPrintable(shown.family()));
    QCOMPARE(shown.weight(), int(QFont::Light));
    QCOMPARE(shown.pointSizeF(), 12.0);
}

void TestAssets::messageKeysHaveTexts_data() {
    QTest::addColumn<QString>("key");
    for (const char *key : {"str_login_error",           "str_email_not_found",
                            "str_invalid_password",      "str_confirm_email_link",
                            "str_email_already_exists",  "str_category_invalid",
                            "str_write_your_username",   "str_error_password_length",
                            "str_reset_success_message", "str_rating_applied_message",
                            "str_rating_hate",           "str_rating_disliked",
                            "str_rating_its_okay",       "str_rating_liked_it",
                            "str_rating_loved_it",       "str_error_title",
                            "str_error_message",         "str_retry",
                            "str_tab_benefits",          "str_tab_search",
                            "str_tab_id_card",           "str_tab_settings"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

void TestAssets::messageKeysHaveTexts() {
    QFETCH(QString, key);
    const QString text = qtTrId(key.toLatin1().constData());
    QVERIFY(!text.isEmpty());
    QVERIFY2(text != key, "no text in the message table");
}

// Texts reach the screen by ID only: every ID the code asks for is in the table, and no text goes
// around it through the context-based tr().
void TestAssets::everyKeyTheSourcesUseHasAText() {
    // Captures the literal ID in calls such as qtTrId( "str_retry"), with spaces allowed after the
    // parenthesis. IDs built at run time are not seen.
    const QRegularExpression use(QStringLiteral(R"(qtTrId\(\s*"(str_[A-Za-z0-9_]+)\")"));
    // The lookbehind rules out str(, QObject::tr(, obj.tr( and ptr->tr(, so only a bare tr(" call
    // is flagged.
    const QRegularExpression contextual(QStringLiteral(R"((?<![\w.>:])tr\(\s*")"));
    QStringList missing;
    int files = 0;
    for (const char *folder : {"/Orvane_Quil", "/kit"}) {
        QDirIterator sources(QStringLiteral(ORVANE_SOURCE_DIR) + QLatin1StringView(folder),
                             {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            QFile file(sources.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            const QString code = QString::fromUtf8(file.readAll());
            const QString where = u" (" % QFileInfo(file).fileName() % u')';
            for (const auto &match : use.globalMatch(code)) {
                const QByteArray key = match.captured(1).toLatin1();
                // An ID whose lookup comes back unchanged has no text in the table.
                if (qtTrId(key.constData()) == match.captured(1))
                    missing << match.captured(1) % where;
            }
            // A file is flagged once, however many bare tr calls it contains.
            if (code.contains(contextual))
                missing << u"tr(\"…\")"_qs % where;
        }
    }
    // Guards against a wrong ORVANE_SOURCE_DIR, which would otherwise pass with no files read.
    QVERIFY(files > 0);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
}

// The table gives each ID one text: a second definition would silently win or lose in the build.
void TestAssets::eachMessageIsDefinedOnce() {
    QFile table(QStringLiteral(ORVANE_SOURCE_DIR "/resources/translations/orvane_en.ts"));
    QVERIFY(table.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&table);
    QSet<QString> seen;
    QStringList twice;
    QStringList empty;
    QString id;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"message") {
            // The ID is kept so that the source element that follows inside this message can be
            // blamed on it.
            id = xml.attributes().value(QLatin1StringView("id")).toString();
            QVERIFY2(!id.isEmpty(), "a message without an ID");
            if (seen.contains(id))
                twice << id;
            // The insert comes after the check, so the second and later occurrences land in twice.
            seen.insert(id);
        } else if (xml.name() == u"source" && xml.readElementText().trimmed().isEmpty()) {
            empty << id;
        }
    }
    // atEnd also turns true on a parse error, so without this check a broken file would stop the
    // loop early and pass.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(!seen.isEmpty());
    QVERIFY2(twice.isEmpty(), qPrintable(u"defined twice: "_qs + twice.join(u", ")));
    QVERIFY2(empty.isEmpty(), qPrintable(u"no text: "_qs + empty.join(u", ")));
}

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
