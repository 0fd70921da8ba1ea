// The boss's arena: a trigger area that tells its boss when the player comes in (attack) and
// goes out (rest), whatever state the boss is in.
#pragma once

#include "engine/scene/component.h"
#include "stage_objects/enemy_boss.h"

class BossArea : public eng::Component {
  public:
    eng::Ref<Enemy_Boss> boss;  // the boss of this arena

    void onTriggerEnter(const eng::Contact& contact) override;
    void onTriggerExit(const eng::Contact& contact) override;
};
