// Making the clips that are slow to make (tunes) away from the game's frame. Natively a worker
// thread makes them one after another; where there are no threads (the web build, or when asked,
// as the tests do) the game thread makes a bounded slice of one each frame. Either way the clip
// is the same, sample for sample, and the game thread only looks at a job's readiness at a
// frame's end. The worker touches nothing but the job it makes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/audio/clip.h"
#include "engine/audio/music.h"

namespace eng::audio {

class ClipMaker {
  public:
    enum class Mode {
        Worker,   // a thread of its own makes the clips
        Frames,   // frame() makes a slice of work each frame, on the caller's thread
        AtOnce,   // make() makes the clip before it returns (the old way: for comparisons)
        Unheard,  // nothing will ever hear the clips (no sound device): they are never made,
                  // and a voice held for one lasts the clip's length all the same
    };
    // Tone frames made per frame() in Frames mode: about 2.5 ms of work on a desktop machine
    // (48000 take 0.6 ms). Stage 4's tune, the longest, is then made in about 120 frames.
    static constexpr size_t kSliceBudget = 192000;

    // Worker, except in a build without threads (Frames).
    static Mode defaultMode();

    class Job {
      public:
        explicit Job(std::unique_ptr<TuneSynthesis> tune);
        size_t frames() const { return frames_; }
        bool ready() const { return ready_.load(std::memory_order_acquire); }
        // The made clip; empty before ready.
        std::shared_ptr<const Clip> clip() const { return ready() ? clip_ : nullptr; }
        // Nobody wants the clip any more: its making stops at the next slice.
        void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
        bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

      private:
        friend class ClipMaker;
        // Makes up to `budget` more; true when it is finished (and then ready).
        bool work(size_t budget);

        size_t frames_;
        std::unique_ptr<TuneSynthesis> tune_;  // only the maker's thread touches it
        std::shared_ptr<const Clip> clip_;
        std::atomic<bool> ready_{false};
        std::atomic<bool> cancelled_{false};
    };

    explicit ClipMaker(Mode mode = defaultMode(), size_t sliceBudget = kSliceBudget);
    ~ClipMaker();
    ClipMaker(const ClipMaker&) = delete;
    ClipMaker& operator=(const ClipMaker&) = delete;

    Mode mode() const { return mode_; }
    // Queues the making of a tune; the jobs are made in the order they come.
    std::shared_ptr<Job> make(std::unique_ptr<TuneSynthesis> tune);
    // Once a frame on the game thread: in Frames mode, makes one slice.
    void frame();
    // Waits (or works) until every queued job is made or cancelled: benchmarks and tests.
    void finishAll();

  private:
    void runWorker();

    Mode mode_;
    size_t sliceBudget_;
    std::mutex mutex_;
    std::condition_variable wake_;  // a job came, or the maker closes
    std::condition_variable idle_;  // the queue ran empty
    std::deque<std::shared_ptr<Job>> queue_;
    bool busy_ = false;  // the worker holds a job out of the queue
    std::atomic<bool> closing_{false};
    std::thread worker_;  // started with the first job
};

}  // namespace eng::audio
