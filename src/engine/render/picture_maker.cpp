#include "engine/render/internal/picture_maker.h"

#include <utility>

namespace eng::render {

PictureMaker::Job::~Job() {
    if (made_.surface) SDL_FreeSurface(made_.surface);
}

MadePicture PictureMaker::Job::take() {
    MadePicture out = std::move(made_);
    made_ = MadePicture{};
    return out;
}

bool PictureMaker::threadsAvailable() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

PictureMaker::PictureMaker(bool threaded) : threaded_(threaded && threadsAvailable()) {}

PictureMaker::~PictureMaker() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PictureMaker::make(Job& job) {
    job.made_ = makePicture(job.request_);
    job.done_.store(true, std::memory_order_release);
}

std::shared_ptr<PictureMaker::Job> PictureMaker::submit(PictureRequest request) {
    auto job = std::make_shared<Job>(std::move(request));
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        if (threaded_ && !worker_.joinable()) worker_ = std::thread([this] { runWorker(); });
    }
    wake_.notify_one();
    return job;
}

void PictureMaker::runWorker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        if (closing_) return;
        std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        make(*job);
        lock.lock();
        madeOne_.notify_all();
    }
}

void PictureMaker::work(Clock::time_point until, bool atLeastOne) {
    if (threaded_) return;
    for (bool first = true;; first = false) {
        if (!(first && atLeastOne) && Clock::now() >= until) return;
        std::shared_ptr<Job> job;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        make(*job);
    }
}

bool PictureMaker::unqueue(Job& job, std::shared_ptr<Job>& out) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
        if (it->get() == &job) {
            out = std::move(*it);
            queue_.erase(it);
            return true;
        }
    return false;
}

void PictureMaker::finish(Job& job) {
    if (job.done()) return;
    std::unique_lock lock(mutex_);
    std::shared_ptr<Job> mine;
    if (unqueue(job, mine)) {
        // Not started: made here rather than after the ones before it.
        lock.unlock();
        make(*mine);
        return;
    }
    madeOne_.wait(lock, [&job] { return job.done(); });
}

void PictureMaker::forget(Job& job) {
    std::unique_lock lock(mutex_);
    std::shared_ptr<Job> mine;
    if (unqueue(job, mine)) return;
    madeOne_.wait(lock, [&job] { return job.done(); });
}

}  // namespace eng::render
