/*
 * Registers the block's settings as fields; the class has no methods.
 */
#include "player/breakable_block.h"

ENG_REGISTER(BreakableBlock, t) {
    t.field("breakEffect", &BreakableBlock::breakEffect)
        .field("needKey", &BreakableBlock::needKey)
        .field("needKeyCount", &BreakableBlock::needKeyCount);
}
