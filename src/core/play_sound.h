// "Play sound X": find the scene object named X and start its audio source from the beginning.
#pragma once

#include <string_view>

namespace eng {
class Component;
}

// `who` is named in the log line when the sound object is missing.
void PlaySound(std::string_view soundName, const eng::Component* who = nullptr);
