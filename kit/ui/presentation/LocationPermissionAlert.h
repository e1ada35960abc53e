#pragma once

namespace kit {

class LocationSource;

// Lets the source put its question in the app's own alert, over whatever the key window shows:
// may the app use the position while it is open?
void installLocationPermissionAlert(LocationSource &source);

} // namespace kit
