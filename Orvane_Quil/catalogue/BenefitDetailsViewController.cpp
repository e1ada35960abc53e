#include "BenefitDetailsViewController.h"

BenefitDetailsViewController::BenefitDetailsViewController(QObject *parent)
    : MenuViewController(parent) {}

BenefitDetailsViewController::~BenefitDetailsViewController() = default;

void BenefitDetailsViewController::viewDidLoad() {
    MenuViewController::viewDidLoad();
}
