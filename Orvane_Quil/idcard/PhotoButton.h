#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>

// The card's round photo: a picture clipped to a circle with a border ring over a tinted disc. It
// is a button, so a tap, a click, Space or Enter open the photo menu, and screen readers announce
// it as one.
class PhotoButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoButton)

public:
    // Fit scales the picture into the circle (a photo); Center draws it at its own size (the
    // default icon).
    enum class ContentMode { AspectFit, Center };

    explicit PhotoButton(QWidget *parent = nullptr);
    ~PhotoButton() override;

    [[nodiscard]] QImage image() const { return picture; }
    void setImage(const QImage &image);
    [[nodiscard]] ContentMode contentMode() const { return mode; }
    void setContentMode(ContentMode contentMode);
    void setRing(qreal width, const QColor &color);
    void setDisc(const QColor &color);

    [[nodiscard]] QSize sizeHint() const override { return {180, 180}; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QRectF circle() const;

    QImage picture;
    ContentMode mode = ContentMode::Center;
    qreal ringWidth = 2;
    QColor ringColor;
    QColor discColor;
};
