#pragma once

#include <QColor>
#include <QWidget>

// An overlay that fades what lies beneath it: drawn in one colour whose opacity follows a
// vertical two-stop mask, top stop at the top edge, bottom stop at the bottom edge. Only the
// stops' opacity matters, as with a layer mask. Clicks pass through to what lies beneath.
class FadingOverlayView final : public QWidget {
    Q_OBJECT

public:
    struct Mask {
        QColor top;
        QColor bottom;
        friend bool operator==(const Mask &, const Mask &) = default;
    };

    explicit FadingOverlayView(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FadingOverlayView)

    // Replaces the mask; each call counts as a new one.
    void setMask(const Mask &mask);
    [[nodiscard]] const Mask &mask() const { return current; }
    [[nodiscard]] int maskGeneration() const { return generation; }

    void setOverlayColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Mask current{QColor(255, 255, 255, 0), QColor(255, 255, 255, 255)};
    QColor color = Qt::white;
    int generation = 0;
};
