// --frame-stats FILE: where each frame's time went. One line a frame (its number as --frames
// counts them, then update, physics, draw, present and total in microseconds), and when the
// game ends a summary: the median and 99th percentile of each column and the ten longest frames.
//
// Update is the world's frame less its physics steps and its drawing (so it holds input,
// the per-step callbacks, start, update, sequences, tweens and the end of the frame). Total is
// the whole pass of the main loop for the frame (events, world, present, screenshots) without
// the wait that paces a window to its frame rate.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace chargeball {

struct FrameTimes {
    uint64_t frame = 0;
    double update = 0, physics = 0, draw = 0, present = 0, total = 0;  // microseconds
};

struct FrameSummary {
    size_t frames = 0;
    FrameTimes median, p99;           // per column; their `frame` is unused
    std::vector<FrameTimes> longest;  // by total, longest first, at most ten
};

// Nearest-rank percentiles (p in 0..100) of each column, and the longest frames.
FrameSummary summarise(const std::vector<FrameTimes>& frames, size_t longestCount = 10);

class FrameStatsFile {
  public:
    FrameStatsFile() = default;
    FrameStatsFile(const FrameStatsFile&) = delete;
    FrameStatsFile& operator=(const FrameStatsFile&) = delete;
    ~FrameStatsFile();

    // False with "FILE: cannot write the frame timings (reason)" in `error`, as --record does.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    void add(const FrameTimes& t);
    // What the frame drawn in `scene` filled, in screens (1: one layer over the whole frame):
    // the summary gives each scene's mean.
    void addFill(const std::string& scene, double screens);
    // Writes the summary, logs its headline and closes the file. False (logged once, with the
    // file's name and the reason) when any write or the close failed: the timings are not all
    // there (a full disk, /dev/full).
    bool finish();

  private:
    void noteFailure(int err);
    struct SceneFill {
        std::string scene;
        double sum = 0;
        size_t frames = 0;
    };
    std::vector<SceneFill> fills_;  // in the order the scenes came

    std::FILE* file_ = nullptr;
    std::string path_;
    int failure_ = 0;  // the first write's errno that failed, 0 while none did
    std::vector<FrameTimes> frames_;
};

}  // namespace chargeball
