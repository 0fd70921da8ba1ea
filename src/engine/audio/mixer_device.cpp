// The mixer's link to the sound device through SDL audio. SDL pulls the mix on its own thread
// through feedDevice; the mixer's lock keeps that thread and the game's calls apart. (The web
// build has its own device: mixer_device_web.cpp.)
#ifndef __EMSCRIPTEN__
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/audio/audio_drivers.h"
#include "engine/audio/internal/mixer_impl.h"
#include "engine/base/log.h"

namespace eng::audio {

void Mixer::Impl::feedDevice(void* self, uint8_t* stream, int bytes) {
    static_cast<Impl*>(self)->render(reinterpret_cast<float*>(stream),
                                     bytes / static_cast<int>(2 * sizeof(float)));
}

bool Mixer::openDevice() {
    if (impl_->device) return true;
    // A machine without sound plays on silent: worth a warning, not an error.
    auto fail = [] {
        log::warn(std::string("sound: no audio device (") + SDL_GetError() +
                  "); the game runs silent");
        return false;
    };
    const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    if (!asked || !*asked) {
        std::vector<std::string> order;
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
            if (const char* name = SDL_GetAudioDriver(i)) order.emplace_back(name);
        std::string drivers = driversToTry(order, hasSoundCard());
        if (!drivers.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    }
    // SDL counts these, so the mixer's use of the audio system does not end anyone else's.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail();
    SDL_AudioSpec want{};
    want.freq = kMixerRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 11 ms: a sound starts soon after the game asks for it
    want.callback = &Impl::feedDevice;
    want.userdata = impl_.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our format to the device's where they differ.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        bool failed = fail();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return failed;
    }
    impl_->device = device;
    SDL_PauseAudioDevice(device, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    log::info(std::string("sound: playing through ") + (driver ? driver : "?") + ", " +
              std::to_string(have.freq) + " Hz");
    return true;
}

void Mixer::closeDevice() {
    if (!impl_->device) return;
    SDL_CloseAudioDevice(impl_->device);  // waits for a callback that is running
    impl_->device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Mixer::pauseDevice(bool paused) {
    if (impl_->device) SDL_PauseAudioDevice(impl_->device, paused ? 1 : 0);
}

bool Mixer::hasDevice() const {
    return impl_->device != 0;
}

void Mixer::fillDevice() {}  // SDL's thread asks for the mix itself

}  // namespace eng::audio

#endif
