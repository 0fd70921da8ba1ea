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
#include "app/device_events.h"
#include "app/frame_stats.h"
#include "app/options.h"
#include "app/page_saves.h"
#include "app/stage_watch.h"
#include "app/tools.h"
#include "core/best_runs.h"
#include "core/language.h"
#include "core/race_plan.h"
#include "core/replay_plan.h"
#include "core/scene_names.h"
#include "engine/audio/sound_system.h"
#include "engine/base/file_read.h"
#include "engine/base/heap_trim.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/store.h"
#include "engine/content/catalog.h"
#include "engine/input/pointer_feed.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/ads.h"
#include "engine/platform/browser.h"
#include "engine/platform/display.h"
#include "engine/platform/stop_signals.h"
#include "engine/render/design_frame.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"
#include "frontend/title_intro.h"
#include "player/one_switch.h"
#include "ui/menu_button.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifndef CHARGEBALL_VERSION
#define CHARGEBALL_VERSION "dev"
#endif

namespace chargeball {

namespace {

// Real time between two frames in a window: the target rate, slowed by the game speed (each
// frame still plays the same 1/60 s of the game, so a slowed run is the same run).
int64_t frameMicros(const eng::Time& time) {
    const double fps = std::max(1, time.targetFrameRate) * std::clamp(time.gameSpeed, 0.25f, 1.0f);
    return static_cast<int64_t>(std::llround(1e6 / fps));
}

// A replay run headless without --frames goes on this long after the run's goal: the result.
constexpr uint64_t kFramesAfterReplay = 8 * 60;

// The most of a frame spent making the pictures of sprites not shown yet.
constexpr double kPicturesAheadSeconds = 0.004;
// A page has no thread to make pictures on: a whole picture made in a frame's spare time on a
// slow phone runs the frame long and starves the sound, which the page tops up between frames.
#ifdef __EMSCRIPTEN__
constexpr bool kPicturesOffTheFrame = false;
#else
constexpr bool kPicturesOffTheFrame = true;
#endif
constexpr uint64_t kIdleFramesBeforeRelease = 180;
// What a phone gives a game's pictures comfortably (a software renderer keeps them in the
// process's own memory).
constexpr size_t kWindowTextureBudgetBytes = 32u << 20;

std::string executablePath(const char* argv0) {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : p.string();
}

// The scene name of a stage named by its file (--stage FILE).
constexpr const char* kCustomStage = "StageCustom";

// "Stage3" opens the game scene with that stage beside it, as the stage select does.
bool isStageName(const std::string& name) {
    return std::regex_match(name, std::regex("Stage[1-5]")) || name == kCustomStage;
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
    const eng::Time& time() const { return world_.time(); }
    // Ends the run: the frame timings' summary, the texture figures, the recording, the saves.
    // The exit status: 1 when a file the run was asked to write (a screenshot, the recording,
    // the frame timings, the saves) was not written, each already reported with its name.
    int finish();

    bool windowed() const { return window_; }

  private:
    // The steps of setUp, each with the exit status when the run ends there.
    std::shared_ptr<eng::ContentLibrary> openContent(const char* argv0);
    std::optional<int> readReplay(const eng::ContentLibrary& content,
                                  std::optional<RunFile>& replay);
    std::optional<int> readRace(std::string& text);
    std::optional<int> startGame(const std::shared_ptr<eng::ContentLibrary>& content);
    bool openDisplay(const eng::ContentLibrary& content);
    std::optional<int> attachSystems(const std::string& first);
    void handle(const eng::platform::Event& e);
    void ServeAd(eng::ads::Service& ads);
    eng::Vec2 coverPointer_;  // where the pointer is on an advertisement

    Options opt_;
    std::shared_ptr<eng::Store> store_;
    eng::platform::Display display_;
    eng::World world_;
    std::shared_ptr<eng::PointerFeed> feed_;
    std::shared_ptr<TimedDrawSystem> draw_;
    std::shared_ptr<eng::SoundSystem> sound_;
    std::shared_ptr<Autoplay> bot_;
    std::unique_ptr<StageWatch> watch_;
    eng::ads::Service* ads_ = nullptr;
    bool window_ = false, drawing_ = false, quit_ = false;
    bool minimised_ = false;    // the window is out of sight: no frames, no sound
    bool writeFailed_ = false;  // a screenshot was not saved; the run goes on to its end
    uint64_t frames_ = 0;
    FrameStatsFile frameStats_;
    std::vector<eng::platform::Event> events_;
    uint64_t loadsTrimmed_ = 0;  // the scene loads the heap was trimmed after
    std::chrono::steady_clock::time_point nextFrameAt_ = std::chrono::steady_clock::now();
};

std::optional<int> GameRun::setUp(int argc, char** argv) {
    std::string error;
    if (!parseOptions({argv + 1, argv + argc}, opt_, error)) return usageError(error);
    if (opt_.help) {
        std::cout << usage();
        return 0;
    }
    if (opt_.version) {
        std::cout << "chargeball " << CHARGEBALL_VERSION << "\n";
        return 0;
    }
    eng::log::setVerbose(opt_.verbose);
    if (!opt_.logFile.empty() && !eng::log::openFile(opt_.logFile))
        return usageError("cannot write the log file '" + opt_.logFile + "'");
    // From here on a signal stops whatever runs, before any file is read or SDL starts.
    eng::platform::catchStopSignals();

    store_ = std::make_shared<eng::Store>();
    // A test hook: two games on one folder without the lock, to try the merging of their writes.
    if (const char* unlocked = std::getenv("CHARGEBALL_UNLOCKED_SAVES");
        unlocked && *unlocked == '1')
        store_->setLocking(false);
    store_->open(opt_.saveDir.empty() ? eng::Store::defaultFolder() : opt_.saveDir);
    // In a browser the save folder lives in the page's storage: copied out after each write.
    if (eng::platform::inBrowser()) {
        store_->setAfterWrite(eng::platform::persistSaveFolder);
        servePageSaves(store_);
    }
    if (!opt_.importSave.empty() && !tools::importSave(*store_, opt_.importSave)) return 1;
    if (opt_.printPrefs) return tools::printPrefs(*store_);

    auto content = openContent(argv[0]);
    if (!content) return 1;
    if (!opt_.share.empty()) return tools::shareRun(*store_, *content, opt_.share);
    if (!opt_.measureMix.empty()) return tools::measureMix(opt_.measureMix, opt_.onsetStep);
    if (!opt_.renderSound.empty())
        return tools::renderSound(*content, opt_.renderSound, opt_.renderTo);
    if (!opt_.mapFrom.empty()) return tools::stageToTiled(*content, opt_.mapFrom, opt_.mapTo);
    if (!opt_.tiledTypes.empty()) return tools::writeTiledTypes(*content, opt_.tiledTypes);
    return startGame(content);
}

std::shared_ptr<eng::ContentLibrary> GameRun::openContent(const char* argv0) {
    std::string dir = opt_.contentDir.empty()
                          ? eng::ContentLibrary::findDefaultFolder(executablePath(argv0))
                          : opt_.contentDir;
    if (dir.empty()) {
        eng::log::error("cannot find the game's content; name its folder with --content DIR");
        return nullptr;
    }
    // A content folder named on the command line is its maker's: links in it are followed.
    if (!opt_.contentDir.empty()) eng::followLinksUnder(opt_.contentDir);
    for (const auto& more : opt_.moreContentDirs) eng::followLinksUnder(more);
    std::string error;
    auto content = eng::ContentLibrary::open(dir, error);
    if (!content) {
        eng::log::error(error);
        return nullptr;
    }
    for (const auto& more : opt_.moreContentDirs)
        if (!content->addFolder(more, error)) {
            eng::log::error(error);
            return nullptr;
        }
    if (!opt_.stageFile.empty()) {
        eng::followLinksUnder(opt_.stageFile);
        if (!content->addSceneFile(kCustomStage, opt_.stageFile, error)) {
            eng::log::error(error);
            return nullptr;
        }
        if (opt_.scene.empty()) opt_.scene = kCustomStage;
    }
    return content;
}

std::optional<int> GameRun::readReplay(const eng::ContentLibrary& content,
                                       std::optional<RunFile>& replay) {
    if (opt_.replayFile.empty()) return std::nullopt;
    if (!opt_.scene.empty() || !opt_.inputFile.empty() || opt_.autoplay)
        return usageError(
            "--replay plays its own stage from its own input; it goes with "
            "neither --scene, --input nor --autoplay");
    std::string text;
    if (auto status = readNamedFile(opt_.replayFile, eng::FileKind::Run, "the run", text))
        return *status;
    replay = CheckedRun(text, opt_.replayFile, content);
    if (!replay) return 1;  // the reason is in the log
    opt_.scene = names::scene::StagePrefix + std::to_string(replay->stage);
    // Headless, the run ends a while after its goal unless asked otherwise.
    if (!opt_.frames && opt_.headless) opt_.frames = replay->frames + kFramesAfterReplay;
    return std::nullopt;
}

std::optional<int> GameRun::readRace(std::string& text) {
    if (opt_.race.empty()) return std::nullopt;
    if (!opt_.scene.empty() || !opt_.inputFile.empty() || !opt_.replayFile.empty())
        return usageError(
            "--race opens its own stage once the run is checked; it goes with neither --scene, "
            "--input nor --replay");
    // A file (run-stageN-....txt) when there is one by that name, else the link's text itself.
    std::error_code ec;
    if (std::filesystem::exists(opt_.race, ec))
        return readNamedFile(opt_.race, eng::FileKind::Run, "the shared run", text);
    text = opt_.race;
    return std::nullopt;
}

bool GameRun::openDisplay(const eng::ContentLibrary& content) {
    eng::platform::DisplayOptions d;
    d.width = opt_.width;
    d.height = opt_.height;
    d.fullscreen = opt_.fullscreen;
    d.headless = opt_.headless;
    d.aspect = eng::kDesignAspect;
    if (!display_.open(d)) {
        if (display_.failure() == eng::platform::Display::Failure::NoDisplay)
            eng::log::error("no display found; --headless runs without a window");
        else
            eng::log::error("cannot open the game's window; --headless runs without one");
        return false;
    }
    if (window_) display_.setIcon(content.resolve(kWindowIcon));
    return true;
}

std::optional<int> GameRun::startGame(const std::shared_ptr<eng::ContentLibrary>& content) {
    std::optional<RunFile> replay;
    if (auto status = readReplay(*content, replay)) return status;
    std::string raceText;
    if (auto status = readRace(raceText)) return status;
    const std::string first = !raceText.empty()    ? names::scene::RaceCheck
                              : opt_.scene.empty() ? names::scene::Title
                                                   : opt_.scene;
    if (!content->hasScene(first)) {
        std::string known;
        for (const std::string& name : content->sceneNames())
            known += (known.empty() ? "" : ", ") + name;
        return usageError("unknown scene '" + first + "'; the scenes are " + known);
    }

    eng::Random::global().seed(
        opt_.seed ? *opt_.seed
                  : (opt_.headless ? eng::Random::kDefaultSeed : std::random_device{}()));

    // A window, or headless an invisible frame when screenshots are asked for.
    window_ = !opt_.headless;
    drawing_ = window_ || !opt_.screenshots.empty();
    if (drawing_ && !openDisplay(*content)) return 1;

    ads_ = &eng::ads::Service::instance();
    ads_->setMode(opt_.ads == "fail"  ? eng::ads::Mode::Fail
                  : opt_.ads == "off" ? eng::ads::Mode::Off
                                      : eng::ads::Mode::House);

    language::setForThisRun(language::fromName(opt_.lang));
    if (opt_.skipTitleIntro) title_intro::skipNext();
    one_switch::setForThisRun(opt_.oneSwitch);

    world_.setStore(store_);
    world_.setContent(content);
    // Started somewhere else than the title: the keeper of the save data comes first, as it
    // would have from the title, and survives into the scene asked for. Its start-up (the fresh
    // save data, the volumes) runs in a frame of its own, before any system is attached.
    if (first != names::scene::Title && content->hasScene("Boot")) {
        world_.loadSceneNow("Boot");
        world_.frame(0);
    }
    if (replay) {
        ReplayPlan* plan = ReplayPlan::Find();
        if (!plan) {
            eng::log::error("cannot replay " + opt_.replayFile + ": the content has no keeper");
            return 1;
        }
        plan->Request(ReplayPlan::Mode::Watch, std::move(*replay));
    }
    if (!raceText.empty()) {
        RacePlan* plan = RacePlan::Find();
        if (!plan) {
            eng::log::error("cannot race the run: the content has no keeper");
            return 1;
        }
        plan->receivedText = std::move(raceText);
    }
    if (auto status = attachSystems(first)) return status;

    bool loaded = isStageName(first) ? world_.loadSceneNow(names::scene::InGame) &&
                                           world_.loadSceneNow(first, /*additive=*/true)
                                     : world_.loadSceneNow(first);
    if (!loaded) {
        store_->flush();
        return 1;
    }

    // A recording of one-switch play says so, so that it replays in one-switch play whatever
    // the settings of the game that replays it.
    if (OneSwitchOn()) feed_->recordAtStart({eng::PointerEvent::Kind::OneSwitch, 0, 1});
    // The bot's log names the frames as --frames and --screenshot count them (ads included).
    if (bot_) bot_->frameNumber = [this] { return frames_; };
    eng::log::debug("run: " + first + " is up, frames follow");
    return std::nullopt;
}

std::optional<int> GameRun::attachSystems(const std::string& first) {
    std::string error;
    feed_ = std::make_shared<eng::PointerFeed>();
    if (!opt_.inputFile.empty()) {
        auto script = std::make_unique<eng::InputScript>();
        std::string text;
        if (auto status =
                readNamedFile(opt_.inputFile, eng::FileKind::InputScript, "the input script", text))
            return *status;
        script->setFrame(static_cast<float>(drawing_ ? display_.width() : opt_.width),
                         static_cast<float>(drawing_ ? display_.height() : opt_.height));
        if (!script->parse(text, opt_.inputFile, error)) return usageError(error);
        feed_->setScript(std::move(script));
    }
    if (!opt_.recordFile.empty()) {
        auto rec = std::make_unique<eng::InputRecorder>();
        if (!rec->open(opt_.recordFile, error)) return usageError(error);
        feed_->setRecorder(std::move(rec));
    }
    if (!opt_.frameStatsFile.empty() && !frameStats_.open(opt_.frameStatsFile, error))
        return usageError(error);
    // The screen the game lays out is its frame inside the window's bars.
    draw_ = std::make_shared<TimedDrawSystem>(drawing_ ? &display_.renderer() : nullptr,
                                              drawing_ ? display_.width() : opt_.width,
                                              drawing_ ? display_.height() : opt_.height);
    // In a window, what a frame leaves of its 1/60 s goes partly to pictures that will pop in
    // later. Headless frames are not paced, and their screenshots should not hang on time.
    if (window_ && kPicturesOffTheFrame) draw_->setPicturesAheadBudget(kPicturesAheadSeconds);
    // In a window a scene shows once its pictures are made, away from its frames, and what
    // has not been drawn for three seconds gives its memory back (made again ahead when the
    // camera comes near it).
    if (window_ && kPicturesOffTheFrame) {
        draw_->setPicturesBeforeShowing(true);
        display_.renderer().setIdleRelease(kIdleFramesBeforeRelease);
        display_.renderer().setTextureBudget(kWindowTextureBudgetBytes);
    }
    sound_ = std::make_shared<eng::SoundSystem>(/*openDevice=*/window_);
    if (!opt_.solo.empty())
        sound_->mixer().solo(opt_.solo == "music" ? eng::audio::Group::Music
                                                  : eng::audio::Group::Effects);
    world_.addSystem(feed_);
    world_.addSystem(draw_);
    world_.addSystem(std::make_shared<eng::InterfaceSystem>());
    world_.addSystem(sound_);
    if (opt_.autoplay) {
        // Started at a stage, the bot plays that stage; started anywhere else, it goes on
        // through the screens between stages and plays the game stage after stage.
        Autoplay::Settings botSettings =
            opt_.novice ? Autoplay::Novice(opt_.seed.value_or(eng::Random::kDefaultSeed))
                        : Autoplay::Settings{};
        // A race is a stage run: the bot stays on its result.
        botSettings.throughMenus = !isStageName(first) && opt_.race.empty();
        botSettings.oneSwitch = opt_.oneSwitchBot;
        bot_ = std::make_shared<Autoplay>(botSettings);
        bot_->onPointer = [feed = feed_](eng::PointerEvent::Kind kind, eng::Vec2 at) {
            feed->recordOwn(kind, at);
        };
        world_.addSystem(bot_);
    }
    draw_->overlays.push_back([this](eng::render::Renderer& r) {
        ads_->draw(r, draw_->screenWidth(), draw_->screenHeight());
    });
    if (opt_.watch) {
        watch_ = std::make_unique<StageWatch>(*world_.content());
        draw_->overlays.push_back([this](eng::render::Renderer& r) {
            if (watch_->problem().empty()) return;
            const float h = static_cast<float>(draw_->screenHeight());
            r.drawText(watch_->problem(), h / 36, draw_->screenWidth() / 2.0f, h / 2,
                       eng::Rgba(1, 0.35f, 0.3f, 1), {0.5f, 0.5f}, h / 300, eng::Rgba::black());
        });
    }
    return std::nullopt;
}

void GameRun::ServeAd(eng::ads::Service& ads) {
    using K = eng::PointerEvent::Kind;
    const int w = draw_->screenWidth(), h = draw_->screenHeight();
    for (const eng::PointerEvent& e : feed_->serveCovered()) {
        if (!ads.showing()) break;  // what comes after the close waits for nothing
        if (e.kind == K::Back) {
            eng::log::debug("back: closes the advertisement at frame " + std::to_string(frames_));
            ads.close();
        } else if (e.kind == K::Down || e.kind == K::Move) {
            coverPointer_ = {e.x, e.y};
            if (e.kind == K::Down) ads.pointerDown(coverPointer_, w, h);
        } else if (e.kind == K::Up) {
            // A script's release names no place: it is where the pointer last was.
            ads.pointerUp(coverPointer_, w, h);
            if (!ads.showing())
                eng::log::debug("ads: the close box closes the advertisement at frame " +
                                std::to_string(frames_));
        }
    }
}

void GameRun::handle(const eng::platform::Event& e) {
    using K = eng::platform::Event::Kind;
    switch (e.kind) {
        case K::Quit:
            quit_ = true;
            break;
        case K::Resized:
            draw_->setScreenSize(static_cast<int>(e.x), static_cast<int>(e.y));
            break;
        case K::PointerDown:
            feed_->push(eng::PointerEvent::Kind::Down, e.x, e.y);
            break;
        case K::PointerMove:
            feed_->push(eng::PointerEvent::Kind::Move, e.x, e.y);
            break;
        case K::PointerUp:
            feed_->push(eng::PointerEvent::Kind::Up, e.x, e.y);
            break;
        case K::PointerCancel:
            feed_->pushCancel();
            break;
        case K::Hidden:
        case K::FocusLost:
            feed_->pushCancel();
            feed_->pushActionsCancel();
            PauseWhileAway(world_);
            break;
        case K::Minimised:
            feed_->pushCancel();
            feed_->pushActionsCancel();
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
            feed_->push(eng::PointerEvent::Kind::Back, 0, 0);
            break;
        case K::ActionDown:
        case K::ActionUp:
        case K::Stick:
            // The game waits behind an advertisement, which takes only the pointer.
            if (!ads_->showing()) takeDeviceEvent(e, *feed_, world_);
            break;
        case K::PadAdded:
        case K::PadRemoved:
            takeDeviceEvent(e, *feed_, world_);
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

    if (draw_->holdingScene()) {
        // A scene whose pictures are being made: the screen keeps the last frame shown (the
        // cover) and the game waits; its frames go on once the scene can be drawn whole.
        const auto drawStarted = Clock::now();
        const bool shown = draw_->holdScene(world_, frameStarted + std::chrono::milliseconds(12));
        const double drawMicros = microsSince(drawStarted);
        if (shown) {
            const auto presentStarted = Clock::now();
            display_.present();
            presentMicros = microsSince(presentStarted);
        }
        if (frameStats_.isOpen()) {
            FrameTimes t;
            t.frame = frames_;
            t.draw = drawMicros;
            t.present = presentMicros;
            t.total = microsSince(frameStarted);
            frameStats_.add(t);
        }
        return true;
    }

    eng::ads::Service& ads = *ads_;
    const auto worldStarted = Clock::now();
    if (ads.showing()) {
        // The game waits behind an advertisement, as on a phone; only the ad moves. The frame's
        // presses go to it, and a Back closes it, as on a phone.
        ServeAd(ads);
        ads.tick(frameSeconds);
        if (drawing_) draw_->draw(world_);
    } else {
        if (watch_) watch_->frame(world_);
        world_.frame(frameSeconds);
        ads.tick(frameSeconds);
    }
    if (world_.sceneLoads() != loadsTrimmed_) {
        // What the last scene held is free now: the heap gives it back.
        loadsTrimmed_ = world_.sceneLoads();
        eng::trimHeap();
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
        // A scene held for its pictures is not shown half drawn: the last frame stays.
        if (!draw_->holdingScene()) {
            const auto presentStarted = Clock::now();
            display_.present();
            presentMicros = microsSince(presentStarted);
        }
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
        const std::vector<std::string> open = world_.openSceneNames();
        if (drawing_ && !draw_->holdingScene())
            frameStats_.addFill(open.empty() ? std::string("-") : open.back(),
                                display_.renderer().lastFrameFill());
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
    nextFrameAt_ += std::chrono::microseconds(frameMicros(world_.time()));
    auto now = Clock::now();
    if (nextFrameAt_ > now)
        std::this_thread::sleep_until(nextFrameAt_);
    else if (now - nextFrameAt_ > std::chrono::milliseconds(250))
        nextFrameAt_ = now;
}

#ifdef __EMSCRIPTEN__

// The browser calls this once a display refresh. Game frames stay exactly 1/60 s, so a 120 Hz
// screen runs one every other refresh and a 30 Hz screen two a refresh: the game plays at the
// same speed everywhere, and recorded input replays the same (a game slowed by its speed
// setting owes its frames more slowly). A long gap (a hidden tab, a stall) is dropped, not
// caught up.
struct BrowserLoop {
    std::unique_ptr<GameRun> run;
    double lastMs = 0;
    double owedMs = 0;
};

void browserFrame(void* arg) {
    constexpr int kMostFramesPerCall = 4;
    auto* loop = static_cast<BrowserLoop*>(arg);
    const double frameMs = static_cast<double>(frameMicros(loop->run->time())) / 1000.0;
    double now = emscripten_get_now();
    double elapsed = loop->lastMs == 0 ? frameMs : now - loop->lastMs;
    loop->lastMs = now;
    loop->owedMs = std::min(loop->owedMs + elapsed, frameMs * kMostFramesPerCall);
    // A quarter-frame of slack keeps a 60 Hz screen at one frame a refresh despite jitter.
    while (loop->owedMs >= frameMs * 0.75) {
        loop->owedMs -= frameMs;
        if (!loop->run->frame(/*late=*/loop->owedMs >= frameMs * 0.75)) {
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
