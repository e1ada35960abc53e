// The rating dialog: its verdicts, the remembered rating (kept only once the backend accepted
// it), the request, the busy state, and how it closes.
#include "api/BenefitRating.h"
#include "api/SessionStore.h"
#include "catalogue/RateViewController.h"
#include "components/ButtonExtensions.h"
#include "components/ErrorViewController.h"
#include "components/Translations.h"
#include "components/ViewControllerExtensions.h"
#include "shell/ScreenRegistry.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"

#include "kit/ui/app/Appearance.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/BlurEffectView.h"
#include "kit/ui/views/StarRatingView.h"
#include "kit/ui/views/View.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// An empty screen that the dialog is presented over, so that tests can check what it still has
// presented after the dialog closes.
class PlainScreen final : public kit::ViewController {};

// Records every rating the dialog reports through userDidRate, in order, so that a test can check
// both how often and with which value the dialog reported one.
class RecordingDelegate final : public QObject, public RateViewControllerDelegate {
public:
    void userDidRate(double rating) override { ratings.append(rating); }
    QList<double> ratings;
};

} // namespace

// QTest::addColumn needs types known to the meta-type system, so these two registrations let data
// rows carry a network result and an interface style.
Q_DECLARE_METATYPE(kit::net::Result)
Q_DECLARE_METATYPE(kit::InterfaceStyle)

class RatingTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    PlainScreen *details = nullptr;
    // A QPointer turns null once the dialog object is destroyed, which is how the tests tell that
    // a dismissed dialog is really gone.
    QPointer<RateViewController> dialog;
    // Owned by the test rather than the dialog, so the recorded ratings can still be read after
    // the dialog has been deleted; it is released in cleanup().
    std::unique_ptr<RecordingDelegate> delegate;

    // Each call builds a new presenting screen and opens it in the fixture's stack. It then
    // creates the dialog from the storyboard, sets it up as an over-context, cross-dissolve modal
    // for the given benefit, gives it a fresh delegate and presents it. The benefit and delegate
    // are set before presenting, and the remembered-rating tests read the dialog's state straight
    // after this returns.
    void present(qint64 benefitId) {
        details = new PlainScreen;
        openStack(details);
        dialog = qobject_cast<RateViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(u"RateViewController"_s));
        // Fails the test if the storyboard entry does not yield a RateViewController.
        QVERIFY(dialog);
        dialog->setModalPresentationStyle(kit::ModalPresentationStyle::OverCurrentContext);
        dialog->setModalTransitionStyle(kit::ModalTransitionStyle::CrossDissolve);
        dialog->benefitId = benefitId;
        delegate = std::make_unique<RecordingDelegate>();
        dialog->setDelegate(delegate.get());
        details->present(dialog, true);
        // Lets the presentation finish before the caller inspects the dialog.
        settle();
    }

    // Lets the dismissal end and the dismissed dialog go.
    void settleAndCollect() {
        settle();
        // A dismissed dialog queued with deleteLater is destroyed only when DeferredDelete events
        // are processed. Sending them here is what lets the QPointer turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Chooses stars with the keyboard, as a person without a pointer does.
    void chooseStars(int stars) {
        // The stars are focused first so that they receive the key as they would in use.
        dialog->starRatingView->setFocus();
        // Qt::Key_0 to Key_9 are consecutive, so for stars = 4 this sends Qt::Key_4.
        QTest::keyClick(dialog->starRatingView, static_cast<Qt::Key>(Qt::Key_0 + stars));
    }

private slots:
    void initTestCase() {
        // Test mode makes QStandardPaths point writable locations at test folders, keeping stored
        // ratings out of the user's real data.
        QStandardPaths::setTestModeEnabled(true);
        // Translations must be installed so that qtTrId returns the same texts the labels show.
        QVERIFY(installTranslations(*qApp));
        // Registers the screens so the storyboard can instantiate RateViewController by name.
        registerScreens();
    }
    // Each test starts from a freshly installed environment.
    void init() { installEnvironment(); }
    void cleanup() {
        // The dialog and its screens are torn down first, and only then is the delegate they point
        // at released.
        tearDown();
        delegate.reset();
    }

    // The rows pin the verdict boundaries. 1.0 is still "hate" but 1.000001 is "disliked", so that
    // band starts just above 1. 3.0 is "okay" and 3.5 is "liked". Values of 0, below 0 or above 5
    // leave the label's text untouched, shown by an empty key.
    void verdicts_data() {
        QTest::addColumn<double>("rating");
        QTest::addColumn<QString>("key"); // empty: the label keeps its text
        QTest::newRow("half") << 0.5 << u"str_rating_hate"_s;
        QTest::newRow("1") << 1.0 << u"str_rating_hate"_s;
        QTest::newRow("just above 1") << 1.000001 << u"str_rating_disliked"_s;
        QTest::newRow("2") << 2.0 << u"str_rating_disliked"_s;
        QTest::newRow("3") << 3.0 << u"str_rating_its_okay"_s;
        QTest::newRow("3.5") << 3.5 << u"str_rating_liked_it"_s;
        QTest::newRow("4") << 4.0 << u"str_rating_liked_it"_s;
        QTest::newRow("5") << 5.0 << u"str_rating_loved_it"_s;
        QTest::newRow("0") << 0.0 << QString();
        QTest::newRow("negative") << -1.0 << QString();
        QTest::newRow("above 5") << 5.5 << QString();
    }
    void verdicts() {
        QFETCH(double, rating);
        QFETCH(QString, key);
        present(1);
        // The label's text before the call is the expected result for the rows that give no
        // verdict.
        const QString before = dialog->rateInfoLabel->text();
        dialog->setInfoTextFor(rating);
        QCOMPARE(dialog->rateInfoLabel->text(), key.isEmpty() ? before : qtTrId(qPrintable(key)));
    }

    // A first opening has no stars, the initial hint, a disabled submit button, editable stars and
    // a dark blur. The first key press enables submitting and shows that star count's verdict.
    void firstOpeningWaitsForATouch() {
        present(17);
        QCOMPARE(dialog->starRatingView->rating(), 0.0);
        QCOMPARE(dialog->rateInfoLabel->text(), qtTrId("str_rate_info_initial"));
        QVERIFY(!dialog->submitButton->isEnabled());
        QVERIFY(dialog->starRatingView->isEditable());
        QVERIFY(dialog->blurEffectView);
        QCOMPARE(dialog->blurEffectView->style(), kit::BlurEffectView::Style::Dark);
        chooseStars(2);
        QVERIFY(dialog->submitButton->isEnabled());
        QCOMPARE(dialog->rateInfoLabel->text(), qtTrId("str_rating_disliked"));
    }

    // Only a 200 reply counts as accepted. HTTP errors such as 500 or 401 fail quietly, while a
    // request that got no reply at all presents the error page.
    void submitting_data() {
        QTest::addColumn<kit::net::Result>("result");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("errorPage");
        QTest::newRow("200") << replies::json(200, "{}") << true << false;
        QTest::newRow("500") << replies::json(500, "{}") << false << false;
        QTest::newRow("401") << replies::json(401, "{}") << false << false;
        QTest::newRow("no reply") << replies::failure(u"offline"_s) << false << true;
    }
    void submitting() {
        QFETCH(kit::net::Result, result);
        QFETCH(bool, accepted);
        QFETCH(bool, errorPage);
        // Seeds an earlier rating of 2, so the test can tell whether the new rating of 4 replaced
        // it.
        SessionStore::setRating(17, 2);
        QList<QVariantMap> heard;
        QObject listener;
        // Collects the info of every benefit-rated notification posted while the dialog works.
        notificationCenter->addObserver(&listener, benefitRatedNotification,
                                        [&heard](const QVariantMap &info) { heard.append(info); });
        present(17);
        chooseStars(4);
        QTest::mouseClick(dialog->submitButton, Qt::LeftButton);

        // Busy while the request runs; nothing is remembered yet.
        QCOMPARE(kit::alpha(dialog->submitButton), 0.0);
        QCOMPARE(kit::alpha(dialog->activityIndicator), 1.0);
        QVERIFY(dialog->activityIndicator->isAnimating());
        QCOMPARE(SessionStore::rating(17), std::optional<double>(2));
        // Exactly one POST goes out, with the benefit id and the chosen star count in its path.
        QCOMPARE(transport->requests().size(), 1);
        QCOMPARE(transport->lastRequest().method, QByteArray("POST"));
        QVERIFY(transport->lastRequest().url.path().endsWith(u"/benefits/17/rating/4"_s));

        transport->enqueue(result);
        transport->deliverAll();
        settleAndCollect();
        // The store changes to 4 only on acceptance; every other outcome leaves the seeded 2.
        QCOMPARE(SessionStore::rating(17), std::optional<double>(accepted ? 4 : 2));
        // The analytics event, the delegate call and the notification below all happen only for an
        // accepted rating.
        QCOMPARE(analytics->events.contains(u"user rated an offer"_s), accepted);
        QCOMPARE(delegate->ratings, accepted ? QList<double>{4} : QList<double>{});
        // Only an accepted rating is news for the screens that show the benefit's stars.
        QCOMPARE(heard.size(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(heard.first().value(u"rating"_s).toDouble(), 4.0);
        // The dialog closes itself only on acceptance. After a failure it stays open and usable
        // again, which the rest of the test checks.
        QCOMPARE(dialog.isNull(), accepted);
        if (accepted)
            return;
        QCOMPARE(kit::alpha(dialog->submitButton), 1.0);
        QCOMPARE(kit::alpha(dialog->activityIndicator), 0.0);
        QVERIFY(!dialog->activityIndicator->isAnimating());
        // The error page, when there is one, is presented from the dialog itself.
        auto *page = qobject_cast<ErrorViewController *>(dialog->presentedViewController());
        QCOMPARE(page != nullptr, errorPage);
        if (page) {
            // Offline: the page says a rating needs the network, and the stars chosen stay.
            page->view();
            QCOMPARE(page->messageLabel->text(), offlineNeedsNetworkText());
            QCOMPARE(dialog->starRatingView->rating(), 4.0);
        }
    }

    // A finger needs 44 x 44 points: each star's whole cell, edge to edge, chooses that star.
    void everyStarIsAFingerWideTarget() {
        // The hit-testing checks below assume the star view is at least 5 × 44 points wide and 44
        // points high.
        present(17);
        kit::StarRatingView *stars = dialog->starRatingView;
        QVERIFY(stars->height() >= 44);
        QVERIFY(stars->width() >= 5 * 44);
        QList<double> chosen;
        // Captures the value each touched cell reports, without going through the dialog.
        stars->didTouchCell = [&chosen](double value) { chosen.append(value); };
        // Each star is clicked near both opposite corners of its 44-point cell. For star index 2
        // that is (89, 1) and (130, 43), and both must choose 3, which gives each value twice in
        // the expected list.
        for (int star = 0; star < 5; ++star) {
            QTest::mouseClick(stars, Qt::LeftButton, {}, QPoint(star * 44 + 1, 1));
            QTest::mouseClick(stars, Qt::LeftButton, {}, QPoint(star * 44 + 42, 43));
        }
        QCOMPARE(chosen, (QList<double>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    }

    // Before the first touch the submit button is plainly not ready: no fill, a faded but
    // legible title and edge, in both appearances.
    void disabledSubmitLooksDisabled_data() {
        QTest::addColumn<kit::InterfaceStyle>("style");
        QTest::newRow("light") << kit::InterfaceStyle::Light;
        QTest::newRow("dark") << kit::InterfaceStyle::Dark;
    }
    void disabledSubmitLooksDisabled() {
        QFETCH(kit::InterfaceStyle, style);
        present(17);
        // Forces the chosen appearance on the window and lets it redraw before anything is
        // measured.
        kit::setInterfaceStyleOverride(window.get(), style);
        settle();
        QPushButton *button = dialog->submitButton;
        // The expected colours are looked up for the same appearance as the one forced on the
        // window.
        const QColor card = *kit::Assets::color(u"OrvaneBackground"_s, style);
        const QColor orange = *kit::Assets::color(u"Orvane Orange"_s, style);
        const QColor text = *kit::Assets::color(u"OrvaneText"_s, style);
        // Skips an 8-pixel border and keeps the pixel with the highest contrast against the
        // ground. That pixel is taken as the title's colour.
        const auto inkOf = [&](const QImage &shot, const QColor &ground) {
            // The colour farthest from the ground inside the button, away from its edge.
            QColor ink = ground;
            for (int y = 8; y < shot.height() - 8; ++y)
                for (int x = 8; x < shot.width() - 8; ++x)
                    if (contrastRatio(shot.pixelColor(x, y), ground) > contrastRatio(ink, ground))
                        ink = shot.pixelColor(x, y);
            return ink;
        };

        // The card with the button on it, as it is drawn.
        const auto grabButton = [&] {
            // Grabs the card's area under the button rather than the button alone, so that where
            // the button has no fill the card shows through.
            return dialog->dialogView
                ->grab(QRect(button->mapTo(dialog->dialogView, QPoint()), button->size()))
                .toImage();
        };
        QVERIFY(!button->isEnabled());
        QImage shot = grabButton();
        // Sample points are given in points and scaled by the device pixel ratio. At 2, the "no
        // fill" sample is 8 pixels in from the left edge.
        const qreal scale = shot.devicePixelRatio();
        QCOMPARE(shot.pixelColor(int(4 * scale), shot.height() / 2), card); // no fill
        // Column 0 at mid-height lies on the button's outline.
        const QColor edge = shot.pixelColor(0, shot.height() / 2);
        QVERIFY2(edge != orange, qPrintable(edge.name())); // not the ready button's orange edge
        const QColor title = inkOf(shot, card);
        // A contrast of at least 4.4 keeps the faded title legible.
        QVERIFY2(contrastRatio(title, card) >= 4.4,
                 qPrintable(u"%1 on %2"_s.arg(title.name(), card.name())));
        // Faded here means at least 2 below the contrast of normal text on the card.
        QVERIFY2(contrastRatio(title, card) < contrastRatio(text, card) - 2,
                 qPrintable(u"%1 is not faded"_s.arg(title.name())));

        chooseStars(3);
        QVERIFY(button->isEnabled());
        shot = grabButton();
        // Once enabled, the same sample point lies on the orange fill.
        QCOMPARE(shot.pixelColor(int(4 * scale), shot.height() / 2), orange);
    }

    // 3.9 stars go into the request path as 3, dropped rather than rounded, while the store keeps
    // 3.9 once the reply is accepted. submitButtonTapped is called directly, without a click.
    void ratingIsTruncatedInTheRequest() {
        present(5);
        dialog->starRatingView->setRating(3.9);
        dialog->submitButtonTapped();
        QVERIFY(transport->lastRequest().url.path().endsWith(u"/benefits/5/rating/3"_s));
        transport->respondJson(200, "{}");
        transport->deliverAll();
        QCOMPARE(SessionStore::rating(5), std::optional<double>(3.9));
    }

    void reopeningPreselectsTheAcceptedRating() {
        present(17);
        chooseStars(4);
        QTest::mouseClick(dialog->submitButton, Qt::LeftButton);
        transport->respondJson(200, "{}");
        transport->deliverAll();
        settleAndCollect();
        QVERIFY(dialog.isNull());
        // The first dialog is gone and its environment is torn down, but the copy of its defaults
        // is kept for the next one.
        tearDown();

        // Same store, new dialog.
        auto kept = defaults;
        // The new environment gets the old defaults, so SessionStore still holds benefit 17's
        // accepted rating of 4.
        installEnvironment([kept](kit::Environment &e) { e.defaults = kept; });
        defaults = kept;
        present(17);
        // The remembered 4 is shown as four filled stars with its verdict. Submitting stays
        // disabled until the user touches the stars again.
        QCOMPARE(dialog->starRatingView->rating(), 4.0);
        QCOMPARE(dialog->starRatingView->filledStars(), 4);
        QCOMPARE(dialog->rateInfoLabel->text(), qtTrId("str_rating_liked_it"));
        QVERIFY(!dialog->submitButton->isEnabled());
        // Another benefit has nothing remembered.
        tearDown();
        installEnvironment([kept](kit::Environment &e) { e.defaults = kept; });
        present(18);
        // The same store has nothing for benefit 18, so its dialog starts at 0.
        QCOMPARE(dialog->starRatingView->rating(), 0.0);
    }

    void storedZeroOrNegativeGivesNoVerdict_data() {
        QTest::addColumn<double>("stored");
        QTest::newRow("0") << 0.0;
        QTest::newRow("negative") << -2.0;
    }
    void storedZeroOrNegativeGivesNoVerdict() {
        QFETCH(double, stored);
        SessionStore::setRating(17, stored);
        present(17);
        // A stored rating of 0 or below keeps the initial hint, matching the setInfoTextFor rows
        // that give no verdict.
        QCOMPARE(dialog->rateInfoLabel->text(), qtTrId("str_rate_info_initial"));
    }

    void closing_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("closes");
        // (5, 5) in the dialog's own view lies in the blurred surroundings, outside the card.
        QTest::newRow("blurred area") << u"outside"_s << true;
        // A point 4 × 4 inside the card's top-left corner must not close the dialog.
        QTest::newRow("card margin") << u"card"_s << false;
        QTest::newRow("stars") << u"stars"_s << false;
        QTest::newRow("escape") << u"escape"_s << true;
    }
    void closing() {
        QFETCH(QString, where);
        QFETCH(bool, closes);
        present(17);
        if (where == u"outside")
            QTest::mouseClick(dialog->view(), Qt::LeftButton, {}, QPoint(5, 5));
        else if (where == u"card")
            QTest::mouseClick(dialog->view(), Qt::LeftButton, {},
                              dialog->dialogView->geometry().topLeft() + QPoint(4, 4));
        else if (where == u"stars")
            QTest::mouseClick(dialog->starRatingView, Qt::LeftButton, {}, QPoint(2, 2));
        else
            QTest::keyClick(dialog->starRatingView, Qt::Key_Escape);
        // A dismissal finishes and the dialog is deleted only after this, so the checks below
        // cannot run earlier.
        settleAndCollect();
        QCOMPARE(dialog.isNull(), closes);
        // The presenting screen has nothing presented exactly when the dialog has closed.
        QCOMPARE(details->presentedViewController() == nullptr, closes);
    }

    // The dialog is closed by a tap outside before the reply arrives. The accepted reply must
    // still store the rating and reach the delegate, which the test owns so it outlives the
    // dialog.
    void replyAfterClosingIsStillHandled() {
        present(17);
        chooseStars(5);
        QTest::mouseClick(dialog->submitButton, Qt::LeftButton);
        QTest::mouseClick(dialog->view(), Qt::LeftButton, {}, QPoint(5, 5));
        settleAndCollect();
        QVERIFY(dialog.isNull());
        transport->respondJson(200, "{}");
        transport->deliverAll();
        QCOMPARE(SessionStore::rating(17), std::optional<double>(5));
        QCOMPARE(delegate->ratings, QList<double>{5});
    }
};

// QTEST_MAIN supplies a main() that creates the application object and runs every private slot as
// a test.
QTEST_MAIN(RatingTest)
#include "tst_rating.moc"
