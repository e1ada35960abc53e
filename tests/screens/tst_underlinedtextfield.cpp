/*
 * Checks UnderlinedTextField, a QLineEdit, on four points: how its underline is drawn from
 * lineHeight and the line colour, how that colour follows focus and the light or dark interface
 * style, its placeholder colour, and the single right-side button that either toggles secure entry
 * or clears the text. Most tests place the field in a Window, so that style overrides set on the
 * parent widget reach it. rendered paints the field onto white to read back pixels, and sendFocus
 * delivers focus events directly, in a set order, without depending on real window focus.
 */
#include "components/Translations.h"
#include "components/UnderlinedTextField.h"

#include "kit/ui/app/Appearance.h"
#include "kit/ui/app/Assets.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Every pixel check assumes a field 200 pixels wide and 40 high.
constexpr QSize fieldSize(200, 40);
const QColor underline(0xCC, 0x00, 0x33);
const QColor paper(Qt::white);

// The field as it is drawn, on white paper.
QImage rendered(UnderlinedTextField &field) {
    QImage image(field.size(), QImage::Format_ARGB32);
    // Filled first, so any pixel the field leaves unpainted reads as paper.
    image.fill(paper);
    // The empty target offset and source region render the whole widget at the image's origin,
    // child buttons included.
    field.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// sendEvent delivers synchronously, so the colour can be checked straight after each focus change.
void sendFocus(QWidget &widget, QEvent::Type type) {
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(&widget, &event);
}

QImage iconImage(const QIcon &icon) {
    // Both icons are reduced to 20 by 20 ARGB32 images, so QImage equality compares what is drawn
    // rather than icon objects.
    return icon.pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A field inside a window whose appearance the test can switch.
struct Window {
    QWidget window;
    // Once the layout adds it, the field becomes a child of window and is deleted with it.
    UnderlinedTextField *field = new UnderlinedTextField;
    Window() {
        auto layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        window.resize(300, 100);
        // Each test starts from the light style set on the parent and switches the field's
        // appearance through that parent.
        kit::setInterfaceStyleOverride(&window, kit::InterfaceStyle::Light);
        window.show();
    }
};

} // namespace

// The underlined text field: its underline, its colours and its right-side buttons.
class TestUnderlinedTextField final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(installTranslations(*QCoreApplication::instance())); }
    void underlineIsTheTopEdgeOfTheVisibleStrip_data();
    void underlineIsTheTopEdgeOfTheVisibleStrip();
    void underlineTurnsWhiteInDarkAppearanceAndBack();
    void underlineFollowsEditingOnlyWhileTheFieldIsItsOwnDelegate();
    void placeholderIsOrvaneBlueEvenBeforeThereIsOne();
    void toggleKeepsTextAndCaretAndFlipsSecureEntry();
    void clearButtonEmptiesWithoutAnEditingChange();
};

void TestUnderlinedTextField::underlineIsTheTopEdgeOfTheVisibleStrip_data() {
    QTest::addColumn<double>("lineHeight");
    QTest::newRow("default, a one-point line along the bottom") << 1.0;
    QTest::newRow("three points, a line with stubs at both ends") << 3.0;
}

void TestUnderlinedTextField::underlineIsTheTopEdgeOfTheVisibleStrip() {
    QFETCH(double, lineHeight);
    UnderlinedTextField field;
    field.resize(fieldSize);
    // The way a form sets it.
    QVERIFY(field.setProperty("lineHeight", lineHeight));
    field.setLineColor(underline);
    QCOMPARE(field.lineHeight(), lineHeight);

    const int w = fieldSize.width();
    const int h = fieldSize.height();
    // The strip's height in whole pixels, 1 or 3 in these rows.
    const int strip = int(lineHeight);
    // The frame starts lineHeight above the bottom; for 3 points that is y 37 of 40.
    QCOMPARE(field.underlineFrame(), QRectF(0, h - lineHeight, w, h));

    const QImage image = rendered(field);
    // The stroke: one point thick, across the whole width, at the top of the strip.
    for (int x : {0, 1, w / 2, w - 2, w - 1})
        QCOMPARE(image.pixelColor(x, h - strip), underline);
    // Above the strip nothing of the underline shows.
    QCOMPARE(image.pixelColor(w / 2, h - strip - 1), paper);
    // Also paper at the left edge, so the end stubs do not rise above the strip.
    QCOMPARE(image.pixelColor(0, h - strip - 1), paper);
    // Below the stroke, inside the strip: only the one-point stubs at the two ends.
    for (int y = h - strip + 1; y < h; ++y) {
        // With lineHeight 3 rows 38 and 39 are checked: paper in the middle and at x 1, underline
        // at x 0 and x 199; with 1 the loop does not run.
        QCOMPARE(image.pixelColor(w / 2, y), paper);
        QCOMPARE(image.pixelColor(1, y), paper);
        QCOMPARE(image.pixelColor(0, y), underline);
        QCOMPARE(image.pixelColor(w - 1, y), underline);
    }
}

// The dark style overrides the resting line colour with white, and a colour set while dark is kept
// and shown when the style returns to light.
void TestUnderlinedTextField::underlineTurnsWhiteInDarkAppearanceAndBack() {
    Window shown;
    UnderlinedTextField &field = *shown.field;
    field.setLineColor(underline);
    QCOMPARE(field.borderColor(), underline);

    kit::setInterfaceStyleOverride(&shown.window, kit::InterfaceStyle::Dark);
    QCOMPARE(field.borderColor(), QColor(Qt::white));
    // A new resting colour set while dark does not show until the appearance turns light.
    const QColor other(0x11, 0x22, 0x33);
    field.setLineColor(other);
    QCOMPARE(field.borderColor(), QColor(Qt::white));
    // Sized explicitly so the pixel read at the middle of its bottom row has known coordinates.
    field.resize(fieldSize);
    QCOMPARE(rendered(field).pixelColor(fieldSize.width() / 2, fieldSize.height() - 1),
             QColor(Qt::white));

    kit::setInterfaceStyleOverride(&shown.window, kit::InterfaceStyle::Light);
    QCOMPARE(field.borderColor(), other);
}

// While the field is its own delegate, focus switches the line between the selected and resting
// colours; once another object is delegate the colour stays put, yet didBeginEditing and
// didEndEditing still fire.
void TestUnderlinedTextField::underlineFollowsEditingOnlyWhileTheFieldIsItsOwnDelegate() {
    Window shown;
    UnderlinedTextField &field = *shown.field;
    const QColor selected(0x00, 0x80, 0x00);
    field.setLineColor(underline);
    field.setSelectedLineColor(selected);
    QSignalSpy began(&field, &UnderlinedTextField::didBeginEditing);
    QSignalSpy ended(&field, &UnderlinedTextField::didEndEditing);

    sendFocus(field, QEvent::FocusIn);
    QCOMPARE(field.borderColor(), selected);
    sendFocus(field, QEvent::FocusOut);
    QCOMPARE(field.borderColor(), underline);

    // A screen takes over the editing callbacks: the screen hears about editing, the line stays.
    QObject screen;
    // Any QObject serves as the delegate here; only the fact that it is not the field matters.
    field.setDelegate(&screen);
    sendFocus(field, QEvent::FocusIn);
    QCOMPARE(field.borderColor(), underline);
    sendFocus(field, QEvent::FocusOut);
    // Two of each: one from the first focus round and one from the second.
    QCOMPARE(began.count(), 2);
    QCOMPARE(ended.count(), 2);
}

// The placeholder colour is on the palette even with no placeholder text, setting text later keeps
// it, and the dark style swaps in the dark variant of the OrvaneBlue asset.
void TestUnderlinedTextField::placeholderIsOrvaneBlueEvenBeforeThereIsOne() {
    Window shown;
    UnderlinedTextField &field = *shown.field;
    QVERIFY(field.placeholderText().isEmpty());
    // The colour is dereferenced without a check, so the test assumes the asset exists for the
    // light style.
    const QColor lightBlue =
        *kit::Assets::color(QStringLiteral("OrvaneBlue"), kit::InterfaceStyle::Light);
    QCOMPARE(field.palette().color(QPalette::PlaceholderText), lightBlue);

    field.setPlaceholderText(QStringLiteral("Company e-mail"));
    QCOMPARE(field.palette().color(QPalette::PlaceholderText), lightBlue);
    kit::setInterfaceStyleOverride(&shown.window, kit::InterfaceStyle::Dark);
    QCOMPARE(field.palette().color(QPalette::PlaceholderText),
             *kit::Assets::color(QStringLiteral("OrvaneBlue"), kit::InterfaceStyle::Dark));
}

void TestUnderlinedTextField::toggleKeepsTextAndCaretAndFlipsSecureEntry() {
    Window shown;
    UnderlinedTextField &field = *shown.field;
    field.setEchoMode(QLineEdit::Password);
    field.addSecureEntryToggleButton();
    // The one button on the right, here the toggle.
    QToolButton *toggle = field.rightButton();
    QVERIFY(toggle);
    QVERIFY(!field.isSecureToggleSelected());
    QCOMPARE(iconImage(toggle->icon()),
             iconImage(kit::Assets::icon(QStringLiteral("hide_password"))));
    // A screen reader meets one toggle, "Show password", that is on while the text can be read.
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(toggle);
    // Name, checkable state, checked state and echo mode are checked together, so what a screen
    // reader hears always matches what the field shows.
    const auto verifyToggle = [&](bool on) {
        QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("Show password"));
        QVERIFY(heard->state().checkable);
        QCOMPARE(bool(heard->state().checked), on);
        QCOMPARE(field.echoMode(), on ? QLineEdit::Normal : QLineEdit::Password);
    };
    verifyToggle(false);

    QTest::keyClicks(&field, QStringLiteral("s3cret"));
    // Characters 1 to 3 are selected, to show that the switch keeps the selection as well as the
    // text.
    field.setSelection(1, 3);
    QTest::mouseClick(toggle, Qt::LeftButton);
    verifyToggle(true);
    QVERIFY(field.isSecureToggleSelected());
    QCOMPARE(iconImage(toggle->icon()),
             iconImage(kit::Assets::icon(QStringLiteral("show_password"))));
    QCOMPARE(field.text(), QStringLiteral("s3cret"));
    QCOMPARE(field.selectionStart(), 1);
    QCOMPARE(field.selectedText().size(), 3);

    // A plain caret with no selection, to check that it keeps its place through the switch back.
    field.setCursorPosition(2);
    QTest::mouseClick(toggle, Qt::LeftButton);
    verifyToggle(false);
    QVERIFY(!field.isSecureToggleSelected());
    QCOMPARE(field.cursorPosition(), 2);
    // Typing on after the switch goes into the hidden text instead of replacing it.
    field.end(false);
    QTest::keyClicks(&field, QStringLiteral("!"));
    QCOMPARE(field.text(), QStringLiteral("s3cret!"));

    // From the keyboard, and from code.
    toggle->setFocus(Qt::TabFocusReason);
    // Space on the focused tool button activates it just as a click does.
    QTest::keyClick(toggle, Qt::Key_Space);
    verifyToggle(true);
    // The same toggle driven from code, given the button that a click would pass.
    field.toggleSecureEntry(toggle);
    verifyToggle(false);
    QVERIFY(!field.isSecureToggleSelected());
    QCOMPARE(field.text(), QStringLiteral("s3cret!"));
}

void TestUnderlinedTextField::clearButtonEmptiesWithoutAnEditingChange() {
    Window shown;
    UnderlinedTextField &field = *shown.field;
    field.addSecureEntryToggleButton();
    // Adding the clear button removes the toggle, so exactly one QToolButton child is left.
    field.addClearButton(); // replaces the toggle
    QToolButton *clear = field.rightButton();
    QCOMPARE(field.findChildren<QToolButton *>().size(), 1);
    QCOMPARE(clear->accessibleName(), QStringLiteral("Clear text"));

    QTest::keyClicks(&field, QStringLiteral("pizza"));
    // The spies start after typing, so only the clear button's effect is counted.
    QSignalSpy edited(&field, &QLineEdit::textEdited);
    QSignalSpy changed(&field, &QLineEdit::textChanged);
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(field.text(), QString());
    QCOMPARE(changed.count(), 1);
    // QLineEdit emits textEdited only for user edits, so clearing gives one textChanged and no
    // textEdited, and code listening for edits does not hear the clear button.
    QCOMPARE(edited.count(), 0);
}

QTEST_MAIN(TestUnderlinedTextField)
#include "tst_underlinedtextfield.moc"
