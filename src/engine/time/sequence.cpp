/*
 * Ties a sequence's coroutine frame and its waits to their owners. A Sequence destroys the frame
 * it still holds, while a wait writes its wake-up condition into the SequenceState shared along a
 * chain of awaited sequences. The times in it come from the source given to setClockSource(), and
 * read as zero without one.
 */
#include "engine/time/sequence.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/time/clock.h"

namespace eng {

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        // Leaves `o` empty, or both destructors would destroy the same frame.
        o.handle_ = nullptr;
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

void Sequence::promise_type::unhandled_exception() {
    // The game's code throws nothing; a library exception ends the routine with a log line
    // rather than the process.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        log::error(std::string("a sequence stopped on an exception: ") + e.what());
    } catch (...) {
        log::error("a sequence stopped on an exception");
    }
    // Awaiting parents share this state, so the handle of the whole chain stops reporting running.
    if (state) state->cancelled = true;
}

namespace {
ClockSource g_clockSource = nullptr;

const Time* clockNow() {
    return g_clockSource ? g_clockSource() : nullptr;
}
}  // namespace

void setClockSource(ClockSource source) {
    g_clockSource = source;
}

namespace detail {

double scaledNow() {
    const Time* t = clockNow();
    return t ? t->time : 0;
}
double unscaledNow() {
    const Time* t = clockNow();
    return t ? t->unscaledTime : 0;
}
uint64_t frameNow() {
    const Time* t = clockNow();
    return t ? t->frameCount : 0;
}

void WaitAwaiter::await_suspend(Sequence::Handle h) noexcept {
    SequenceState* s = h.promise().state;
    if (!s) return;
    s->wait = kind;
    s->startedFrame = frameNow();
    s->until = until;
    // With nested sequences this is the innermost one, since resuming an outer one would skip the
    // wait.
    s->leaf = h;
    switch (kind) {
        case SequenceState::Wait::Scaled:
            s->wakeAt = scaledNow() + seconds;
            break;
        case SequenceState::Wait::Unscaled:
            s->wakeAt = unscaledNow() + seconds;
            break;
        default:
            s->wakeAt = 0;
    }
}

}  // namespace detail
}  // namespace eng
