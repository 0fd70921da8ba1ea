/*
 * Looks the sound object up by name on each call and plays its audio source, keeping no reference
 * between calls.
 */
#include "core/play_sound.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"

void PlaySound(std::string_view soundName, const eng::Component* who) {
    eng::ObjectRef obj = eng::world().find(soundName);
    obj.describe("sound object '" + std::string(soundName) + "'", who ? who->describe() : "");
    obj->getComponent<eng::AudioSource>()->Play();
}
