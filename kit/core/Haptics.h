#pragma once

namespace kit {

// Vibration; silent where the platform has none.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void vibrate() { ++vibrations; }
    int vibrations = 0;
};

} // namespace kit
