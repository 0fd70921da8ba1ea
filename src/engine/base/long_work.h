// Long work on the main thread (the pictures a frame makes one after another) calls
// longWorkStep() between its pieces, so that what cannot wait for the end of the frame is served
// meanwhile: the web build's sound, which the game hands to the browser from the main thread
// (audio/mixer_device_web.cpp), runs short when a frame takes longer than the sound kept ahead.
// One step at a time is set; without one, a step does nothing.
#pragma once

#include <functional>

namespace eng {

void setLongWorkStep(std::function<void()> step);
void longWorkStep();

}  // namespace eng
