#pragma once

// Puts what assistive technology is told about the app's controls in the form a person meets
// them, on the way from Qt to the screen reader:
// - a line edit that conceals its text (a password) is heard with the characters it shows,
//   never with what was typed, removed or set: Qt's line edit puts the real text into its
//   text-change events whatever its echo mode;
// - a control that takes the focus is announced before the caret and selection moves it makes on
//   its way in: Qt sends those from the focus-in handling and the focus event after it, and a
//   screen reader that hears of a caret in a field it does not know as focused stays silent.
//
// It stands between Qt and whatever handles accessibility updates (Qt's bridge to the platform,
// or a recording handler); calling it again after another handler was installed puts it back in
// front of that one.
void filterAccessibilityEvents();
