#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;

// The floating button's layer: a transparent sheet over the whole window whose input region is
// the button alone, so every other touch reaches the screens beneath. At the top level it stays
// above whatever the window adds or raises later.
class FloatingButtonWindow final : public QWidget {
    Q_OBJECT

public:
    explicit FloatingButtonWindow(QWidget *host);
    Q_DISABLE_COPY_MOVE(FloatingButtonWindow)

    void setWindowLevel(qreal level);
    void setButton(QPushButton *button);
    [[nodiscard]] QPushButton *button() const { return floating; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchSibling(QObject *child);
    void keepOnTop();
    void updateInputRegion();

    QPointer<QPushButton> floating;
    qreal level = 0;
};
