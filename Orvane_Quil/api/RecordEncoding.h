#pragma once

#include "Records.h"

#include <QByteArray>

// A benefit written back as the backend writes it: the same member names and types, so that what
// is kept on the device decodes with the reply decoders and nothing else. Absent fields are left
// out; a location's distance is the client's own and is never written.
[[nodiscard]] QByteArray encodeBenefit(const Benefit &benefit);
