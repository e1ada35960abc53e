#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace kit {

// Five stars showing a rating. Only whole stars are drawn (a stored 3.6 shows four); while
// editable, a click or a drag selects a whole number of stars from one to five, as do the arrow
// keys, Home/End and the digits 1 to 5, and `didTouchCell` reports each value the person chooses.
// Screen readers meet it as a slider when editable and as text otherwise, its value spoken.
class StarRatingView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int starCount = 5;

    explicit StarRatingView(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(StarRatingView)

    // Values are kept as given (0 and below show no star; above 5 shows five).
    void setRating(double value);
    [[nodiscard]] double rating() const { return value; }
    // The number of stars drawn for the current value.
    [[nodiscard]] int filledStars() const;

    void setEditable(bool editable);
    [[nodiscard]] bool isEditable() const { return editable; }

    // Without a colour set, the stars take the catalogue's "Orvane Orange" for the appearance.
    void setStarColor(const QColor &color);

    // Runs with the chosen value after each selection made by the person (never for setRating).
    std::function<void(double)> didTouchCell;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // The value as a screen reader says it ("4 of 5 stars").
    [[nodiscard]] QString spokenValue() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    [[nodiscard]] int starAt(qreal x) const;
    void choose(int stars);
    void valueChanged();

    double value = 0;
    bool editable = false;
    QColor tint;
};

} // namespace kit
