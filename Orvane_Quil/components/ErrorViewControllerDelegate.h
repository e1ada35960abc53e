#pragma once

// The screen behind an error page: asked to try again when the user taps retry. Implemented by
// screens (QObjects), which the page holds weakly.
class ErrorViewControllerDelegate {
public:
    virtual ~ErrorViewControllerDelegate() = default;
    virtual void retry() = 0;
};
