// The assists and comfort settings: how much the camera shakes at a break, whether the charge
// gauge and the thunder colours flash or hold a steady highlight, whether the phone vibrates,
// and how fast the game runs. Each is a saved key that the fresh save data does not hold: a
// missing key reads as its default, which in a browser follows the system's wish for less
// motion (no shake, no flashing) until the player chooses. A value the game never writes reads
// as the nearest choice.
//
// A slowed game is the same game: every frame still plays 1/60 s of it, only further apart in
// real time (Time::gameSpeed), so its runs replay exactly. A clear at less than full speed
// keeps its records, marked as assisted until a run at full speed holds them all.
#pragma once

#include <string>
#include <string_view>

namespace eng {
class Store;
}

namespace assists {

namespace key {
inline constexpr const char* ScreenShake = "ScreenShake";          // percent: 100, 50 or 0
inline constexpr const char* ReducedFlashing = "ReducedFlashing";  // 1: steady highlights
inline constexpr const char* Vibration = "Vibration";              // 0: never vibrates
inline constexpr const char* GameSpeed = "GameSpeed";              // percent: 100 to 60
// Per stage: 1 while its records hold a clear made with an assist.
inline constexpr const char* AssistedStage = "Assisted_Stage";
}  // namespace key

inline constexpr int kShakeChoices[] = {100, 50, 0};
inline constexpr int kSpeedChoices[] = {100, 90, 80, 70, 60};

struct Settings {
    int shakePercent = 100;
    bool reducedFlashing = false;
    bool vibration = true;
    int gameSpeedPercent = 100;
};

// The settings as saved, a missing key read as its default (`reducedMotion`: the system asks
// for less motion).
Settings Read(const eng::Store& store, bool reducedMotion);
// The settings of the game's own store and system, as they stand now.
Settings Current();

float ShakeScale();  // 1, 0.5 or 0: what a camera shake's reach is multiplied by
bool ReducedFlashing();
bool VibrationOn();
float GameSpeed();  // 1 down to 0.6

// "assists: shake 50%, flashing steady, vibration on, speed 80%": the settings in force, for
// the log as a stage opens.
std::string Described(const Settings& s);

// The saved key of a stage's assisted mark: "Assisted_Stage1" and so on.
std::string AssistedKey(int stage);
bool RecordsAssisted(const eng::Store& store, int stage);

// At a clear, before its records are flushed: `improved` when the clear bettered one of the
// stage's records, `holdsAll` when it matches or betters every one of them.
void NoteClear(eng::Store& store, int stage, bool assisted, bool improved, bool holdsAll);

// The nearest of `choices` to `value` (the first of two as near).
int NearestChoice(int value, const int* choices, int count);

}  // namespace assists
