// Reads any WAV encoding SDL understands and resamples it to float at the mixer rate with SDL's
// audio stream, whose resampler is smoother than the older one-shot conversion.
#include "engine/audio/wav_file.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/file_read.h"

namespace eng::audio {

std::shared_ptr<const Clip> decodeWavFile(const std::string& path, std::string& error) {
    SDL_AudioSpec source{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    FileRead file = readFile(path, FileKind::Wave);
    if (!file.ok()) {
        error = path + ": cannot read the sound (" + file.why + ")";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, /*freesrc=*/1, &source, &buffer, &length)) {
        error = path + ": cannot read the sound (" + SDL_GetError() + ")";
        return nullptr;
    }
    const int channels = std::min<int>(source.channels, 2);  // more is mixed down to stereo
    SDL_AudioStream* stream = SDL_NewAudioStream(source.format, source.channels, source.freq,
                                                 AUDIO_F32SYS, channels, kMixerRate);
    // The stream keeps back the last few hundred frames it resamples, even when flushed: feed it
    // silence after the sound and keep only as many frames as the sound lasts.
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(source.format) / 8 * source.channels);
    const int frames = frameBytes > 0 ? static_cast<int>(length) / frameBytes : 0;
    std::vector<Uint8> padding(static_cast<size_t>(frameBytes) * 2048,
                               source.format == AUDIO_U8 ? 0x80 : 0x00);
    std::vector<float> samples;
    bool converted =
        stream && SDL_AudioStreamPut(stream, buffer, static_cast<int>(length)) == 0 &&
        SDL_AudioStreamPut(stream, padding.data(), static_cast<int>(padding.size())) == 0 &&
        SDL_AudioStreamFlush(stream) == 0;
    if (converted) {
        samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
        int got = SDL_AudioStreamGet(stream, samples.data(),
                                     static_cast<int>(samples.size() * sizeof(float)));
        converted = got >= 0;
        size_t wanted =
            static_cast<size_t>(std::llround(double(frames) * kMixerRate / double(source.freq))) *
            static_cast<size_t>(channels);
        samples.resize(converted ? std::min(wanted, static_cast<size_t>(got) / sizeof(float)) : 0);
    }
    if (!converted) error = path + ": cannot convert the sound (" + SDL_GetError() + ")";
    if (stream) SDL_FreeAudioStream(stream);
    SDL_FreeWAV(buffer);
    if (!converted) return nullptr;
    if (samples.size() < static_cast<size_t>(channels)) {
        error = path + ": the sound has no samples";
        return nullptr;
    }
    return std::make_shared<const Clip>(channels, std::move(samples));
}

}  // namespace eng::audio
