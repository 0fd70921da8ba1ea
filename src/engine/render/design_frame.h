// The game's design frame: the screen it is laid out and drawn for, in pixels, 16:9.
// A window of any other shape shows this frame letterboxed (platform/letterbox.h); a screen of
// another size scales it. Everything that needs the frame's size or proportions reads it here.
#pragma once

namespace eng {

inline constexpr int kDesignWidth = 1280;
inline constexpr int kDesignHeight = 720;
inline constexpr float kDesignAspect = float(kDesignWidth) / float(kDesignHeight);

}  // namespace eng
