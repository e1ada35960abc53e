#pragma once

class QWidget;

// For the start-up trace (ORVANE_STARTUP_TRACE): notes "categories N" once the window has first
// been repainted after the categories screen filled its grid, from the kept copy or from the
// first reply. Without the variable nothing is installed.
void watchCategoriesDrawn(QWidget *window);
