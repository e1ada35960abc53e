// The star rating: whole stars drawn for any value, choosing by pointer and keyboard only while
// editable, and what a screen reader hears.
#include "kit/ui/views/StarRatingView.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QTranslator>

namespace {

// The product's message table lives with the app; the kit's texts are stood in here.
class RatingText final : public QTranslator {
public:
    [[nodiscard]] QString translate(const char *, const char *id, const char *,
                                    int) const override {
        if (qstrcmp(id, "str_kit_rating_value") == 0)
            return u"%1 of %2 stars"_qs;
        if (qstrcmp(id, "str_kit_rating_none") == 0)
            return u"not rated yet"_qs;
        return QString();
    }
    [[nodiscard]] bool isEmpty() const override { return false; }
};

} // namespace

class TestStarRating : public QObject {
    Q_OBJECT

    RatingText text;

private slots:
    void initTestCase() { QCoreApplication::installTranslator(&text); }

    void valuesShowWholeStars_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("stars");
        QTest::newRow("none") << 0.0 << 0;
        QTest::newRow("negative") << -2.0 << 0;
        QTest::newRow("not a number") << std::nan("") << 0;
        QTest::newRow("below half a star") << 0.4 << 0;
        QTest::newRow("average rounds to nearest") << 3.6 << 4;
        QTest::newRow("half rounds up") << 2.5 << 3;
        QTest::newRow("whole") << 4.0 << 4;
        QTest::newRow("beyond five") << 7.0 << 5;
    }
    void valuesShowWholeStars() {
        QFETCH(double, value);
        kit::StarRatingView view;
        view.setRating(value);
        QTEST(view.filledStars(), "stars");
        // No star shown is no rating yet, not a rating of nothing.
        QCOMPARE(view.spokenValue(), view.filledStars() == 0
                                         ? u"not rated yet"_qs
                                         : u"%1 of 5 stars"_qs.arg(view.filledStars()));
    }

    // The kit names no colours of its own: the stars are drawn in the colour the owner gives,
    // and in the palette's highlight until it gives one.
    void starsTakeTheOwnersColour_data() {
        QTest::addColumn<QColor>("given");
        QTest::newRow("given") << QColor(0x12, 0x80, 0x34);
        QTest::newRow("none") << QColor();
    }
    void starsTakeTheOwnersColour() {
        QFETCH(QColor, given);
        kit::StarRatingView view;
        QPalette palette = view.palette();
        palette.setColor(QPalette::Highlight, QColor(0x90, 0x20, 0xA0));
        view.setPalette(palette);
        view.setTargetSide(44);
        view.resize(view.sizeHint());
        view.setRating(5);
        if (given.isValid())
            view.setStarColor(given);
        const QImage picture = view.grab().toImage();
        // The middle of the first star, which is filled.
        const QColor drawn = picture.pixelColor(picture.width() / 10, picture.height() / 2);
        QCOMPARE(drawn, given.isValid() ? given : QColor(0x90, 0x20, 0xA0));
    }

    void clicksChooseTheStarUnderThePointer() {
        kit::StarRatingView view;
        view.resize(view.sizeHint());
        QList<double> chosen;
        view.didTouchCell = [&](double value) { chosen.append(value); };

        const int pitch = view.width() / 5;
        QTest::mouseClick(&view, Qt::LeftButton, {}, {pitch * 3 + pitch / 2, view.height() / 2});
        QVERIFY2(chosen.isEmpty(), "a read-only rating must not change");
        QCOMPARE(view.rating(), 0.0);

        view.setEditable(true);
        QTest::mouseClick(&view, Qt::LeftButton, {}, {pitch * 3 + pitch / 2, view.height() / 2});
        QTest::mouseClick(&view, Qt::LeftButton, {}, {1, view.height() / 2});
        QTest::mouseClick(&view, Qt::LeftButton, {}, {view.width() + 40, view.height() / 2});
        QCOMPARE(chosen, (QList<double>{4, 1, 5}));
        QCOMPARE(view.rating(), 5.0);

        view.setRating(2);
        QCOMPARE(chosen.size(), 3); // values set in code are not the person's choice
    }

    // With a target side, each star owns a square cell of that side, edge to edge.
    void targetSideGivesEachStarItsCell() {
        kit::StarRatingView view;
        view.setEditable(true);
        view.setTargetSide(44);
        QCOMPARE(view.sizeHint(), QSize(5 * 44, 44));
        view.resize(view.sizeHint());
        QList<double> chosen;
        view.didTouchCell = [&](double value) { chosen.append(value); };
        for (const int x : {0, 43, 44, 87, 88, 219})
            QTest::mouseClick(&view, Qt::LeftButton, {}, {x, 22});
        QCOMPARE(chosen, (QList<double>{1, 1, 2, 2, 3, 5}));
    }

    void keysChooseWithinOneToFive() {
        kit::StarRatingView view;
        view.setEditable(true);
        QList<double> chosen;
        view.didTouchCell = [&](double value) { chosen.append(value); };
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Right, Qt::Key_End, Qt::Key_Right,
                            Qt::Key_Home, Qt::Key_3, Qt::Key_9})
            QTest::keyClick(&view, key);
        // From nothing, Left still chooses one star: zero stars is never a choice.
        QCOMPARE(chosen, (QList<double>{1, 2, 3, 5, 5, 1, 3}));
    }

    void screenReadersHearTheValue() {
        kit::StarRatingView view;
        QAccessibleInterface *unrated = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(unrated);
        QCOMPARE(unrated->text(QAccessible::Name), u"not rated yet"_qs);
        view.setRating(3);
        QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(shown);
        QCOMPARE(shown->role(), QAccessible::StaticText);
        QCOMPARE(shown->text(QAccessible::Name), u"3 of 5 stars"_qs);
        QVERIFY(!shown->valueInterface());

        view.setEditable(true);
        view.setAccessibleName(u"Your rating"_qs);
        QCOMPARE(shown->role(), QAccessible::Slider);
        QCOMPARE(shown->text(QAccessible::Name), u"Your rating"_qs);
        QAccessibleValueInterface *value = shown->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 3);
        QCOMPARE(value->maximumValue().toInt(), 5);
        double chosen = 0;
        view.didTouchCell = [&](double v) { chosen = v; };
        value->setCurrentValue(5);
        QCOMPARE(chosen, 5.0);
    }
};

QTEST_MAIN(TestStarRating)
#include "tst_starrating.moc"
