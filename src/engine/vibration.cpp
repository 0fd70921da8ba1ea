/*
 * Passes a vibration length in milliseconds on to the platform layer.
 */
#include "engine/vibration.h"

#include "engine/platform/vibrate.h"

namespace eng {
void Vibrate(int milliseconds) {
    platform::vibrate(milliseconds);
}
}  // namespace eng
