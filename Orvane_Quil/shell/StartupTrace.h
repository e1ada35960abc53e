#pragma once

class QWindow;

// Start-up timing for the start-up benchmark. When ORVANE_STARTUP_TRACE names a file, the moments
// the first window is exposed and first painted are appended to it as CLOCK_MONOTONIC
// nanoseconds ("exposed N", "painted N"), so that a launcher can set them against its own clock
// taken just before exec. Without the variable nothing is installed.
namespace StartupTrace {

// Watches the given top-level window; call before it is shown.
void watch(QWindow *window);
// Notes a moment of its own ("categories N") now.
void note(const char *moment);

} // namespace StartupTrace
