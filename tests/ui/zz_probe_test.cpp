/*
 * Times scene construction and 600 frames separately, then prints both with the object count left
 * afterwards; it asserts nothing, so slow timings cannot fail it.
 */
#include <gtest/gtest.h>
#include <chrono>
#include "ui/in_game_scene.h"
namespace {
TEST(ZzProbe, FrameCost) {
    auto t0 = std::chrono::steady_clock::now();
    InGameScene s;
    auto t1 = std::chrono::steady_clock::now();
    s.run(600);
    auto t2 = std::chrono::steady_clock::now();
    printf("load %.1f ms, 600 frames %.1f ms, objects %zu\n",
      std::chrono::duration<double, std::milli>(t1 - t0).count(),
      std::chrono::duration<double, std::milli>(t2 - t1).count(), s.world.allObjects().size());
}
}
