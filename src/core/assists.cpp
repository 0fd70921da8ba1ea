/*
 * Turns saved keys into assist settings and keeps each stage's assisted mark. The one-value
 * getters all go through Current and Read, which ask the store afresh on each call; nothing is
 * cached, so a changed key counts from the next call. NoteClear writes the mark that
 * RecordsAssisted reads.
 */
#include "core/assists.h"

#include <cstdlib>
#include <iterator>

#include "core/saved_ranges.h"
#include "engine/base/store.h"
#include "engine/platform/motion_preference.h"
#include "engine/scene/world.h"

namespace assists {

// Needs at least one choice, as choices[0] is read unconditionally. The strict comparison keeps
// the earlier of two as near: 75 among 100, 50, 0 is 25 from both 100 and 50, and gives 100.
int NearestChoice(int value, const int* choices, int count) {
    int best = choices[0];
    for (int i = 1; i < count; ++i)
        if (std::abs(choices[i] - value) < std::abs(best - value)) best = choices[i];
    return best;
}

namespace {

template <size_t N>
int readChoice(const eng::Store& store, const char* name, int whenMissing,
               const int (&choices)[N]) {
    // Tested before reading because the default is the caller's: a missing shake key gives 0 or
    // 100 depending on reducedMotion.
    if (!store.hasKey(name)) return whenMissing;
    return NearestChoice(saved::read(store, name), choices, static_cast<int>(N));
}

}  // namespace

Settings Read(const eng::Store& store, bool reducedMotion) {
    Settings s;
    s.shakePercent = readChoice(store, key::ScreenShake, reducedMotion ? 0 : 100, kShakeChoices);
    s.reducedFlashing = saved::readSwitch(store, key::ReducedFlashing, reducedMotion);
    s.vibration = saved::readSwitch(store, key::Vibration, true);
    s.gameSpeedPercent = readChoice(store, key::GameSpeed, 100, kSpeedChoices);
    return s;
}

Settings Current() {
    return Read(eng::store(), eng::platform::prefersReducedMotion());
}

float ShakeScale() {
    return static_cast<float>(Current().shakePercent) / 100.0f;
}

bool ReducedFlashing() {
    return Current().reducedFlashing;
}

bool VibrationOn() {
    return Current().vibration;
}

float GameSpeed() {
    return static_cast<float>(Current().gameSpeedPercent) / 100.0f;
}

std::string Described(const Settings& s) {
    return "assists: shake " + std::to_string(s.shakePercent) + "%, flashing " +
           (s.reducedFlashing ? "steady" : "on") + ", vibration " + (s.vibration ? "on" : "off") +
           ", speed " + std::to_string(s.gameSpeedPercent) + "%";
}

std::string AssistedKey(int stage) {
    return std::string(key::AssistedStage) + std::to_string(stage);
}

bool RecordsAssisted(const eng::Store& store, int stage) {
    return saved::read(store, AssistedKey(stage)) == 1;
}

// An assisted clear that betters nothing leaves the mark alone, and so does a full-speed clear
// that leaves some record unmatched. The hasKey test keeps a never-marked stage from gaining a
// needless 0.
void NoteClear(eng::Store& store, int stage, bool assisted, bool improved, bool holdsAll) {
    if (assisted && improved) {
        store.setInt(AssistedKey(stage), 1);
    } else if (!assisted && holdsAll && store.hasKey(AssistedKey(stage))) {
        store.setInt(AssistedKey(stage), 0);
    }
}

}  // namespace assists
