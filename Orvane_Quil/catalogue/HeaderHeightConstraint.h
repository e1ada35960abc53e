#pragma once

#include <QPointer>
#include <QWidget>

#include <cmath>

// The height of a collapsing header, held the way a height constraint would: the constant is a
// model value in points, and the header widget is kept at that height.
class HeaderHeightConstraint final {
public:
    HeaderHeightConstraint() = default;
    explicit HeaderHeightConstraint(QWidget *header)
        : header(header), value(header ? header->height() : 0) {}

    [[nodiscard]] qreal constant() const { return value; }
    void setConstant(qreal height) {
        value = height;
        if (header)
            header->setFixedHeight(static_cast<int>(std::lround(height)));
    }

private:
    QPointer<QWidget> header;
    qreal value = 0;
};
