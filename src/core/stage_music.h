// The tune of a stage: a layout names its theme on an object with this component, and the game
// scene's "BGM" source plays it instead of the scene's own music, from the stage's start.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/registry.h"

class StageMusic : public eng::Component {
  public:
    eng::AssetPath clip;  // the theme, e.g. sound/BGM_STAGE2.music

    void onEnable() override;
};
