// Engine-internal: pictures made away from the drawing. A picture's making (its file read, an SVG
// rasterised, its pixels turned to ARGB8888) touches nothing but the job it makes, so natively a
// thread of the renderer's own makes them one after another; where there are no threads (the
// web build) the main thread makes whole pictures in the time a frame gives it. Uploading a made
// picture to a texture stays with the renderer, on the main thread.
#pragma once

// Engine-internal: only the engine's own sources may include this header.
#ifndef CHARGEBALL_ENGINE_INTERNAL
#error "an engine-internal header, included from outside the engine"
#endif

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/draw_types.h"

namespace eng::render {

// What to make: a file at its own size, or an SVG (or a part of it) rasterised rw x rh.
struct PictureRequest {
    std::string path;
    std::string key;  // the renderer's name for the raster
    bool svg = false;
    bool ownSize = true;
    int rw = 0, rh = 0;
    PicturePart part;  // in the picture's own units; empty for the whole picture
};

// Which square cells of a large, mostly transparent picture show anything (a pixel that is
// not wholly transparent within the cell or a pixel around it, so that a cell left out is one
// that smoothing would take nothing from): such a picture is drawn cell span by cell span. Empty
// for a picture that is small or mostly shown.
struct VisibleCells {
    static constexpr int kSide = 32;
    int across = 0, down = 0;
    std::vector<uint8_t> shows;  // across x down, rows from the top
    bool empty() const { return shows.empty(); }
    bool at(int x, int y) const { return shows[static_cast<size_t>(y) * across + x] != 0; }
};
VisibleCells visibleCells(const SDL_Surface* argb);

// A made picture: ARGB8888 pixels (the caller frees them), whether every pixel is opaque, and
// what it took. nullptr with `why` when the file fails.
struct MadePicture {
    SDL_Surface* surface = nullptr;
    bool opaque = false;
    VisibleCells cells;
    double seconds = 0;
    std::string why;
};

// Makes the picture here and now.
MadePicture makePicture(const PictureRequest& request);

class PictureMaker {
  public:
    using Clock = std::chrono::steady_clock;

    class Job {
      public:
        explicit Job(PictureRequest request) : request_(std::move(request)) {}
        ~Job();
        const PictureRequest& request() const { return request_; }
        bool done() const { return done_.load(std::memory_order_acquire); }
        // The made picture, once done; the surface is the taker's from then on.
        MadePicture take();

      private:
        friend class PictureMaker;
        PictureRequest request_;
        MadePicture made_;
        std::atomic<bool> done_{false};
    };

    // `threaded`: a worker makes the jobs; otherwise work() does, on the caller's thread.
    explicit PictureMaker(bool threaded);
    ~PictureMaker();
    PictureMaker(const PictureMaker&) = delete;
    PictureMaker& operator=(const PictureMaker&) = delete;

    // A thread of its own, except in a build without threads.
    static bool threadsAvailable();

    bool threaded() const { return threaded_; }
    // Queues a picture; jobs are made in the order they come, those `first` (wanted on the
    // screen) before the others (made ahead).
    std::shared_ptr<Job> submit(PictureRequest request, bool first = false);
    // Without a worker: makes queued pictures, whole, while `until` has not come (at least one
    // when `atLeastOne`). With a worker: nothing.
    void work(Clock::time_point until, bool atLeastOne = false);
    // The job is needed now: made here when it is still queued, else waited for.
    void finish(Job& job);
    // The job is not wanted: dropped when still queued, else waited for (its thread is done with
    // it once this returns).
    void forget(Job& job);

  private:
    void runWorker();
    static void make(Job& job);
    // The next job to make, out of its queue; none when both are empty.
    std::shared_ptr<Job> next();
    // Takes the job out of the queue; false when it is not queued (being made or made).
    bool unqueue(Job& job, std::shared_ptr<Job>& out);

    bool threaded_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable madeOne_;
    std::deque<std::shared_ptr<Job>> firstQueue_, queue_;
    bool closing_ = false;
    std::thread worker_;  // started with the first job
};

}  // namespace eng::render
