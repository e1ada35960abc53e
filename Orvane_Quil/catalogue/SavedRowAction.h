#pragma once

#include "api/Records.h"

#include "kit/ui/lists/IndexPath.h"

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <optional>

namespace kit {
class TableView;
class ViewController;
} // namespace kit

// Says on the screen, briefly, that a benefit was saved or removed from the saved ones.
void showSavedToast(kit::ViewController *screen, bool saved);

// The one action on a benefit's row of a list: save it, or remove it from the saved benefits,
// offered as a context menu: by the right mouse button (a press-and-hold where the platform turns
// it into a context menu), the context-menu key or Shift+F10 on the list's current row.
class SavedRowAction final : public QObject {
    Q_OBJECT

public:
    // The benefit a row shows, if the row still shows one.
    using RowBenefit = std::function<std::optional<Benefit>(const kit::IndexPath &row)>;
    // After the action: whether the benefit is saved now.
    using Done = std::function<void(bool saved)>;

    SavedRowAction(kit::TableView *table, RowBenefit benefitAt, Done done = {});
    Q_DISABLE_COPY_MOVE(SavedRowAction)

    // Opens the menu for the row at a global position; null when the row shows no benefit.
    QMenu *openFor(const kit::IndexPath &row, QPoint globalPosition);
    // The menu on screen, while it is.
    [[nodiscard]] QMenu *menu() const { return shown; }

    // What the action says for a benefit in that state.
    [[nodiscard]] static QString actionText(bool saved);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The row under the keyboard: its current one, else the selected one.
    [[nodiscard]] std::optional<kit::IndexPath> keyboardRow() const;
    bool openForKeyboard();

    QPointer<kit::TableView> table;
    RowBenefit benefitAt;
    Done done;
    QPointer<QMenu> shown;
};
