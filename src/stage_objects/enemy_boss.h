// The boss. (Skeleton: what the stage flow and the impact rules read and call.)
#pragma once

#include "engine/component.h"
#include "engine/registry.h"

class Enemy_Boss : public eng::Component {
public:
    int HP = 3;
    int defaultHP = 3;
    bool muteki = false;  // invincible after a hit
    eng::Vec3 defaultScale{1, 1, 1};
    eng::TemplateRef breakEffect;

    void AttackStart();
    void AttackStop();
    void ScaleDown();
    void Dead();
};
