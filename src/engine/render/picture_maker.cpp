/*
 * Turns picture requests into finished surfaces away from the drawing code. Submitted jobs wait in
 * two queues under one mutex; a worker thread empties them, or work() does on the caller's thread
 * when there is no worker. A job leaves its queue before it is made, so whoever took it is the one
 * to make it, and finish() and forget() rely on this to tell a waiting job from a started one.
 * visibleCells() separately finds which parts of a surface need drawing.
 */
#include "engine/render/internal/picture_maker.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace eng::render {

// Expects 32-bit pixels with alpha in the top byte. An empty result means the picture is to be
// drawn whole.
VisibleCells visibleCells(const SDL_Surface* s) {
    constexpr int kSide = VisibleCells::kSide;
    // Below four cells a side there is little to leave out.
    if (s->w < 4 * kSide || s->h < 4 * kSide) return {};
    VisibleCells cells;
    cells.across = (s->w + kSide - 1) / kSide;
    cells.down = (s->h + kSide - 1) / kSide;
    cells.shows.assign(static_cast<size_t>(cells.across) * cells.down, 0);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            static_cast<size_t>(y) * s->pitch);
        // Each visible pixel also marks the cells one pixel around it: one at x = kSide marks
        // cells 0 and 1, so smooth scaling across a cell's edge loses nothing.
        const int cy0 = std::max(0, y - 1) / kSide, cy1 = std::min(s->h - 1, y + 1) / kSide;
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] & 0xff000000u) == 0) continue;
            const int cx0 = std::max(0, x - 1) / kSide, cx1 = std::min(s->w - 1, x + 1) / kSide;
            for (int cy = cy0; cy <= cy1; ++cy)
                for (int cx = cx0; cx <= cx1; ++cx)
                    cells.shows[static_cast<size_t>(cy) * cells.across + cx] = 1;
        }
    }
    size_t shown = 0;
    for (uint8_t c : cells.shows) shown += c;
    // Mostly shown: drawn whole, in one piece.
    if (shown * 10 > cells.shows.size() * 7) return {};
    return cells;
}

PictureMaker::Job::~Job() {
    if (made_.surface) SDL_FreeSurface(made_.surface);
}

MadePicture PictureMaker::Job::take() {
    MadePicture out = std::move(made_);
    // Moving leaves the raw surface pointer behind; without this reset the destructor would free a
    // surface the caller now owns.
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
        firstQueue_.clear();
        queue_.clear();
    }
    wake_.notify_all();
    // Joined without the lock, which the worker needs to see closing_. A picture already begun is
    // completed first; queued ones are dropped.
    if (worker_.joinable()) worker_.join();
}

void PictureMaker::make(Job& job) {
    job.made_ = makePicture(job.request_);
    // Stored last, so a thread that sees the flag through an acquiring load also sees the whole
    // picture.
    job.done_.store(true, std::memory_order_release);
}

std::shared_ptr<PictureMaker::Job> PictureMaker::submit(PictureRequest request, bool first) {
    auto job = std::make_shared<Job>(std::move(request));
    {
        std::lock_guard lock(mutex_);
        (first ? firstQueue_ : queue_).push_back(job);
        if (threaded_ && !worker_.joinable()) worker_ = std::thread([this] { runWorker(); });
    }
    wake_.notify_one();
    return job;
}

void PictureMaker::runWorker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !firstQueue_.empty() || !queue_.empty(); });
        if (closing_) return;
        std::shared_ptr<Job> job = next();
        // Unlocked while making, so submit() is not held up by a slow picture.
        lock.unlock();
        make(*job);
        lock.lock();
        // Notified with the lock held again: a waiter that found the job unfinished is already
        // waiting by then and cannot miss it.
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
            job = next();
        }
        if (!job) return;
        make(*job);
    }
}

// The caller holds mutex_. The first queue is emptied before the other is touched.
std::shared_ptr<PictureMaker::Job> PictureMaker::next() {
    for (auto* q : {&firstQueue_, &queue_})
        if (!q->empty()) {
            std::shared_ptr<Job> job = std::move(q->front());
            q->pop_front();
            return job;
        }
    return nullptr;
}

bool PictureMaker::unqueue(Job& job, std::shared_ptr<Job>& out) {
    for (auto* q : {&firstQueue_, &queue_})
        for (auto it = q->begin(); it != q->end(); ++it)
            if (it->get() == &job) {
                out = std::move(*it);
                q->erase(it);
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
    // Already being made, so the job is waited for; one still queued was simply dropped above and
    // stays undone.
    madeOne_.wait(lock, [&job] { return job.done(); });
}

}  // namespace eng::render
