#include "player/check_point_text.h"

#include <string>

#include "engine/render/text_mesh.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

void CheckPointText::DisplayCheckPointText(int checkPointNum, int totalCheckPointNum) {
    getComponent<eng::TextMesh>()->text =
        "CheckPoint!\n" + std::to_string(checkPointNum) + "/" + std::to_string(totalCheckPointNum);
    eng::GameObject& self = *gameObject();
    self.transform.localPosition = {};
    eng::world().tweens().localMoveTo(self, position, animationSpeed);
    // Each display schedules its own hide: a second checkpoint soon after the first restarts
    // the text, but the first hide still comes on time.
    eng::world().tweens().delayedCall(*this, remainTime, [this] {
        if (gameObject()) gameObject()->setActive(false);
    });
    // One colour cycle at a time, so a second display does not leave two cycles fighting.
    stopSequence(colorCycle_);
    colorCycle_ = startSequence(ColorCycle());
}

// Runs until the text is hidden, which stops it.
eng::Sequence CheckPointText::ColorCycle() {
    auto text = getComponent<eng::TextMesh>();
    constexpr float kStep = 0.1f;
    const eng::Rgba colors[] = {color1, color2, color3, color4};
    for (;;) {
        for (const eng::Rgba& c : colors) {
            text->color = c;
            co_await eng::wait(kStep);
        }
    }
}

ENG_REGISTER(CheckPointText, t) {
    t.field("position", &CheckPointText::position)
        .field("animationSpeed", &CheckPointText::animationSpeed)
        .field("remainTime", &CheckPointText::remainTime);
}
