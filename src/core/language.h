// The language the game speaks: 日本語 (the default) or English. The player picks it in the
// settings panel and it is saved under its own key, which the fresh save data does not write:
// until the player picks one, the game follows the system's language when that is English and
// speaks Japanese otherwise. `--lang ja|en` speaks one language for one run without saving it.
#pragma once

#include <optional>
#include <string_view>

namespace language {

// The saved values, in the order of the engine's text tables (eng::TextTable::kLanguages).
enum Code : int { Japanese = 0, English = 1 };
inline constexpr const char* kSaveKey = "Language";

// "ja" or "en" (the command line's words); nullopt for anything else.
std::optional<Code> fromName(std::string_view name);
// The two-letter name of a language.
std::string_view name(Code code);
// English for a locale whose language is English ("en", "en_GB.UTF-8", "en-US"), else Japanese
// ("C", "ja_JP.UTF-8", "fr_FR", none at all).
Code fromLocale(std::string_view locale);
// The language a run speaks: the command line's, else the saved one (any saved value but
// English reads as Japanese), else the system's.
Code choose(std::optional<Code> forThisRun, std::optional<int> saved, std::string_view locale);

// The command line's language for this run (the app sets it before the first frame).
void setForThisRun(std::optional<Code> code);
std::optional<Code> forThisRun();

// Shows every text in `code` from now on, the words on screen included.
void show(Code code);

}  // namespace language
