#pragma once

class QWidget;

// Keeps a purely decorative widget (an icon beside a text it only repeats) out of what screen
// readers announce: it reports itself invisible and nameless, and its children with it.
void setAccessibilityHidden(QWidget *widget, bool hidden = true);
[[nodiscard]] bool isAccessibilityHidden(const QWidget *widget);
