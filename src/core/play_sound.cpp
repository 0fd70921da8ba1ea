#include "core/play_sound.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"

namespace {
eng::AudioSource& SoundNamed(std::string_view soundName, const eng::Component* who) {
    eng::ObjectRef obj = eng::world().find(soundName);
    obj.describe("sound object '" + std::string(soundName) + "'", who ? who->describe() : "");
    return *obj->getComponent<eng::AudioSource>();
}
}  // namespace

void PlaySound(std::string_view soundName, const eng::Component* who) {
    SoundNamed(soundName, who).Play();
}

void PlaySoundFrom(std::string_view soundName, const eng::GameObject& place,
                   const eng::Component* who) {
    SoundNamed(soundName, who).PlayFrom(place);
}
