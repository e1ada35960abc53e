#pragma once

#include "HeaderLimits.h"

#include <QPointer>
#include <QWidget>

#include <cmath>

// The height of a collapsing header, held the way a height constraint would: the constant is a
// model value in points, and the header widget is kept at that height.
class HeaderHeightConstraint final {
public:
    [[nodiscard]] qreal constant() const { return value; }
    void setConstant(qreal height) {
        value = height;
        if (header)
            header->setFixedHeight(static_cast<int>(std::lround(height)));
    }
    QPointer<QWidget> header;

private:
    qreal value = headerViewMaxHeight;
};
