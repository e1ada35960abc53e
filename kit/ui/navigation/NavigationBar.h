#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
#include <QToolButton>

namespace kit {

class NavigationItem;

// The bar at the top of a navigation stack: the top screen's title, its left item or an
// automatic back button, and its right items.
class NavigationBar final : public QWidget {
    Q_OBJECT

public:
    // Defaults for every bar, like the toolkit's appearance proxy; read whenever a bar draws, so
    // setting them after a bar exists still applies.
    struct Appearance {
        std::optional<QFont> titleFont;
        std::optional<QColor> titleColor;
        QPixmap backIndicatorImage;
    };
    static Appearance &appearance();

    static constexpr int height = 44;

    explicit NavigationBar(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(NavigationBar)

    // The hidden flag as set by the screens, also before the bar has ever been shown.
    [[nodiscard]] bool isHidden() const { return hiddenFlag; }
    void setVisible(bool visible) override;

    void setTitleFont(const std::optional<QFont> &font);
    void setTitleColor(const std::optional<QColor> &color);
    [[nodiscard]] QFont titleFont() const;
    [[nodiscard]] QColor titleColor() const;
    void setBackIndicatorImage(const QPixmap &image);
    [[nodiscard]] QPixmap backIndicatorImage() const;
    // Absent: the standard bar background. An empty pixmap: no background at all.
    void setBackgroundImage(const std::optional<QPixmap> &image);
    [[nodiscard]] std::optional<QPixmap> backgroundImage() const { return background; }
    // Absent: the standard hairline. An empty pixmap: no hairline.
    void setShadowImage(const std::optional<QPixmap> &image);
    [[nodiscard]] std::optional<QPixmap> shadowImage() const { return shadow; }
    // A translucent bar lies over the screen's content instead of above it.
    void setTranslucent(bool translucent);
    [[nodiscard]] bool isTranslucent() const { return translucent; }
    // The colour of bar buttons without their own tint.
    void setTintColor(const std::optional<QColor> &color);
    [[nodiscard]] QColor tintColor() const;
    void setBarTintColor(const std::optional<QColor> &color);

    // Shows the given item; `backAction` set means an automatic back button is offered.
    void setContent(NavigationItem *item, std::function<void()> backAction);
    [[nodiscard]] QString displayedTitle() const;
    [[nodiscard]] QToolButton *backButton() const { return back; }
    [[nodiscard]] QToolButton *leftButton() const { return leftItemButton; }
    [[nodiscard]] QList<QToolButton *> rightButtons() const;

signals:
    void visibilityChanged(bool hidden);
    void layoutChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void relayout();
    QToolButton *makeButton();

    bool hiddenFlag = false;
    std::optional<QFont> ownTitleFont;
    std::optional<QColor> ownTitleColor;
    QPixmap ownBackIndicator;
    std::optional<QPixmap> background;
    std::optional<QPixmap> shadow;
    bool translucent = false;
    std::optional<QColor> tint;
    std::optional<QColor> barTint;

    QPointer<NavigationItem> item;
    std::function<void()> backAction;
    QLabel *titleLabel = nullptr;
    QPointer<QToolButton> back;
    QPointer<QToolButton> leftItemButton;
    QList<QPointer<QToolButton>> rightItemButtons;
};

} // namespace kit
