// Makes a group of interface elements blink: every `flashInterval` seconds of scaled time its
// opacity switches between fully shown and hidden. The title screen's prompt is one; tapping the
// title makes it blink faster by shortening `flashInterval`, from the next switch on.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/canvas_group.h"

class FlashText : public eng::Component {
  public:
    float flashInterval = 0.3f;     // seconds between two switches
    float alpha = 1;                // the opacity last applied, 1 or 0
    float time = 0;                 // switch timer
    eng::Ref<eng::CanvasGroup> cg;  // the group's opacity, taken on start

    void start() override;
    void update() override;
};
