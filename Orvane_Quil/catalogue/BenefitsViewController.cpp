#include "BenefitsViewController.h"

#include "ui_BenefitsViewController.h"

#include "BenefitDetailsViewController.h"
#include "BenefitTableViewCell.h"
#include "SavedRowAction.h"
#include "api/BenefitRating.h"
#include "api/SavedBenefits.h"
#include "components/ImageViewExtensions.h"
#include "components/OfflineBar.h"
#include "components/ReadableText.h"
#include "components/ViewControllerExtensions.h"

#include "kit/core/Environment.h"
#include "kit/core/NotificationCenter.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/lists/CellReveal.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/navigation/BarButtonItem.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/ImageView.h"
#include "kit/ui/views/View.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr auto rowFadeDuration = kit::seconds(0.5);
constexpr double rowFadeDelayPerIndex = 0.05;

} // namespace

BenefitsViewController::BenefitsViewController(QObject *parent)
    : MenuButtonViewController(parent), locationManager(new kit::LocationManager(this)) {
    connect(&benefitList, &BenefitList::stateChanged, this, &BenefitsViewController::showListState);
    connect(&benefitList, &BenefitList::reordered, this, [this] { tableView->reloadData(); });
}

BenefitsViewController::~BenefitsViewController() = default;

void BenefitsViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    ui = std::make_unique<Ui::BenefitsViewController>();
    ui->setupUi(root);
    setView(root);

    headerTextLabel = ui->headerTextLabel;
    headerImageView = ui->headerImageView;
    tableView = ui->tableView;
    activityIndicator = ui->activityIndicator;
    emptyLabel = ui->emptyLabel;
    offlineBar = OfflineBar::install(root);
    headerViewHeightConstraint.header = ui->headerView;
    headerViewHeightConstraint.setConstant(headerViewMaxHeight);

    headerImageView->setContentMode(kit::ImageView::ContentMode::AspectFill);
    headerTextLabel->setFont(kit::Assets::font(u"Roboto-Light"_s, 18).value_or(QFont()));
    headerTextLabel->setWordWrap(true);
    ui->headerView->installEventFilter(this);

    tableView->registerCell<BenefitTableViewCell>(BenefitTableViewCell::reuseIdentifier);
    tableView->setRowHeight(BenefitTableViewCell::rowHeight);
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    makeReadableByKeyboard(emptyLabel);
    emptyLabel->setFont(kit::Assets::font(u"Roboto-Light"_s, 17).value_or(QFont()));
    emptyLabel->hide();
    rowAction = new SavedRowAction(
        tableView,
        [this](const kit::IndexPath &row) -> std::optional<Benefit> {
            if (row.row < 0 || row.row >= benefits.size())
                return std::nullopt;
            return benefits.at(row.row);
        },
        [this](bool saved) {
            // On the saved list itself, the row going away says enough.
            if (!listsSaved)
                showSavedToast(this, saved);
        });
    retranslate();
    applyColors();
}

void BenefitsViewController::retranslate() {
    MenuButtonViewController::retranslate();
    //% "Benefits"
    tableView->setAccessibleName(qtTrId("str_benefits_list"));
    //% "Loading benefits"
    activityIndicator->setAccessibleName(qtTrId("str_benefits_loading"));
    //% "No saved benefits yet. Open a benefit and press the bookmark at the top"
    //% " to keep it here, also for when you are offline."
    emptyLabel->setText(qtTrId("str_saved_empty"));
    emptyLabel->setAccessibleName(emptyLabel->text());
    if (backItem)
        backItem->setAccessibleName(qtTrId("str_back"));
    if (titledAllOffers)
        navigationItem()->setTitle(qtTrId("str_all_offers"));
    // The rows' distances are written the language's way.
    if (!tableView->isHidden())
        tableView->reloadData();
}

void BenefitsViewController::viewDidLoad() {
    MenuButtonViewController::viewDidLoad();
    tableView->setHidden(true);
    kit::env().analytics->logEvent(u"BenefitsViewController"_s);

    auto *footer = new QWidget;
    footer->setGeometry(0, 0, tableView->width(), 1);
    tableView->setTableFooterView(footer);

    // The list is where distances matter, so it asks for the position (unless a place is chosen).
    distances = new ListDistances(
        benefitList, *locationManager,
        [this] {
            if (!kit::LocationManager::locationServicesEnabled())
                return;
            locationManager->setDelegate(this);
            locationManager->startUpdatingLocation();
            locationManager->requestWhenInUseAuthorization();
        },
        this);
    ui->pageLayout->insertWidget(1, distances->note());
    distances->applyColors();
    distances->start();

    auto *back = new kit::BarButtonItem(kit::Assets::image(u"back"_s), [this] {
        if (kit::NavigationController *stack = navigationController())
            stack->popViewController(true);
    });
    back->setAccessibleName(qtTrId("str_back"));
    navigationItem()->setLeftBarButtonItem(back);
    backItem = back;

    // A rating accepted elsewhere (the details screen) shows on its row at once.
    kit::env().notificationCenter->addObserver(
        this, benefitRatedNotification, [this](const QVariantMap &userInfo) {
            const QVariant id = userInfo.value(benefitRatedIdKey);
            const QVariant rating = userInfo.value(benefitRatedRatingKey);
            if (id.canConvert<qint64>() && rating.canConvert<double>())
                showRating(id.toLongLong(), rating.toDouble());
        });

    if (listsSaved) {
        headerViewHeightConstraint.setConstant(headerViewMinHeight);
        ui->headerView->setHidden(true);
        // Saved or unsaved anywhere (here, on a details page): the list follows.
        connect(&SavedBenefits::shared(), &SavedBenefits::changed, this,
                &BenefitsViewController::showSavedBenefits);
        showSavedBenefits();
        return;
    }
    if (categoryId == 0) {
        // Every benefit: no category picture or text, so no header block; the list has a title of
        // its own when the opener gave none.
        headerViewHeightConstraint.setConstant(headerViewMinHeight);
        ui->headerView->setHidden(true);
        if (navigationItem()->title().isEmpty()) {
            titledAllOffers = true;
            //% "All offers"
            navigationItem()->setTitle(qtTrId("str_all_offers"));
        }
        getAllBenefits();
        return;
    }
    getBenefitsFor(categoryId);
    loadHeader();
}

void BenefitsViewController::loadHeader() {
    loadImage(headerImageView, headerImageUrl.value_or(QString()));
    headerTextLabel->setText(headerText.value_or(QString()));
    layoutHeader();
}

// The header stays whole and the spinner turns where the rows will come, named for a screen
// reader, which is told that loading has begun.
void BenefitsViewController::startLoading() {
    activityIndicator->startAnimating();
    QAccessibleEvent event(activityIndicator, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void BenefitsViewController::stopLoading() {
    activityIndicator->stopAnimating();
}

void BenefitsViewController::showRating(qint64 benefitId, double rating) {
    for (const qsizetype row : benefitList.setRating(benefitId, rating))
        if (auto *cell = qobject_cast<BenefitTableViewCell *>(tableView->cellForRow({0, int(row)})))
            cell->showRating(rating);
}

void BenefitsViewController::getBenefitsFor(qint64 category) {
    benefitList.load(OrvaneBenefitsProvider::getBenefitFor(category));
}

void BenefitsViewController::getAllBenefits() {
    benefitList.load(OrvaneBenefitsProvider::getBenefits());
}

void BenefitsViewController::showSavedBenefits() {
    QList<Benefit> rows;
    for (SavedBenefit &saved : SavedBenefits::shared().list())
        rows.append(std::move(saved.benefit));
    benefitList.show(std::move(rows));
}

// The table waits hidden for the first list that decodes; a failure leaves it as it was.
void BenefitsViewController::showListState(BenefitList::State state) {
    switch (state) {
    case BenefitList::State::Idle:
        return;
    case BenefitList::State::Loading:
        startLoading();
        return;
    case BenefitList::State::Rows:
    case BenefitList::State::Empty: {
        stopLoading();
        // Rows kept from an earlier visit, for want of a network, say so and from when.
        if (const std::optional<QDateTime> keptAt = benefitList.keptAt())
            offlineBar->showKeptAt(*keptAt);
        else
            offlineBar->dismiss();
        // Only the saved list says why it is empty; a category's empty list is its own answer.
        const bool explain = listsSaved && state == BenefitList::State::Empty;
        const bool hadFocus = tableView->hasFocus();
        tableView->setHidden(explain);
        emptyLabel->setVisible(explain);
        tableView->reloadData();
        // The last saved row removed from here: the focus stays on the page, on its explanation.
        if (explain && hadFocus)
            emptyLabel->setFocus(Qt::OtherFocusReason);
        return;
    }
    case BenefitList::State::Failed:
        stopLoading();
        offlineBar->dismiss();
        showFailure(benefitList.failure());
        return;
    }
}

// No reply, or one that is not even an error reply: the page lets the user try again, for a
// category as for all benefits. An error code says what went wrong, and only an invalid category
// is worth telling.
void BenefitsViewController::showFailure(const BenefitList::Failure &failure) {
    switch (failure.kind) {
    case BenefitList::Failure::Kind::Unreachable:
    case BenefitList::Failure::Kind::Unreadable:
        showErrorScreen(this, this);
        return;
    case BenefitList::Failure::Kind::Coded:
        if (failure.code == u"errInvalidCategory")
            showToast(this, qtTrId("str_category_invalid"));
        return;
    }
}

void BenefitsViewController::retry() {
    if (listsSaved) {
        showSavedBenefits();
    } else if (categoryId != 0) {
        getBenefitsFor(categoryId);
        loadHeader();
    } else {
        getAllBenefits();
    }
}

int BenefitsViewController::numberOfRowsInSection(kit::TableView *, int) {
    return static_cast<int>(benefits.size());
}

kit::TableViewCell *BenefitsViewController::cellForRowAt(kit::TableView *table,
                                                         const kit::IndexPath &indexPath) {
    auto *cell = static_cast<BenefitTableViewCell *>(
        table->dequeueReusableCell(BenefitTableViewCell::reuseIdentifier, indexPath));
    cell->fill(benefits.at(indexPath.row));
    return cell;
}

qreal BenefitsViewController::heightForRowAt(kit::TableView *, const kit::IndexPath &) {
    return BenefitTableViewCell::rowHeight;
}

void BenefitsViewController::willDisplay(kit::TableView *table, kit::TableViewCell *cell,
                                         const kit::IndexPath &indexPath) {
    kit::revealCell(table, cell, indexPath, rowFadeDuration, kit::seconds(rowFadeDelayPerIndex));
}

void BenefitsViewController::didSelectRowAt(kit::TableView *, const kit::IndexPath &indexPath) {
    auto *details = qobject_cast<BenefitDetailsViewController *>(
        kit::Storyboard(u"Main"_s).instantiateViewController(u"BenefitDetailsViewController"_s));
    if (!details)
        return;
    details->benefit = benefits.at(indexPath.row);
    details->keptAt = benefitList.keptAt();
    details->navigationItem()->setTitle(navigationItem()->title());
    if (kit::NavigationController *stack = navigationController())
        stack->pushViewController(details, true);
}

void BenefitsViewController::scrollViewDidScroll(kit::ScrollView *scrollView) {
    // Without a header (every benefit) there is nothing to collapse or to pull open.
    if (ui->headerView->isHidden())
        return;
    qreal height = headerViewHeightConstraint.constant();
    collapseHeader(height, *scrollView);
    headerViewHeightConstraint.setConstant(height);
}

void BenefitsViewController::didUpdateLocations(kit::LocationManager *manager,
                                                const QList<kit::LocationCoordinate2D> &) {
    const std::optional<kit::LocationCoordinate2D> position = manager->location();
    if (!position)
        return;
    currentLocation = *position;
    isLocationEnabled = true;
    distances->positionArrived(GeoPoint{currentLocation.latitude, currentLocation.longitude});
    manager->stopUpdatingLocation();
}

void BenefitsViewController::didChangeAuthorization(kit::LocationManager *manager,
                                                    kit::AuthorizationStatus status) {
    if (status == kit::AuthorizationStatus::AuthorizedWhenInUse)
        manager->startUpdatingLocation();
    distances->authorizationChanged();
}

void BenefitsViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    MenuButtonViewController::traitCollectionDidChange(previous);
    applyColors();
    offlineBar->applyColors();
}

bool BenefitsViewController::eventFilter(QObject *watched, QEvent *event) {
    if (ui && watched == ui->headerView && event->type() == QEvent::Resize)
        layoutHeader();
    return MenuButtonViewController::eventFilter(watched, event);
}

// The picture fills the header as it shrinks; the text stays on its bottom edge.
void BenefitsViewController::layoutHeader() {
    const QRect bounds = ui->headerView->rect();
    headerImageView->setGeometry(bounds);
    // The whole text where it fits; as the header collapses, its top lines go first.
    const int width = bounds.width() - 40;
    const int needed = headerTextLabel->wordWrap() ? headerTextLabel->heightForWidth(width)
                                                   : headerTextLabel->sizeHint().height();
    const int textHeight = std::max(0, std::min(needed, bounds.height() - 16));
    headerTextLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    headerTextLabel->setGeometry(20, bounds.height() - textHeight - 8, width, textHeight);
}

void BenefitsViewController::applyColors() {
    if (!ui)
        return;
    if (distances)
        distances->applyColors();
    // The header's picture is the same in both appearances, so its backdrop and text are too.
    kit::setBackgroundColor(ui->headerView, kit::Assets::color(u"OrvaneHeader"_s, view()));
    // The list's own face (the palette's base) too: one background on every screen.
    if (const auto background = kit::Assets::color(u"OrvaneBackground"_s, view())) {
        QPalette face = view()->palette();
        face.setColor(QPalette::Window, *background);
        face.setColor(QPalette::Base, *background);
        view()->setPalette(face);
    }
    if (const auto text = kit::Assets::color(u"OrvaneText"_s, view())) {
        QPalette words = emptyLabel->palette();
        words.setColor(QPalette::WindowText, *text);
        emptyLabel->setPalette(words);
    }
    QPalette palette = headerTextLabel->palette();
    if (const auto onHeader = kit::Assets::color(u"OrvaneOnHeader"_s, view()))
        palette.setColor(QPalette::WindowText, *onHeader);
    headerTextLabel->setPalette(palette);
}
