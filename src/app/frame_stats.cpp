#include "app/frame_stats.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/base/log.h"

namespace chargeball {

namespace {

// Takes the values by copy, since sorting reorders them; an empty list gives 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank: the smallest value with at least p% of the values at or below it.
    auto rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
    // Ranks count from 1: of 10 values, p 50 picks index 4 and p 99 (rank 9.9, rounded up to 10)
    // index 9. The clamp keeps p 0 from indexing before the start.
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// Each column is ranked separately, so the result may mix several frames and its parts need not
// add up to its total.
FrameTimes columnPercentile(const std::vector<FrameTimes>& frames, double p) {
    auto column = [&](double FrameTimes::*member) {
        std::vector<double> v;
        v.reserve(frames.size());
        for (const auto& f : frames) v.push_back(f.*member);
        return percentile(std::move(v), p);
    };
    FrameTimes out;
    out.update = column(&FrameTimes::update);
    out.physics = column(&FrameTimes::physics);
    out.draw = column(&FrameTimes::draw);
    out.present = column(&FrameTimes::present);
    out.total = column(&FrameTimes::total);
    return out;
}

std::string columns(const FrameTimes& t) {
    char line[160];
    std::snprintf(line, sizeof line, "update %.0f physics %.0f draw %.0f present %.0f total %.0f",
                  t.update, t.physics, t.draw, t.present, t.total);
    return line;
}

}  // namespace

FrameSummary summarise(const std::vector<FrameTimes>& frames, size_t longestCount) {
    FrameSummary s;
    s.frames = frames.size();
    s.median = columnPercentile(frames, 50);
    s.p99 = columnPercentile(frames, 99);
    s.longest = frames;
    // Longest first; equal totals keep the earlier frame first.
    std::stable_sort(s.longest.begin(), s.longest.end(),
                     [](const FrameTimes& a, const FrameTimes& b) { return a.total > b.total; });
    // A shorter run keeps all its frames; resizing unconditionally would pad it with made-up ones.
    if (s.longest.size() > longestCount) s.longest.resize(longestCount);
    return s;
}

FrameStatsFile::~FrameStatsFile() {
    finish();
}

void FrameStatsFile::noteFailure(int err) {
    if (!failure_) failure_ = err ? err : EIO;
}

bool FrameStatsFile::open(const std::string& path, std::string& error) {
    path_ = path;
    failure_ = 0;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = path + ": cannot write the frame timings (" + std::strerror(errno) + ")";
        eng::log::error(error);
        return false;
    }
    std::fputs("# chargeball frame timings in microseconds\n", file_);
    std::fputs("# frame update physics draw present total\n", file_);
    return true;
}

void FrameStatsFile::add(const FrameTimes& t) {
    if (!file_) return;
    frames_.push_back(t);
    if (std::fprintf(file_, "%llu %.1f %.1f %.1f %.1f %.1f\n",
                     static_cast<unsigned long long>(t.frame), t.update, t.physics, t.draw,
                     t.present, t.total) < 0)
        noteFailure(errno);
}

void FrameStatsFile::addFill(const std::string& scene, double screens) {
    if (!file_) return;
    auto it = std::find_if(fills_.begin(), fills_.end(),
                           [&](const SceneFill& f) { return f.scene == scene; });
    if (it == fills_.end()) it = fills_.insert(fills_.end(), SceneFill{scene});
    it->sum += screens;
    ++it->frames;
}

bool FrameStatsFile::finish() {
    if (!file_) return failure_ == 0;
    FrameSummary s = summarise(frames_);
    std::fprintf(file_, "# frames %zu\n", s.frames);
    std::fprintf(file_, "# median %s\n", columns(s.median).c_str());
    std::fprintf(file_, "# p99 %s\n", columns(s.p99).c_str());
    std::string longest = "# longest (frame: total)";
    for (const auto& f : s.longest) {
        char item[64];
        std::snprintf(item, sizeof item, " %llu: %.0f", static_cast<unsigned long long>(f.frame),
                      f.total);
        longest += item;
    }
    std::fprintf(file_, "%s\n", longest.c_str());
    // The main thread's work but for presenting: what a frame may hold up (the first frame of
    // the run, which opens everything, aside).
    std::string over = "# over 16 ms but present (frame: ms)";
    size_t overCount = 0;
    for (size_t i = 1; i < frames_.size(); ++i)
        if (const double ms = (frames_[i].total - frames_[i].present) / 1000; ms > 16) {
            char item[64];
            std::snprintf(item, sizeof item, " %llu: %.1f",
                          static_cast<unsigned long long>(frames_[i].frame), ms);
            if (++overCount <= 20) over += item;
        }
    std::fprintf(file_, "%s%s (%zu in all)\n", over.c_str(), overCount > 20 ? " ..." : "",
                 overCount);
    if (!fills_.empty()) {
        std::string fill = "# overdraw (screens filled a frame, mean)";
        for (const auto& f : fills_) {
            char item[96];
            std::snprintf(item, sizeof item, " %s %.2f", f.scene.c_str(),
                          f.sum / static_cast<double>(f.frames));
            fill += item;
        }
        std::fprintf(file_, "%s\n", fill.c_str());
    }
    if (std::fflush(file_) != 0 || std::ferror(file_)) noteFailure(errno);
    if (std::fclose(file_) != 0) noteFailure(errno);
    file_ = nullptr;
    if (failure_) {
        eng::log::error(path_ + ": the frame timings were not all written (" +
                        std::strerror(failure_) + ")");
        return false;
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "frame timings: %zu frames, total median %.0f us, p99 %.0f us, longest %.0f us",
                  s.frames, s.median.total, s.p99.total,
                  s.longest.empty() ? 0.0 : s.longest.front().total);
    eng::log::info(line);
    return true;
}

}  // namespace chargeball
