#pragma once

#include <QString>

// The program and the version the build stamps in ("orvane-quil 1.2.3"): what `--version` prints
// and what the about alert shows, so the two can never tell different stories.
[[nodiscard]] QString appVersionText();
// The version alone, as the build's project declares it.
[[nodiscard]] QString appVersion();
