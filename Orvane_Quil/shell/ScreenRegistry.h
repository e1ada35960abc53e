#pragma once

// Registers every screen of the application with its screen collection ("Main", "LoginFlow"),
// so that kit::Storyboard can create it by identifier. Safe to call more than once.
void registerScreens();
