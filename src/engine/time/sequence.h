// Sequences: routines that run across frames, written as C++20 coroutines.
//
//     eng::Sequence StageManager::StartSequence() {
//         co_await eng::wait(0.5f);          // scaled seconds
//         fade->FadeIn();
//         co_await eng::waitRealtime(1.0f);  // unscaled seconds
//         co_await eng::nextFrame();
//         co_await OtherSequence();          // runs another sequence to its end
//     }
//
// A sequence belongs to the component that started it (Component::startSequence) and is
// stopped, wherever it is waiting, when that component's object is hidden or destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/time/coroutine_compat.h"

namespace eng {

// Where a running sequence is waiting, and what wakes it. Shared by the scheduler and the
// awaiters; the coroutine frames themselves belong to the scheduler entry.
struct SequenceState {
    enum class Wait { None, Scaled, Unscaled, Frame, Until };
    Wait wait = Wait::None;
    double wakeAt = 0;          // scaled or unscaled time
    uint64_t startedFrame = 0;  // the frame the wait began in
    std::function<bool()> until;
    co::coroutine_handle<> leaf;  // innermost suspended coroutine
    bool finished = false;
    bool cancelled = false;
    bool running = false;
};

class Sequence {
  public:
    struct promise_type {
        co::coroutine_handle<> continuation;
        SequenceState* state = nullptr;

        Sequence get_return_object() {
            return Sequence(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
#if defined(__wasm__) && !defined(__wasm_tail_call__)
            // Without WebAssembly's tail calls a handed-over resume (symmetric transfer) would
            // grow the stack anyway: resume the awaiting sequence from here. The stack then
            // grows with the nesting of awaited sequences, which is shallow in this game.
            void await_suspend(co::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation) {
                    p.continuation.resume();
                    return;  // `h` may be gone now: touch nothing
                }
                if (p.state) p.state->finished = true;
            }
#else
            co::coroutine_handle<> await_suspend(co::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation) return p.continuation;
                if (p.state) p.state->finished = true;
                return co::noop_coroutine();
            }
#endif
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept {
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = co::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) {
        o.handle_ = nullptr;
    }
    Sequence& operator=(Sequence&& o) noexcept;
    ~Sequence();

    // Awaiting a sequence inside another runs it to its end, then continues.
    bool await_ready() const noexcept {
        return !handle_ || handle_.done();
    }
#if defined(__wasm__) && !defined(__wasm_tail_call__)
    void await_suspend(Handle parent) noexcept {
        handle_.promise().continuation = parent;
        handle_.promise().state = parent.promise().state;
        handle_.resume();
    }
#else
    co::coroutine_handle<> await_suspend(Handle parent) noexcept {
        handle_.promise().continuation = parent;
        handle_.promise().state = parent.promise().state;
        return handle_;
    }
#endif
    void await_resume() noexcept {}

    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }
    bool valid() const {
        return static_cast<bool>(handle_);
    }

  private:
    Handle handle_;
};

// Identifies a started sequence so it can be stopped; empty once it has ended.
class SequenceHandle {
  public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<SequenceState> s) : state_(std::move(s)) {}
    bool running() const {
        auto s = state_.lock();
        return s && !s->finished && !s->cancelled;
    }
    std::shared_ptr<SequenceState> state() const { return state_.lock(); }

  private:
    std::weak_ptr<SequenceState> state_;
};

namespace detail {
double scaledNow();
double unscaledNow();
uint64_t frameNow();

struct WaitAwaiter {
    SequenceState::Wait kind;
    double seconds;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the first frame at which `seconds` of scaled time have passed.
inline detail::WaitAwaiter wait(float seconds) {
    return {SequenceState::Wait::Scaled, seconds, nullptr};
}
// The same in unscaled time (runs while the game is paused or slowed).
inline detail::WaitAwaiter waitRealtime(float seconds) {
    return {SequenceState::Wait::Unscaled, seconds, nullptr};
}
// Resumes next frame.
inline detail::WaitAwaiter nextFrame() {
    return {SequenceState::Wait::Frame, 0, nullptr};
}
// Resumes in the first later frame in which `condition` holds.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {SequenceState::Wait::Until, 0, std::move(condition)};
}

}  // namespace eng
