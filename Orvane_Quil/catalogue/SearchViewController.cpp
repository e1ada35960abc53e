#include "SearchViewController.h"

#include "ui_SearchViewController.h"

#include "api/Console.h"
#include "api/Validator.h"
#include "catalogue/BenefitDetailsViewController.h"
#include "catalogue/BenefitTableViewCell.h"
#include "catalogue/SavedRowAction.h"
#include "components/ErrorViewController.h"
#include "components/OfflineBar.h"
#include "components/SessionExpiry.h"
#include "components/SubtreeTapRecognizer.h"
#include "components/TextFieldExtensions.h"
#include "components/UnderlinedTextField.h"
#include "components/ViewControllerExtensions.h"

#include "kit/core/net/RequestBuilding.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Storyboard.h"
#include "kit/ui/lists/CellReveal.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/navigation/NavigationController.h"
#include "kit/ui/navigation/NavigationItem.h"
#include "kit/ui/views/ActivityIndicatorView.h"
#include "kit/ui/views/ImageView.h"
#include "kit/ui/views/View.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr auto typingPause = kit::seconds(2.0);
constexpr auto clearButtonFade = kit::seconds(0.3);
constexpr auto noResultFade = kit::seconds(0.6);
constexpr auto rowFadeDuration = kit::seconds(0.5);
constexpr double rowFadeDelayPerIndex = 0.05;

} // namespace

SearchViewController::SearchViewController(QObject *parent)
    : MenuButtonViewController(parent),
      tapGesture(std::make_unique<SubtreeTapRecognizer>([this] { dismissKeyboard(); })),
      locationManager(new kit::LocationManager(this)) {
    // The tap that puts the keyboard away still reaches what it lands on: one click on a row
    // opens it, also while the field has the focus.
    tapGesture->setCancelsTouches(false);
    connect(&benefitList, &BenefitList::answered, this, &SearchViewController::searchEnded);
    connect(&benefitList, &BenefitList::stateChanged, this, &SearchViewController::showListState);
    connect(&benefitList, &BenefitList::reordered, this, [this] { tableView->reloadData(); });
}

SearchViewController::~SearchViewController() = default;

void SearchViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    ui = std::make_unique<Ui::SearchViewController>();
    ui->setupUi(root);
    setView(root);
    offlineBar = OfflineBar::install(root);

    tableView = ui->tableView;
    noResultStackView = ui->noResultStackView;
    activityIndicator = ui->activityIndicator;
    searchTextField = ui->searchTextField;
    searchingIndicator = ui->searchingIndicator;
    styleSearchField();
    retranslate();

    tableView->registerCell<BenefitTableViewCell>(BenefitTableViewCell::reuseIdentifier);
    tableView->setRowHeight(BenefitTableViewCell::rowHeight);
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    // Nothing to list until a search has answered.
    tableView->setHidden(true);
    new SavedRowAction(
        tableView,
        [this](const kit::IndexPath &row) -> std::optional<Benefit> {
            if (row.row < 0 || row.row >= benefits.size())
                return std::nullopt;
            return benefits.at(row.row);
        },
        [this](bool saved) { showSavedToast(this, saved); });

    ui->noResultImageView->setImage(kit::Assets::image(u"icon"_s, {64, 64}).toImage());
    ui->noResultImageView->setContentMode(kit::ImageView::ContentMode::Center);
    ui->noResultTitleLabel->setFont(kit::Assets::font(u"Roboto-Light"_s, 20).value_or(QFont()));
    ui->noResultHintLabel->setFont(kit::Assets::font(u"Roboto-Light"_s, 15).value_or(QFont()));
    // Hidden while faded out, so that a screen reader does not find it.
    kit::setAlpha(noResultStackView, 0);
    noResultStackView->setHidden(true);
    applyColors();
}

void SearchViewController::retranslate() {
    MenuButtonViewController::retranslate();
    //% "Search Benefits"
    navigationItem()->setTitle(qtTrId("str_search_title"));
    //% "Search results"
    tableView->setAccessibleName(qtTrId("str_search_results"));
    //% "No benefits found"
    ui->noResultTitleLabel->setText(qtTrId("str_search_no_result"));
    //% "Try another word, or check the spelling."
    ui->noResultHintLabel->setText(qtTrId("str_search_no_result_hint"));
    noResultStackView->setAccessibleName(ui->noResultTitleLabel->text() + u". "_s +
                                         ui->noResultHintLabel->text());
    //% "Searching"
    activityIndicator->setAccessibleName(qtTrId("str_search_searching"));
    //% "Search benefits"
    searchTextField->setPlaceholderText(qtTrId("str_search_placeholder"));
    //% "Search benefits by keyword"
    searchTextField->setAccessibleName(qtTrId("str_search_field"));
    searchingIndicator->setAccessibleName(qtTrId("str_search_searching"));
    if (searchTextField->accessibleDescription().size())
        searchTextField->setAccessibleDescription(qtTrId("str_search_searching"));
    // The rows' distances are written the language's way.
    if (!tableView->isHidden())
        tableView->reloadData();
}

void SearchViewController::styleSearchField() {
    addImage(searchTextField, u"icon"_s);
    searchTextField->addClearButton();
    // The field keeps its width while the indicator comes and goes.
    QSizePolicy keepRoom = searchingIndicator->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    searchingIndicator->setSizePolicy(keepRoom);
}

void SearchViewController::viewDidLoad() {
    MenuButtonViewController::viewDidLoad();
    connect(searchTextField, &QLineEdit::textEdited, this, &SearchViewController::textChanged);
    // The button appears with the first character typed.
    kit::setAlpha(searchTextField->rightButton(), 0);
    searchTextField->rightButton()->setFocusPolicy(Qt::NoFocus);
    searchTextField->setDelegate(this);
    connect(searchTextField, &UnderlinedTextField::didBeginEditing, this,
            &SearchViewController::textFieldDidBeginEditing);
    connect(searchTextField, &UnderlinedTextField::didEndEditing, this,
            &SearchViewController::textFieldDidEndEditing);
    connect(searchTextField, &QLineEdit::returnPressed, this,
            &SearchViewController::textFieldShouldReturn);

    // Results are ordered from the position only once the user has allowed it elsewhere (or
    // allows it later): searching does not ask.
    distances = new ListDistances(
        benefitList, *locationManager,
        [this] {
            if (!kit::LocationManager::locationServicesEnabled())
                return;
            locationManager->setDelegate(this);
            if (locationManager->authorizationStatus() ==
                kit::AuthorizationStatus::AuthorizedWhenInUse)
                locationManager->startUpdatingLocation();
        },
        this);
    ui->pageLayout->insertWidget(1, distances->note());
    distances->applyColors();
    distances->start();
}

// Every keystroke restarts the wait, so a search goes out only once typing has paused. Emptying
// the field, or leaving it too short, keeps the results already shown.
void SearchViewController::textChanged() {
    setClearButtonShown(!searchTextField->text().isEmpty());
    const bool longEnough =
        CredentialRules::perceivedLength(searchTextField->text()) >= minimumKeywordLength;
    // A search is coming (or the running one still is): the field says so from this keystroke.
    setPending(longEnough || activityIndicator->isAnimating());
    timer.start(typingPause, false, [this] {
        if (CredentialRules::perceivedLength(searchTextField->text()) < minimumKeywordLength) {
            setPending(activityIndicator->isAnimating());
            return;
        }
        search();
    });
}

bool SearchViewController::isSearchPending() const {
    return pending;
}

void SearchViewController::setPending(bool now) {
    if (pending == now)
        return;
    pending = now;
    if (now)
        searchingIndicator->startAnimating();
    else
        searchingIndicator->stopAnimating();
    // The field is where a screen reader user is: it tells them too.
    searchTextField->setAccessibleDescription(now ? qtTrId("str_search_searching") : QString());
    QAccessibleEvent changed(searchTextField, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void SearchViewController::setClearButtonShown(bool shown) {
    QToolButton *clear = searchTextField->rightButton();
    kit::animate(clearButtonFade, [clear, shown] { kit::setAlpha(clear, shown ? 1 : 0); });
    // A button nobody can see is no stop for the keyboard either.
    clear->setFocusPolicy(shown ? Qt::TabFocus : Qt::NoFocus);
}

// A newer search makes every earlier one moot: its reply, whenever it comes, is dropped, so
// results on screen always answer the newest keyword.
void SearchViewController::search() {
    timer.invalidate();
    const QString keyword = searchTextField->text();
    searchedKeyword = keyword;
    focusResults = false;
    if (kit::net::isRefusedSegment(keyword)) {
        // "." and ".." would name another resource, not a keyword; nothing can match them.
        Console::write(u"Search not sent: the keyword cannot stand in a path"_s);
        searchEnded();
        benefitList.clear();
        return;
    }
    benefitList.load(OrvaneBenefitsProvider::search(keyword));
}

void SearchViewController::searchEnded() {
    activityIndicator->stopAnimating();
    // A wait for the next search may already have begun.
    setPending(timer.isValid() &&
               CredentialRules::perceivedLength(searchTextField->text()) >= minimumKeywordLength);
}

void SearchViewController::showListState(BenefitList::State state) {
    switch (state) {
    case BenefitList::State::Idle:
        return;
    case BenefitList::State::Loading:
        activityIndicator->setHidden(false);
        activityIndicator->startAnimating();
        setPending(true);
        showError(false);
        return;
    case BenefitList::State::Empty:
        answeredKeyword = searchedKeyword;
        showOfflineResults();
        showError(true);
        return;
    case BenefitList::State::Rows:
        answeredKeyword = searchedKeyword;
        showOfflineResults();
        hasShownResults = true;
        tableView->setHidden(false);
        kit::setAlpha(tableView, 1);
        tableView->reloadData();
        if (focusResults && searchTextField->hasFocus())
            tableView->setFocus(Qt::TabFocusReason);
        return;
    case BenefitList::State::Failed:
        offlineBar->dismiss();
        showFailure(benefitList.failure());
        return;
    }
}

// A search made on the device, for want of a network, says so above its results.
void SearchViewController::showOfflineResults() {
    if (benefitList.offlineResults())
        //% "Offline results"
        offlineBar->showText(qtTrId("str_search_offline_results"));
    else
        offlineBar->dismiss();
}

// Rows of an earlier word do not answer this one, whatever went wrong.
void SearchViewController::showFailure(const BenefitList::Failure &failure) {
    if (failure.kind == BenefitList::Failure::Kind::Unreachable) {
        searchFailed(ErrorCause::Unreachable);
    } else if (failure.code == u"errInvalidCategory") {
        clearResults();
        showToast(this, qtTrId("str_category_invalid"));
    } else if (failure.code == u"errUnauthorized") {
        clearResults();
        SessionExpiry::displaySessionExpiredError(this, u"LandingViewController"_s);
    } else {
        searchFailed(ErrorCause::Refused);
    }
}

// Neither rows nor the no-result view: nothing on screen claims to answer the word in the field.
void SearchViewController::clearResults() {
    answeredKeyword.clear();
    hasShownResults = false;
    tableView->reloadData();
    kit::setAlpha(tableView, 0);
    tableView->setHidden(true);
    kit::setAlpha(noResultStackView, 0);
    noResultStackView->setHidden(true);
}

void SearchViewController::searchFailed(ErrorCause cause) {
    clearResults();
    // After a retry the page may still be on its way out; the new one comes up over it, so the
    // user sees that the search was tried again.
    if (qobject_cast<ErrorViewController *>(presentedViewController()))
        return;
    showErrorScreen(this, this, cause);
}

void SearchViewController::retry() {
    const QString keyword = searchTextField->text();
    if (CredentialRules::perceivedLength(keyword) < minimumKeywordLength)
        return;
    search();
}

void SearchViewController::showError(bool noResults) {
    QPointer<kit::TableView> table = tableView;
    // Rows fade in with an opacity of their own, which the table's opacity does not reach: a
    // faded-out table is hidden once the fade ends, and shown again before it fades back in.
    if (!noResults && hasShownResults)
        table->setHidden(false);
    kit::animate(
        noResultFade, [table, noResults] { kit::setAlpha(table, noResults ? 0 : 1); },
        [table](bool) {
            if (table && kit::alpha(table) == 0)
                table->setHidden(true);
        });
    fadeNoResultView(noResults);
}

// The same for the no-result view: hidden once faded out, so that screen readers skip it.
void SearchViewController::fadeNoResultView(bool shown) {
    QPointer<QWidget> noResult = noResultStackView;
    if (shown)
        noResult->setHidden(false);
    kit::animate(
        noResultFade, [noResult, shown] { kit::setAlpha(noResult, shown ? 1 : 0); },
        [noResult](bool) {
            if (noResult && kit::alpha(noResult) == 0)
                noResult->setHidden(true);
        });
}

void SearchViewController::textFieldDidBeginEditing() {
    tapGesture->setExcluded(searchTextField);
    tapGesture->attach(view());
}

void SearchViewController::textFieldDidEndEditing() {
    tapGesture->detach();
}

// Return searches at once for a word the rows do not answer yet, and the keyboard follows to the
// results when they come; on the word already answered it goes straight to the rows.
void SearchViewController::textFieldShouldReturn() {
    const QString keyword = searchTextField->text();
    const bool answered =
        keyword == answeredKeyword && !timer.isValid() && !activityIndicator->isAnimating();
    if (!answered && CredentialRules::perceivedLength(keyword) >= minimumKeywordLength) {
        search();
        focusResults = true;
        return;
    }
    if (!tableView->isHidden() && kit::alpha(tableView) > 0 && !benefits.isEmpty())
        tableView->setFocus(Qt::TabFocusReason);
    else
        searchTextField->clearFocus();
}

void SearchViewController::dismissKeyboard() {
    QWidget *focused = QApplication::focusWidget();
    if (focused && view()->isAncestorOf(focused))
        focused->clearFocus();
}

int SearchViewController::numberOfRowsInSection(kit::TableView *, int) {
    return static_cast<int>(benefits.size());
}

kit::TableViewCell *SearchViewController::cellForRowAt(kit::TableView *table,
                                                       const kit::IndexPath &indexPath) {
    auto *cell = static_cast<BenefitTableViewCell *>(
        table->dequeueReusableCell(BenefitTableViewCell::reuseIdentifier, indexPath));
    cell->fill(benefits.at(indexPath.row));
    return cell;
}

qreal SearchViewController::heightForRowAt(kit::TableView *, const kit::IndexPath &) {
    return BenefitTableViewCell::rowHeight;
}

void SearchViewController::willDisplay(kit::TableView *table, kit::TableViewCell *cell,
                                       const kit::IndexPath &indexPath) {
    kit::revealCell(table, cell, indexPath, rowFadeDuration, kit::seconds(rowFadeDelayPerIndex));
}

void SearchViewController::didSelectRowAt(kit::TableView *, const kit::IndexPath &indexPath) {
    auto *details = qobject_cast<BenefitDetailsViewController *>(
        kit::Storyboard(u"Main"_s).instantiateViewController(u"BenefitDetailsViewController"_s));
    if (!details)
        return;
    details->benefit = benefits.at(indexPath.row);
    details->navigationItem()->setTitle(navigationItem()->title());
    if (kit::NavigationController *stack = navigationController())
        stack->pushViewController(details, true);
}

void SearchViewController::didUpdateLocations(kit::LocationManager *manager,
                                              const QList<kit::LocationCoordinate2D> &) {
    const std::optional<kit::LocationCoordinate2D> position = manager->location();
    if (!position)
        return;
    currentLocation = *position;
    manager->stopUpdatingLocation();
    distances->positionArrived(GeoPoint{position->latitude, position->longitude});
}

void SearchViewController::didChangeAuthorization(kit::LocationManager *manager,
                                                  kit::AuthorizationStatus status) {
    if (status == kit::AuthorizationStatus::AuthorizedWhenInUse && !currentLocation)
        manager->startUpdatingLocation();
    distances->authorizationChanged();
}

void SearchViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    MenuButtonViewController::traitCollectionDidChange(previous);
    applyColors();
    offlineBar->applyColors();
}

void SearchViewController::applyColors() {
    if (!ui)
        return;
    if (distances)
        distances->applyColors();
    QPalette palette = view()->palette();
    if (const auto background = kit::Assets::color(u"OrvaneBackground"_s, view())) {
        // The list's own face (the palette's base) too: one background on every screen.
        palette.setColor(QPalette::Window, *background);
        palette.setColor(QPalette::Base, *background);
    }
    view()->setPalette(palette);
    if (const auto blue = kit::Assets::color(u"OrvaneBlue"_s, view())) {
        searchTextField->setLineColor(*blue);
        searchingIndicator->setColor(*blue);
    }
    for (auto [label, colorName] : {std::pair{ui->noResultTitleLabel, u"OrvaneText"_s},
                                    std::pair{ui->noResultHintLabel, u"OrvaneDarkGrey"_s}}) {
        QPalette text = label->palette();
        if (const auto color = kit::Assets::color(colorName, view()))
            text.setColor(QPalette::WindowText, *color);
        label->setPalette(text);
    }
}
