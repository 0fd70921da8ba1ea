#include "engine/audio/sound_system.h"

#include "engine/audio/clip.h"
#include "engine/audio/mixer_controls.h"
#include "engine/base/log.h"
#include "engine/content/catalog.h"

namespace eng {

SoundSystem::SoundSystem(bool openDevice) {
    if (openDevice) mixer_.openDevice();
    AudioMixer::setGroupListener(
        [this](audio::Group group, float dB) { mixer_.setGroupVolumeDb(group, dB); });
    AudioBackend::install(this);
}

SoundSystem::~SoundSystem() {
    if (AudioBackend::installed() == this) AudioBackend::install(nullptr);
    AudioMixer::setGroupListener(nullptr);
    mixer_.closeDevice();
}

std::shared_ptr<const audio::Clip> SoundSystem::clip(const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    std::shared_ptr<const audio::Clip> c;
    World* w = World::current();
    ContentLibrary* content = w ? w->content() : nullptr;
    std::string file = content ? content->resolve(path) : std::string();
    if (file.empty())
        log::error("sound '" + path + "' is not a file in the content folder");
    else
        c = audio::loadClip(file);  // logs its own problem
    clips_[path] = c;               // a broken clip is reported once
    return c;
}

uint32_t SoundSystem::play(const std::string& clipPath, AudioGroup group, float volume, float pitch,
                           bool loop) {
    auto c = clip(clipPath);
    if (!c) return 0;
    return mixer_.play(c, group == AudioGroup::Music ? audio::Group::Music : audio::Group::Effects,
                       volume, pitch, loop);
}

void SoundSystem::stop(uint32_t voice) {
    mixer_.stop(voice);
}
bool SoundSystem::isPlaying(uint32_t voice) const {
    return mixer_.isPlaying(voice);
}
void SoundSystem::setVolume(uint32_t voice, float volume) {
    mixer_.setVolume(voice, volume);
}
void SoundSystem::setPitch(uint32_t voice, float pitch) {
    mixer_.setPitch(voice, pitch);
}
void SoundSystem::setMusicLowPass(float cutoffHz) {
    mixer_.setMusicLowPass(cutoffHz);
}

void SoundSystem::endOfFrame(World& world) {
    if (!mixer_.hasDevice()) mixer_.advance(world.time().unscaledDeltaTime);
}

}  // namespace eng
