/*
 * Shows the benefit categories as a grid of square tiles under a header that collapses as the grid
 * scrolls, with buttons for every offer and for the saved ones. getCategories first puts up any
 * categories kept from an earlier reply, or a spinner when there are none, and asks the provider.
 * handleCategoriesReply passes a 200 body to showCategories, which fills categories for the grid's
 * data source, and keeps that body for later visits. Without a network the kept categories stay up
 * under the offline bar while reconnection retries; with nothing kept, the error screen offers
 * retry. A tile or button pushes a BenefitsViewController whose fields are set before the push.
 */
#include "CategoriesViewController.h"

#include "ui_CategoriesViewController.h"

#include "BenefitsViewController.h"
#include "CategoryCollectionViewCell.h"
#include "HeaderLimits.h"
#include "api/Console.h"
#include "api/ErrorReply.h"
#include "api/KeptCatalogue.h"
#include "api/RecordDecoding.h"
#include "components/ErrorViewController.h"
#include "components/OfflineBar.h"
#include "components/SessionExpiry.h"
#include "components/ViewControllerExtensions.h"

#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/lists/CellReveal.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/View.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Gives a label or button the light font at the given size and, when the catalogue has the colour,
// uses it for both label text and button text; a missing font or colour leaves the widget's own.
void styleText(QWidget *widget, const QString &colorName, qreal points) {
    if (auto font = kit::Assets::font(u"Roboto-Light"_s, points))
        widget->setFont(*font);
    QPalette palette = widget->palette();
    if (auto color = kit::Assets::color(colorName, widget)) {
        for (auto role : {QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(role, *color);
    }
    widget->setPalette(palette);
}

} // namespace

CategoriesViewController::CategoriesViewController(QObject *parent)
    : MenuButtonViewController(parent) {}

CategoriesViewController::~CategoriesViewController() = default;

// The pointers to the form's parts are taken before anything else, because retranslate and
// applyColors below write through them.
void CategoriesViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    ui = std::make_unique<Ui::CategoriesViewController>();
    ui->setupUi(root);
    setView(root);

    activityIndicator = ui->activityIndicator;
    headerViewHeightConstraint.header = ui->headerView;
    headerViewHeightConstraint.setConstant(headerViewMaxHeight);
    allOffersButton = ui->allOffersButton;
    savedButton = ui->savedButton;
    collectionView = ui->collectionView;
    offlineBar = OfflineBar::install(root);

    retranslate();
    // The spinner stays hidden until getCategories finds nothing to put on show.
    activityIndicator->setHidden(true);

    // Three square tiles to a row: the tiles fill the width with nothing between them.
    kit::CollectionViewFlowLayout layout;
    // With no spacing, the width / 3 from sizeForItemAt gives exactly three tiles to a row.
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    collectionView->setCollectionViewLayout(layout);
    collectionView->registerCell<CategoryCollectionViewCell>(QString::fromLatin1(cellIdentifier));
    collectionView->setDataSource(this);
    collectionView->setDelegate(this);

    // The header's content keeps its size and slides up under the grid as the header collapses.
    ui->headerView->installEventFilter(this);
    placeHeaderContent();

    connect(allOffersButton, &QAbstractButton::clicked, this, [this] { allOfferButtonTapped(); });
    connect(savedButton, &QAbstractButton::clicked, this, [this] { savedButtonTapped(); });
    applyColors();
}

void CategoriesViewController::retranslate() {
    MenuButtonViewController::retranslate();
    //% "Your benefits"
    ui->headerTitleLabel->setText(qtTrId("str_categories_title"));
    //% "Discounts and offers from our partners, sorted by category."
    ui->headerTextLabel->setText(qtTrId("str_categories_subtitle"));
    //% "All offers"
    allOffersButton->setText(qtTrId("str_all_offers"));
    // The accessible name copies the translated text, so it must come after setText.
    allOffersButton->setAccessibleName(allOffersButton->text());
    //% "Saved"
    //: The benefits the person saved on this device.
    savedButton->setText(qtTrId("str_saved_title"));
    //% "Saved benefits"
    savedButton->setAccessibleName(qtTrId("str_saved_button"));
    //% "Loading categories"
    activityIndicator->setAccessibleName(qtTrId("str_categories_loading"));
    //% "Categories"
    collectionView->setAccessibleName(qtTrId("str_categories_grid"));
    // The tiles say how many benefits each category has, in the language's own plural.
    if (!categories.isEmpty())
        collectionView->reloadData();
}

void CategoriesViewController::viewDidLoad() {
    MenuButtonViewController::viewDidLoad();
    kit::env().analytics->logEvent(u"CategoriesViewController"_s);
    getCategories();
}

// With no tiles yet (the grid hidden behind the spinner, or an empty list) the focus is only
// promised; showCategories calls back here once tiles arrive while the page is on screen.
void CategoriesViewController::focusFirstTile() {
    if (collectionView->isHidden() || categories.isEmpty()) {
        focusWhenLoaded = true;
        return;
    }
    focusWhenLoaded = false;
    collectionView->scrollToItem({0, 0}, kit::ScrollPosition::None);
    collectionView->setFocus(Qt::OtherFocusReason);
}

// With categories on show (kept or loaded before) the request runs behind them; otherwise the
// spinner turns in the grid's place.
void CategoriesViewController::getCategories() {
    // Kept categories first, so the grid has something before the reply comes; on success
    // showKeptCategories also dates them for the offline bar.
    if (categories.isEmpty())
        showKeptCategories();
    if (categories.isEmpty()) {
        collectionView->setHidden(true);
        activityIndicator->setHidden(false);
        activityIndicator->startAnimating();
        // Heard under its name, as the toasts are.
        QAccessibleEvent loading(activityIndicator, QAccessible::Alert);
        QAccessible::updateAccessibility(&loading);
    }
    // Each call sends a new request, and its answer always comes back through
    // handleCategoriesReply.
    provider.request(OrvaneBenefitsProvider::getCategories(),
                     [this](const kit::net::Result &result) { handleCategoriesReply(result); });
}

// Returns false when nothing is kept for the categories request or the kept body no longer
// decodes; shownKeptAt is set only when the kept categories actually went on show.
bool CategoriesViewController::showKeptCategories() {
    const std::optional<KeptCatalogue::Kept> kept =
        KeptCatalogue::find(KeptCatalogue::keyFor(OrvaneBenefitsProvider::getCategories()));
    if (!kept || !showCategories(kept->body))
        return false;
    shownKeptAt = kept->keptAt;
    return true;
}

void CategoriesViewController::handleCategoriesReply(const kit::net::Result &result) {
    // Whatever the outcome, the spinner gives way to the grid, which may still be empty.
    activityIndicator->stopAnimating();
    activityIndicator->setHidden(true);
    collectionView->setHidden(false);
    const auto *reply = std::get_if<kit::net::Reply>(&result);
    // A result that is not a Reply means no answer came at all.
    if (!reply) {
        Console::write(result);
        // Without a network the kept categories stay on show, and the request is tried again
        // until an answer comes.
        if (shownKeptAt || showKeptCategories()) {
            // shownKeptAt is set here either way: it was set when the kept list first showed, or
            // showKeptCategories has just set it.
            offlineBar->showKeptAt(*shownKeptAt);
            reconnection.retry([this] { getCategories(); });
            return;
        }
        showErrorScreen(this, this);
        return;
    }
    // An answer of any status ends the retries and dismisses the offline notice.
    reconnection.stop();
    offlineBar->dismiss();
    if (reply->statusCode == 200) {
        // Only a body that decodes replaces the kept copy and clears the kept date; a 200 that
        // fails to decode leaves both, and the grid, as they were.
        if (showCategories(reply->body)) {
            shownKeptAt.reset();
            KeptCatalogue::keep(KeptCatalogue::keyFor(OrvaneBenefitsProvider::getCategories()),
                                reply->body);
        }
    } else {
        showErrorReply(reply->body);
    }
}

// A reply that does not decode leaves the grid as it was; the reason is only logged.
bool CategoriesViewController::showCategories(const QByteArray &body) {
    auto decoded = decodeCategoryList(body);
    if (!decoded) {
        Console::write(decoded.error());
        return false;
    }
    categories = std::move(decoded.value());
    collectionView->reloadData();
    kit::env().notificationCenter->post(KeptCatalogue::categoriesShownNotification);
    if (focusWhenLoaded && isAppeared())
        focusFirstTile();
    return true;
}

// A body without an error code gets the error screen as a refusal; errUnauthorized leads to the
// session-expired flow; any other code is left unshown.
void CategoriesViewController::showErrorReply(const QByteArray &body) {
    const auto code = errorCode(body);
    if (!code) {
        showErrorScreen(this, this, ErrorCause::Refused);
        return;
    }
    if (*code == u"errUnauthorized")
        displayerSessionExpiredError();
}

void CategoriesViewController::displayerSessionExpiredError() {
    SessionExpiry::displaySessionExpiredError(this, u"LandingViewController"_s);
}

void CategoriesViewController::allOfferButtonTapped() {
    performSegue(u"showBenefits"_s);
}

void CategoriesViewController::savedButtonTapped() {
    // listsSaved must be set before the push: BenefitsViewController reads it in viewDidLoad to
    // list the device's saved benefits instead of requesting them.
    kit::NavigationController *stack = navigationController();
    auto *list = qobject_cast<BenefitsViewController *>(
        kit::Storyboard(u"Main"_s).instantiateViewController(u"BenefitsViewController"_s));
    if (!stack || !list)
        return;
    list->listsSaved = true;
    list->navigationItem()->setTitle(qtTrId("str_saved_title"));
    stack->pushViewController(list, true);
}

// Starts over as on first load: kept categories if the grid is empty, then a new request.
void CategoriesViewController::retry() {
    getCategories();
}

int CategoriesViewController::numberOfSections(kit::CollectionView *) {
    return 1;
}

int CategoriesViewController::numberOfItemsInSection(kit::CollectionView *, int) {
    return static_cast<int>(categories.size());
}

kit::CollectionViewCell *CategoriesViewController::cellForItemAt(kit::CollectionView *grid,
                                                                 const kit::IndexPath &indexPath) {
    // qobject_cast yields null for a cell of another class; that null, or a cell whose index is
    // past the list, is returned unfilled.
    auto *cell = qobject_cast<CategoryCollectionViewCell *>(
        grid->dequeueReusableCell(QString::fromLatin1(cellIdentifier), indexPath));
    if (cell && indexPath.item() < categories.size())
        cell->fill(categories.at(indexPath.item()));
    return cell;
}

QSizeF CategoriesViewController::sizeForItemAt(kit::CollectionView *grid,
                                               const kit::CollectionViewFlowLayout &,
                                               const kit::IndexPath &) {
    // A 390-wide grid gives 130 × 130 tiles, and the layout's zero spacing lets three fill each
    // row.
    const qreal side = grid->width() / 3.0;
    return {side, side};
}

void CategoriesViewController::willDisplay(kit::CollectionView *grid, kit::CollectionViewCell *cell,
                                           const kit::IndexPath &indexPath) {
    // revealCell gets the fade's length and the step between tiles, as the benefit list does for
    // its rows.
    kit::revealCell(grid, cell, indexPath, kit::seconds(tileFadeSeconds),
                    kit::seconds(tileFadeStepSeconds));
}

void CategoriesViewController::didSelectItemAt(kit::CollectionView *,
                                               const kit::IndexPath &indexPath) {
    if (indexPath.item() < 0 || indexPath.item() >= categories.size())
        return;
    kit::NavigationController *stack = navigationController();
    if (!stack)
        return;
    const Category &category = categories.at(indexPath.item());
    auto *list = qobject_cast<BenefitsViewController *>(
        kit::Storyboard(u"Main"_s).instantiateViewController(u"BenefitsViewController"_s));
    if (!list)
        return;
    // A category without an id gets 0, which the benefit list takes as every benefit. Image, text
    // and title go over before the push, since the list reads them as it loads.
    list->categoryId = category.id.value_or(0);
    list->headerImageUrl = category.headerImage;
    list->headerText = category.headerText.value_or(QString());
    list->navigationItem()->setTitle(category.name.value_or(QString()));
    stack->pushViewController(list, true);
}

void CategoriesViewController::scrollViewDidScroll(kit::ScrollView *scrollView) {
    // The header follows only the grid's scrolling. collapseHeader receives the current height by
    // reference, and the result becomes the constraint's new constant.
    if (scrollView != collectionView)
        return;
    qreal height = headerViewHeightConstraint.constant();
    collapseHeader(height, *scrollView);
    headerViewHeightConstraint.setConstant(height);
}

bool CategoriesViewController::eventFilter(QObject *watched, QEvent *event) {
    // A resize of the header, as its height changes while it collapses, re-places its content.
    if (ui && watched == ui->headerView && event->type() == QEvent::Resize)
        placeHeaderContent();
    return MenuButtonViewController::eventFilter(watched, event);
}

void CategoriesViewController::placeHeaderContent() {
    QWidget *header = ui->headerView;
    const int full = static_cast<int>(headerViewMaxHeight);
    // The content is always headerViewMaxHeight tall and pinned to the header's bottom edge: with
    // a maximum of 200 and a header 120 tall, it sits at y = -80, its top 80 hidden.
    ui->headerContentView->setGeometry(0, header->height() - full, header->width(), full);
    // A header collapsed out of sight keeps its button out of the keyboard's way as well.
    ui->headerContentView->setVisible(header->height() > 0);
}

void CategoriesViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    MenuButtonViewController::traitCollectionDidChange(previous);
    applyColors();
    offlineBar->applyColors();
    // Tiles on screen are told of the change directly, so they restyle at once.
    for (kit::CollectionViewCell *cell : collectionView->visibleCells()) {
        if (auto *tile = qobject_cast<CategoryCollectionViewCell *>(cell))
            tile->traitCollectionDidChange();
    }
}

void CategoriesViewController::applyColors() {
    // Colours missing from the catalogue leave the palette's current ones.
    QPalette palette = view()->palette();
    if (auto background = kit::Assets::color(u"OrvaneBackground"_s, view())) {
        // The list's own face (the palette's base) too: one background on every screen.
        palette.setColor(QPalette::Window, *background);
        palette.setColor(QPalette::Base, *background);
    }
    view()->setPalette(palette);
    styleText(ui->headerTitleLabel, u"OrvaneText"_s, 26);
    styleText(ui->headerTextLabel, u"OrvaneDarkGrey"_s, 15);
    // A thin outline in the text colour, so that it stays visible on the dark background too.
    for (QAbstractButton *button : {allOffersButton.data(), savedButton.data()}) {
        kit::setBorder(button, 1, kit::Assets::color(u"OrvaneText"_s, button));
        styleText(button, u"OrvaneText"_s, 16);
    }
    // The bookmark in the text colour, as on the details' bar.
    if (const auto text = kit::Assets::color(u"OrvaneText"_s, savedButton)) {
        QPixmap mark = kit::Assets::image(u"bookmark"_s, {20, 20});
        QPainter paint(&mark);
        // SourceIn keeps the icon's shape (its alpha) and paints all of it in the text colour.
        paint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        paint.fillRect(mark.rect(), *text);
        paint.end();
        savedButton->setIcon(QIcon(mark));
    }
    // The spinner turns orange only when that colour is in the catalogue.
    if (auto orange = kit::Assets::color(u"Orvane Orange"_s, activityIndicator))
        activityIndicator->setColor(*orange);
}
