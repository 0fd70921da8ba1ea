/*
 * Holds one replaceable callback in a function-local static, without a lock; setting an empty
 * function removes it.
 */
#include "engine/base/long_work.h"

#include <utility>

namespace eng {
namespace {
std::function<void()>& current() {
    static std::function<void()> step;
    return step;
}
}  // namespace

void setLongWorkStep(std::function<void()> step) {
    current() = std::move(step);
}

void longWorkStep() {
    if (current()) current()();
}

}  // namespace eng
