/*
 * Builds the menu sheet from a Designer form and turns each button tap into a ScreenType for a
 * weakly held delegate. loadView creates the form, keeps guarded pointers to the two buttons a
 * visitor loses, and connects every button. viewDidLoad then rounds the corners and, for a guest
 * login, shrinks the content and deletes those two buttons. Because the guarded pointers then read
 * null, buttons() leaves them out of later translation and colouring. Colours and fonts are
 * applied again whenever the trait collection changes, and Escape dismisses the sheet.
 */
#include "BottomSheetViewController.h"

#include "ui_BottomSheetViewController.h"

#include "api/SessionStore.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/views/View.h"

#include <QKeyEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

int HeightConstraint::constant() const {
    // setFixedHeight sets the maximum too, so this returns the height last set, or 0 once the
    // content widget is gone.
    return content ? content->maximumHeight() : 0;
}

void HeightConstraint::setConstant(int height) {
    if (content)
        content->setFixedHeight(height);
}

BottomSheetViewController::BottomSheetViewController(QObject *parent)
    : kit::ViewController(parent) {}

BottomSheetViewController::~BottomSheetViewController() = default;

void BottomSheetViewController::setDelegate(BottomSheetViewControllerDelegate *newDelegate) {
    delegatePointer = newDelegate;
    // A delegate that is not also a QObject gives a null guard, and delegate() then always returns
    // null for it.
    delegateObject = dynamic_cast<QObject *>(newDelegate);
}

BottomSheetViewControllerDelegate *BottomSheetViewController::delegate() const {
    // The guard reads null once the delegate object is destroyed, so the stored raw pointer is
    // never handed out stale.
    if (!delegateObject)
        return nullptr;
    return delegatePointer;
}

void BottomSheetViewController::loadView() {
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    ui = std::make_unique<Ui::BottomSheetViewController>();
    ui->setupUi(root);
    setView(root);

    heightConstraint = HeightConstraint(ui->contentView);
    suggestBenefitButton = ui->suggestBenefitButton;
    contactUsButton = ui->contactUsButton;

    // Texts are set before the loop, and the loop runs over buttons(), which now finds the form
    // built.
    retranslate();
    for (QAbstractButton *button : buttons()) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->setCursor(Qt::PointingHandCursor);
        // Each lambda captures its own button, so buttonTapped knows which one was pressed.
        connect(button, &QAbstractButton::clicked, this, [this, button] { buttonTapped(button); });
    }
    applyColors();
}

void BottomSheetViewController::retranslate() {
    kit::ViewController::retranslate();
    //% "Suggest a benefit"
    ui->suggestBenefitButton->setText(qtTrId("str_menu_suggest_benefit"));
    ui->privacyNoticeButton->setText(qtTrId("str_privacy_notice"));
    //% "About"
    ui->aboutButton->setText(qtTrId("str_menu_about"));
    //% "Contact us"
    ui->contactUsButton->setText(qtTrId("str_menu_contact_us"));
    for (QAbstractButton *button : buttons())
        button->setAccessibleName(button->text());
    //% "Menu"
    view()->setAccessibleName(qtTrId("str_menu"));
}

int BottomSheetViewController::heightForSession() {
    return SessionStore::isGuestLogin() ? visitorSheetHeight : sheetHeight;
}

void BottomSheetViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    kit::setCornerRadius(view(), cornerRadius);
    if (SessionStore::isGuestLogin()) {
        // The layout is activated at once so the smaller height takes effect before the two
        // buttons are deleted; deleting them also removes their click connections.
        heightConstraint.setConstant(visitorSheetHeight);
        view()->layout()->activate();
        delete suggestBenefitButton.data();
        delete contactUsButton.data();
    }
}

QList<QAbstractButton *> BottomSheetViewController::buttons() const {
    QList<QAbstractButton *> shown;
    // Before loadView there is no form, so the list is empty.
    if (!ui)
        return shown;
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(suggestBenefitButton),
                                    static_cast<QAbstractButton *>(ui->privacyNoticeButton),
                                    static_cast<QAbstractButton *>(ui->aboutButton),
                                    static_cast<QAbstractButton *>(contactUsButton)})
        if (button)
            shown.append(button);
    return shown;
}

void BottomSheetViewController::buttonTapped(QAbstractButton *sender) {
    BottomSheetViewControllerDelegate *receiver = delegate();
    if (!receiver || !sender)
        return;
    bool isNumber = false;
    // A button without a numeric "tag" property is ignored, as is a number that
    // screenTypeFromRawValue maps to no ScreenType.
    const int tag = sender->property("tag").toInt(&isNumber);
    if (!isNumber)
        return;
    if (const auto screenType = screenTypeFromRawValue(tag))
        receiver->didSelectScreen(*screenType);
}

// Escape closes the sheet, as a tap beside it would.
bool BottomSheetViewController::eventFilter(QObject *watched, QEvent *event) {
    // Only key presses on the sheet's own root widget count, and a sheet already being dismissed
    // is not dismissed again. Returning true consumes the key.
    if (watched == view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !isBeingDismissed()) {
        dismiss(true);
        return true;
    }
    return kit::ViewController::eventFilter(watched, event);
}

void BottomSheetViewController::traitCollectionDidChange(const kit::TraitCollection &previous) {
    kit::ViewController::traitCollectionDidChange(previous);
    // Colours and fonts are looked up again, since the assets are resolved against the view under
    // its current traits.
    applyColors();
}

void BottomSheetViewController::applyColors() {
    QWidget *root = view();
    QPalette palette = root->palette();
    const auto background = kit::Assets::color(u"OrvaneBackground"_s, root);
    if (background)
        palette.setColor(QPalette::Window, *background);
    root->setPalette(palette);
    // The rounded corners come from a style rule, so the surface is drawn by one as well.
    root->setAttribute(Qt::WA_StyledBackground);
    // The palette alone would not paint behind a style rule, so the background colour is also
    // given to the style the corners come from.
    kit::setBackgroundColor(root, background);
    const auto text = kit::Assets::color(u"OrvaneText"_s, root);
    const auto font = kit::Assets::font(u"Roboto-Light"_s, 18);
    for (QAbstractButton *button : buttons()) {
        // A missing font or colour leaves the button's current one in place.
        if (font)
            button->setFont(*font);
        QPalette buttonPalette = button->palette();
        if (text)
            buttonPalette.setColor(QPalette::ButtonText, *text);
        button->setPalette(buttonPalette);
    }
}
