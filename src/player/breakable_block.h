// A block that breaks when the ball rams it fast enough (see TouchObject). A locked block also
// needs keys, which it uses up. The goal carries one too, for its break effect.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/registry.h"

class BreakableBlock : public eng::Component {
  public:
    eng::TemplateRef breakEffect;  // spawned where the block breaks
    bool needKey = false;          // locked
    int needKeyCount = 0;          // keys needed, and used up, to break it
};
