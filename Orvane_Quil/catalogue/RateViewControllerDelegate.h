#pragma once

// The screen that opened the rating dialog: told once the backend has accepted a rating.
// Implemented by screens (QObjects), which the dialog holds weakly.
class RateViewControllerDelegate {
public:
    virtual ~RateViewControllerDelegate() = default;
    virtual void userDidRate(double rating) = 0;
};
