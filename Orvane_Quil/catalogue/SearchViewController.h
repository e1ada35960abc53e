#pragma once

#include "ListDistances.h"
#include "api/BenefitList.h"
#include "api/Records.h"
#include "components/ErrorViewControllerDelegate.h"
#include "components/MenuButtonViewController.h"

#include "kit/core/Timer.h"
#include "kit/core/location/LocationManager.h"
#include "kit/ui/lists/TableView.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class ErrorViewController;
class OfflineBar;
class SubtreeTapRecognizer;
class UnderlinedTextField;
enum class ErrorCause;
namespace kit {
class ActivityIndicatorView;
}
namespace Ui {
class SearchViewController;
}

// Benefits found by keyword: a search starts once typing has paused for two seconds (or at once on
// Return) with at least three characters in the field, and the matches are listed as in a
// category, nearest first once the position is known. A row opens the benefit's details. A search
// that fails clears the rows and shows the error page, whose retry searches for the same word.
class SearchViewController final : public MenuButtonViewController,
                                   public kit::TableViewDataSource,
                                   public kit::TableViewDelegate,
                                   public kit::LocationManagerDelegate,
                                   public ErrorViewControllerDelegate {
    Q_OBJECT

public:
    static constexpr int minimumKeywordLength = 3;

    explicit SearchViewController(QObject *parent = nullptr);
    ~SearchViewController() override;
    Q_DISABLE_COPY_MOVE(SearchViewController)

    QPointer<kit::TableView> tableView;
    QPointer<QWidget> noResultStackView;
    QPointer<kit::ActivityIndicatorView> activityIndicator;
    // Attached to the root view only while the field is being edited.
    std::unique_ptr<SubtreeTapRecognizer> tapGesture;
    // Searches, decodes and orders the results; only the newest search is answered. Requests
    // and replies are logged.
    BenefitList benefitList{/*logging*/ true};
    // The results on screen: the list's own, read here.
    const QList<Benefit> &benefits = benefitList.rows();
    // Pending while typing has not yet paused long enough.
    kit::Timer timer;
    QPointer<UnderlinedTextField> searchTextField;
    // Beside the field, from the keystroke that will start a search until its answer.
    QPointer<kit::ActivityIndicatorView> searchingIndicator;
    QPointer<OfflineBar> offlineBar;
    kit::LocationManager *locationManager = nullptr;
    // Known once the user has allowed it; the rows are then ordered from it.
    std::optional<kit::LocationCoordinate2D> currentLocation;
    // From the chosen place or the position, and the line that says which.
    ListDistances *distances = nullptr;

    void textChanged();
    void search();
    void showError(bool noResults);
    void dismissKeyboard();
    [[nodiscard]] bool isSearchPending() const;

    // ErrorViewControllerDelegate: searches again for the word in the field.
    void retry() override;

    // Editing callbacks of the search field.
    void textFieldDidBeginEditing();
    void textFieldDidEndEditing();
    void textFieldShouldReturn();

    // kit::TableViewDataSource
    [[nodiscard]] int numberOfRowsInSection(kit::TableView *tableView, int section) override;
    kit::TableViewCell *cellForRowAt(kit::TableView *tableView,
                                     const kit::IndexPath &indexPath) override;
    // kit::TableViewDelegate
    [[nodiscard]] qreal heightForRowAt(kit::TableView *tableView,
                                       const kit::IndexPath &indexPath) override;
    void willDisplay(kit::TableView *tableView, kit::TableViewCell *cell,
                     const kit::IndexPath &indexPath) override;
    void didSelectRowAt(kit::TableView *tableView, const kit::IndexPath &indexPath) override;

    // kit::LocationManagerDelegate
    void didUpdateLocations(kit::LocationManager *manager,
                            const QList<kit::LocationCoordinate2D> &locations) override;
    void didChangeAuthorization(kit::LocationManager *manager,
                                kit::AuthorizationStatus status) override;

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLoad() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;

private:
    void showOfflineResults();
    void styleSearchField();
    void setClearButtonShown(bool shown);
    void searchEnded();
    void setPending(bool pending);
    void showListState(BenefitList::State state);
    void showFailure(const BenefitList::Failure &failure);
    void clearResults();
    void searchFailed(ErrorCause cause);
    void fadeNoResultView(bool shown);
    void applyColors();

    std::unique_ptr<Ui::SearchViewController> ui;
    // The keyword of the newest search.
    QString searchedKeyword;
    // True while the rows on screen answer a search: the table exists for the user then.
    bool hasShownResults = false;
    bool pending = false;
    // The newest search was started by Return: it hands the keyboard to its results.
    bool focusResults = false;
    // The keyword the rows on screen answer; Return on it goes to the rows, not to a new search.
    QString answeredKeyword;
};
