#pragma once

#include "BottomSheetViewControllerDelegate.h"

#include "kit/ui/app/ViewController.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QAbstractButton;
namespace Ui {
class BottomSheetViewController;
}

// The height of the sheet's content, held by the layout the way a height constraint would.
class HeightConstraint final {
public:
    HeightConstraint() = default;
    explicit HeightConstraint(QWidget *content) : content(content) {}
    [[nodiscard]] int constant() const;
    void setConstant(int height);

private:
    QPointer<QWidget> content;
};

// The menu's sheet: one button per destination, each tagged with its ScreenType's raw value. A
// visitor gets only the privacy notice and about, in a sheet half as high.
class BottomSheetViewController final : public kit::ViewController {
    Q_OBJECT

public:
    explicit BottomSheetViewController(QObject *parent = nullptr);
    ~BottomSheetViewController() override;
    Q_DISABLE_COPY_MOVE(BottomSheetViewController)

    HeightConstraint heightConstraint;
    QPointer<QAbstractButton> suggestBenefitButton;
    QPointer<QAbstractButton> contactUsButton;

    // Held weakly: a delegate that is gone is simply not told.
    void setDelegate(BottomSheetViewControllerDelegate *delegate);
    [[nodiscard]] BottomSheetViewControllerDelegate *delegate() const;

    void buttonTapped(QAbstractButton *sender);
    // Every choice the sheet offers now, in the order shown.
    [[nodiscard]] QList<QAbstractButton *> buttons() const;

    static constexpr int cornerRadius = 18;
    static constexpr int sheetHeight = 220;
    static constexpr int visitorSheetHeight = 110;
    // The sheet's height for the session now: a visitor's menu has fewer choices.
    [[nodiscard]] static int heightForSession();

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLoad() override;
    void traitCollectionDidChange(const kit::TraitCollection &previous) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColors();

    std::unique_ptr<Ui::BottomSheetViewController> ui;
    BottomSheetViewControllerDelegate *delegatePointer = nullptr;
    QPointer<QObject> delegateObject;
};
