#pragma once

#include "kit/ui/ViewController.h"

// A plain screen that shows only its title: it holds a tab's place until the tab's real screen
// is built.
class PlaceholderViewController final : public kit::ViewController {
    Q_OBJECT

public:
    explicit PlaceholderViewController(const QString &title, QObject *parent = nullptr);

protected:
    void loadView() override;
};
