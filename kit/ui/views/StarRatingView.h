#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace kit {

// Five stars showing a rating. Only whole stars are drawn (a stored 3.6 shows four); while
// editable, a click or a drag selects a whole number of stars from one to five, as do the arrow
// keys, Home/End and the digits 1 to 5, and `didTouchCell` reports each value the person chooses.
// Screen readers meet it as a slider when editable and as text otherwise, its value spoken
// ("3 of 5 stars", or "not rated yet" while no star shows).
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

    // Gives each star a square cell of this side to touch (a finger needs 44 points); the star is
    // drawn inside it with some air. 0, the default, packs small stars for reading only.
    void setTargetSide(int side);
    [[nodiscard]] int targetSide() const { return target; }

    // The stars' colour, given by the owner for the appearance shown (the kit names no colours of
    // its own); without one the stars take the palette's highlight colour.
    void setStarColor(const QColor &color);

    // Runs with the chosen value after each selection made by the person (never for setRating).
    std::function<void(double)> didTouchCell;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // The value as a screen reader says it ("4 of 5 stars", "not rated yet").
    [[nodiscard]] QString spokenValue() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Where the stars go: the distance from one star's cell to the next, the drawn star's side,
    // and the first star's top left corner.
    struct Geometry {
        qreal pitch;
        qreal side;
        QPointF origin;
    };
    [[nodiscard]] Geometry starGeometry() const;
    [[nodiscard]] int starAt(qreal x) const;
    void choose(int stars);
    void valueChanged();

    double value = 0;
    bool editable = false;
    int target = 0;
    QColor tint;
};

} // namespace kit
