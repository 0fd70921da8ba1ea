#include "engine/audio/audio_drivers.h"

#include "engine/base/file_read.h"

namespace eng::audio {

bool hasSoundCard(const std::string& cardsFile) {
    FileRead file = readFile(cardsFile, FileKind::System, Links::Followed);
    if (!file.ok()) return false;
    const std::string& s = file.bytes;
    return s.find_first_not_of(" \t\r\n") != std::string::npos &&
           s.find("no soundcards") == std::string::npos;
}

std::string driversToTry(const std::vector<std::string>& sdlOrder, bool soundCard) {
    if (soundCard) return {};
    std::string list;
    for (const std::string& d : sdlOrder) {
        // SDL tries the file and silent drivers only when asked by name; sndio without its
        // server opens the ALSA device itself, and says so as loudly.
        if (d == "alsa" || d == "sndio" || d == "disk" || d == "dummy" || d.empty()) continue;
        if (!list.empty()) list += ',';
        list += d;
    }
    // Nothing left to try: a name no driver has, so SDL fails at once and quietly.
    return list.empty() ? std::string("none") : list;
}

}  // namespace eng::audio
