#include "BenefitsViewController.h"

BenefitsViewController::BenefitsViewController(QObject *parent) : MenuViewController(parent) {}

BenefitsViewController::~BenefitsViewController() = default;

void BenefitsViewController::viewDidLoad() {
    MenuViewController::viewDidLoad();
}

void BenefitsViewController::retry() {}

int BenefitsViewController::numberOfRowsInSection(kit::TableView *, int) {
    return static_cast<int>(benefits.size());
}

kit::TableViewCell *BenefitsViewController::cellForRowAt(kit::TableView *tableView,
                                                         const kit::IndexPath &indexPath) {
    return tableView->dequeueReusableCell(QStringLiteral("BenefitCell"), indexPath);
}
