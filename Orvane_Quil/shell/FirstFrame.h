#pragma once

#include <functional>

class QWindow;

// Runs `work` from the event loop once the window has shown its first frame (its first expose has
// been painted and flushed), so start-up work that the first frame does not need cannot delay
// it. With no window, the work is queued at once.
void afterFirstFrame(QWindow *window, std::function<void()> work);
