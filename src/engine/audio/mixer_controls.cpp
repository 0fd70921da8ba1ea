/*
 * Keeps one table of named mixers for the whole program and turns their parameters into group
 * volumes for a listener. When a content folder opens, the hook registered here reads the mixers'
 * document and hands it to define, which checks all of it before it touches the table. Values then
 * flow one way: define, setFloat and reset store decibels, and changed passes them on if the
 * parameter drives a group and someone listens. The listener may be set before or after the mixers
 * exist, since setting it replays the current values. Redefining a mixer replaces its object, so a
 * pointer from named must not be kept across a folder opening; AudioMixerRef looks the name up at
 * each use.
 */
#include "engine/audio/mixer_controls.h"

#include <filesystem>
#include <memory>

#include "engine/base/log.h"
#include "engine/content/catalog.h"

namespace eng {

namespace {

constexpr const char* kMixersFile = "mixers.yaml";

std::map<std::string, std::unique_ptr<AudioMixer>, std::less<>>& mixers() {
    // Built on first use, so it is ready even for code that runs during static initialization. The
    // transparent std::less<> lets find take a string_view without making a string.
    static std::map<std::string, std::unique_ptr<AudioMixer>, std::less<>> m;
    return m;
}

AudioMixer::GroupListener& groupListener() {
    static AudioMixer::GroupListener listener;
    return listener;
}

// Words must match exactly. On failure out keeps its value and error names the place.
bool parseGroup(const ContentValue& v, std::optional<audio::Group>& out, std::string& error) {
    if (v.isScalar() && v.scalar == "music") {
        out = audio::Group::Music;
    } else if (v.isScalar() && v.scalar == "effects") {
        out = audio::Group::Effects;
    } else if (v.isScalar() && v.scalar == "none") {
        out.reset();
    } else {
        error = v.where() + ": expected music, effects or none";
        return false;
    }
    return true;
}

// Every content folder that opens may define the game's mixers.
const bool kReadsMixersOnOpen = [] {
    // A folder without the file opens normally and leaves the mixers already defined as they are.
    // Returning false with an error reports the failure; of several reading errors only the first
    // is passed on.
    ContentLibrary::addOpenHook([](ContentLibrary& content, std::string& error) {
        std::error_code ec;
        // Anything in its place (a link loop too) is read, and refused by the reader if it must.
        if (!std::filesystem::exists(
                std::filesystem::symlink_status(content.resolve(kMixersFile), ec)))
            return true;
        std::vector<std::string> errors;
        const ContentValue* doc = content.document(kMixersFile, errors);
        if (!doc) {
            error = errors.empty() ? std::string(kMixersFile) + ": cannot read" : errors.front();
            return false;
        }
        return AudioMixer::define(*doc, error);
    });
    return true;
}();

}  // namespace

AudioMixer::AudioMixer(std::string name, std::vector<Parameter> parameters)
    : name_(std::move(name)) {
    // Parameters start at 0 dB. If a name comes twice, the later group wins.
    for (auto& p : parameters) values_[std::move(p.name)] = {0, p.group};
}

AudioMixer* AudioMixer::named(std::string_view name) {
    auto it = mixers().find(name);
    return it == mixers().end() ? nullptr : it->second.get();
}

std::vector<std::string> AudioMixer::names() {
    std::vector<std::string> out;
    for (const auto& [n, _] : mixers()) out.push_back(n);
    return out;
}

bool AudioMixer::define(const ContentValue& document, std::string& error) {
    if (!document.isMap()) {
        error = document.where() + ": expected mixer names, each with its parameters";
        return false;
    }
    // Finished mixers wait here until the whole document has been read, so an error in the last
    // one leaves the table unchanged.
    std::vector<std::unique_ptr<AudioMixer>> made;
    for (const auto& [name, params] : document.entries) {
        if (!params.isMap() || params.entries.empty()) {
            error = params.where() + ": mixer '" + name + "' needs parameters (name: group)";
            return false;
        }
        std::vector<Parameter> parameters;
        for (const auto& [parameter, group] : params.entries) {
            Parameter p{parameter, std::nullopt};
            if (!parseGroup(group, p.group, error)) return false;
            parameters.push_back(std::move(p));
        }
        made.push_back(std::make_unique<AudioMixer>(name, std::move(parameters)));
    }
    for (auto& mixer : made) {
        // A parameter at -12 dB that the new document still lists stays at -12, even if it now
        // drives another group; a new one starts at 0. Mixers the document does not mention stay
        // in the table.
        if (AudioMixer* old = named(mixer->name()))
            for (auto& [parameter, value] : mixer->values_)
                if (float dB = 0; old->getFloat(parameter, dB)) value.dB = dB;
        for (const auto& [_, value] : mixer->values_) mixer->changed(value);
        std::string name = mixer->name();
        mixers()[name] = std::move(mixer);
    }
    return true;
}

void AudioMixer::setGroupListener(GroupListener listener) {
    groupListener() = std::move(listener);
    // A listener that arrives after the mixers were defined would otherwise miss their values
    // until the next change.
    for (const auto& [_, mixer] : mixers())
        for (const auto& [_, value] : mixer->values_) mixer->changed(value);
}

// Two parameters that drive the same group each report their own value; nothing is added up here.
void AudioMixer::changed(const Value& v) const {
    if (v.group && groupListener()) groupListener()(*v.group, v.dB);
}

// The value is stored as given, without a range check, and reported even if it equals the old one.
bool AudioMixer::setFloat(std::string_view parameter, float dB) {
    auto it = values_.find(parameter);
    if (it == values_.end()) {
        log::error("mixer " + name_ + " has no parameter '" + std::string(parameter) + "'");
        return false;
    }
    it->second.dB = dB;
    changed(it->second);
    return true;
}

bool AudioMixer::getFloat(std::string_view parameter, float& dB) const {
    auto it = values_.find(parameter);
    if (it == values_.end()) return false;
    dB = it->second.dB;
    return true;
}

void AudioMixer::reset() {
    for (auto& [_, v] : values_) {
        v.dB = 0;
        changed(v);
    }
}

AudioMixer* AudioMixerRef::operator->() const {
    if (AudioMixer* m = get()) return m;
    detail::reportMissing("mixer '" + name + "'", "");
    // Stands in for a missing mixer so that the caller's arrow never meets null. It has no
    // parameters, so setFloat and getFloat on it return false.
    static AudioMixer sink("none", {});
    return &sink;
}

bool FieldCodec<AudioMixerRef>::read(AudioMixerRef& out, const ContentValue& v, const LinkResolver&,
                                     std::string& err) {
    // The name is checked when the content is read, so the mixer must be defined by then. On
    // failure out is untouched and the message lists the known names in sorted order.
    if (!v.isScalar() || !AudioMixer::named(v.scalar)) {
        std::string known;
        for (const auto& n : AudioMixer::names()) known += (known.empty() ? "" : ", ") + n;
        err = "unknown mixer '" + v.scalar + "' (" +
              (known.empty() ? std::string(kMixersFile) + " defines none" : "known: " + known) +
              ")";
        return false;
    }
    out.name = v.scalar;
    return true;
}

}  // namespace eng
