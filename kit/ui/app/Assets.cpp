/*
 * Serves named colours, images and fonts from the application's resources, loading each kind
 * lazily and keeping it for the process. Colours are parsed once from the JSON catalogue into
 * light/dark pairs and picked by appearance. Images resolve a name to an SVG or PNG path, are
 * rendered at the screen's pixel ratio and are cached by name, size and ratio. Fonts are
 * registered with the font database on first request, and the outcome, failure included, is
 * remembered per name.
 */
#include "Assets.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRawFont>
#include <QSvgRenderer>
#include <QtDebug>

// The catalogue lives in the application's resources under :/assets:
//   colors.json           {"Name": {"light": "#RRGGBB", "dark": "#RRGGBB"}, ...}
//   images/<name>.svg     (or .png)
//   fonts/<name>.ttf
namespace kit::Assets {
namespace {

struct ColorPair {
    QColor light;
    QColor dark;
};

QHash<QString, ColorPair> loadColors() {
    QHash<QString, ColorPair> colors;
    QFile file(QStringLiteral(":/assets/colors.json"));
    // Without the catalogue the hash stays empty, and every colour lookup returns nothing.
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("kit::Assets: no colour catalogue in the resources");
        return colors;
    }
    // Malformed JSON yields an empty object, so no colours are loaded.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QColor light = QColor::fromString(entry.value(u"light").toString());
        const QColor dark = QColor::fromString(entry.value(u"dark").toString());
        if (!light.isValid() || !dark.isValid()) {
            qWarning() << "kit::Assets: colour" << it.key() << "needs a light and a dark value";
            continue;
        }
        colors.insert(it.key(), {light, dark});
    }
    return colors;
}

const QHash<QString, ColorPair> &colorCatalogue() {
    // Loaded on first use and never reloaded; C++ runs this initialisation once, even with
    // concurrent first callers.
    static const QHash<QString, ColorPair> colors = loadColors();
    return colors;
}

QString imagePath(const QString &name) {
    // A slash would let a name reach outside the images folder, so such names and empty ones
    // resolve to nothing.
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    // SVG is tried first, so a name that has both files uses the SVG.
    for (const auto suffix : {u".svg", u".png"}) {
        QString path = u":/assets/images/" % name % suffix;
        if (QFile::exists(path))
            return path;
    }
    return {};
}

qreal devicePixelRatio() {
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return app ? app->devicePixelRatio() : 1.0;
}

QPixmap renderImage(const QString &path, QSize size) {
    if (!path.endsWith(u".svg")) {
        QPixmap pixmap(path);
        if (size.isValid() && !pixmap.isNull())
            pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return pixmap;
    }
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    const QSize logical = size.isValid() ? size : renderer.defaultSize();
    const qreal ratio = devicePixelRatio();
    // The canvas is in device pixels: 24×24 at ratio 2 is 48×48, then marked with ratio 2 so it
    // still lays out as 24×24.
    QImage canvas(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    canvas.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(canvas));
}

struct LoadedFont {
    QString family;
    QFont::Weight weight = QFont::Normal;
    QFont::Style style = QFont::StyleNormal;
};

std::optional<LoadedFont> loadFont(const QString &name) {
    QFile file(u":/assets/fonts/" % name % u".ttf");
    // The slash test comes first, so such names never open a file.
    if (name.contains(u'/') || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    const int id = QFontDatabase::addApplicationFontFromData(data);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty())
        return std::nullopt;
    // The family alone would match any installed cut of it; weight and slant pick this file's.
    const QString &family = families.constFirst();
    const QString style = QRawFont(data, 12).styleName();
    const int weight = QFontDatabase::weight(family, style);
    // A weight of 0 or less, meaning the database found none for this style, falls back to Normal.
    return LoadedFont{family, weight > 0 ? QFont::Weight(weight) : QFont::Normal,
                      QFontDatabase::italic(family, style) ? QFont::StyleItalic
                                                           : QFont::StyleNormal};
}

} // namespace

std::optional<QColor> color(const QString &name, InterfaceStyle style) {
    const auto &colors = colorCatalogue();
    const auto it = colors.constFind(name);
    if (it == colors.constEnd())
        return std::nullopt;
    // Light and Unspecified both give the light value.
    return style == InterfaceStyle::Dark ? it->dark : it->light;
}

std::optional<QColor> color(const QString &name, const QWidget *context) {
    return color(name, effectiveInterfaceStyle(context));
}

QPixmap image(const QString &name, QSize size) {
    // Rendering an SVG is not free and the same few icons are asked for on every screen.
    static QHash<QString, QPixmap> rendered;
    // The key looks like "star@24x24@2"; a default QSize is -1×-1, giving "star@-1x-1@1" at ratio
    // 1. Failed renders are not stored, so they are tried again.
    const QString key = name % u'@' % QString::number(size.width()) % u'x' %
                        QString::number(size.height()) % u'@' % QString::number(devicePixelRatio());
    if (const auto it = rendered.constFind(key); it != rendered.constEnd())
        return *it;
    const QString path = imagePath(name);
    if (path.isEmpty())
        return {};
    QPixmap pixmap = renderImage(path, size);
    if (!pixmap.isNull())
        rendered.insert(key, pixmap);
    return pixmap;
}

QIcon icon(const QString &name) {
    const QString path = imagePath(name);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

bool hasImage(const QString &name) {
    return !imagePath(name).isEmpty();
}

std::optional<QFont> font(const QString &name, qreal pointSize) {
    // Registered once per process, on first use.
    static QHash<QString, std::optional<LoadedFont>> loaded;
    auto it = loaded.find(name);
    // Failures are stored too, so a font that cannot be loaded is not looked for again.
    if (it == loaded.end())
        it = loaded.insert(name, loadFont(name));
    if (!it->has_value())
        return std::nullopt;
    QFont result((*it)->family);
    result.setWeight((*it)->weight);
    result.setStyle((*it)->style);
    // A point size of 0 or less keeps QFont's default size.
    if (pointSize > 0)
        result.setPointSizeF(pointSize);
    return result;
}

} // namespace kit::Assets
