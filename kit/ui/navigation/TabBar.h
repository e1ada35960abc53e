#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QToolButton;

namespace kit {

// The row of tabs at the bottom of a tab screen: icon over title, one checked.
class TabBar final : public QWidget {
    Q_OBJECT

public:
    struct Tab {
        QString title;
        QIcon icon;
    };
    static constexpr int height = 56;

    explicit TabBar(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TabBar)

    void setTabs(const QList<Tab> &tabs);
    void setCurrentIndex(int index);
    // The colour of the selected tab's title and icon, and of the others'; an invalid colour
    // leaves the palette's highlight and dark roles in charge.
    void setTintColors(const QColor &selected, const QColor &unselected);
    [[nodiscard]] int currentIndex() const { return current; }
    [[nodiscard]] QList<QToolButton *> buttons() const { return tabButtons; }
    [[nodiscard]] QSize sizeHint() const override;

signals:
    void tabTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    void applyTints();
    void moveAlong(int from, int key);
    QList<QToolButton *> tabButtons;
    QList<QIcon> icons; // as given, before tinting
    QColor selectedTint;
    QColor unselectedTint;
    int current = -1;
};

} // namespace kit
