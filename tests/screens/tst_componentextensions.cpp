#include "components/ButtonExtensions.h"
#include "components/LabelExtensions.h"
#include "components/TextFieldExtensions.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/views/View.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

namespace {

// What a rich-text label shows, piece by piece: "[img:name]" for an image, the text otherwise.
QStringList pieces(const QLabel &label) {
    QTextDocument document;
    document.setHtml(label.text());
    QStringList result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            result << QStringLiteral("\n");
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                result << u"[img:" % format.toImageFormat().name() % u']';
            else
                result << fragment.text();
        }
    }
    return result;
}

QString validationSource() {
    return QStringLiteral("[img::/assets/images/validation.svg]");
}

} // namespace

// The small helpers the screens put on labels, text fields and buttons.
class TestComponentExtensions final : public QObject {
    Q_OBJECT

private slots:
    void labelImageGoesInFrontOfTheText_data();
    void labelImageGoesInFrontOfTheText();
    void labelImagesRenderAsPictures();
    void textFieldIconSitsLeftOfTheText();
    void buttonBackgroundFollowsTheEnabledState_data();
    void buttonBackgroundFollowsTheEnabledState();
    void disabledTitleStaysLegible_data();
    void disabledTitleStaysLegible();
    void badgeTextFitsItsCircle_data();
    void badgeTextFitsItsCircle();
    void badgeTooLongIsShortened();
};

void TestComponentExtensions::labelImageGoesInFrontOfTheText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QStringList>("expected");
    const QString img = validationSource();
    QTest::newRow("once") << QStringLiteral("Passwords do not match") << 1
                          << QStringList{img, QStringLiteral(" Passwords do not match")};
    QTest::newRow("twice: the first image is part of the text the second call reads")
        << QStringLiteral("Passwords do not match") << 2
        << QStringList{img, QStringLiteral(" "), img, QStringLiteral(" Passwords do not match")};
    QTest::newRow("markup in the message stays text")
        << QStringLiteral("<b>a</b> & \"b\"") << 1
        << QStringList{img, QStringLiteral(" <b>a</b> & \"b\"")};
    QTest::newRow("no text") << QString() << 1 << QStringList{img, QStringLiteral(" ")};
}

void TestComponentExtensions::labelImageGoesInFrontOfTheText() {
    QFETCH(QString, message);
    QFETCH(int, calls);
    QFETCH(QStringList, expected);
    QLabel label;
    label.setText(message);
    for (int i = 0; i < calls; ++i)
        addImage(&label, QStringLiteral("validation"));
    QCOMPARE(pieces(label), expected);
    QCOMPARE(labelPlainText(&label), message);
    QCOMPARE(labelImageNames(&label).size(), calls);

    // A new message replaces the old one, images included.
    label.setText(QStringLiteral("Please type your Orvane e-mail"));
    addImage(&label, QStringLiteral("validation"));
    QCOMPARE(pieces(label),
             (QStringList{validationSource(), QStringLiteral(" Please type your Orvane e-mail")}));
}

void TestComponentExtensions::labelImagesRenderAsPictures() {
    // Only the text is written; the picture must come from the resources.
    QLabel label;
    label.setStyleSheet(QStringLiteral("background: white; color: white"));
    label.setText(QStringLiteral("x"));
    addImage(&label, QStringLiteral("validation"));
    label.resize(label.sizeHint());
    // The text is white on white: whatever is not white is the picture.
    const QImage image = label.grab().toImage();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixelColor(x, y) != QColor(Qt::white);
    QVERIFY2(drawn > 10, "the warning icon is not drawn");
}

void TestComponentExtensions::textFieldIconSitsLeftOfTheText() {
    QLineEdit field;
    field.resize(200, 40);
    field.show();
    addImage(&field, QStringLiteral("user"));
    addImage(&field, QStringLiteral("lock")); // replaces the first one
    QCOMPARE(field.textMargins().left(), 30);
    const auto pictures = field.findChildren<QLabel *>();
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.constFirst()->pixmap().toImage(),
             kit::Assets::image(QStringLiteral("lock"), {20, 20}).toImage());
    // The 30-point box stays vertically centred when the field grows.
    field.resize(200, 60);
    const QRect box = pictures.constFirst()->parentWidget()->geometry();
    QCOMPARE(box.size(), QSize(30, 30));
    QCOMPARE(box.center().y(), field.rect().center().y());
}

void TestComponentExtensions::buttonBackgroundFollowsTheEnabledState_data() {
    QTest::addColumn<bool>("bordered");
    QTest::addColumn<bool>("borderFirst");
    QTest::newRow("plain button") << false << false;
    QTest::newRow("border set before the backgrounds") << true << true;
    QTest::newRow("border set after the backgrounds") << true << false;
}

void TestComponentExtensions::buttonBackgroundFollowsTheEnabledState() {
    QFETCH(bool, bordered);
    QFETCH(bool, borderFirst);
    QWidget screen;
    screen.setAutoFillBackground(true);
    QPalette paper;
    paper.setColor(QPalette::Window, Qt::white);
    screen.setPalette(paper);
    auto button = new QPushButton(QStringLiteral("Sign in"), &screen);
    button->setGeometry(10, 10, 200, 44);
    const QColor orange =
        *kit::Assets::color(QStringLiteral("Orvane Orange"), kit::InterfaceStyle::Light);
    const QColor blue(Qt::blue);
    if (bordered && borderFirst)
        kit::setBorder(button, 1, blue);
    setBackgroundColor(button, orange, ButtonState::Normal);
    setBackgroundColor(button, Qt::transparent, ButtonState::Disabled);
    if (bordered && !borderFirst)
        kit::setBorder(button, 1, blue);

    const QPoint inside(14, 14); // away from the title
    const QPoint edge(10, 30);
    const QColor expectedEdge = bordered ? blue : orange;
    QImage shot = screen.grab().toImage();
    QCOMPARE(shot.pixelColor(inside), orange);
    QCOMPARE(shot.pixelColor(edge), expectedEdge);
    button->setEnabled(false);
    shot = screen.grab().toImage();
    QCOMPARE(shot.pixelColor(inside), QColor(Qt::white));
    // Disabled, the edge fades with the title instead of staying the ready button's colour.
    const QColor faded = disabledTitleColor(
        *kit::Assets::color(QStringLiteral("OrvaneText"), kit::InterfaceStyle::Light),
        *kit::Assets::color(QStringLiteral("OrvaneBackground"), kit::InterfaceStyle::Light));
    QCOMPARE(shot.pixelColor(edge), bordered ? faded : QColor(Qt::white));
    button->setEnabled(true);
    QCOMPARE(screen.grab().toImage().pixelColor(inside), orange);
}

// A disabled title fades towards what lies behind it, visibly, but no further than legible text
// allows; a colour that is already faint stays as it is.
void TestComponentExtensions::disabledTitleStaysLegible_data() {
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("behind");
    QTest::addColumn<bool>("fades");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << true;
    QTest::newRow("white on near black")
        << QColor(0xF2, 0xF3, 0xF5) << QColor(0x13, 0x14, 0x17) << true;
    QTest::newRow("already faint") << QColor(0x90, 0x90, 0x90) << QColor(Qt::white) << false;
}

void TestComponentExtensions::disabledTitleStaysLegible() {
    QFETCH(QColor, text);
    QFETCH(QColor, behind);
    QFETCH(bool, fades);
    const QColor faded = disabledTitleColor(text, behind);
    QCOMPARE(faded != text, fades);
    if (!fades)
        return;
    QVERIFY(contrastRatio(faded, behind) >= 4.5);
    QVERIFY(contrastRatio(faded, behind) < 6.0);
}

// A discount in a round badge: every word on a line, every drawn pixel inside the circle, as large
// as it fits; a short one keeps the largest size. Screen readers get the text as given.
void TestComponentExtensions::badgeTextFitsItsCircle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("largest");
    QTest::addColumn<bool>("whole");
    QTest::newRow("short") << u"20%"_qs << true << true;
    QTest::newRow("three words") << u"15% off all drinks"_qs << true << true;
    QTest::newRow("a sentence") << u"Free cake with every pot of tea"_qs << false << true;
    // A word wider than the circle at the smallest size is shortened, and still stays inside.
    QTest::newRow("long words") << u"10% off non-prescription products"_qs << false << false;
}

void TestComponentExtensions::badgeTextFitsItsCircle() {
    QFETCH(QString, text);
    QFETCH(bool, largest);
    QFETCH(bool, whole);
    QLabel badge;
    badge.setFixedSize(60, 60);
    QPalette ink = badge.palette();
    ink.setColor(QPalette::WindowText, Qt::black);
    ink.setColor(QPalette::Window, Qt::white);
    badge.setPalette(ink);
    badge.setAutoFillBackground(true);
    QCOMPARE(fitTextInCircle(&badge, text, 9, 6), whole);
    if (whole)
        QCOMPARE(badge.text().split(u'\n').join(u' '), text);
    else
        QVERIFY(badge.text().endsWith(u'…'));
    QCOMPARE(badge.accessibleName(), text);
    QCOMPARE(badge.font().pointSizeF() == 9, largest);
    QVERIFY(badge.font().pointSizeF() >= 6);
    const QImage drawn = badge.grab().toImage();
    const qreal scale = drawn.devicePixelRatio();
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixelColor(x, y).lightness() > 160)
                continue;
            ++inked;
            const QPointF at((x + 0.5) / scale, (y + 0.5) / scale);
            QVERIFY2(QLineF(at, QPointF(30, 30)).length() <= 30.0,
                     qPrintable(u"ink at %1,%2"_qs.arg(at.x()).arg(at.y())));
        }
    }
    QVERIFY(inked > 0);
}

// Too long for the circle at the smallest size allowed: the badge keeps that size and shows the
// start of the text ending with an ellipsis, every line still inside the circle.
void TestComponentExtensions::badgeTooLongIsShortened() {
    QLabel badge;
    badge.setFixedSize(60, 60);
    const QString text = u"Free cake with every pot of tea"_qs;
    QVERIFY(!fitTextInCircle(&badge, text, 11, 10));
    QCOMPARE(badge.font().pointSizeF(), 10.0);
    QCOMPARE(badge.accessibleName(), text);
    const QStringList lines = badge.text().split(u'\n');
    QVERIFY(lines.last().endsWith(u'…'));
    // It shows the first words, not just the ellipsis.
    const QString start = lines.join(u' ').chopped(1).trimmed();
    QVERIFY2(start.count(u' ') >= 2 && text.startsWith(start), qPrintable(start));
    const QFontMetricsF metrics(badge.font());
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= 60, qPrintable(line));
}

QTEST_MAIN(TestComponentExtensions)
#include "tst_componentextensions.moc"
