// The actions on the benefit on show: each logs its event first, then hands its address to
// another application, or opens another screen.
#include "BenefitDetailsViewController.h"

#include "BenefitLinks.h"
#include "api/Console.h"
#include "api/DistanceOrigin.h"
#include "api/SessionStore.h"
#include "catalogue/RateViewController.h"
#include "components/DocumentViewController.h"
#include "components/ViewControllerExtensions.h"

#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/presentation/AlertController.h"

using namespace Qt::StringLiterals;

namespace {

void logEvent(const QString &name) {
    kit::env().analytics->logEvent(name);
}

// A contact value from the backend, handed to the desktop as a link, or a toast saying why not.
void openContactLink(BenefitDetailsViewController *screen, const QString &value,
                     std::optional<QUrl> (*link)(const QString &), const QString &missing,
                     const QString &refused) {
    if (value.trimmed().isEmpty()) {
        showToast(screen, missing);
        return;
    }
    if (const std::optional<QUrl> url = link(value))
        openExternally(screen, *url);
    else
        showToast(screen, refused.arg(value));
}

} // namespace

// No action ends in silence: each hands its address to the desktop, or a toast says why not.
void BenefitDetailsViewController::phoneButtonTapped(QAbstractButton *) {
    logEvent(u"user clicked on phone"_s);
    openContactLink(this, benefit ? benefit->contactPhone.value_or(QString()) : QString(),
                    BenefitLinks::phoneUrl,
                    //% "This benefit has no phone number."
                    qtTrId("str_details_no_phone"),
                    //% "%1 is not a number that can be called."
                    qtTrId("str_details_cannot_call"));
}

void BenefitDetailsViewController::mailButtonTapped(QAbstractButton *) {
    logEvent(u"user clicked on email"_s);
    openContactLink(this, benefit ? benefit->contactEmail.value_or(QString()) : QString(),
                    BenefitLinks::mailUrl,
                    //% "This benefit has no e-mail address."
                    qtTrId("str_details_no_email"),
                    //% "%1 is not an e-mail address that can be written to."
                    qtTrId("str_details_cannot_mail"));
}

// The desktop has no in-app browser: the page opens in the platform's browser, and only a web
// page does — a partner's text could otherwise run a script or open a local file.
void BenefitDetailsViewController::webSiteButtonTapped(QAbstractButton *) {
    logEvent(u"user clicked on web address"_s);
    const QString website = benefit ? benefit->website.value_or(QString()) : QString();
    const std::optional<QUrl> url = BenefitLinks::websiteUrl(website);
    if (!url) {
        Console::write(u"Website not opened: it is not an http or https address"_s);
        //% "This web address cannot be opened."
        showToast(this, qtTrId("str_details_cannot_open_website"));
        return;
    }
    openExternally(this, *url);
}

void BenefitDetailsViewController::addressButtonTapped(QAbstractButton *) {
    logEvent(u"user clicked to navigate"_s);
    const std::optional<Location> first =
        benefit && benefit->locations && !benefit->locations->isEmpty()
            ? std::optional<Location>(benefit->locations->first())
            : std::nullopt;
    if (!first || !first->coordinates || !first->coordinates->lat || !first->coordinates->lng) {
        //% "This address has no place on the map."
        showToast(this, qtTrId("str_details_no_map_position"));
        return;
    }
    const double lat = *first->coordinates->lat;
    const double lng = *first->coordinates->lng;
    auto *sheet =
        new kit::AlertController(QString(), QString(), kit::AlertControllerStyle::ActionSheet);
    QPointer<BenefitDetailsViewController> self(this);
    const bool googleMaps = kit::env().urlOpener->canOpen(BenefitLinks::googleMapsProbe);
    if (googleMaps)
        sheet->addAction(
            {QString(), kit::AlertActionStyle::Default, [self, lat, lng] {
                 if (!self)
                     return;
                 const std::optional<QUrl> url = BenefitLinks::googleMapsDirectionsUrl(lat, lng);
                 if (url && kit::env().urlOpener->canOpen(BenefitLinks::googleMapsProbe))
                     openExternally(self, *url);
                 else
                     showToast(self, qtTrId("str_open_failed"));
             }});
    sheet->addAction({QString(), kit::AlertActionStyle::Default, [self, lat, lng] {
                          if (self)
                              self->openMaps(lat, lng);
                      }});
    // Without a position (a desktop, as a rule) the lists can measure from this partner instead.
    const MeasurePlace here{benefit->title.value_or(first->address.value_or(QString())),
                            GeoPoint{lat, lng}};
    sheet->addAction({QString(), kit::AlertActionStyle::Default, [self, here] {
                          DistanceOrigin::choose(here);
                          if (self)
                              //% "Distances are now measured from %1."
                              showToast(self, qtTrId("str_details_measuring_from").arg(here.name));
                      }});
    sheet->addAction({QString(), kit::AlertActionStyle::Cancel, {}});
    sheet->setTexts([googleMaps](kit::AlertController &shown) {
        //% "Choose an option"
        shown.setTitle(qtTrId("str_details_choose_option"));
        int action = 0;
        if (googleMaps)
            //% "Google maps"
            shown.setActionTitle(action++, qtTrId("str_details_google_maps"));
        //% "Maps"
        shown.setActionTitle(action++, qtTrId("str_details_maps"));
        //% "Measure distances from here"
        shown.setActionTitle(action++, qtTrId("str_details_measure_from_here"));
        //% "Cancel"
        shown.setActionTitle(action, qtTrId("str_details_cancel"));
    });
    present(sheet, true);
}

// The desktop's own maps application where there is one; otherwise directions in the browser.
void BenefitDetailsViewController::openMaps(double lat, double lng) {
    kit::UrlOpener &opener = *kit::env().urlOpener;
    const QUrl geo = BenefitLinks::geoUrl(lat, lng);
    if (opener.canOpen(geo))
        openExternally(this, geo);
    else
        openExternally(this, BenefitLinks::openStreetMapDirectionsUrl(lat, lng));
}

void BenefitDetailsViewController::readMoreButtonTapped(QAbstractButton *) {
    logEvent(u"user clicked on read more"_s);
    if (benefit && benefit->details) {
        auto *viewer = new DocumentViewController;
        const QUrl url(*benefit->details, QUrl::StrictMode);
        viewer->documentUrl = url.isValid() ? url : QUrl();
        present(viewer, true);
        return;
    }
    //% "Nothing to show"
    showToast(this, qtTrId("str_details_nothing_to_show"));
}

void BenefitDetailsViewController::rateApp(QAbstractButton *) {
    if (SessionStore::isGuestLogin())
        return;
    auto *dialog = qobject_cast<RateViewController *>(
        kit::Storyboard(u"Main"_s).instantiateViewController(u"RateViewController"_s));
    if (!dialog)
        return;
    dialog->setModalPresentationStyle(kit::ModalPresentationStyle::OverCurrentContext);
    dialog->setModalTransitionStyle(kit::ModalTransitionStyle::CrossDissolve);
    dialog->benefitId = benefit ? benefit->id.value_or(0) : 0;
    dialog->setDelegate(this);
    present(dialog, true);
}

void BenefitDetailsViewController::userDidRate(double) {
    const QString message = qtTrId("str_rating_applied_message");
    if (const auto green = kit::Assets::color(u"OrvaneGreen"_s, view()))
        showToast(this, message, *green);
    else
        showToast(this, message);
}
