// The audio mixer as the game sees it: named mixers with exposed float parameters in decibels
// ("BGM" and "SE", the music and sound-effect group volumes). The sound back end listens to
// parameter changes and applies them to its groups.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/registry.h"

namespace eng {

class AudioMixer {
public:
    explicit AudioMixer(std::string name, std::vector<std::string> parameters);

    // The game's one mixer, "MainMixer", exposing "BGM" and "SE".
    static AudioMixer& main();
    static AudioMixer* named(std::string_view name);

    const std::string& name() const { return name_; }
    // False (and a log line) for a parameter the mixer does not expose.
    bool setFloat(std::string_view parameter, float dB);
    bool getFloat(std::string_view parameter, float& dB) const;
    // Called with (parameter, dB) on every change; the sound back end subscribes.
    void setListener(std::function<void(const std::string&, float)> f) { listener_ = std::move(f); }
    // Every parameter back to 0 dB (tests).
    void reset();

private:
    std::string name_;
    std::map<std::string, float, std::less<>> values_;
    std::function<void(const std::string&, float)> listener_;
};

// A link to a mixer in content: its name.
struct AudioMixerRef {
    std::string name;
    AudioMixer* get() const { return AudioMixer::named(name); }
    AudioMixer* operator->() const;
};

template <>
struct FieldCodec<AudioMixerRef> {
    static constexpr const char* label = "mixer name";
    static bool read(AudioMixerRef& out, const ContentValue& v, const LinkResolver&,
                     std::string& err);
    static void copy(AudioMixerRef& dst, const AudioMixerRef& src, const LinkResolver&) {
        dst = src;
    }
};

}  // namespace eng
