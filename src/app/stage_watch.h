// --watch: the open stage follows its file. A quarter of a second after the file changes on
// disk the stage is loaded again, with the ball back at its start or at the checkpoint it last
// reached; a file that does not load is reported (logged, and shown on screen) and the layout
// last loaded plays on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/base/math.h"

namespace eng {
class ContentLibrary;
class World;
}  // namespace eng

class StageWatch {
  public:
    // How many frames apart the file is looked at (a quarter of a second).
    static constexpr int kLookEvery = 15;

    explicit StageWatch(eng::ContentLibrary& content) : content_(content) {}
    // Once a frame, before the world's.
    void frame(eng::World& world);
    // What the last change of the file did wrong; empty once a good one has loaded.
    const std::string& problem() const { return problem_; }
    // Stage reloads so far.
    int reloads() const { return reloads_; }

  private:
    struct Stamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        // Of the bytes too: a file system whose times count whole seconds (a browser's, FAT)
        // shows two saves within one second, the same size, as one.
        size_t bytes = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> stampOf(const std::string& path) const;
    void reload(eng::World& world);
    void carryCheckpoint(eng::World& world);

    eng::ContentLibrary& content_;
    std::string stage_, path_;
    std::optional<Stamp> stamp_;
    std::string problem_;
    uint64_t frames_ = 0;
    int reloads_ = 0;
    // The checkpoint to put the ball back at once the new stage is in, and when that is.
    std::optional<eng::Vec3> checkpoint_;
    uint64_t loadsBefore_ = 0;
    int settleFrames_ = 0;
};
