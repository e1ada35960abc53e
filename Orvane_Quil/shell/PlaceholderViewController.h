#pragma once

#include "components/MenuButtonViewController.h"

// A plain screen that shows only its title and the menu: it holds a tab's place until the tab's
// real screen is built.
class PlaceholderViewController final : public MenuButtonViewController {
    Q_OBJECT

public:
    explicit PlaceholderViewController(const QString &title, QObject *parent = nullptr);

protected:
    void loadView() override;
};
