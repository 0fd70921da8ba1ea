/*
 * Settles which language a run speaks and passes its name to the engine's text table. The run's
 * own choice sits in one global here, apart from the saved one, and choose receives both as
 * arguments instead of reading either.
 */
#include "core/language.h"

#include "engine/content/text_table.h"

namespace language {

namespace {
std::optional<Code> g_forThisRun;
}

std::optional<Code> fromName(std::string_view name) {
    if (name == "ja") return Japanese;
    if (name == "en") return English;
    return std::nullopt;
}

std::string_view name(Code code) {
    return eng::TextTable::kLanguages[code == English ? 1 : 0];
}

Code fromLocale(std::string_view locale) {
    if (locale.substr(0, 2) != "en") return Japanese;
    if (locale.size() == 2) return English;
    const char next = locale[2];
    // A longer language tag has a letter in third place, so "enm_US" is not taken for English.
    return next == '_' || next == '-' || next == '.' || next == '@' ? English : Japanese;
}

Code choose(std::optional<Code> forThisRun, std::optional<int> saved, std::string_view locale) {
    if (forThisRun) return *forThisRun;
    if (saved) return *saved == English ? English : Japanese;
    return fromLocale(locale);
}

void setForThisRun(std::optional<Code> code) {
    g_forThisRun = code;
}

std::optional<Code> forThisRun() {
    return g_forThisRun;
}

void show(Code code) {
    eng::TextTable::instance().setLanguage(name(code));
}

}  // namespace language
