// The HUD clock text, refreshed every frame.
#include "ui/timer.h"

#include <cmath>

#include "core/stage_manager.h"
#include "engine/scene/registry.h"

void Timer::update() {
    time = StageManager::Instance()->time;
    // Both parts are rounded down: 125.7 s gives minute 2 and second 5, shown as "2:05".
    minute = std::floor(time / 60.0f);
    second = std::floor(std::fmod(time, 60.0f));
    // Cast to an integer first, since to_string on a float would write "2.000000".
    minuteText = std::to_string(static_cast<long long>(minute));
    secondText = std::to_string(static_cast<long long>(second));
    if (second < 10) secondText = "0" + secondText;
    timerText->text = minuteText + ":" + secondText;
}

ENG_REGISTER(Timer, t) {
    t.field("timerText", &Timer::timerText);
}
