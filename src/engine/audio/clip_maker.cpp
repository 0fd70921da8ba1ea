#include "engine/audio/clip_maker.h"

namespace eng::audio {
namespace {

// The worker makes a tune in parts of this many tone frames, so that a cancel or the closing
// of the maker is seen within a millisecond or two.
constexpr size_t kWorkerPart = 65536;

}  // namespace

ClipMaker::Mode ClipMaker::defaultMode() {
#ifdef __EMSCRIPTEN__
    return Mode::Frames;
#else
    return Mode::Worker;
#endif
}

ClipMaker::Job::Job(std::unique_ptr<TuneSynthesis> tune)
    : frames_(tune->frames()), tune_(std::move(tune)) {}

bool ClipMaker::Job::work(size_t budget) {
    if (ready()) return true;
    if (!tune_->makeSome(budget)) return false;
    clip_ = tune_->take();
    tune_.reset();
    ready_.store(true, std::memory_order_release);
    return true;
}

namespace {
// A build without threads (the browser's) makes a worker's clips over the frames instead.
ClipMaker::Mode available(ClipMaker::Mode mode) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    if (mode == ClipMaker::Mode::Worker) return ClipMaker::Mode::Frames;
#endif
    return mode;
}
}  // namespace

ClipMaker::ClipMaker(Mode mode, size_t sliceBudget)
    : mode_(available(mode)), sliceBudget_(sliceBudget > 0 ? sliceBudget : 1) {}

ClipMaker::~ClipMaker() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        for (auto& job : queue_) job->cancel();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<ClipMaker::Job> ClipMaker::make(std::unique_ptr<TuneSynthesis> tune) {
    auto job = std::make_shared<Job>(std::move(tune));
    if (mode_ == Mode::AtOnce) {
        job->work(SIZE_MAX);
        return job;
    }
    if (mode_ == Mode::Unheard) return job;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        if (mode_ == Mode::Worker && !worker_.joinable())
            worker_ = std::thread([this] { runWorker(); });
    }
    wake_.notify_one();
    return job;
}

void ClipMaker::frame() {
    if (mode_ != Mode::Frames) return;
    while (!queue_.empty() && queue_.front()->cancelled()) queue_.pop_front();
    // One job a frame: a tune that finishes ends the frame's slice.
    if (!queue_.empty() && queue_.front()->work(sliceBudget_)) queue_.pop_front();
}

void ClipMaker::finishAll() {
    if (mode_ == Mode::Unheard) return;
    if (mode_ == Mode::Frames) {
        for (auto& job : queue_)
            if (!job->cancelled()) job->work(SIZE_MAX);
        queue_.clear();
        return;
    }
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ClipMaker::runWorker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        if (closing_) return;
        std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        while (!closing_ && !job->cancelled() && !job->work(kWorkerPart)) {
        }
        job.reset();  // when the game has let go of it, its memory is freed here
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
        if (closing_) return;
    }
}

}  // namespace eng::audio
