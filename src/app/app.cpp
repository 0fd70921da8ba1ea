#include "app/app.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <regex>
#include <thread>

#include "app/autoplay.h"
#include "app/options.h"
#include "core/scene_names.h"
#include "engine/audio/clip.h"
#include "engine/audio/sound_system.h"
#include "engine/audio/wav_export.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/store.h"
#include "engine/content/catalog.h"
#include "engine/input/pointer_feed.h"
#include "engine/platform/ads.h"
#include "engine/platform/display.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"

#ifndef CHARGEBALL_VERSION
#define CHARGEBALL_VERSION "dev"
#endif

namespace chargeball {

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;
void onSignal(int) {
    g_stopRequested = 1;
}

std::string executablePath(const char* argv0) {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : p.string();
}

// "Stage3" opens the game scene with that stage beside it, as the stage select does.
bool isStageName(const std::string& name) {
    return std::regex_match(name, std::regex("Stage[1-5]"));
}

int usageError(const std::string& error) {
    std::cerr << "chargeball: " << error << "\n\n" << usage();
    return 2;
}

}  // namespace

int runApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options opt;
    std::string error;
    if (!parseOptions(args, opt, error)) return usageError(error);
    if (opt.help) {
        std::cout << usage();
        return 0;
    }
    if (opt.version) {
        std::cout << "chargeball " << CHARGEBALL_VERSION << "\n";
        return 0;
    }
    eng::log::setVerbose(opt.verbose);
    if (!opt.logFile.empty() && !eng::log::openFile(opt.logFile))
        return usageError("cannot write the log file '" + opt.logFile + "'");

    auto store = std::make_shared<eng::Store>();
    std::string saveDir = opt.saveDir.empty() ? eng::Store::defaultFolder() : opt.saveDir;
    store->open(saveDir);
    if (opt.printPrefs) {
        for (const auto& [k, v] : store->entries()) std::cout << k << "=" << v << "\n";
        return 0;
    }

    std::string contentDir = opt.contentDir.empty()
                                 ? eng::ContentLibrary::findDefaultFolder(executablePath(argv[0]))
                                 : opt.contentDir;
    if (contentDir.empty()) {
        eng::log::error("cannot find the game's content; name its folder with --content DIR");
        return 1;
    }
    auto content = eng::ContentLibrary::open(contentDir, error);
    if (!content) {
        eng::log::error(error);
        return 1;
    }
    for (const auto& more : opt.moreContentDirs)
        if (!content->addFolder(more, error)) {
            eng::log::error(error);
            return 1;
        }
    if (!opt.renderSound.empty()) {
        // A sound of the game, written out to be heard or checked with other tools.
        std::string file = content->resolve(opt.renderSound);
        auto clip = file.empty() ? nullptr : eng::audio::loadClip(file);
        if (!clip) return usageError("cannot load the sound '" + opt.renderSound + "'");
        if (!eng::audio::writeWav(opt.renderTo, *clip, error)) {
            eng::log::error(error);
            return 1;
        }
        char line[160];
        std::snprintf(line, sizeof line, "%s: %.3f s, peak %.1f dBFS\n", opt.renderSound.c_str(),
                      clip->seconds(), eng::audio::peakDbfs(*clip));
        std::cout << line;
        return 0;
    }
    std::string first = opt.scene.empty() ? names::scene::Title : opt.scene;
    if (!content->hasScene(first)) return usageError("unknown scene '" + first + "'");

    eng::Random::global().seed(
        opt.seed ? *opt.seed : (opt.headless ? eng::Random::kDefaultSeed : std::random_device{}()));

    // A window, or headless an invisible frame when screenshots are asked for.
    const bool window = !opt.headless;
    const bool drawing = window || !opt.screenshots.empty();
    eng::platform::Display display;
    if (drawing) {
        eng::platform::DisplayOptions d;
        d.width = opt.width;
        d.height = opt.height;
        d.fullscreen = opt.fullscreen;
        d.headless = opt.headless;
        if (!display.open(d)) {
            eng::log::error("cannot open the game's window; --headless runs without one");
            return 1;
        }
    }

    auto& ads = eng::ads::Service::instance();
    ads.setMode(opt.ads == "fail"  ? eng::ads::Mode::Fail
                : opt.ads == "off" ? eng::ads::Mode::Off
                                   : eng::ads::Mode::House);

    eng::World world;
    world.setStore(store);
    world.setContent(content);
    // Started somewhere else than the title: the keeper of the save data comes first, as it
    // would have from the title, and survives into the scene asked for. Its start-up (the fresh
    // save data, the volumes) runs in a frame of its own, before any system is attached.
    if (first != names::scene::Title && content->hasScene("Boot")) {
        world.loadSceneNow("Boot");
        world.frame(0);
    }
    auto feed = std::make_shared<eng::PointerFeed>();
    if (!opt.inputFile.empty()) {
        auto script = std::make_unique<eng::InputScript>();
        if (!script->load(opt.inputFile, error)) return usageError(error);
        feed->setScript(std::move(script));
    }
    if (!opt.recordFile.empty()) {
        auto rec = std::make_unique<eng::InputRecorder>();
        if (!rec->open(opt.recordFile, error)) return usageError(error);
        feed->setRecorder(std::move(rec));
    }
    auto draw = std::make_shared<eng::DrawSystem>(drawing ? &display.renderer() : nullptr,
                                                  opt.width, opt.height);
    auto sound = std::make_shared<eng::SoundSystem>(/*openDevice=*/window);
    world.addSystem(feed);
    world.addSystem(draw);
    world.addSystem(sound);
    std::shared_ptr<Autoplay> bot;
    if (opt.autoplay) {
        // Started at a stage, the bot plays that stage; started anywhere else, it goes on
        // through the screens between stages and plays the game stage after stage.
        Autoplay::Settings botSettings;
        botSettings.throughMenus = !isStageName(first);
        bot = std::make_shared<Autoplay>(botSettings);
        bot->onPointer = [feed](eng::PointerEvent::Kind kind, eng::Vec2 at) {
            feed->recordOwn(kind, at);
        };
        world.addSystem(bot);
    }
    draw->overlays.push_back(
        [&](eng::render::Renderer& r) { ads.draw(r, draw->screenWidth(), draw->screenHeight()); });

    bool loaded = isStageName(first) ? world.loadSceneNow(names::scene::InGame) &&
                                           world.loadSceneNow(first, /*additive=*/true)
                                     : world.loadSceneNow(first);
    if (!loaded) {
        store->flush();
        return 1;
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    using Clock = std::chrono::steady_clock;
    const float frameSeconds = 1.0f / 60.0f;  // every frame advances the game by exactly this
    auto nextFrameAt = Clock::now();
    uint64_t frames = 0;
    // The bot's log names the frames as --frames and --screenshot count them (ads included).
    if (bot) bot->frameNumber = [&frames] { return frames; };
    std::vector<eng::platform::Event> events;
    bool quit = false;
    while (!quit && !g_stopRequested && (!opt.frames || frames < *opt.frames)) {
        events.clear();
        if (window) display.pollEvents(events);
        for (const auto& e : events) {
            using K = eng::platform::Event::Kind;
            const eng::Vec2 at{e.x, e.y};
            switch (e.kind) {
                case K::Quit:
                    quit = true;
                    break;
                case K::Resized:
                    draw->setScreenSize(static_cast<int>(e.x), static_cast<int>(e.y));
                    break;
                case K::PointerDown:
                    if (ads.showing())
                        ads.pointerDown(at, draw->screenWidth(), draw->screenHeight());
                    else
                        feed->push(eng::PointerEvent::Kind::Down, e.x, e.y);
                    break;
                case K::PointerMove:
                    if (!ads.showing()) feed->push(eng::PointerEvent::Kind::Move, e.x, e.y);
                    break;
                case K::PointerUp:
                    if (ads.showing())
                        ads.pointerUp(at, draw->screenWidth(), draw->screenHeight());
                    else
                        feed->push(eng::PointerEvent::Kind::Up, e.x, e.y);
                    break;
                case K::PointerCancel:
                    feed->pushCancel();
                    break;
            }
        }
        if (ads.showing()) {
            // The game waits behind an advertisement, as on a phone; only the ad moves.
            ads.tick(frameSeconds);
            if (drawing) draw->draw(world);
        } else {
            world.frame(frameSeconds);
            ads.tick(frameSeconds);
        }
        if (drawing) {
            // Read back before the frame is shown: after that a window's frame is gone.
            for (const auto& shot : opt.screenshots)
                if (shot.frame == frames && !display.screenshot(shot.file))
                    eng::log::error("screenshot of frame " + std::to_string(frames) +
                                    " was not saved");
            display.present();
        }
        ++frames;
        if (window) {
            // Paced to the target frame rate; a machine that falls behind slows the game
            // rather than skipping frames.
            int fps = std::max(1, world.time().targetFrameRate);
            nextFrameAt += std::chrono::microseconds(1000000 / fps);
            auto now = Clock::now();
            if (nextFrameAt > now)
                std::this_thread::sleep_until(nextFrameAt);
            else if (now - nextFrameAt > std::chrono::milliseconds(250))
                nextFrameAt = now;
        }
    }
    if (drawing) {
        eng::render::TextureStats t = display.renderer().textureStats();
        char line[200];
        std::snprintf(line, sizeof line,
                      "textures at exit: %zu held (%.1f Mpx, %.1f MB), peak %.1f MB, %llu made, "
                      "%llu released",
                      t.textures, t.pixels / 1e6, t.bytes / 1e6, t.peakBytes / 1e6,
                      static_cast<unsigned long long>(t.rasterised),
                      static_cast<unsigned long long>(t.released));
        eng::log::debug(line);
    }
    // A clean exit keeps every written value, flushed or not.
    bool saved = store->flush();
    return saved ? 0 : 1;
}

}  // namespace chargeball
