// A short buzz of the phone on impacts: the device's rumble where one exists, else a debug line.
#pragma once

namespace eng {
void Vibrate(int milliseconds);
}
