#pragma once

class QWidget;

// What a keyboard user can rely on in every screen: Enter presses the focused button as Space
// does, and a ring in the catalogue's focus colour surrounds whichever control has the focus
// (flat links and the buttons inside fields included). Installed once for the application;
// later calls do nothing.
void installKeyboardConventions();

// The control the focus ring currently surrounds (null while it surrounds nothing).
[[nodiscard]] QWidget *focusRingTarget();
