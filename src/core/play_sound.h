// "Play sound X": find the scene object named X and start its audio source from the beginning.
#pragma once

#include <string_view>

namespace eng {
class Component;
class GameObject;
}  // namespace eng

// `who` is named in the log line when the sound object is missing.
void PlaySound(std::string_view soundName, const eng::Component* who = nullptr);
// The same, heard from where `place` is (left or right of the camera, quieter far off) when the
// sound is one of the course's, which pan.
void PlaySoundFrom(std::string_view soundName, const eng::GameObject& place,
                   const eng::Component* who = nullptr);
