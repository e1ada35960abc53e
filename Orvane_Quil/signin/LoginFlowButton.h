#pragma once

#include <QPushButton>

// The button of the sign-in flow's layouts; it has no state or behaviour of its own beyond a
// flat look that the screens colour.
class LoginFlowButton final : public QPushButton {
    Q_OBJECT

public:
    explicit LoginFlowButton(QWidget *parent = nullptr);
};
