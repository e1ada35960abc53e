#include "SavedRowAction.h"

#include "api/SavedBenefits.h"
#include "components/ViewControllerExtensions.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/app/ViewController.h"
#include "kit/ui/lists/TableView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

SavedRowAction::SavedRowAction(kit::TableView *list, RowBenefit benefit, Done after)
    : QObject(list), table(list), benefitAt(std::move(benefit)), done(std::move(after)) {
    // A right click on a cell reaches the list through its viewport; the keyboard's context
    // menu reaches the list itself, which holds the focus.
    table->installEventFilter(this);
    table->viewport()->installEventFilter(this);
}

void showSavedToast(kit::ViewController *screen, bool saved) {
    if (!screen)
        return;
    //% "Saved. Find it under Saved in Benefits."
    const QString added = qtTrId("str_saved_done");
    //% "Removed from saved"
    const QString removed = qtTrId("str_saved_removed");
    // Green says it went well, as the error toasts' red says the opposite.
    std::optional<QColor> color = kit::Assets::color(QStringLiteral("OrvaneGreen"), screen->view());
    if (color)
        color->setAlphaF(0.9f);
    showToast(screen, saved ? added : removed, std::nullopt, color);
}

QString SavedRowAction::actionText(bool saved) {
    if (saved) {
        //% "Remove from saved"
        return qtTrId("str_saved_remove");
    }
    //% "Save benefit"
    return qtTrId("str_saved_add");
}

QMenu *SavedRowAction::openFor(const kit::IndexPath &row, QPoint globalPosition) {
    const std::optional<Benefit> benefit = benefitAt ? benefitAt(row) : std::nullopt;
    if (!benefit || !benefit->id)
        return nullptr;
    if (shown)
        shown->close();
    auto *menu = new QMenu(table);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(benefit->title.value_or(QString()));
    const bool saved = SavedBenefits::shared().isSaved(*benefit->id);
    QAction *action = menu->addAction(actionText(saved));
    connect(action, &QAction::triggered, this, [this, record = *benefit, saved] {
        const bool ok = saved ? SavedBenefits::shared().unsave(*record.id)
                              : SavedBenefits::shared().save(record);
        if (ok && done)
            done(!saved);
    });
    menu->setActiveAction(action);
    shown = menu;
    menu->popup(globalPosition, action);
    return menu;
}

std::optional<kit::IndexPath> SavedRowAction::keyboardRow() const {
    if (std::optional<kit::IndexPath> current = table->keyboardCurrentIndexPath())
        return current;
    return table->indexPathForSelectedRow();
}

bool SavedRowAction::openForKeyboard() {
    const std::optional<kit::IndexPath> row = keyboardRow();
    if (!row)
        return false;
    // Beside the row's start, where the focus ring is.
    const QRectF frame = table->rectForRow(*row).translated(-table->contentOffset());
    const QPoint corner(int(frame.left()) + 24, int(frame.top() + frame.height() / 2));
    return openFor(*row, table->viewport()->mapToGlobal(corner)) != nullptr;
}

bool SavedRowAction::eventFilter(QObject *watched, QEvent *event) {
    // Only these two open the menu. Looking at the type first leaves the table alone for every
    // other event, among them those a half-destroyed table still sends while it goes.
    if (event->type() != QEvent::ContextMenu && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    if (!table || (watched != table && watched != table->viewport()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ContextMenu) {
        auto *request = static_cast<QContextMenuEvent *>(event);
        if (request->reason() == QContextMenuEvent::Keyboard)
            return openForKeyboard();
        const QPoint at = table->viewport()->mapFromGlobal(request->globalPos());
        if (std::optional<kit::IndexPath> row =
                table->indexPathForRowAt(QPointF(at) + table->contentOffset()))
            return openFor(*row, request->globalPos()) != nullptr;
        return false;
    }
    if (event->type() == QEvent::KeyPress && watched == table) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)
            return openForKeyboard();
    }
    return QObject::eventFilter(watched, event);
}
