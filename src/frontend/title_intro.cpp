/*
 * Holds a one-shot flag in memory, cleared by taking it.
 */
#include "frontend/title_intro.h"

namespace title_intro {
namespace {
bool skip = false;
}

void skipNext() {
    skip = true;
}

bool takeSkip() {
    const bool was = skip;
    skip = false;
    return was;
}

}  // namespace title_intro
