// The peer workload as a scene of our own components, made in code: the same bodies, sprites
// and texts at the same places as the peer's program, so one frame of ours and one of the
// peer's do the same work.
//
// The world: 200 still boxes, 50 sensors and 30 bouncing circles (reset to the top when they fall
// below y = -30), stepped at 50 Hz from frames of 1/60 s. The picture: 500 turned 64x64 sprites
// and 50 short texts at 1280x720, one world unit a pixel. The peer's screen has y down and turns
// clockwise; ours has y up, so places are mirrored and turns negated to land on the same pixels.
#pragma once

#include <string>

namespace eng {
class World;
}

namespace peer_workload {

constexpr int kWidth = 1280, kHeight = 720;

// The sprite's picture, a file of the source tree.
std::string discPicture();

enum class Part {
    Bodies,            // the bodies alone: the peer without graphics draws nothing
    BodiesAndPicture,  // and the sprites and texts with their driver
};

// Builds the workload into an empty world (with a camera). The driver turns the sprites and
// renumbers the texts in every frame's update, as the peer does in its draw.
void build(eng::World& world, Part part, const std::string& picture = discPicture());

}  // namespace peer_workload
