#include "engine/audio/sound_system.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/audio/clip.h"
#include "engine/audio/mixer_controls.h"
#include "engine/audio/music.h"
#include "engine/base/file_read.h"
#include "engine/base/log.h"
#include "engine/base/long_work.h"
#include "engine/content/catalog.h"
#include "engine/scene/object.h"

namespace eng {
namespace {

// Case matters in the match. The length test comes first so that the subtraction cannot wrap on a
// short path.
bool isTune(const std::string& path) {
    constexpr std::string_view kSuffix = ".music";
    return path.size() >= kSuffix.size() &&
           path.compare(path.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

// Empty when there is no current world, no content library or no such file; one message covers all
// three.
std::string resolve(const std::string& path) {
    World* w = World::current();
    ContentLibrary* content = w ? w->content() : nullptr;
    std::string file = content ? content->resolve(path) : std::string();
    if (file.empty()) log::error("sound '" + path + "' is not a file in the content folder");
    return file;
}

audio::Group mixerGroup(AudioGroup group) {
    return group == AudioGroup::Music ? audio::Group::Music : audio::Group::Effects;
}

// Opens the device when asked, and picks how tunes are made. A device comes with SDL's thread
// that pulls the mix, so a worker beside it costs nothing more. Without a device nothing will
// hear a tune: its samples are never made (a headless whole game spent most of its time making
// them), while its voices still last its length, so the game sees the same.
audio::ClipMaker::Mode openAndChoose(audio::Mixer& mixer, bool openDevice) {
    if (openDevice && mixer.openDevice()) return audio::ClipMaker::defaultMode();
    return audio::ClipMaker::Mode::Unheard;
}

}  // namespace

SoundSystem::SoundSystem(bool openDevice) : maker_(openAndChoose(mixer_, openDevice)) {
    feedBetweenLongWork();
    AudioMixer::setGroupListener(
        [this](audio::Group group, float dB) { mixer_.setGroupVolumeDb(group, dB); });
    AudioBackend::install(this);
}

SoundSystem::SoundSystem(bool openDevice, audio::ClipMaker::Mode tunes) : maker_(tunes) {
    if (openDevice) mixer_.openDevice();
    feedBetweenLongWork();
    AudioMixer::setGroupListener(
        [this](audio::Group group, float dB) { mixer_.setGroupVolumeDb(group, dB); });
    AudioBackend::install(this);
}

SoundSystem::~SoundSystem() {
    if (mixer_.hasDevice()) setLongWorkStep(nullptr);
    if (AudioBackend::installed() == this) AudioBackend::install(nullptr);
    AudioMixer::setGroupListener(nullptr);
    mixer_.closeDevice();
}

void SoundSystem::feedBetweenLongWork() {
    // A device the game feeds itself (a browser's) is fed between the pieces of a long frame.
    if (mixer_.hasDevice()) setLongWorkStep([this] { mixer_.fillDevice(); });
}

std::shared_ptr<const audio::Clip> SoundSystem::clip(const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    std::shared_ptr<const audio::Clip> c;
    std::string file = resolve(path);
    if (!file.empty()) c = audio::loadClip(file);  // logs its own problem
    clips_[path] = c;                              // a broken clip is reported once
    return c;
}

SoundSystem::Tune* SoundSystem::tune(const std::string& path) {
    if (auto it = tunes_.find(path); it != tunes_.end()) return &it->second;
    if (brokenTunes_.count(path)) return nullptr;
    std::string file = resolve(path);
    std::unique_ptr<audio::TuneSynthesis> synthesis;
    if (!file.empty()) {
        FileRead read = readFile(file, FileKind::Sound);
        std::string error;
        if (!read.ok()) {
            log::error(file + ": cannot read the file: " + read.why);
        } else if (!(synthesis = audio::TuneSynthesis::read(read.bytes, file, error))) {
            log::error(error);
        }
    }
    if (!synthesis) {
        brokenTunes_.insert(path);
        return nullptr;
    }
    Tune& t = tunes_[path];
    t.job = maker_.make(std::move(synthesis));
    if (t.job->ready()) {
        t.clip = t.job->clip();
        t.job.reset();
    }
    return &t;
}

uint32_t SoundSystem::play(const std::string& clipPath, AudioGroup group, float volume, float pitch,
                           bool loop) {
    if (isTune(clipPath)) {
        Tune* t = tune(clipPath);
        if (!t) return 0;
        if (t->clip) return mixer_.play(t->clip, mixerGroup(group), volume, pitch, loop);
        // Relies on a tune without a clip still having its job. The caller gets a voice id now,
        // and the id is queued for startWaitingVoices.
        audio::VoiceId id = mixer_.hold(t->job->frames(), mixerGroup(group), volume, pitch, loop);
        if (id) t->waiting.push_back(id);
        return id;
    }
    auto c = clip(clipPath);
    if (!c) return 0;
    return mixer_.play(c, mixerGroup(group), volume, pitch, loop);
}

// A voice waiting for its tune is stopped the same way; its id stays on the waiting list until the
// tune is ready or released.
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

void SoundSystem::setPan(uint32_t voice, float pan) {
    mixer_.setPan(voice, pan);
}

void SoundSystem::listen(Listener listener) {
    listener_ = std::move(listener);
}

void SoundSystem::startWaitingVoices() {
    for (auto& [path, t] : tunes_) {
        if (!t.job || !t.job->ready()) continue;
        t.clip = t.job->clip();
        t.job.reset();
        for (audio::VoiceId id : t.waiting) mixer_.supply(id, t.clip);
        t.waiting.clear();
    }
}

void SoundSystem::releaseUnusedTunes(World& world) {
    // The open scenes change only by a load (which also closes what it replaces): the same
    // counter the draw system releases its pictures by.
    if (world.sceneLoads() == sceneLoadsSeen_) return;
    sceneLoadsSeen_ = world.sceneLoads();
    std::set<std::string> named;
    for (const auto& object : world.allObjects())
        for (const auto& component : object->components())
            if (auto* source = dynamic_cast<const AudioSource*>(component.get()))
                named.insert(source->clip.path);
    for (auto it = tunes_.begin(); it != tunes_.end();) {
        Tune& t = it->second;
        // Only voices still waiting for samples keep a tune that no AudioSource names. Once
        // supplied, they are off the list and hold the clip themselves.
        bool heard = false;
        for (audio::VoiceId id : t.waiting) heard = heard || mixer_.isPlaying(id);
        if (named.count(it->first) || heard) {
            ++it;
            continue;
        }
        // A voice still ending holds its clip until it ends; the rest goes now.
        if (t.job) t.job->cancel();
        it = tunes_.erase(it);
    }
}

void SoundSystem::endOfFrame(World& world) {
    mixer_.setPlaybackRate(world.time().gameSpeed);  // a slowed game sounds slowed
    maker_.frame();
    startWaitingVoices();
    if (mixer_.hasDevice()) {
        mixer_.fillDevice();  // a browser's device: this frame's sounds handed over
        mixer_.releaseFinished();
    } else if (listener_) {
        listenCarry_ += world.time().unscaledDeltaTime * audio::kMixerRate;
        const int frames = static_cast<int>(std::floor(listenCarry_));
        listenCarry_ -= frames;
        const int effects = mixer_.soundingVoices(audio::Group::Effects);
        heard_.resize(2 * static_cast<size_t>(frames));
        mixer_.render(heard_.data(), frames);
        mixer_.releaseFinished();
        listener_(heard_.data(), frames, effects);
    } else {
        mixer_.advance(world.time().unscaledDeltaTime);
    }
    releaseUnusedTunes(world);
}

void SoundSystem::finishTunes() {
    maker_.finishAll();
    startWaitingVoices();
}

// A job that is ready but not yet collected by startWaitingVoices still counts.
size_t SoundSystem::tunesBeingMade() const {
    size_t n = 0;
    for (const auto& [path, t] : tunes_) n += t.job ? 1 : 0;
    return n;
}

std::vector<std::string> SoundSystem::keptTunes() const {
    std::vector<std::string> out;
    for (const auto& [path, t] : tunes_) out.push_back(path);
    return out;
}

}  // namespace eng
