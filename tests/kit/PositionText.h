#pragma once

#include <QTranslator>

// The product's message table lives with the app; the kit's texts for an item's place in a list
// or a grid are stood in here.
class PositionText final : public QTranslator {
public:
    [[nodiscard]] QString translate(const char *, const char *id, const char *,
                                    int) const override {
        if (qstrcmp(id, "str_kit_list_position") == 0)
            return QStringLiteral("%1 of %2");
        if (qstrcmp(id, "str_kit_grid_position") == 0)
            return QStringLiteral("%1 of %2, row %3, column %4");
        return QString();
    }
    [[nodiscard]] bool isEmpty() const override { return false; }
};
