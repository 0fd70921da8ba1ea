#include "app/app.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "app/autoplay.h"
#include "app/frame_stats.h"
#include "app/options.h"
#include "app/page_saves.h"
#include "core/best_runs.h"
#include "core/carried_save.h"
#include "core/language.h"
#include "core/replay_plan.h"
#include "core/scene_names.h"
#include "engine/audio/clip.h"
#include "engine/audio/loudness.h"
#include "engine/audio/mix_analysis.h"
#include "engine/audio/sound_system.h"
#include "engine/audio/wav_export.h"
#include "engine/base/file_read.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/store.h"
#include "engine/content/catalog.h"
#include "engine/input/pointer_feed.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/ads.h"
#include "engine/platform/browser.h"
#include "engine/platform/display.h"
#include "engine/platform/save_file.h"
#include "engine/platform/stop_signals.h"
#include "engine/render/design_frame.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"
#include "frontend/title_intro.h"
#include "ui/menu_button.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifndef CHARGEBALL_VERSION
#define CHARGEBALL_VERSION "dev"
#endif

namespace chargeball {

namespace {

// A replay run headless without --frames goes on this long after the run's goal: the result.
constexpr uint64_t kFramesAfterReplay = 8 * 60;

// The most of a frame spent making the pictures of sprites not shown yet.
constexpr double kPicturesAheadSeconds = 0.004;

std::string executablePath(const char* argv0) {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : p.string();
}

// "Stage3" opens the game scene with that stage beside it, as the stage select does.
bool isStageName(const std::string& name) {
    return std::regex_match(name, std::regex("Stage[1-5]"));
}

// The world's drawing system, timed for --frame-stats: the wall time of every draw pass so far.
class TimedDrawSystem : public eng::DrawSystem {
  public:
    using eng::DrawSystem::DrawSystem;
    void draw(eng::World& world) override {
        const auto started = std::chrono::steady_clock::now();
        eng::DrawSystem::draw(world);
        drawSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    double drawSeconds = 0;
};

double microsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t).count();
}

// The window's own icon, from the content folder.
constexpr const char* kWindowIcon = "art/icon/chargeball.svg";

int usageError(const std::string& error) {
    std::cerr << "chargeball: " << error << "\n\n" << usage();
    return 2;
}

// A file named on the command line, read whole (a link there is followed: it was named). A
// status to exit with when it cannot be: no file there is a mistake in the command (2, with the
// usage), anything else (a pipe, a device, a folder, too big, unreadable) is refused in one
// line (1).
std::optional<int> readNamedFile(const std::string& path, eng::FileKind kind, const char* what,
                                 std::string& bytes) {
    eng::FileRead file = eng::readFile(path, kind, eng::Links::Followed);
    if (file.status == eng::FileRead::Status::Missing)
        return usageError(std::string("cannot read ") + what + " '" + path + "': " + file.why);
    if (!file.ok()) {
        eng::log::error(std::string("cannot read ") + what + " " + file.error);
        return 1;
    }
    bytes = std::move(file.bytes);
    return std::nullopt;
}

// Everything a run of the game holds, on the heap: a browser calls the frames one at a time
// from its own loop, long after the function that set the run up has returned.
class GameRun {
  public:
    // Reads the command line and sets everything up. A status to exit with when the run ends
    // here (help, version, --print-prefs, --render-sound, an error); nullopt when frames follow.
    std::optional<int> setUp(int argc, char** argv);
    // One frame of the game; false once the run should stop.
    // One frame; `late` when more are owed after it (the browser catching up), so that it
    // spares no time.
    bool frame(bool late = false);
    // Native windows: waits for the next frame's time. A machine that falls behind slows the
    // game rather than skipping frames.
    void pace();
    // Ends the run: the frame timings' summary, the texture figures, the recording, the saves.
    // The exit status: 1 when a file the run was asked to write (a screenshot, the recording,
    // the frame timings, the saves) was not written, each already reported with its name.
    int finish();

    bool windowed() const { return window_; }

  private:
    void handle(const eng::platform::Event& e);

    Options opt_;
    std::shared_ptr<eng::Store> store_;
    eng::platform::Display display_;
    eng::World world_;
    std::shared_ptr<eng::PointerFeed> feed_;
    std::shared_ptr<TimedDrawSystem> draw_;
    std::shared_ptr<eng::SoundSystem> sound_;
    std::shared_ptr<Autoplay> bot_;
    eng::ads::Service* ads_ = nullptr;
    bool window_ = false, drawing_ = false, quit_ = false;
    bool minimised_ = false;    // the window is out of sight: no frames, no sound
    bool writeFailed_ = false;  // a screenshot was not saved; the run goes on to its end
    uint64_t frames_ = 0;
    FrameStatsFile frameStats_;
    std::vector<eng::platform::Event> events_;
    std::chrono::steady_clock::time_point nextFrameAt_ = std::chrono::steady_clock::now();
};

std::optional<int> GameRun::setUp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options& opt = opt_;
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
    // From here on a signal stops whatever runs, before any file is read or SDL starts.
    eng::platform::catchStopSignals();

    store_ = std::make_shared<eng::Store>();
    auto& store = store_;
    std::string saveDir = opt.saveDir.empty() ? eng::Store::defaultFolder() : opt.saveDir;
    // A test hook: two games on one folder without the lock, to try the merging of their writes.
    if (const char* unlocked = std::getenv("CHARGEBALL_UNLOCKED_SAVES");
        unlocked && *unlocked == '1')
        store->setLocking(false);
    store->open(saveDir);
    // In a browser the save folder lives in the page's storage: copied out after each write.
    if (eng::platform::inBrowser()) {
        store->setAfterWrite(eng::platform::persistSaveFolder);
        servePageSaves(store);
    }
    if (!opt.importSave.empty()) {
        eng::platform::PickedSaveFile file = eng::platform::readSaveFile(opt.importSave);
        std::string why = file.error;
        if (why.empty() && !TakeCarriedSave(*store, file.bytes, why))
            why = opt.importSave + ": " + why;
        if (!why.empty()) {
            eng::log::error("save: not taken: " + why + "; the save in " + store->filePath() +
                            " is kept as it was");
            return 1;
        }
        eng::log::info("save: " + opt.importSave + " taken in place of " + store->filePath());
    }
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
    // A content folder named on the command line is its maker's: links in it are followed.
    if (!opt.contentDir.empty()) eng::followLinksUnder(opt.contentDir);
    for (const auto& more : opt.moreContentDirs) eng::followLinksUnder(more);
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
    if (!opt.measureMix.empty()) {
        std::vector<float> samples;
        if (!eng::audio::readRawStereo(opt.measureMix, samples, error)) {
            eng::log::error(error);
            return 1;
        }
        std::cout << opt.measureMix << ": "
                  << eng::audio::describeMix(
                         eng::audio::analyseMix(samples.data(), samples.size() / 2, opt.onsetStep),
                         opt.onsetStep);
        return 0;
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
        const eng::audio::Loudness loud = eng::audio::measureClip(*clip);
        char line[240];
        std::snprintf(line, sizeof line,
                      "%s: %.3f s, peak %.1f dBFS, integrated %.1f LUFS, max momentary %.1f LUFS, "
                      "DC %+.4f\n",
                      opt.renderSound.c_str(), clip->seconds(), eng::audio::peakDbfs(*clip),
                      loud.integratedLufs, loud.maxMomentaryLufs, loud.dc);
        std::cout << line;
        if (opt.renderSound.ends_with(".music")) {
            // What the sea's muffle takes off the tune (the sea closes the music's low-pass).
            const double drop = eng::audio::musicLoudness(clip, eng::audio::Mixer::kOpenLowPassHz) -
                                eng::audio::musicLoudness(clip, 2000);
            std::snprintf(line, sizeof line, "  under water (low-pass at 2000 Hz): -%.1f LU\n",
                          drop);
            std::cout << line;
        }
        return 0;
    }
    std::optional<RunFile> replay;
    if (!opt.replayFile.empty()) {
        if (!opt.scene.empty() || !opt.inputFile.empty() || opt.autoplay)
            return usageError(
                "--replay plays its own stage from its own input; it goes with "
                "neither --scene, --input nor --autoplay");
        std::string text;
        if (auto status = readNamedFile(opt.replayFile, eng::FileKind::Run, "the run", text))
            return *status;
        replay = CheckedRun(text, opt.replayFile, *content);
        if (!replay) return 1;  // the reason is in the log
        opt.scene = names::scene::StagePrefix + std::to_string(replay->stage);
        // Headless, the run ends a while after its goal unless asked otherwise.
        if (!opt.frames && opt.headless) opt.frames = replay->frames + kFramesAfterReplay;
    }
    std::string first = opt.scene.empty() ? names::scene::Title : opt.scene;
    if (!content->hasScene(first)) {
        std::string known;
        for (const std::string& name : content->sceneNames())
            known += (known.empty() ? "" : ", ") + name;
        return usageError("unknown scene '" + first + "'; the scenes are " + known);
    }

    eng::Random::global().seed(
        opt.seed ? *opt.seed : (opt.headless ? eng::Random::kDefaultSeed : std::random_device{}()));

    // A window, or headless an invisible frame when screenshots are asked for.
    window_ = !opt.headless;
    drawing_ = window_ || !opt.screenshots.empty();
    const bool window = window_, drawing = drawing_;
    eng::platform::Display& display = display_;
    if (drawing) {
        eng::platform::DisplayOptions d;
        d.width = opt.width;
        d.height = opt.height;
        d.fullscreen = opt.fullscreen;
        d.headless = opt.headless;
        d.aspect = eng::kDesignAspect;
        if (!display.open(d)) {
            if (display.failure() == eng::platform::Display::Failure::NoDisplay)
                eng::log::error("no display found; --headless runs without a window");
            else
                eng::log::error("cannot open the game's window; --headless runs without one");
            return 1;
        }
        if (window) display.setIcon(content->resolve(kWindowIcon));
    }

    ads_ = &eng::ads::Service::instance();
    auto& ads = *ads_;
    ads.setMode(opt.ads == "fail"  ? eng::ads::Mode::Fail
                : opt.ads == "off" ? eng::ads::Mode::Off
                                   : eng::ads::Mode::House);

    language::setForThisRun(language::fromName(opt.lang));
    if (opt.skipTitleIntro) title_intro::skipNext();

    eng::World& world = world_;
    world.setStore(store);
    world.setContent(content);
    // Started somewhere else than the title: the keeper of the save data comes first, as it
    // would have from the title, and survives into the scene asked for. Its start-up (the fresh
    // save data, the volumes) runs in a frame of its own, before any system is attached.
    if (first != names::scene::Title && content->hasScene("Boot")) {
        world.loadSceneNow("Boot");
        world.frame(0);
    }
    if (replay) {
        ReplayPlan* plan = ReplayPlan::Find();
        if (!plan) {
            eng::log::error("cannot replay " + opt.replayFile + ": the content has no keeper");
            return 1;
        }
        plan->Request(ReplayPlan::Mode::Watch, std::move(*replay));
    }
    feed_ = std::make_shared<eng::PointerFeed>();
    auto& feed = feed_;
    if (!opt.inputFile.empty()) {
        auto script = std::make_unique<eng::InputScript>();
        std::string text;
        if (auto status =
                readNamedFile(opt.inputFile, eng::FileKind::InputScript, "the input script", text))
            return *status;
        script->setFrame(static_cast<float>(drawing ? display.width() : opt.width),
                         static_cast<float>(drawing ? display.height() : opt.height));
        if (!script->parse(text, opt.inputFile, error)) return usageError(error);
        feed->setScript(std::move(script));
    }
    if (!opt.recordFile.empty()) {
        auto rec = std::make_unique<eng::InputRecorder>();
        if (!rec->open(opt.recordFile, error)) return usageError(error);
        feed->setRecorder(std::move(rec));
    }
    if (!opt.frameStatsFile.empty() && !frameStats_.open(opt.frameStatsFile, error))
        return usageError(error);
    // The screen the game lays out is its frame inside the window's bars.
    draw_ = std::make_shared<TimedDrawSystem>(drawing ? &display.renderer() : nullptr,
                                              drawing ? display.width() : opt.width,
                                              drawing ? display.height() : opt.height);
    // In a window, what a frame leaves of its 1/60 s goes partly to pictures that will pop in
    // later. Headless frames are not paced, and their screenshots should not hang on time.
    if (window) draw_->setPicturesAheadBudget(kPicturesAheadSeconds);
    sound_ = std::make_shared<eng::SoundSystem>(/*openDevice=*/window);
    if (!opt.solo.empty())
        sound_->mixer().solo(opt.solo == "music" ? eng::audio::Group::Music
                                                 : eng::audio::Group::Effects);
    auto& draw = draw_;
    auto& sound = sound_;
    world.addSystem(feed);
    world.addSystem(draw);
    world.addSystem(std::make_shared<eng::InterfaceSystem>());
    world.addSystem(sound);
    auto& bot = bot_;
    if (opt.autoplay) {
        // Started at a stage, the bot plays that stage; started anywhere else, it goes on
        // through the screens between stages and plays the game stage after stage.
        Autoplay::Settings botSettings =
            opt.novice ? Autoplay::Novice(opt.seed.value_or(eng::Random::kDefaultSeed))
                       : Autoplay::Settings{};
        botSettings.throughMenus = !isStageName(first);
        bot = std::make_shared<Autoplay>(botSettings);
        bot->onPointer = [feed](eng::PointerEvent::Kind kind, eng::Vec2 at) {
            feed->recordOwn(kind, at);
        };
        world.addSystem(bot);
    }
    draw->overlays.push_back([this](eng::render::Renderer& r) {
        ads_->draw(r, draw_->screenWidth(), draw_->screenHeight());
    });

    bool loaded = isStageName(first) ? world.loadSceneNow(names::scene::InGame) &&
                                           world.loadSceneNow(first, /*additive=*/true)
                                     : world.loadSceneNow(first);
    if (!loaded) {
        store->flush();
        return 1;
    }

    // The bot's log names the frames as --frames and --screenshot count them (ads included).
    if (bot) bot->frameNumber = [this] { return frames_; };
    eng::log::debug("run: " + first + " is up, frames follow");
    return std::nullopt;
}

void GameRun::handle(const eng::platform::Event& e) {
    using K = eng::platform::Event::Kind;
    eng::ads::Service& ads = *ads_;
    const eng::Vec2 at{e.x, e.y};
    switch (e.kind) {
        case K::Quit:
            quit_ = true;
            break;
        case K::Resized:
            draw_->setScreenSize(static_cast<int>(e.x), static_cast<int>(e.y));
            break;
        case K::PointerDown:
            if (ads.showing())
                ads.pointerDown(at, draw_->screenWidth(), draw_->screenHeight());
            else
                feed_->push(eng::PointerEvent::Kind::Down, e.x, e.y);
            break;
        case K::PointerMove:
            if (!ads.showing()) feed_->push(eng::PointerEvent::Kind::Move, e.x, e.y);
            break;
        case K::PointerUp:
            if (ads.showing())
                ads.pointerUp(at, draw_->screenWidth(), draw_->screenHeight());
            else
                feed_->push(eng::PointerEvent::Kind::Up, e.x, e.y);
            break;
        case K::PointerCancel:
            feed_->pushCancel();
            break;
        case K::Hidden:
        case K::FocusLost:
            feed_->pushCancel();
            PauseWhileAway(world_);
            break;
        case K::Minimised:
            feed_->pushCancel();
            PauseWhileAway(world_);
            if (!minimised_) {
                minimised_ = true;
                sound_->mixer().pauseDevice(true);
                eng::log::debug("window: out of sight at frame " + std::to_string(frames_) +
                                "; the game sleeps");
            }
            break;
        case K::Restored:
            if (minimised_) {
                minimised_ = false;
                sound_->mixer().pauseDevice(false);
                // The frames go on from here: nothing catches up on the time away.
                nextFrameAt_ = std::chrono::steady_clock::now();
                eng::log::debug("window: in sight again at frame " + std::to_string(frames_));
            }
            break;
        case K::Back:
            // The topmost thing on screen is an advertisement: Back closes it, as on a phone.
            if (ads.showing())
                ads.close();
            else
                feed_->push(eng::PointerEvent::Kind::Back, 0, 0);
            break;
        case K::GraphicsLost:
            // The attempt goes on unseen; the pictures come back with the context.
            display_.dropGraphics();
            break;
        case K::GraphicsRestored:
            display_.restoreGraphics();
            break;
    }
}

bool GameRun::frame(bool late) {
    if (quit_ || eng::stopRequested() || world_.quitRequested() ||
        (opt_.frames && frames_ >= *opt_.frames))
        return false;
    using Clock = std::chrono::steady_clock;
    const float frameSeconds = 1.0f / 60.0f;  // every frame advances the game by exactly this
    const auto frameStarted = Clock::now();
    // What the frame leaves of its 1/60 s (less a margin for presenting it) may go to pictures
    // that will show later.
    draw_->setFrameDeadline(late ? frameStarted
                                 : frameStarted + std::chrono::microseconds(1000000 / 60 - 2000));
    const double drawBefore = draw_->drawSeconds;
    const auto* physics = world_.system<eng::PhysicsSystem>();
    const double physicsBefore = physics ? physics->stepWallSeconds() : 0;
    double presentMicros = 0;
    events_.clear();
    if (window_) display_.pollEvents(events_);
    eng::platform::takePageEvents(events_);
    for (const auto& e : events_) handle(e);
    if (minimised_) {
        // Out of sight the game sleeps; the events that wake it are this frame's.
        events_.clear();
        display_.waitWhileHidden(events_, [] { return eng::stopRequested(); });
        for (const auto& e : events_) handle(e);
        if (eng::stopRequested()) return false;
    }

    eng::ads::Service& ads = *ads_;
    const auto worldStarted = Clock::now();
    if (ads.showing()) {
        // The game waits behind an advertisement, as on a phone; only the ad moves.
        ads.tick(frameSeconds);
        if (drawing_) draw_->draw(world_);
    } else {
        world_.frame(frameSeconds);
        ads.tick(frameSeconds);
    }
    const double worldMicros = microsSince(worldStarted);
    if (drawing_) {
        // Read back before the frame is shown: after that a window's frame is gone.
        for (const auto& shot : opt_.screenshots)
            if (shot.frame == frames_ && !display_.screenshot(shot.file)) {
                eng::log::error(shot.file + ": the screenshot of frame " + std::to_string(frames_) +
                                " was not saved");
                writeFailed_ = true;
            }
        const auto presentStarted = Clock::now();
        display_.present();
        presentMicros = microsSince(presentStarted);
    }
    if (frameStats_.isOpen()) {
        // The physics system may have been made during this frame, by the scene it loaded.
        if (!physics) physics = world_.system<eng::PhysicsSystem>();
        FrameTimes t;
        t.frame = frames_;
        t.physics = physics ? (physics->stepWallSeconds() - physicsBefore) * 1e6 : 0;
        t.draw = (draw_->drawSeconds - drawBefore) * 1e6;
        t.update = std::max(0.0, worldMicros - t.physics - t.draw);
        t.present = presentMicros;
        t.total = microsSince(frameStarted);
        frameStats_.add(t);
    }
    ++frames_;
    return true;
}

int GameRun::finish() {
    const bool timed = frameStats_.finish();
    if (drawing_) {
        eng::render::TextureStats t = display_.renderer().textureStats();
        char line[200];
        std::snprintf(line, sizeof line,
                      "textures at exit: %zu held (%.1f Mpx, %.1f MB), peak %.1f MB, %llu made, "
                      "%llu released",
                      t.textures, t.pixels / 1e6, t.bytes / 1e6, t.peakBytes / 1e6,
                      static_cast<unsigned long long>(t.rasterised),
                      static_cast<unsigned long long>(t.released));
        eng::log::debug(line);
    }
    const bool recorded = feed_->finishRecording();
    // A clean exit keeps every written value, flushed or not.
    const bool saved = store_->flush() && !store_->fileWriteFailed();  // a best run, say
    return saved && recorded && timed && !writeFailed_ ? 0 : 1;
}

void GameRun::pace() {
    if (!window_) return;
    using Clock = std::chrono::steady_clock;
    int fps = std::max(1, world_.time().targetFrameRate);
    nextFrameAt_ += std::chrono::microseconds(1000000 / fps);
    auto now = Clock::now();
    if (nextFrameAt_ > now)
        std::this_thread::sleep_until(nextFrameAt_);
    else if (now - nextFrameAt_ > std::chrono::milliseconds(250))
        nextFrameAt_ = now;
}

#ifdef __EMSCRIPTEN__

// The browser calls this once a display refresh. Game frames stay exactly 1/60 s, so a 120 Hz
// screen runs one every other refresh and a 30 Hz screen two a refresh: the game plays at the
// same speed everywhere, and recorded input replays the same. A long gap (a hidden tab, a
// stall) is dropped, not caught up.
struct BrowserLoop {
    std::unique_ptr<GameRun> run;
    double lastMs = 0;
    double owedMs = 0;
};

void browserFrame(void* arg) {
    constexpr double kFrameMs = 1000.0 / 60.0;
    constexpr int kMostFramesPerCall = 4;
    auto* loop = static_cast<BrowserLoop*>(arg);
    double now = emscripten_get_now();
    double elapsed = loop->lastMs == 0 ? kFrameMs : now - loop->lastMs;
    loop->lastMs = now;
    loop->owedMs = std::min(loop->owedMs + elapsed, kFrameMs * kMostFramesPerCall);
    // A quarter-frame of slack keeps a 60 Hz screen at one frame a refresh despite jitter.
    while (loop->owedMs >= kFrameMs * 0.75) {
        loop->owedMs -= kFrameMs;
        if (!loop->run->frame(/*late=*/loop->owedMs >= kFrameMs * 0.75)) {
            int status = loop->run->finish();
            emscripten_cancel_main_loop();
            delete loop;
            emscripten_force_exit(status);
            return;
        }
    }
}

#endif

}  // namespace

// A run a signal stopped ends with 128 + its number (once its saves are flushed), as a shell
// reports it; a failed save still says 1.
static int stoppedStatus(int status) {
    const int signal = eng::platform::stopSignal();
    return signal && status == 0 ? 128 + signal : status;
}

int runApp(int argc, char** argv) {
    auto run = std::make_unique<GameRun>();
    if (std::optional<int> status = run->setUp(argc, argv)) {
        const int signal = eng::platform::stopSignal();
        return signal ? 128 + signal : *status;
    }
#ifdef __EMSCRIPTEN__
    if (run->windowed()) {
        // The page's loop runs the frames from here on; main returns and the run lives on.
        auto* loop = new BrowserLoop{std::move(run)};
        emscripten_set_main_loop_arg(browserFrame, loop, 0, false);
        return 0;
    }
#endif
    while (run->frame()) run->pace();
    return stoppedStatus(run->finish());
}

}  // namespace chargeball
