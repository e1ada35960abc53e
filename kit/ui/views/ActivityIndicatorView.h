#pragma once

#include "kit/core/Timer.h"

#include <QColor>
#include <QWidget>

namespace kit {

// A spinning busy indicator, turned on the clock; hidden while stopped unless told otherwise.
class ActivityIndicatorView final : public QWidget {
    Q_OBJECT

public:
    explicit ActivityIndicatorView(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ActivityIndicatorView)

    void startAnimating();
    void stopAnimating();
    [[nodiscard]] bool isAnimating() const { return animating; }
    void setHidesWhenStopped(bool hides);
    [[nodiscard]] bool hidesWhenStopped() const { return hidesStopped; }
    void setColor(const QColor &color);
    [[nodiscard]] QSize sizeHint() const override { return {37, 37}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Timer ticker;
    bool animating = false;
    bool hidesStopped = true;
    int phase = 0;
    QColor tint;
    QString ownName; // the generic name, while no screen has named it
};

} // namespace kit
