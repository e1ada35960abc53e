#pragma once

#include <QString>

class QLineEdit;

// Puts the named image asset at the left of any text field: a 20 × 20 picture in a 30 × 30 box,
// kept vertically centred, with the text starting after the box. A later call replaces the icon.
void addImage(QLineEdit *field, const QString &named);
