#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace kit {

// A visual-effect view: a blurred picture of what its window showed beneath it, under a tint.
// The picture is taken once, when asked, so the view costs nothing while it is shown; it keeps
// filling its parent when the parent is resized.
class BlurEffectView final : public QWidget {
    Q_OBJECT

public:
    enum class Style { Dark };

    explicit BlurEffectView(Style style, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(BlurEffectView)

    [[nodiscard]] Style style() const { return effectStyle; }
    // Takes the picture of what `source` draws now (in `source`'s coordinates) and blurs it.
    void captureBackdrop(QWidget *source);
    [[nodiscard]] const QImage &backdrop() const { return picture; }
    // Drawn over the blurred picture; its alpha says how much of the picture shows through.
    void setTintColor(const QColor &color);
    [[nodiscard]] QColor tintColor() const { return tint; }

    static constexpr qreal blurRadius = 24;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Style effectStyle;
    QImage picture;
    QColor tint;
};

} // namespace kit
