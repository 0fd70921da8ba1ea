#include "stage_objects/enemy_boss.h"

void Enemy_Boss::AttackStart() {}
void Enemy_Boss::AttackStop() {}
void Enemy_Boss::ScaleDown() {}
void Enemy_Boss::Dead() {}

ENG_REGISTER(Enemy_Boss, t) {
    t.field("HP", &Enemy_Boss::HP)
        .field("defaultHP", &Enemy_Boss::defaultHP)
        .field("breakEffect", &Enemy_Boss::breakEffect);
    t.op("AttackStart", &Enemy_Boss::AttackStart).op("AttackStop", &Enemy_Boss::AttackStop);
}
