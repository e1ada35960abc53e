// Contrast of every text and control colour the sign-in screens, the error page, the toasts and
// the main screen's tab bar take from the asset catalogue, against what lies behind it, in light
// and dark appearance: text at least 4.5:1 (3:1 when large), controls and focus indicators at
// least 3:1. Where a widget paints its own face, the colours are read from the drawn screen.
#include "components/TextView.h"
#include "components/Translations.h"
#include "feedback/ContactViewController.h"
#include "shell/ScreenRegistry.h"
#include "support/ScreenFixture.h"

#include "kit/ui/app/Appearance.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

namespace {

// WCAG 2.1 relative luminance.
double luminance(const QColor &color) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double ratio(const QColor &a, const QColor &b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` at its alpha laid over the opaque `bottom`.
QColor over(QColor top, const QColor &bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(a * top.redF() + (1 - a) * bottom.redF()),
                            float(a * top.greenF() + (1 - a) * bottom.greenF()),
                            float(a * top.blueF() + (1 - a) * bottom.blueF()));
}

constexpr double text = 4.5;
constexpr double largeText = 3.0; // 18 pt and more
constexpr double control = 3.0;

// The colour that covers most of the picture: a text field's face behind its few letters.
QColor mostCommonColor(const QImage &image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    return QColor::fromRgb(best);
}

class PlainScreen final : public kit::ViewController {};

} // namespace

Q_DECLARE_METATYPE(kit::InterfaceStyle)

class ContrastTest final : public QObject, public ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*qApp));
        registerScreens();
    }
    void cleanup() { tearDown(); }

    // The example in the contact screen's text view, on the face the view draws for it.
    void theContactHintIsReadableOnItsField_data() {
        QTest::addColumn<kit::InterfaceStyle>("style");
        QTest::newRow("light") << kit::InterfaceStyle::Light;
        QTest::newRow("dark") << kit::InterfaceStyle::Dark;
    }

    void theContactHintIsReadableOnItsField() {
        QFETCH(kit::InterfaceStyle, style);
        installEnvironment();
        auto *beneath = new PlainScreen;
        openStack(beneath);
        window->setOverrideUserInterfaceStyle(style);
        auto *screen = qobject_cast<ContactViewController *>(
            kit::Storyboard(u"Main"_qs).instantiateViewController(u"ContactViewController"_qs));
        QVERIFY(screen);
        screen->mode = ContactControllerMode::contactUs;
        beneath->present(screen, false);
        settle();
        QVERIFY(screen->isShowingHint());
        QWidget *face = screen->textView->viewport();
        const QColor drawn = mostCommonColor(face->grab().toImage());
        const QColor hint = screen->textView->palette().color(QPalette::Text);
        QCOMPARE(hint, *kit::Assets::color(u"OrvaneBlue"_qs, style));
        const double measured = ratio(hint, drawn);
        QVERIFY2(measured >= text,
                 qPrintable(
                     u"%1 on %2: %3:1"_qs.arg(hint.name(), drawn.name()).arg(measured, 0, 'f', 2)));
    }

    // A name is a catalogue colour; "#rrggbb" a fixed one; "name@0.8" the colour at that alpha
    // over the screen background, as toasts are drawn.
    void pairsMeetTheThresholds_data() {
        QTest::addColumn<QString>("foreground");
        QTest::addColumn<QString>("background");
        QTest::addColumn<double>("minimum");
        const struct {
            const char *what, *foreground, *background;
            double minimum;
        } pairs[] = {
            {"titles and field text", "OrvaneText", "OrvaneBackground", text},
            {"placeholders", "OrvaneBlue", "OrvaneBackground", text},
            {"links, subtitles, error page text", "OrvaneDarkGrey", "OrvaneBackground", text},
            {"create-account link and retry title", "Orvane Orange", "OrvaneBackground", text},
            {"validation messages", "OrvaneErrorText", "OrvaneBackground", text},
            {"primary button title", "OrvaneOnOrange", "Orvane Orange", largeText},
            {"primary button title, also as body text", "OrvaneOnOrange", "Orvane Orange", text},
            {"primary and retry button border", "Orvane Orange", "OrvaneBackground", control},
            {"focus ring", "OrvaneFocusRing", "OrvaneBackground", control},
            {"back control", "OrvaneText", "OrvaneBackground", control},
            {"default toast", "#FFFFFF", "OrvaneMiddleRed@0.8", text},
            {"reset-link toast", "#FFFFFF", "OrvaneGreen@0.8", text},
            {"new-password toast", "#FFFFFF", "OrvaneGreen", text},
            {"category header text before its picture", "OrvaneOnHeader", "OrvaneHeader", text},
            // The tab bar is drawn in the screen background; its titles are small text.
            {"selected tab title and icon", "Orvane Orange", "OrvaneBackground", text},
            {"unselected tab title and icon", "OrvaneDarkGrey", "OrvaneBackground", text},
            // The discount badge's text is small, whatever the size it fits at.
            {"discount badge text", "OrvaneOnOrange", "Orvane Orange", text},
            {"whole discount beside the title", "Orvane Orange", "OrvaneBackground", text},
            {"expired mark", "OrvaneErrorText", "OrvaneBackground", text},
        };
        for (const auto style : {kit::InterfaceStyle::Light, kit::InterfaceStyle::Dark})
            for (const auto &pair : pairs)
                QTest::addRow("%s, %s", pair.what,
                              style == kit::InterfaceStyle::Light ? "light" : "dark")
                    << QString::fromLatin1(pair.foreground) + u'|' + QString::number(int(style))
                    << QString::fromLatin1(pair.background) << pair.minimum;
    }

    void pairsMeetTheThresholds() {
        QFETCH(QString, foreground);
        QFETCH(QString, background);
        QFETCH(double, minimum);
        const auto style = kit::InterfaceStyle(foreground.section(u'|', 1).toInt());
        foreground = foreground.section(u'|', 0, 0);
        const QColor screen = *kit::Assets::color(u"OrvaneBackground"_qs, style);
        const auto resolve = [&](const QString &entry) -> QColor {
            if (entry.startsWith(u'#'))
                return QColor(entry);
            const QString name = entry.section(u'@', 0, 0);
            const auto color = kit::Assets::color(name, style);
            if (!color) {
                qWarning() << "not in the catalogue:" << name;
                return {};
            }
            QColor resolved = *color;
            if (entry.contains(u'@'))
                resolved.setAlphaF(entry.section(u'@', 1).toFloat());
            return over(resolved, screen);
        };
        const QColor front = resolve(foreground);
        const QColor back = resolve(background);
        QVERIFY(front.isValid() && back.isValid());
        const double measured = ratio(front, back);
        QVERIFY2(measured >= minimum,
                 qPrintable(
                     u"%1 on %2: %3:1"_qs.arg(front.name(), back.name()).arg(measured, 0, 'f', 2)));
    }
};

QTEST_MAIN(ContrastTest)
#include "tst_contrast.moc"
