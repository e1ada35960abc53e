#pragma once

#include "api/OrvaneBenefitsProvider.h"
#include "api/Records.h"
#include "menu/MenuViewController.h"

#include "kit/core/Timer.h"
#include "kit/core/net/Provider.h"
#include "kit/ui/TableView.h"

#include <QList>
#include <QPointer>

#include <memory>

class SubtreeTapRecognizer;
class UnderlinedTextField;
namespace kit {
class ActivityIndicatorView;
}
namespace Ui {
class SearchViewController;
}

// Benefits found by keyword: a search starts once typing has paused for two seconds with at least
// three characters in the field, and the matches are listed as in a category. A row opens the
// benefit's details.
class SearchViewController final : public MenuViewController,
                                   public kit::TableViewDataSource,
                                   public kit::TableViewDelegate {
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
    kit::net::Provider<OrvaneBenefitsProvider> provider{/*logging*/ true};
    // The results of the last search that decoded, in the backend's order.
    QList<Benefit> benefits;
    // Pending while typing has not yet paused long enough.
    kit::Timer timer;
    QPointer<UnderlinedTextField> searchTextField;

    void textChanged();
    void search();
    void showError(bool noResults);
    void parseBenefitsFor(const kit::net::Reply &response);
    void dismissKeyboard();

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

protected:
    void loadView() override;
    void viewDidLoad() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;

private:
    void styleSearchField();
    void setClearButtonShown(bool shown);
    void searchEnded(quint64 search);
    void applyColors();

    std::unique_ptr<Ui::SearchViewController> ui;
    // Numbers the searches; only the reply of the newest one is applied.
    quint64 latestSearch = 0;
    // True once a search has listed something: the table exists for the user from then on.
    bool hasShownResults = false;
};
