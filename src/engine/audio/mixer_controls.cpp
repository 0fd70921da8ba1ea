#include "engine/audio/mixer_controls.h"

#include <memory>

#include "engine/base/log.h"

namespace eng {

namespace {
std::map<std::string, std::unique_ptr<AudioMixer>, std::less<>>& mixers() {
    static std::map<std::string, std::unique_ptr<AudioMixer>, std::less<>> m;
    return m;
}
}  // namespace

AudioMixer::AudioMixer(std::string name, std::vector<std::string> parameters)
    : name_(std::move(name)) {
    for (auto& p : parameters) values_[std::move(p)] = 0;
}

AudioMixer& AudioMixer::main() {
    auto& m = mixers();
    auto it = m.find("MainMixer");
    if (it == m.end())
        it = m.emplace("MainMixer", std::make_unique<AudioMixer>(
                                        "MainMixer", std::vector<std::string>{"BGM", "SE"}))
                 .first;
    return *it->second;
}

AudioMixer* AudioMixer::named(std::string_view name) {
    main();
    auto it = mixers().find(name);
    return it == mixers().end() ? nullptr : it->second.get();
}

bool AudioMixer::setFloat(std::string_view parameter, float dB) {
    auto it = values_.find(parameter);
    if (it == values_.end()) {
        log::error("mixer " + name_ + " has no parameter '" + std::string(parameter) + "'");
        return false;
    }
    it->second = dB;
    if (listener_) listener_(it->first, dB);
    return true;
}

bool AudioMixer::getFloat(std::string_view parameter, float& dB) const {
    auto it = values_.find(parameter);
    if (it == values_.end()) return false;
    dB = it->second;
    return true;
}

void AudioMixer::reset() {
    for (auto& [k, v] : values_) {
        v = 0;
        if (listener_) listener_(k, 0);
    }
}

AudioMixer* AudioMixerRef::operator->() const {
    if (AudioMixer* m = get()) return m;
    detail::reportMissing("mixer '" + name + "'", "");
    static AudioMixer sink("none", {});
    return &sink;
}

bool FieldCodec<AudioMixerRef>::read(AudioMixerRef& out, const ContentValue& v, const LinkResolver&,
                                     std::string& err) {
    if (!v.isScalar() || !AudioMixer::named(v.scalar)) {
        err = "unknown mixer '" + v.scalar + "' (the game has MainMixer)";
        return false;
    }
    out.name = v.scalar;
    return true;
}

}  // namespace eng
