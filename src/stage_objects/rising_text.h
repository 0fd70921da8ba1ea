// A short word in the world that rises a little and fades out, then removes itself: the cue
// spawned where something happened (a hit too slow to break the goal or a lock).
#pragma once

#include "engine/render/text_mesh.h"
#include "engine/scene/component.h"

class RisingText : public eng::Component {
  public:
    float rise = 1.2f;       // units it climbs over its life
    float lifetime = 0.9f;   // scaled seconds until it is gone
    float holdShare = 0.5f;  // share of the life it stays fully visible before fading

    void start() override;
    void update() override;

  private:
    eng::Ref<eng::TextMesh> text_;
    eng::Vec3 from_;
    float fullAlpha_ = 1, outlineAlpha_ = 1;
    float age_ = 0;
};
