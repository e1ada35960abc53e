// The actions on the benefit on show: each logs its event first, then hands its address to
// another application, or opens another screen.
#include "BenefitDetailsViewController.h"

#include "BenefitLinks.h"
#include "api/Console.h"
#include "api/SessionStore.h"
#include "components/ViewControllerExtensions.h"
#include "feedback/RateViewController.h"
#include "menu/WebController.h"

#include "kit/core/Environment.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Assets.h"
#include "kit/ui/Storyboard.h"

using namespace Qt::StringLiterals;

namespace {

void logEvent(const QString &name) {
    kit::env().analytics->logEvent(name);
}

} // namespace

void BenefitDetailsViewController::openContact(const QString &event,
                                               const std::optional<QString> &value, bool mail) {
    logEvent(event);
    if (!benefit || !value)
        return;
    const std::optional<QUrl> url =
        mail ? BenefitLinks::mailUrl(*value) : BenefitLinks::phoneUrl(*value);
    if (!url)
        return;
    kit::UrlOpener &opener = *kit::env().urlOpener;
    if (opener.canOpen(*url))
        openExternally(this, *url);
}

void BenefitDetailsViewController::phoneButtonTapped(QAbstractButton *) {
    openContact(u"user clicked on phone"_s, benefit ? benefit->contactPhone : std::nullopt, false);
}

void BenefitDetailsViewController::mailButtonTapped(QAbstractButton *) {
    openContact(u"user clicked on email"_s, benefit ? benefit->contactEmail : std::nullopt, true);
}

// The desktop has no in-app browser: the page opens in the platform's browser, and only a web
// page does — a partner's text could otherwise run a script or open a local file.
void BenefitDetailsViewController::webSiteButtonTapped(QAbstractButton *) {
    logEvent(u"user clicked on web address"_s);
    if (!benefit)
        return;
    const std::optional<QUrl> url = BenefitLinks::websiteUrl(benefit->website.value_or(QString()));
    if (!url) {
        Console::write(u"Website not opened: it is not an http or https address"_s);
        return;
    }
    openExternally(this, *url);
}

void BenefitDetailsViewController::addressButtonTapped(QAbstractButton *) {
    //% "Choose an option"
    auto *sheet = new kit::AlertController(qtTrId("str_details_choose_option"), QString(),
                                           kit::AlertControllerStyle::ActionSheet);
    logEvent(u"user clicked to navigate"_s);
    const std::optional<Location> first =
        benefit && benefit->locations && !benefit->locations->isEmpty()
            ? std::optional<Location>(benefit->locations->first())
            : std::nullopt;
    if (!first || !first->coordinates || !first->coordinates->lat || !first->coordinates->lng) {
        delete sheet;
        return;
    }
    const double lat = *first->coordinates->lat;
    const double lng = *first->coordinates->lng;
    if (kit::env().urlOpener->canOpen(BenefitLinks::googleMapsProbe))
        //% "Google maps"
        sheet->addAction(
            {qtTrId("str_details_google_maps"), kit::AlertActionStyle::Default, [lat, lng] {
                 kit::UrlOpener &opener = *kit::env().urlOpener;
                 if (!opener.canOpen(BenefitLinks::googleMapsProbe))
                     return;
                 if (auto url = BenefitLinks::googleMapsDirectionsUrl(lat, lng))
                     opener.open(*url);
             }});
    QPointer<BenefitDetailsViewController> self(this);
    //% "Maps"
    sheet->addAction({qtTrId("str_details_maps"), kit::AlertActionStyle::Default, [self, lat, lng] {
                          if (self)
                              self->openMaps(lat, lng);
                      }});
    //% "Cancel"
    sheet->addAction({qtTrId("str_details_cancel"), kit::AlertActionStyle::Cancel, {}});
    present(sheet, true);
}

// The desktop's own maps application where there is one; otherwise directions in the browser.
void BenefitDetailsViewController::openMaps(double lat, double lng) {
    kit::UrlOpener &opener = *kit::env().urlOpener;
    const QUrl geo = BenefitLinks::geoUrl(lat, lng);
    if (opener.canOpen(geo))
        opener.open(geo);
    else
        openExternally(this, BenefitLinks::openStreetMapDirectionsUrl(lat, lng));
}

void BenefitDetailsViewController::readMoreButtonTapped(QAbstractButton *) {
    logEvent(u"user clicked on read more"_s);
    if (benefit && benefit->details) {
        auto *viewer = new WebController;
        const QUrl url(*benefit->details, QUrl::StrictMode);
        viewer->fileURL = url.isValid() ? url : QUrl();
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
