// The benefit details: what it shows of a benefit and what it hides, the distance, the
// expanding description and its overlay, loading by id, and the addresses its actions hand on.
#include "api/BenefitRating.h"
#include "api/DistanceOrigin.h"
#include "api/SessionStore.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitLinks.h"
#include "catalogue/BenefitTableViewCell.h"
#include "catalogue/RateViewController.h"
#include "components/ButtonExtensions.h"
#include "components/DocumentViewController.h"
#include "components/KeyboardConventions.h"
#include "components/Translations.h"
#include "shell/ScreenRegistry.h"
#include "support/ConsoleCapture.h"
#include "support/EndToEnd.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"

#include "kit/ui/app/Appearance.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/BarButtonItem.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/presentation/AlertController.h"
#include "kit/ui/views/StarRatingView.h"
#include "kit/ui/views/View.h"

#include <QAccessible>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a benefit with every optional field set and one location that has both coordinates and a
// 2500 m distance. Each test starts from this page, where every optional element shows, and then
// removes or changes one thing. Later tests depend on its values: id 17 in the request path and
// the rating dialog, the title as the name of the distance origin, and the coordinates in the
// directions links.
Benefit fullBenefit() {
    Benefit b;
    b.id = 17;
    b.title = u"Spa weekend"_s;
    b.discount = u"-20%"_s;
    b.rating = 4;
    b.descriptionShort = u"Two nights by the lake"_s;
    b.descriptionLong = u"Breakfast included."_s;
    b.contactPhone = u"0721123456"_s;
    b.contactEmail = u"ana@partner.example"_s;
    b.website = u"https://partner.example/offers"_s;
    b.toDate = u"31/12/2021"_s;
    b.details = u"https://docs.partner.example/spa.pdf"_s;
    Location first;
    first.address = u"Str. Lipscani 1, Bucharest"_s;
    first.coordinates = Coordinates{44.4268, 26.1025};
    first.distance = 2500;
    b.locations = QList<Location>{first};
    return b;
}

// An empty screen at the bottom of the stack. The details are pushed over it the way the list
// pushes them, so popping the details leaves exactly one controller.
class PlainScreen final : public kit::ViewController {};

} // namespace

// Registers these types with the meta-type system so that QTest::addColumn and QFETCH can carry
// them as data columns in the distance and openedById tables.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(kit::net::Result)

class DetailsTest final : public QObject, public ScreenFixture {
    Q_OBJECT

    QPointer<BenefitDetailsViewController> details;

    // Instantiates the screen from the storyboard so its outlets are wired as in the app.
    // qobject_cast returns null if the identifier yields another class, and every caller checks
    // that with QVERIFY before use.
    BenefitDetailsViewController *make() {
        return qobject_cast<BenefitDetailsViewController *>(
            kit::Storyboard(u"Main"_s).instantiateViewController(
                u"BenefitDetailsViewController"_s));
    }

    // Pushes the details over a plain screen, as the list does.
    void push(BenefitDetailsViewController *screen, QSize size = {390, 844}) {
        // openStack builds the window and a navigation stack sized to the given screen. The
        // default 390×844 is the size most tests use; scrolling tests pass smaller sizes.
        openStack(new PlainScreen, size);
        // Stored in a QPointer, so tests that outlive the screen see null rather than a dangling
        // pointer.
        details = screen;
        // Pushed without animation, so a single settle() is enough for the page to be laid out and
        // visible.
        stack->pushViewController(screen, false);
        settle();
    }

    // The benefit is assigned before the push because the screen fills its outlets when it loads
    // and appears. Changing it afterwards does not refill the labels, as contactActions relies on.
    void open(const std::optional<Benefit> &benefit, QSize size = {390, 844}) {
        BenefitDetailsViewController *screen = make();
        QVERIFY(screen);
        screen->benefit = benefit;
        push(screen, size);
    }

    // Gives the screen only an id, so it fetches the benefit itself. Callers must queue the
    // transport's reply before calling this, because the request goes out during the push.
    void openById(qint64 id) {
        BenefitDetailsViewController *screen = make();
        QVERIFY(screen);
        screen->benefitIdFromPush = id;
        push(screen);
    }

    // Builds a long description of exactly `lines` numbered lines joined by newlines. The count
    // decides whether the text overflows the collapsed box: 30 lines overflow it and 1 line fits.
    void setLongDescription(int lines) {
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text.append(u"Line %1 of the conditions."_s.arg(i + 1));
        Benefit b = fullBenefit();
        b.descriptionLong = text.join(u'\n');
        open(b);
    }

    // Clicks the viewport rather than the QTextEdit, because a text edit receives mouse events on
    // its viewport. The point (20, 20) lies inside the first line of text.
    void tapDescription() {
        QTest::mouseClick(details->descriptionTextView->viewport(), Qt::LeftButton, {},
                          QPoint(20, 20));
    }

private slots:
    // Test mode points QStandardPaths at test locations, so stored settings do not mix with real
    // ones. Translations are installed so the English texts compared below, and qtTrId, resolve.
    // Screens are registered so the storyboard can instantiate them.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(installTranslations(*qApp));
        registerScreens();
        installKeyboardConventions();
        // A decimal comma must not reach the distance.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Qt calls init and cleanup around every test function and every data row. Each row therefore
    // gets a fresh environment (transport, analytics, URL opener, notification center) and a
    // torn-down stack.
    void init() { installEnvironment(); }
    void cleanup() { tearDown(); }

    // Checks each outlet against its field of fullBenefit. The only analytics event expected is
    // the screen's class name, logged once on load. The screen also shows the navigation bar;
    // openedById checks that leaving hides it again.
    void fillsEveryFieldAndLogsItsLoad() {
        open(fullBenefit());
        QCOMPARE(details->benefitName->text(), u"Spa weekend"_s);
        QCOMPARE(details->discountLabel->text(), u"-20%"_s);
        QCOMPARE(details->starRatingView->rating(), 4.0);
        QCOMPARE(details->shortDescriptionLabel->text(), u"Two nights by the lake"_s);
        QCOMPARE(details->descriptionTextView->toPlainText(), u"Breakfast included."_s);
        QCOMPARE(details->phoneButton->text(), u"0721123456"_s);
        QCOMPARE(details->emailButton->text(), u"ana@partner.example"_s);
        QCOMPARE(details->websiteButton->text(), u"https://partner.example/offers"_s);
        QCOMPARE(details->addressButton->text(), u"Str. Lipscani 1, Bucharest"_s);
        // The date as the reader's locale writes it (German here), the year in full.
        QCOMPARE(details->endDateButton->text(), u"expires on: 31.12.2021"_s);
        // isVisible() is true only when a widget and all its ancestors are shown in a shown
        // window. This check therefore also depends on push() having shown the stack.
        const QList<QWidget *> optional{details->discountLabel,        details->phoneButton,
                                        details->emailButton,          details->websiteButton,
                                        details->endDateButton,        details->readMoreButton,
                                        details->benefitDistanceLabel, details->pleaseTapLabel};
        for (QWidget *shown : optional)
            QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
        QCOMPARE(analytics->events, QStringList{u"BenefitDetailsViewController"_s});
        QVERIFY(!stack->isNavigationBarHidden());
    }

    // Each row gives the index of the field that the switch below resets, and the objectName of
    // the outlet that must then hide.
    void hidesWhatTheBenefitLacks_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("outlet");
        QTest::newRow("no phone") << 0 << u"phoneButton"_s;
        QTest::newRow("no e-mail") << 1 << u"emailButton"_s;
        QTest::newRow("no website") << 2 << u"websiteButton"_s;
        QTest::newRow("no expiry") << 3 << u"endDateButton"_s;
        QTest::newRow("no discount") << 4 << u"discountLabel"_s;
        QTest::newRow("no document") << 5 << u"readMoreButton"_s;
    }
    // For every row, only the named outlet is hidden and the other five stay visible. Each
    // optional element thus depends only on its own field.
    void hidesWhatTheBenefitLacks() {
        QFETCH(int, field);
        QFETCH(QString, outlet);
        Benefit b = fullBenefit();
        switch (field) {
        case 0:
            b.contactPhone.reset();
            break;
        case 1:
            b.contactEmail.reset();
            break;
        case 2:
            b.website.reset();
            break;
        case 3:
            b.toDate.reset();
            break;
        case 4:
            b.discount.reset();
            break;
        case 5:
            b.details.reset();
            break;
        }
        open(b);
        // The outlets are looked up by objectName under the page, so these names must match the
        // ones the storyboard sets.
        const QStringList all{u"phoneButton"_s,   u"emailButton"_s,   u"websiteButton"_s,
                              u"endDateButton"_s, u"discountLabel"_s, u"readMoreButton"_s};
        for (const QString &name : all) {
            auto *widget = details->view()->findChild<QWidget *>(name);
            QVERIFY(widget);
            QCOMPARE(widget->isVisible(), name != outlet);
        }
        // Without an expiry date the expired mark stays hidden too. isHidden() checks that it was
        // explicitly hidden, not only that the window is off-screen.
        if (field == 3)
            QVERIFY(details->expiredLabel->isHidden());
    }

    // The label shows metres / 1000 with one decimal: 2500 gives "~ 2.5 km", and 0 still shows as
    // "~ 0.0 km". Exactly 100 000 m is shown while 100 001 m is not, so the cut-off includes 100
    // km. A missing distance hides the label. The point stays a point under the German default
    // locale.
    void distance_data() {
        QTest::addColumn<std::optional<double>>("metres");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("2500 m") << std::optional<double>(2500) << true << u"~ 2.5 km"_s;
        QTest::newRow("user exactly there") << std::optional<double>(0) << true << u"~ 0.0 km"_s;
        QTest::newRow("100 km") << std::optional<double>(100'000) << true << u"~ 100.0 km"_s;
        QTest::newRow("just over 100 km") << std::optional<double>(100'001) << false << QString();
        QTest::newRow("150 km") << std::optional<double>(150'000) << false << QString();
        QTest::newRow("no distance") << std::optional<double>() << false << QString();
    }
    void distance() {
        QFETCH(std::optional<double>, metres);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        Benefit b = fullBenefit();
        (*b.locations)[0].distance = metres;
        open(b);
        QCOMPARE(details->benefitDistanceLabel->isVisible(), shown);
        if (shown)
            QCOMPARE(details->benefitDistanceLabel->text(), text);
    }

    // With an empty location list there is no first location, so the address button gets empty
    // text and the distance label stays hidden.
    void noLocationLeavesAddressEmpty() {
        Benefit b = fullBenefit();
        b.locations = QList<Location>{};
        open(b);
        QCOMPARE(details->addressButton->text(), QString());
        QVERIFY(details->benefitDistanceLabel->isHidden());
    }

    // With 30 lines the collapsed box cuts the text off, which shows as a scroll bar range above
    // 0. A tap, plus 0.3 s for the animation, raises the height constraint, fades the overlay to 0
    // and makes the widget as tall as the constraint rounded up (the constraint is a qreal, the
    // widget height an int), so the scroll range drops to 0.
    void longDescriptionExpandsToItsWholeTextAndCollapses() {
        setLongDescription(30);
        QTextEdit *text = details->descriptionTextView;
        const qreal laidOut = details->textViewHeightConstraint.constant();
        QVERIFY(text->verticalScrollBar()->maximum() > 0); // cut off while collapsed

        tapDescription();
        settle(0.3);
        const qreal expanded = details->textViewHeightConstraint.constant();
        QVERIFY(expanded > laidOut);
        QVERIFY(details->isTextViewExpanded);
        QCOMPARE(kit::alpha(details->gradientView), 0.0);
        QCOMPARE(text->height(), qCeil(expanded));
        QCOMPARE(text->verticalScrollBar()->maximum(), 0); // every line shows

        // A second tap collapses the box to a fixed height of 153.5 plus the short description
        // label's height, and brings the overlay back to full opacity.
        tapDescription();
        settle(0.3);
        QCOMPARE(details->textViewHeightConstraint.constant(),
                 153.5 + details->shortDescriptionLabel->height());
        QCOMPARE(kit::alpha(details->gradientView), 1.0);
        QVERIFY(!details->isTextViewExpanded);
    }

    // One line already fits. A tap therefore changes neither the height constraint nor the
    // widget's height, but the overlay still fades out, so the tap toggles the overlay whether or
    // not the text overflows.
    void shortDescriptionOnlyTogglesTheOverlay() {
        setLongDescription(1);
        const qreal laidOut = details->textViewHeightConstraint.constant();
        const int shown = details->descriptionTextView->height();
        tapDescription();
        settle(0.3);
        QCOMPARE(details->textViewHeightConstraint.constant(), laidOut);
        QCOMPARE(details->descriptionTextView->height(), shown);
        QCOMPARE(kit::alpha(details->gradientView), 0.0);
        // The keyboard does what a tap does.
        details->descriptionTextView->setFocus();
        // Return on the focused description toggles the same state, restoring the overlay to alpha
        // 1 while the height stays as laid out.
        QTest::keyClick(details->descriptionTextView, Qt::Key_Return);
        settle(0.3);
        QCOMPARE(details->textViewHeightConstraint.constant(), laidOut);
        QCOMPARE(kit::alpha(details->gradientView), 1.0);
    }

    // The fade overlay's mask is recomputed when the window's interface style changes.
    // maskGeneration rises on each rebuild, which proves that switching to dark rebuilt the mask
    // rather than keeping the light one.
    void overlayMaskFollowsTheAppearance() {
        open(fullBenefit());
        kit::setInterfaceStyleOverride(window.get(), kit::InterfaceStyle::Light);
        const FadingOverlayView::Mask light = details->gradientView->mask();
        QCOMPARE(light.top.rgb(), QColor(Qt::white).rgb());
        // Compared with a tolerance because QColor stores alpha in integer steps, so 0.3 is not
        // returned exactly.
        QVERIFY(qAbs(light.top.alphaF() - 0.3) < 0.001);
        QCOMPARE(light.bottom.alphaF(), 1.0f);

        const int before = details->gradientView->maskGeneration();
        kit::setInterfaceStyleOverride(window.get(), kit::InterfaceStyle::Dark);
        QVERIFY(details->gradientView->maskGeneration() > before);
        const FadingOverlayView::Mask dark = details->gradientView->mask();
        // In dark style both ends use the same colour and only the alpha differs, from fully
        // transparent at the top to opaque at the bottom.
        QCOMPARE(dark.top.rgb(), QColor(72, 84, 91).rgb());
        QCOMPARE(dark.top.alphaF(), 0.0f);
        QCOMPARE(dark.bottom.rgb(), QColor(72, 84, 91).rgb());
        QCOMPARE(dark.bottom.alphaF(), 1.0f);
    }

    void hintHiddenForVisitors_data() {
        QTest::addColumn<bool>("visitor");
        QTest::newRow("employee") << false;
        QTest::newRow("visitor") << true;
    }
    // The guest flag is set before open() because the screen decides on the hint while it loads.
    // The hint shows for employees and is hidden for visitors.
    void hintHiddenForVisitors() {
        QFETCH(bool, visitor);
        SessionStore::setGuestLogin(visitor);
        open(fullBenefit());
        QCOMPARE(details->pleaseTapLabel->isVisible(), !visitor);
    }

    // The page scrolls on any screen, so an expanded description never runs off its bottom.
    void expandedDescriptionCanBeScrolledTo_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("568 points") << QSize(320, 568);
        QTest::newRow("844 points") << QSize(390, 844);
    }
    // Sixty lines make the expanded description taller than either screen. sendPostedEvents lets
    // the page lay itself out after the expansion, and then the scroll view must be enabled and
    // have a range. The last element, scrolled to, must have its centre inside the viewport.
    void expandedDescriptionCanBeScrolledTo() {
        QFETCH(QSize, screen);
        QStringList text;
        for (int i = 0; i < 60; ++i)
            text.append(u"Line %1 of the conditions."_s.arg(i + 1));
        Benefit b = fullBenefit();
        b.descriptionLong = text.join(u'\n');
        open(b, screen);
        tapDescription();
        settle(0.3);
        QCoreApplication::sendPostedEvents(); // the page's own layout pass
        QVERIFY(details->scrollView->isScrollEnabled());
        QVERIFY(details->scrollView->verticalScrollBar()->maximum() > 0);
        const QWidget *last = details->endDateButton;
        details->scrollView->ensureWidgetVisible(details->endDateButton);
        QVERIFY(details->scrollView->viewport()->rect().contains(
            last->mapTo(details->scrollView->viewport(), last->rect().center())));
    }

    // The screen puts its own item on the left of the navigation bar. Triggering it pops the
    // details and leaves only PlainScreen on the stack.
    void backButtonPops() {
        open(fullBenefit());
        kit::BarButtonItem *back = details->navigationItem()->leftBarButtonItem();
        QVERIFY(back);
        back->trigger();
        settle();
        QCOMPARE(stack->viewControllers().size(), 1);
    }

    // Only a 200 reply whose JSON is the benefit itself fills the page. An empty body, HTML or a
    // 404 leave it empty without a console message; only a failed transport prints one. The body
    // has no e-mail and no location distance, so those elements stay hidden in every row.
    void openedById_data() {
        QTest::addColumn<kit::net::Result>("result");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("logged");
        const QByteArray body =
            R"({"id":17,"title":"Spa weekend","discount":"-20%","contactPhone":"0721123456",
                "toDate":"31/12/2021","locations":[{"address":"Lipscani 1"}]})";
        QTest::newRow("200, the benefit at the top level")
            << replies::json(200, body) << true << false;
        QTest::newRow("200, empty body") << replies::json(200, {}) << false << false;
        QTest::newRow("200, not a benefit") << replies::json(200, "<html>") << false << false;
        QTest::newRow("404") << replies::json(404, body) << false << false;
        QTest::newRow("no reply") << replies::failure(u"offline"_s) << false << true;
    }
    void openedById() {
        QFETCH(kit::net::Result, result);
        QFETCH(bool, filled);
        QFETCH(bool, logged);
        // Console output of the named category is captured inside an optional, so that resetting
        // it ends the capture before the comparisons run.
        std::optional<ConsoleCapture> console(std::in_place, QList<QByteArray>{"orvane.app"});
        transport->enqueue(result);
        openById(17);
        // The fetch happens during the push, as exactly one GET whose path ends in the benefit id.
        // The reply only arrives at deliverAll().
        QCOMPARE(transport->requests().size(), 1);
        QCOMPARE(transport->lastRequest().method, QByteArray("GET"));
        QVERIFY(transport->lastRequest().url.path().endsWith(u"/benefits/17"_s));
        transport->deliverAll();
        const QStringList printed = console->lines();
        // The captured lines are copied out first, because resetting the capture destroys it.
        console.reset();
        QCOMPARE(details->benefitName->text(), filled ? u"Spa weekend"_s : QString());
        // The rules for optional elements see the fetched benefit, not the empty page.
        QCOMPARE(details->phoneButton->isVisible(), filled);
        QCOMPARE(details->discountLabel->isVisible(), filled);
        QCOMPARE(details->endDateButton->isVisible(), filled);
        QVERIFY(details->emailButton->isHidden());
        QVERIFY(details->benefitDistanceLabel->isHidden());
        QCOMPARE(!printed.isEmpty(), logged);

        // Leaving hides the bar the screen had shown.
        stack->popViewController(false);
        settle();
        QVERIFY(stack->isNavigationBarHidden());
    }

    // Every contact action hands a link to the desktop or says in a toast why it cannot.
    void contactActions_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("refused"); // schemes the desktop has no application for
        QTest::addColumn<QString>("opened");      // empty: nothing
        QTest::addColumn<QString>("toast");       // empty: none
        const QString noApp = u"Nothing on this computer could open this link."_s;
        const QString noWeb = u"This web address cannot be opened."_s;
        // Digits stay digits (Qt would read them after "//" as an IPv4 address).
        QTest::newRow("phone, digits")
            << u"phone"_s << u"0721123456"_s << QStringList() << u"tel:0721123456"_s << QString();
        // A phone number keeps a leading plus and its digits and loses spaces, dashes, dots and
        // parentheses. For example, "+386 1 207 13 31" becomes "tel:+38612071331" and "(01)
        // 207-13.31" becomes "tel:012071331".
        QTest::newRow("phone, international") << u"phone"_s << u"+40721123456"_s << QStringList()
                                              << u"tel:+40721123456"_s << QString();
        QTest::newRow("phone with spaces") << u"phone"_s << u"+386 1 207 13 31"_s << QStringList()
                                           << u"tel:+38612071331"_s << QString();
        QTest::newRow("phone with dashes, dots, parentheses")
            << u"phone"_s << u"(01) 207-13.31"_s << QStringList() << u"tel:012071331"_s
            << QString();
        QTest::newRow("phone in words")
            << u"phone"_s << u"call the front desk"_s << QStringList() << QString()
            << u"call the front desk is not a number that can be called."_s;
        // A plus anywhere but at the start, or a plus with no digits, is refused with the value
        // quoted in the toast.
        QTest::newRow("plus inside") << u"phone"_s << u"01 + 207"_s << QStringList() << QString()
                                     << u"01 + 207 is not a number that can be called."_s;
        QTest::newRow("only a plus") << u"phone"_s << u"+"_s << QStringList() << QString()
                                     << u"+ is not a number that can be called."_s;
        // A value of only whitespace counts as no number at all and gets its own message instead
        // of the "not a number" one.
        QTest::newRow("empty phone") << u"phone"_s << u" "_s << QStringList() << QString()
                                     << u"This benefit has no phone number."_s;
        // Whatever is not a number never becomes a link the desktop would hand to a dialer.
        const std::pair<const char *, QString> notNumbers[] = {
            {"phone, a script", u"javascript:alert(1)"_s},
            {"phone, an option", u"--foo"_s},
            {"phone, letters", u"ABCDEFG"_s},
            {"phone, two digits", u"12"_s},
            {"phone, twenty-one digits", u"+123 4567 8901 2345 678901"_s},
            {"phone, digits of another script", u"0721\u0661\u0662"_s},
            {"phone, a tab inside", u"0721\t123"_s}};
        // Each refused value is quoted at the start of the toast, followed by the same fixed
        // sentence.
        for (const auto &[name, notANumber] : notNumbers)
            QTest::newRow(name) << u"phone"_s << notANumber << QStringList() << QString()
                                << notANumber + u" is not a number that can be called."_s;
        // The accepted digit count runs from 3 to 20. Here "112" (3 digits) passes while "12" was
        // refused above, and 20 digits pass while 21 were refused.
        QTest::newRow("phone, three digits")
            << u"phone"_s << u"112"_s << QStringList() << u"tel:112"_s << QString();
        QTest::newRow("phone, twenty digits")
            << u"phone"_s << u"+123 4567 8901 2345 67890"_s << QStringList()
            << u"tel:+12345678901234567890"_s << QString();
        // When the desktop has no handler for the scheme, the link is still handed to the opener,
        // which records it, and the toast then says nothing could open it.
        QTest::newRow("no telephone application")
            << u"phone"_s << u"0721123456"_s << QStringList{u"tel"_s} << u"tel:0721123456"_s
            << noApp;
        QTest::newRow("mail") << u"mail"_s << u"ana@partner.example"_s << QStringList()
                              << u"mailto:ana@partner.example"_s << QString();
        QTest::newRow("mail with a space")
            << u"mail"_s << u"ana @partner.example"_s << QStringList() << QString()
            << u"ana @partner.example is not an e-mail address that can be written to."_s;
        QTest::newRow("mail with further recipients")
            << u"mail"_s << u"ana@partner.example?cc=boss@partner.example"_s << QStringList()
            << QString()
            << u"ana@partner.example?cc=boss@partner.example is not an e-mail address that can "
               "be written to."_s;
        QTest::newRow("mail without a domain")
            << u"mail"_s << u"ana@"_s << QStringList() << QString()
            << u"ana@ is not an e-mail address that can be written to."_s;
        // An address alone: no headers, no further recipients, nothing around it.
        const std::pair<const char *, QString> notAddresses[] = {
            {"mail with headers",
             u"info@partner.example?bcc=spy@evil.example&attach=/etc/passwd"_s},
            {"mail with an attachment", u"info@partner.example?attach=/etc/passwd"_s},
            {"mail with an ampersand", u"ana&eve@partner.example"_s},
            {"mail with a comma", u"ana,eve@partner.example"_s},
            {"mail with a name", u"Ana <ana@partner.example>"_s},
            {"mail with a header line", u"ana@partner.example\r\nBcc: eve"_s},
            {"mail with an escape", u"ana@partner.example%3Fbcc"_s},
            {"mail, domain not a host name", u"ana@partner.example!"_s},
            {"mail, empty domain label", u"ana@partner..example"_s},
            {"mail, domain label with a leading dash", u"ana@-partner.example"_s},
            {"mail, local part with a leading dot", u".ana@partner.example"_s}};
        for (const auto &[name, notAnAddress] : notAddresses)
            QTest::newRow(name) << u"mail"_s << notAnAddress << QStringList() << QString()
                                << notAnAddress +
                                       u" is not an e-mail address that can be written to."_s;
        // A plus tag, dots in the local part and a hyphen inside a domain label are all valid and
        // pass through unchanged behind mailto:.
        QTest::newRow("mail with a tag and a subdomain")
            << u"mail"_s << u"ana.novak+offers@mail.partner-shop.example"_s << QStringList()
            << u"mailto:ana.novak+offers@mail.partner-shop.example"_s << QString();
        QTest::newRow("no mail application")
            << u"mail"_s << u"ana@partner.example"_s << QStringList{u"mailto"_s}
            << u"mailto:ana@partner.example"_s << noApp;
        QTest::newRow("https page")
            << u"web"_s << u"https://partner.example/offers?x=1"_s << QStringList()
            << u"https://partner.example/offers?x=1"_s << QString();
        QTest::newRow("http page") << u"web"_s << u"http://partner.example"_s << QStringList()
                                   << u"http://partner.example"_s << QString();
        QTest::newRow("bare host") << u"web"_s << u"www.partner.example/offers"_s << QStringList()
                                   << u"https://www.partner.example/offers"_s << QString();
        QTest::newRow("script") << u"web"_s << u"javascript:alert(1)"_s << QStringList()
                                << QString() << noWeb;
        QTest::newRow("local file")
            << u"web"_s << u"file:///etc/passwd"_s << QStringList() << QString() << noWeb;
        QTest::newRow("phone app scheme")
            << u"web"_s << u"tel:0721"_s << QStringList() << QString() << noWeb;
        QTest::newRow("not an address")
            << u"web"_s << u"partner example"_s << QStringList() << QString() << noWeb;
        QTest::newRow("no browser")
            << u"web"_s << u"https://partner.example"_s << QStringList{u"https"_s}
            << u"https://partner.example"_s << noApp;
    }
    // The refused schemes are set before the click because the opener consults them when asked to
    // open a link.
    void contactActions() {
        QFETCH(QString, action);
        QFETCH(QString, value);
        QFETCH(QStringList, refused);
        QFETCH(QString, opened);
        QFETCH(QString, toast);
        urlOpener->refusedSchemes = refused;
        const QString event = action == u"phone"  ? u"user clicked on phone"_s
                              : action == u"mail" ? u"user clicked on email"_s
                                                  : u"user clicked on web address"_s;
        Benefit b = fullBenefit();
        QPushButton *button = nullptr;
        // The value is written into the screen's benefit after open(), so the button keeps its
        // loaded text while the click handler reads the current field. This shows the handler uses
        // the benefit at click time, not the label.
        open(b);
        if (action == u"phone") {
            details->benefit->contactPhone = value;
            button = details->phoneButton;
        } else if (action == u"mail") {
            details->benefit->contactEmail = value;
            button = details->emailButton;
        } else {
            details->benefit->website = value;
            button = details->websiteButton;
        }
        // Analytics is cleared so the load event does not count. The click event is logged in
        // every row, even when no link is opened.
        analytics->events.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(analytics->events, QStringList{event});
        if (opened.isEmpty())
            QVERIFY(urlOpener->opened.isEmpty());
        else
            QCOMPARE(urlOpener->opened, QList<QUrl>{QUrl(opened)});
        QCOMPARE(toastTexts(details), toast.isEmpty() ? QStringList() : QStringList{toast});
    }

    // Whole numbers keep ".0". Down to 0.0001 the plain form is used, and below that exponent
    // notation appears, as in "1e-05". 0.1 + 0.2 prints all 17 significant digits, so the text is
    // the shortest form that reads back as the same double. Every case uses a point under the
    // German locale.
    void coordinateText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 26.0 << u"26.0"_s;
        QTest::newRow("tiny") << 0.00001 << u"1e-05"_s;
        QTest::newRow("tiny, two digits") << -0.000015 << u"-1.5e-05"_s;
        QTest::newRow("boundary") << 0.0001 << u"0.0001"_s;
        QTest::newRow("four decimals") << 44.4268 << u"44.4268"_s;
        QTest::newRow("negative") << -122.5 << u"-122.5"_s;
        QTest::newRow("zero") << 0.0 << u"0.0"_s;
        QTest::newRow("round trip") << 0.1 + 0.2 << u"0.30000000000000004"_s;
    }
    void coordinateText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(BenefitLinks::coordinateText(value), text);
    }

    // The first choice is offered only while its app scheme is not refused. "Maps" opens a geo:
    // link, or a web directions URL when geo is refused too. Cancel opens nothing.
    void directions_data() {
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("opened");
        const QStringList all{u"Google maps"_s, u"Maps"_s, u"Measure distances from here"_s,
                              u"Cancel"_s};
        const QStringList mapsOnly{u"Maps"_s, u"Measure distances from here"_s, u"Cancel"_s};
        // The start address is left empty so the map app starts from the user's own position, and
        // the destination is the first location's latitude and longitude.
        QTest::newRow("google maps") << QStringList() << all << u"Google maps"_s
                                     << u"comgooglemaps-x-callback://?saddr=&daddr=44.4268,"
                                        "26.1025&directionsmode=driving"_s;
        QTest::newRow("desktop maps")
            << QStringList{u"comgooglemaps"_s} << mapsOnly << u"Maps"_s << u"geo:44.4268,26.1025"_s;
        // The destination is percent-encoded in the query: ";" becomes %3B and "," becomes %2C.
        QTest::newRow("browser directions")
            << QStringList{u"comgooglemaps"_s, u"geo"_s} << mapsOnly << u"Maps"_s
            << u"https://www.openstreetmap.org/directions?route=%3B44.4268%2C26.1025"_s;
        QTest::newRow("cancel") << QStringList() << all << u"Cancel"_s << QString();
    }
    void directions() {
        QFETCH(QStringList, refused);
        QFETCH(QStringList, choices);
        QFETCH(QString, chosen);
        QFETCH(QString, opened);
        urlOpener->refusedSchemes = refused;
        open(fullBenefit());
        analytics->events.clear();
        QTest::mouseClick(details->addressButton, Qt::LeftButton);
        QCOMPARE(analytics->events, QStringList{u"user clicked to navigate"_s});
        // The click presents the sheet at once. settle() lets its presentation finish before the
        // title and actions are read.
        auto *sheet = qobject_cast<kit::AlertController *>(details->presentedViewController());
        QVERIFY(sheet);
        settle();
        QCOMPARE(sheet->title(), u"Choose an option"_s);
        QCOMPARE(sheet->preferredStyle(), kit::AlertControllerStyle::ActionSheet);
        QStringList titles;
        for (const kit::AlertAction &action : sheet->actions())
            titles.append(action.title);
        QCOMPARE(titles, choices);
        QVERIFY(sheet->tapAction(chosen));
        settle();
        if (opened.isEmpty())
            QVERIFY(urlOpener->opened.isEmpty());
        else
            QCOMPARE(urlOpener->opened, QList<QUrl>{QUrl(opened, QUrl::StrictMode)});
    }

    // The address is a place to measure from: the lists measure from the partner from now on.
    void theAddressCanBeWhereDistancesAreMeasuredFrom() {
        open(fullBenefit());
        QTest::mouseClick(details->addressButton, Qt::LeftButton);
        auto *sheet = qobject_cast<kit::AlertController *>(details->presentedViewController());
        QVERIFY(sheet);
        settle();
        QVERIFY(sheet->tapAction(u"Measure distances from here"_s));
        settle();
        const std::optional<MeasurePlace> chosen = DistanceOrigin::chosen();
        QVERIFY(chosen);
        QCOMPARE(chosen->name, fullBenefit().title.value());
        QCOMPARE(chosen->point, (GeoPoint{44.4268, 26.1025}));
        QCOMPARE(toastTexts(details),
                 QStringList{u"Distances are now measured from %1."_s.arg(chosen->name)});
    }

    // With a missing longitude no sheet is presented, but the click is still logged, and a toast
    // explains that the address cannot be placed on the map.
    void directionsWithoutCoordinatesSayWhy() {
        Benefit b = fullBenefit();
        (*b.locations)[0].coordinates = Coordinates{44.4268, std::nullopt};
        open(b);
        QTest::mouseClick(details->addressButton, Qt::LeftButton);
        QVERIFY(analytics->events.contains(u"user clicked to navigate"_s));
        QVERIFY(!details->presentedViewController());
        QCOMPARE(toastTexts(details), QStringList{u"This address has no place on the map."_s});
    }

    void readMore_data() {
        QTest::addColumn<bool>("hasDocument");
        QTest::newRow("document") << true;
        QTest::newRow("none") << false;
    }
    // A 404 is queued so that any request made while presenting the viewer gets an answer. The
    // slot is called directly because the button is hidden when there is no document, as
    // hidesWhatTheBenefitLacks shows.
    void readMore() {
        QFETCH(bool, hasDocument);
        Benefit b = fullBenefit();
        if (!hasDocument)
            b.details.reset();
        open(b);
        transport->respondJson(404, {});
        details->readMoreButtonTapped(details->readMoreButton);
        QVERIFY(analytics->events.contains(u"user clicked on read more"_s));
        auto *viewer = qobject_cast<DocumentViewController *>(details->presentedViewController());
        // With a document, a viewer is presented for the benefit's details URL; without one,
        // nothing is presented and a toast explains why.
        QCOMPARE(viewer != nullptr, hasDocument);
        if (hasDocument)
            QCOMPARE(viewer->documentUrl, QUrl(u"https://docs.partner.example/spa.pdf"_s));
        else
            QCOMPARE(toastTexts(details), QStringList{u"Nothing to show"_s});
        // Drops the reply if it was not used, so it cannot answer another request.
        transport->clear();
    }

    void ratingOpensTheDialogForEmployeesOnly_data() {
        QTest::addColumn<bool>("visitor");
        QTest::newRow("employee") << false;
        QTest::newRow("visitor") << true;
    }
    // The slot is called directly. Visitors get no dialog. For employees the dialog carries the
    // benefit id, reports back to the details screen as its delegate, and is presented over the
    // current context with a cross-dissolve.
    void ratingOpensTheDialogForEmployeesOnly() {
        QFETCH(bool, visitor);
        SessionStore::setGuestLogin(visitor);
        open(fullBenefit());
        details->rateApp(details->rateButton);
        auto *dialog = qobject_cast<RateViewController *>(details->presentedViewController());
        QCOMPARE(dialog != nullptr, !visitor);
        if (!dialog)
            return;
        QCOMPARE(dialog->benefitId, 17);
        QCOMPARE(dialog->delegate(), static_cast<RateViewControllerDelegate *>(details.data()));
        QCOMPARE(dialog->modalPresentationStyle(), kit::ModalPresentationStyle::OverCurrentContext);
        QCOMPARE(dialog->modalTransitionStyle(), kit::ModalTransitionStyle::CrossDissolve);
    }

    // Calls the delegate callback directly, as the dialog would after a rating is accepted. The
    // toast text is looked up by translation id, so it follows whatever translation is installed.
    void acceptedRatingShowsTheGreenToast() {
        open(fullBenefit());
        details->userDidRate(4);
        QCOMPARE(toastTexts(details), QStringList{qtTrId("str_rating_applied_message")});
    }

    // The stars on the page show an accepted rating at once: the backend's new average when its
    // reply carries one, otherwise the rating given; the rest of the app hears of it.
    void acceptedRatingShowsOnTheStarsAtOnce_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<double>("shown");
        QTest::newRow("new average") << QByteArray(R"({"rating":3.4})") << 3.4;
        QTest::newRow("no average") << QByteArray("{}") << 5.0;
        QTest::newRow("average out of range") << QByteArray(R"({"rating":50})") << 5.0;
    }
    // The local QObject anchors the observer for the lifetime of this test, and the lambda
    // collects every notification posted.
    void acceptedRatingShowsOnTheStarsAtOnce() {
        QFETCH(QByteArray, reply);
        QFETCH(double, shown);
        QList<QVariantMap> heard;
        QObject listener;
        notificationCenter->addObserver(&listener, benefitRatedNotification,
                                        [&heard](const QVariantMap &info) { heard.append(info); });
        open(fullBenefit());
        details->rateApp(details->rateButton);
        auto *dialog = qobject_cast<RateViewController *>(details->presentedViewController());
        QVERIFY(dialog);
        settle();
        dialog->starRatingView->setFocus();
        // The 5 key sets five stars on the dialog, and submit sends the rating request that the
        // next reply answers.
        QTest::keyClick(dialog->starRatingView, Qt::Key_5);
        QTest::mouseClick(dialog->submitButton, Qt::LeftButton);
        transport->respondJson(200, reply);
        transport->deliverAll();
        settle();
        // The stars and the stored rating take the reply's average when it is within range: 3.4 is
        // taken, while 50 or a missing value fall back to the 5 just given.
        QCOMPARE(details->starRatingView->rating(), shown);
        QCOMPARE(details->benefit->rating, std::optional<double>(shown));
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.first().value(u"benefitId"_s).toInt(), 17);
        QCOMPARE(heard.first().value(u"rating"_s).toDouble(), shown);

        // Another benefit's rating leaves these stars alone.
        notificationCenter->post(benefitRatedNotification,
                                 {{u"benefitId"_s, 18}, {u"rating"_s, 1.0}});
        QCOMPARE(details->starRatingView->rating(), shown);
    }

    // The expiry is text in the reader's date format; a passed last day is marked (the clock
    // stands at 5 January 2026).
    void expiry_data() {
        QTest::addColumn<QString>("toDate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expired");
        QTest::newRow("ISO date ahead") << u"2026-06-30"_s << u"expires on: 30.06.2026"_s << false;
        QTest::newRow("day first, long past")
            << u"31/12/2021"_s << u"expires on: 31.12.2021"_s << true;
        QTest::newRow("yesterday") << u"2026-01-04"_s << u"expires on: 04.01.2026"_s << true;
        QTest::newRow("last day today") << u"2026-01-05"_s << u"expires on: 05.01.2026"_s << false;
        QTest::newRow("date and time")
            << u"2026-01-05T23:59:59Z"_s << u"expires on: 05.01.2026"_s << false;
        QTest::newRow("not a date")
            << u"end of season"_s << u"expires on: end of season"_s << false;
    }
    void expiry() {
        QFETCH(QString, toDate);
        QFETCH(QString, text);
        QFETCH(bool, expired);
        Benefit b = fullBenefit();
        b.toDate = toDate;
        open(b);
        QCOMPARE(details->endDateButton->text(), text);
        QCOMPARE(details->expiredLabel->isVisible(), expired);
        if (expired)
            QCOMPARE(details->expiredLabel->accessibleName(), u"Expired"_s);
        // Read as text, not met as a button that cannot be pressed.
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(details->endDateButton);
        QCOMPARE(read->role(), QAccessible::StaticText);
        QCOMPARE(read->text(QAccessible::Name), text);
    }

    // Everything Tab reaches on the page says what it is.
    void everyTabStopHasAName() {
        open(fullBenefit());
        QStringList unnamed;
        int stops = 0;
        for (QWidget *widget : details->view()->findChildren<QWidget *>()) {
            if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus) ||
                widget->focusProxy())
                continue;
            ++stops;
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(widget);
            if (!read || read->text(QAccessible::Name).trimmed().isEmpty())
                unnamed.append(widget->objectName() + u'/' +
                               QString::fromLatin1(widget->metaObject()->className()));
        }
        // The full benefit gives at least six stops, which keeps the check from passing on an
        // empty page.
        QVERIFY(stops >= 6);
        QCOMPARE(unnamed, QStringList());
    }

    // The page reads in one order from the keyboard and to a screen reader: name, discount, the
    // expired mark, rating, distance, both descriptions (the long one whole, not its first
    // line), the actions, the expiry. Tab stops on each text with the focus ring round it, and
    // whatever takes the focus is scrolled into view on a screen too short for the page.
    void thePageReadsInOrderByKeyboardAndToScreenReaders() {
        // Twelve lines on a 320×480 screen make the page taller than the viewport, so the Tab walk
        // must scroll. The fullBenefit expiry has already passed, so the expired mark is part of
        // the order.
        Benefit b = fullBenefit();
        QStringList lines;
        for (int i = 0; i < 12; ++i)
            lines.append(u"Line %1 of the conditions."_s.arg(i + 1));
        b.descriptionLong = lines.join(u'\n');
        open(b, {320, 480});
        QVERIFY(details->expiredLabel->isVisible());
        const QString whole = lines.join(u'\n');

        // The screen reader's reading order: the page's items as the tree gives them.
        QAccessibleInterface *page = QAccessible::queryAccessibleInterface(details->contentView);
        QVERIFY(page);
        QStringList read;
        // Only the page's direct accessible children are read, skipping invisible ones and those
        // without a name.
        for (int i = 0; i < page->childCount(); ++i) {
            QAccessibleInterface *item = page->child(i);
            if (!item->state().invisible && !item->text(QAccessible::Name).isEmpty())
                read.append(item->text(QAccessible::Name));
        }
        const QString date = details->endDateButton->text();
        QCOMPARE(read,
                 (QStringList{u"Picture of the benefit"_s, u"Spa weekend"_s, u"Discount: -20%"_s,
                              u"Expired"_s, u"4 of 5 stars"_s, u"About 2.5 km away"_s,
                              u"Two nights by the lake"_s, whole, u"Read more"_s,
                              u"Tap below to give this benefit your stars."_s,
                              u"Rate this benefit"_s, u"Directions to Str. Lipscani 1, Bucharest"_s,
                              u"Call 0721123456"_s, u"Write to ana@partner.example"_s,
                              u"Open https://partner.example/offers"_s, date}));
        // The description is exposed as static text with no children. Its text interface returns
        // the whole long description, and its description hint says how to toggle it.
        QAccessibleInterface *description =
            QAccessible::queryAccessibleInterface(details->descriptionTextView);
        QCOMPARE(description->role(), QAccessible::StaticText);
        QCOMPARE(description->childCount(), 0);
        QVERIFY(description->textInterface());
        QCOMPARE(
            description->textInterface()->text(0, description->textInterface()->characterCount()),
            whole);
        QCOMPARE(description->text(QAccessible::Description),
                 u"Press Enter to show all of it or less."_s);

        // Tab from the page walks the same items, each in view with the ring round it.
        const QList<QWidget *> expected{
            details->benefitName,          details->discountLabel,
            details->expiredLabel,         details->starRatingView,
            details->benefitDistanceLabel, details->shortDescriptionLabel,
            details->descriptionTextView,  details->readMoreButton,
            details->pleaseTapLabel,       details->rateButton,
            details->addressButton,        details->phoneButton,
            details->emailButton,          details->websiteButton,
            details->endDateButton};
        // Focus starts on the scroll view, and each Tab moves it to the next stop. Each stop must
        // be fully inside the viewport, carry the focus ring and report the focused state to
        // accessibility.
        details->scrollView->setFocus(Qt::TabFocusReason);
        QWidget *viewport = details->scrollView->viewport();
        const auto inView = [viewport](QWidget *widget) {
            return viewport->rect().contains(
                QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
        };
        QList<QWidget *> walked;
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            walked.append(focused);
            QVERIFY2(inView(focused), qPrintable(focused->objectName()));
            QCOMPARE(focusRingTarget(), focused);
            QVERIFY(QAccessible::queryAccessibleInterface(focused)->state().focused);
            // Screenshots are saved only for these two stops.
            if (focused == details->starRatingView || focused == details->descriptionTextView)
                saveScreenshots(window.get(), u"details-focus-"_s + focused->objectName());
        }
        QCOMPARE(walked, expected);
        // After walking to the expiry the page has scrolled down, which is why moving the focus
        // back to the name must bring the top into view again.
        QVERIFY(details->scrollView->verticalScrollBar()->value() > 0);
        // A screen reader moving the focus back to the name brings the top into view again.
        details->benefitName->setFocus(Qt::OtherFocusReason);
        QVERIFY(inView(details->benefitName));
        // A click on a text does not put the focus, and its ring, on it.
        QTest::mouseClick(details->benefitDistanceLabel, Qt::LeftButton);
        QVERIFY(QApplication::focusWidget() != details->benefitDistanceLabel);
    }

    // Text too long for its line ends with an ellipsis; the whole of it stays for the tool tip
    // and the reader, and the page keeps the screen's width.
    void longContactTextEndsWithAnEllipsis() {
        // 120 extra characters make the website too long for its button. The shown text is elided
        // with an ellipsis and measures narrower than the button, while the full text stays
        // available through fullText, the tool tip and the accessible name.
        Benefit b = fullBenefit();
        const QString website = u"https://partner.example/"_s + QString(120, u'x');
        b.website = website;
        open(b);
        QPushButton *button = details->websiteButton;
        QVERIFY(button->text().endsWith(u'…'));
        QVERIFY(QFontMetrics(button->font()).horizontalAdvance(button->text()) < button->width());
        QCOMPARE(fullText(button), website);
        QCOMPARE(button->toolTip(), website);
        QVERIFY(button->accessibleName().contains(website));
        // The content view may not be wider than the viewport, so long text cannot widen the page
        // into horizontal scrolling.
        QVERIFY(details->contentView->width() <= details->scrollView->viewport()->width());
        // Text that fits is left whole.
        QCOMPARE(details->phoneButton->text(), u"0721123456"_s);
    }

    // A discount the badge cannot hold at 10 points is shortened there and shown whole beside
    // the title; a short one fits whole at a larger size. A screen reader hears it whole.
    void discountBadge_data() {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("short") << u"-20%"_s << false;
        QTest::newRow("a sentence") << u"Free cake with every pot of tea and a biscuit"_s << true;
    }
    // The badge never drops below 10 points. A short discount fits whole and the side label stays
    // hidden. A long one is elided in the badge and shown whole beside the title.
    void discountBadge() {
        QFETCH(QString, discount);
        QFETCH(bool, shortened);
        Benefit b = fullBenefit();
        b.discount = discount;
        open(b);
        QLabel *badge = details->discountLabel;
        QVERIFY(badge->font().pointSizeF() >= 10);
        QCOMPARE(badge->text().endsWith(u'…'), shortened);
        // The badge may wrap its text onto several lines, so the lines are joined with spaces
        // before being compared with the discount.
        QCOMPARE(badge->text().split(u'\n').join(u' ') == discount, !shortened);
        QCOMPARE(details->discountTextLabel->isVisible(), shortened);
        if (shortened) {
            QCOMPARE(details->discountTextLabel->text(), discount);
            // The badge still shows the discount's first words, not just the ellipsis.
            const QString start = badge->text().split(u'\n').join(u' ').chopped(1).trimmed();
            QVERIFY2(start.count(u' ') >= 2 && discount.startsWith(start), qPrintable(start));
        }
        QVERIFY(badge->accessibleName().contains(discount));
    }

    // A list row's badge follows the same rule: shortened at 10 points, whole under the title.
    void listRowBadge_data() { discountBadge_data(); }
    void listRowBadge() {
        QFETCH(QString, discount);
        QFETCH(bool, shortened);
        Benefit b = fullBenefit();
        b.discount = discount;
        BenefitTableViewCell row;
        // The row is sized to its fixed height and shown, because elision needs a width and
        // isVisible needs a shown widget.
        row.resize(390, int(BenefitTableViewCell::rowHeight));
        row.fill(b);
        row.show();
        QVERIFY(row.discountLabel->font().pointSizeF() >= 10);
        QCOMPARE(row.discountLabel->text().endsWith(u'…'), shortened);
        QCOMPARE(row.discountTextLabel->isVisible(), shortened);
        if (shortened)
            QCOMPARE(row.discountTextLabel->text(), discount);
        QVERIFY(row.discountLabel->accessibleName().contains(discount));
    }

    // The hint that asks for stars sits right above the button that opens the rating.
    void ratingHintSitsAboveTheRatingButton() {
        open(fullBenefit());
        auto *column = qobject_cast<QVBoxLayout *>(details->contentView->layout());
        QVERIFY(column);
        // The hint comes directly before the rate button in the content column, and its bottom
        // edge lies above the button's top.
        QCOMPARE(column->indexOf(details->rateButton),
                 column->indexOf(details->pleaseTapLabel) + 1);
        QVERIFY(details->pleaseTapLabel->geometry().bottom() < details->rateButton->y());
    }
};

// Generates main(). The class is declared in this .cpp with Q_OBJECT, so its moc output is
// included right after.
QTEST_MAIN(DetailsTest)
#include "tst_details.moc"
