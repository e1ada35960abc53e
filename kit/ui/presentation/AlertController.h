#pragma once

#include "kit/ui/app/ViewController.h"

#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QPushButton;

namespace kit {

enum class AlertActionStyle { Default, Cancel, Destructive };
enum class AlertControllerStyle { Alert, ActionSheet };

// One choice of an alert.
struct AlertAction {
    QString title;
    AlertActionStyle style = AlertActionStyle::Default;
    std::function<void()> handler;
};

// A message with choices, shown inside the window over a dimmed backdrop: a centred card for
// alerts, a sheet at the bottom for action sheets. Choosing dismisses it, then runs the
// action's handler. Escape chooses the cancel action; without one, it chooses a single plain choice
// ("OK"), never a destructive one. The focus starts on the cancel action (the first choice without
// one) and goes back to where it was once the alert is gone.
class AlertController final : public ViewController {
    Q_OBJECT

public:
    AlertController(const QString &title, const QString &message, AlertControllerStyle style,
                    QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AlertController)

    [[nodiscard]] QString message() const { return text; }
    void setMessage(const QString &message);
    // Renames an action, by the order it was added in.
    void setActionTitle(int index, const QString &title);
    // Runs `texts` now and again whenever the interface language changes while the alert is
    // up, so an open alert speaks the new language too; it sets the title, the message and the
    // actions' titles.
    void setTexts(std::function<void(AlertController &)> texts);
    [[nodiscard]] AlertControllerStyle preferredStyle() const { return style; }
    void addAction(AlertAction action);
    [[nodiscard]] const QList<AlertAction> &actions() const { return choices; }

    // Chooses the action with this title as a tap would; false when there is none (or the
    // alert is already on its way out).
    bool tapAction(const QString &title);
    [[nodiscard]] QPushButton *button(const QString &title);

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection &previous) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void retranslate() override;

private:
    void showTexts();
    void choose(int index);
    void buildButtons();
    void applyColors();
    void placeCard();
    [[nodiscard]] int cardWidth();
    [[nodiscard]] bool choicesFitSideBySide(int cardWidth) const;

    QString text;
    AlertControllerStyle style;
    QList<AlertAction> choices;
    std::function<void(AlertController &)> textSource;
    QList<QPushButton *> buttons;
    QWidget *card = nullptr;
    QWidget *buttonArea = nullptr;
    bool chosen = false;
};

} // namespace kit
