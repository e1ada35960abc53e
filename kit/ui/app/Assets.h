#pragma once

#include "Appearance.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <optional>

class QWidget;

namespace kit {

// The asset catalogue: named colours with a light and a dark value, named images (SVG where
// possible), and named fonts, all built into the binary.
namespace Assets {

// The colour for the given appearance; absent when the catalogue has no such colour.
[[nodiscard]] std::optional<QColor> color(const QString &name, InterfaceStyle style);
// The colour as the widget shows it now (its window's appearance).
[[nodiscard]] std::optional<QColor> color(const QString &name, const QWidget *context);
// The named image at its natural size (or scaled to `size` when given); null when missing.
[[nodiscard]] QPixmap image(const QString &name, QSize size = {});
[[nodiscard]] QIcon icon(const QString &name);
[[nodiscard]] bool hasImage(const QString &name);
// The named font ("Roboto-Light") at the point size; absent when it cannot be loaded.
[[nodiscard]] std::optional<QFont> font(const QString &name, qreal pointSize);

} // namespace Assets
} // namespace kit
