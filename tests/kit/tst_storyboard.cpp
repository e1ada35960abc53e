/*
 * Checks the storyboard registry. Screens and segues are registered once per run under a
 * collection name and an identifier, and Storyboard objects for that collection create them later.
 * Performing a segue creates its destination from the source's collection and lets the source
 * prepare it. The destination is then pushed onto the source's navigation controller or presented,
 * according to its kind. Source copies the segue identifier into Details, so the tests can see
 * that preparation ran before the destination was shown.
 */
#include "kit/core/Environment.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/navigation/NavigationController.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A screen that records what it was prepared with.
class Details final : public kit::ViewController {
public:
    // Holds the identifier of the segue that led here; it stays empty for screens reached any
    // other way.
    QString preparedBy;
};

class Source final : public kit::ViewController {
protected:
    // Runs for each segue that Source performs. Only Details destinations record the identifier;
    // any other destination is left as it is.
    void prepareForSegue(kit::StoryboardSegue &segue) override {
        if (auto *details = dynamic_cast<Details *>(segue.destination))
            details->preparedBy = segue.identifier;
    }
};
} // namespace

// Screen collections: creation by identifier and segues.
class StoryboardTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Registrations are static and made once for the whole run, so every test function sees
        // both screens and both segues under Main.
        kit::Storyboard::registerViewController(u"Main"_s, u"Source"_s, [] { return new Source; });
        kit::Storyboard::registerViewController(u"Main"_s, u"Details"_s,
                                                [] { return new Details; });
        kit::Storyboard::registerSegue(u"Main"_s, u"Source"_s, u"showDetails"_s,
                                       {QString(), u"Details"_s, kit::SegueKind::Push});
        kit::Storyboard::registerSegue(u"Main"_s, u"Source"_s, u"popup"_s,
                                       {QString(), u"Details"_s, kit::SegueKind::Present});
    }

    void createsRegisteredScreensByCollection() {
        std::unique_ptr<kit::ViewController> made(
            kit::Storyboard(u"Main"_s).instantiateViewController(u"Details"_s));
        QVERIFY(dynamic_cast<Details *>(made.get()));
        QCOMPARE(made->storyboardName(), u"Main"_s);
        QCOMPARE(made->storyboardIdentifier(), u"Details"_s);
        // Creating a screen leaves its view unloaded until something asks for it.
        QVERIFY(!made->isViewLoaded()); // creating a screen does not load it

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"No screen.*Details"_s));
        // The same identifier under another collection is not found: creation returns null and
        // logs the warning the test expects.
        QCOMPARE(kit::Storyboard(u"LoginFlow"_s).instantiateViewController(u"Details"_s), nullptr);
        // Identifiers are matched case-sensitively.
        QVERIFY(!kit::Storyboard(u"Main"_s).contains(u"details"_s));
    }

    void segueKindDecidesPushOrPresent_data() {
        QTest::addColumn<QString>("segue");
        QTest::addColumn<bool>("pushed");
        QTest::newRow("push") << u"showDetails"_s << true;
        QTest::newRow("present") << u"popup"_s << false;
    }
    void segueKindDecidesPushOrPresent() {
        QFETCH(QString, segue);
        QFETCH(bool, pushed);
        auto *source = kit::Storyboard(u"Main"_s).instantiateViewController(u"Source"_s);
        kit::NavigationController nav(source);
        QVERIFY(source->performSegue(segue));
        auto *destination = dynamic_cast<Details *>(pushed ? nav.topViewController()
                                                           : source->presentedViewController());
        QVERIFY(destination);
        QCOMPARE(destination->preparedBy, segue);
        // A push puts the destination above source; a presentation leaves the stack at its single
        // screen.
        QCOMPARE(nav.viewControllers().size(), pushed ? 2 : 1);
    }

    void unknownSegueDoesNothing() {
        auto *source = kit::Storyboard(u"Main"_s).instantiateViewController(u"Source"_s);
        kit::NavigationController nav(source);
        // Returns false for an identifier registered for no segue, and the stack is left
        // unchanged.
        QVERIFY(!source->performSegue(u"missing"_s));
        kit::ViewController plain; // not from a storyboard: no segues at all
        // A screen created directly rather than by a storyboard has no collection, so even a
        // registered segue name fails.
        QVERIFY(!plain.performSegue(u"showDetails"_s));
        QCOMPARE(nav.viewControllers().size(), 1);
    }
};

QTEST_MAIN(StoryboardTest)
#include "tst_storyboard.moc"
