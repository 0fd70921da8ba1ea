// The peer workload (bench/peer_workload_scene.h) as a program of its own, to be timed side by
// side with the peer's: in a window (for the frame timer, which times every present) or with
// --headless without one: the bodies alone, as the peer without graphics. It prints its wall time
// per frame at the end in the peer's format.
//
// usage: chargeball_peer_workload [--headless] [--frames N]   (default 3000 frames)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/display.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"
#include "peer_workload_scene.h"

int main(int argc, char** argv) {
    bool headless = false;
    long frames = 3000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: %s [--headless] [--frames N]\n", argv[0]);
            return 2;
        }
    }
    if (frames <= 0) {
        std::fprintf(stderr, "%s: --frames needs a positive number\n", argv[0]);
        return 2;
    }

    eng::platform::Display display;
    eng::World world;
    if (!headless) {
        eng::platform::DisplayOptions o;
        o.width = peer_workload::kWidth;
        o.height = peer_workload::kHeight;
        o.vsync = false;  // as the peer: every frame as soon as it is drawn
        o.title = "peer workload";
        if (!display.open(o)) return 1;
        world.addSystem(std::make_shared<eng::DrawSystem>(
            &display.renderer(), peer_workload::kWidth, peer_workload::kHeight));
        world.addSystem(std::make_shared<eng::InterfaceSystem>());
    }
    peer_workload::build(
        world, headless ? peer_workload::Part::Bodies : peer_workload::Part::BodiesAndPicture);

    const auto started = std::chrono::steady_clock::now();
    std::vector<eng::platform::Event> events;
    long frame = 0;
    for (; frame < frames; ++frame) {
        if (!headless) {
            events.clear();
            display.pollEvents(events);
            bool quit = false;
            for (const auto& e : events) quit = quit || e.kind == eng::platform::Event::Kind::Quit;
            if (quit) break;
        }
        world.frame(1.0f / 60);
        if (!headless) display.present();
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("ours frames=%ld wall=%.3f s per-frame=%.1f us\n", frame, wall,
                frame ? wall / frame * 1e6 : 0.0);
    return 0;
}
