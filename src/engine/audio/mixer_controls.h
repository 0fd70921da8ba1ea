// The audio mixer as the game sees it: named mixers with exposed float parameters in decibels.
// Which mixers exist, and which group's volume each parameter drives, is content
// ("mixers.yaml"), read whenever a content folder opens. The sound back end listens to
// the changes and applies them to its groups.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/scene/registry.h"

namespace eng {

class AudioMixer {
  public:
    struct Parameter {
        std::string name;
        std::optional<audio::Group> group;  // the group whose volume it sets, if any
    };
    explicit AudioMixer(std::string name, std::vector<Parameter> parameters);

    static AudioMixer* named(std::string_view name);
    static std::vector<std::string> names();
    // Reads the mixers of a content document (mixer name: {parameter: music | effects | none}).
    // A mixer already defined keeps its values where its parameters stay. False with `error`
    // ("file:line: message") when the document is malformed; nothing changes then.
    static bool define(const ContentValue& document, std::string& error);

    // Called with (group, dB) whenever a parameter that drives a group changes, and once for
    // each such parameter as it is installed; the sound back end subscribes. Null: nobody.
    using GroupListener = std::function<void(audio::Group, float dB)>;
    static void setGroupListener(GroupListener listener);

    const std::string& name() const { return name_; }
    // False (and a log line) for a parameter the mixer does not expose.
    bool setFloat(std::string_view parameter, float dB);
    bool getFloat(std::string_view parameter, float& dB) const;
    // Every parameter back to 0 dB (tests).
    void reset();

  private:
    struct Value {
        float dB = 0;
        std::optional<audio::Group> group;
    };
    void changed(const Value& v) const;
    std::string name_;
    std::map<std::string, Value, std::less<>> values_;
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
