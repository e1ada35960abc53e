#pragma once

#include "CommandLine.h"

class QApplication;

// Puts the product's platform services into the environment: the configuration, the defaults, the
// network, the messaging and analytics clients, the camera and the message table. Returns false
// (after saying why on stderr) when the configuration cannot be used.
bool installPlatformServices(QApplication &app, const CommandLine &options);

// Lets pending secret-store writes and analytics reach their destination, then releases every
// service that holds network, camera or position objects. Called while the application object
// still exists: those objects need it to be torn down cleanly (the TLS back end, for one, is a
// plugin of the application and is gone once it is).
void shutDownPlatformServices();
