/*
 * Turns each frame's input state into the few events that would bring it about again, by comparing
 * it with what was last recorded. update takes the pointer, the Back key and the actions and moves
 * the frame count on, while lateUpdate adds the ball's place once play is open. Run copies both
 * lists into a RunFile. At the goal BeatsKeptRun has to be asked first, because lost_ is tested
 * only there; once set, lost_ is never cleared.
 */
#include "core/run_recorder.h"

#include "core/best_runs.h"
#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/content/catalog.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "player/one_switch.h"

#ifndef CHARGEBALL_VERSION
#define CHARGEBALL_VERSION "dev"
#endif

void RunRecorder::update() {
    // The pointer's states of this frame, written back as the events that give the same states.
    const eng::Pointer& p = eng::input().pointer();
    // The first frame is numbered 0, and after this line frame_ is the number of the next one.
    const uint64_t frame = frame_++;
    using Kind = eng::PointerEvent::Kind;
    if (frame == 0 && OneSwitchOn()) events_.push_back({Kind::OneSwitch, 0, 1});
    if (p.cancelled) lost_ = true;
    // A pointer already held when recording starts has no pressed frame, so it gets its Down here.
    if (p.pressed || (p.held && !wasDown_)) {
        events_.push_back({Kind::Down, frame, p.position.x, p.position.y});
        lastAt_ = p.position;
        wasDown_ = true;
    } else if (wasDown_ && (p.held || p.released) &&
               (p.position.x != lastAt_.x || p.position.y != lastAt_.y)) {
        // The release frame counts too: an Up carries no place, so a last shift must be written as
        // a Move before it.
        events_.push_back({Kind::Move, frame, p.position.x, p.position.y});
        lastAt_ = p.position;
    }
    if (p.released && wasDown_) events_.push_back({Kind::Up, frame});
    // Also ends a cancelled press, which gets no Up.
    if (!p.held) wasDown_ = false;
    // A pause opened or closed by the Back key is part of the run: its replay pauses there too.
    if (eng::input().back()) events_.push_back({Kind::Back, frame});
    recordActions(frame);
}

void RunRecorder::recordActions(uint64_t frame) {
    const eng::Input& in = eng::input();
    using Kind = eng::PointerEvent::Kind;
    const eng::Device device =
        in.lastDevice() == eng::Device::Pointer ? eng::Device::Keyboard : in.lastDevice();
    for (int i = 0; i < eng::kActionCount; ++i) {
        const auto a = static_cast<eng::Action>(i);
        const eng::ActionState& s = in.action(a);
        if (s.cancelled) lost_ = true;
        eng::PointerEvent e{Kind::ActionDown, frame};
        e.action = a;
        e.device = device;
        // Only changes against actionDown_ are written, so a key held for 100 frames gives two
        // events.
        if (s.held && !actionDown_[i]) {
            events_.push_back(e);
            actionDown_[i] = true;
        } else if (!s.held && actionDown_[i]) {
            actionDown_[i] = false;
            if (!s.released) continue;  // cancelled: the run is lost anyway
            e.kind = Kind::ActionUp;
            events_.push_back(e);
        }
    }
    const eng::Vec2 stick = in.stick();
    // stick_ starts at zero, so a centred stick writes nothing until it first moves.
    if (stick.x != stick_.x || stick.y != stick_.y) {
        events_.push_back({Kind::Stick, frame, stick.x, stick.y});
        stick_ = stick;
    }
}

void RunRecorder::lateUpdate() {
    auto flow = StageManager::Instance();
    if (!flow || flow->playFrames == 0) return;
    // Only the places start afresh; events_ and frame_ run on, because a replay begins at the
    // scene's first frame.
    if (flow->playFrames == 1) positions_.clear();  // play opened (again, after a restart)
    eng::ObjectRef player = player_.get(eng::world());
    if (eng::GameObject* ball = player.get()) {
        const eng::Vec3 at = ball->transform.position();
        positions_.push_back({at.x, at.y});
    }
}

// Works on copies, so recording can go on afterwards. Without a stage flow the stage stays 0.
RunFile RunRecorder::Run(Clear clear) const {
    RunFile run;
    run.version = CHARGEBALL_VERSION;
    if (auto flow = StageManager::Instance()) run.stage = flow->stage;
    if (eng::ContentLibrary* content = eng::world().content())
        run.contentHash = StageContentHash(*content, run.stage);
    run.frames = frame_ + 1;  // the goal's frame is under way: it counts as played
    run.time = clear.time;
    run.coins = clear.coins;
    run.score = clear.score;
    run.rank = clear.rank;
    run.events = events_;
    // Whatever is still down is let go in the copy. With frame_ at 300 these events get frame 300
    // and run.frames is 301, so they stay inside the run.
    if (wasDown_) run.events.push_back({eng::PointerEvent::Kind::Up, frame_});
    for (int i = 0; i < eng::kActionCount; ++i) {
        if (!actionDown_[i]) continue;
        eng::PointerEvent e{eng::PointerEvent::Kind::ActionUp, frame_};
        e.action = static_cast<eng::Action>(i);
        run.events.push_back(e);
    }
    run.positions = positions_;
    return run;
}

bool RunRecorder::BeatsKeptRun(int savedBestSeconds, float time) {
    eng::ContentLibrary* content = eng::world().content();
    auto flow = StageManager::Instance();
    if (!content || !flow || flow->stage < 1 || flow->stage > 5) return false;
    if (lost_) {
        eng::log::info(
            "best run: a press was lost to the window, so this clear would not replay;"
            " not kept");
        return false;
    }
    return BeatsBestRun(LoadBestRun(eng::store(), *content, flow->stage), savedBestSeconds, time);
}

bool RunRecorder::KeepAsBest(Clear clear) {
    eng::ContentLibrary* content = eng::world().content();
    auto flow = StageManager::Instance();
    if (!content || !flow || flow->stage < 1 || flow->stage > 5) return false;
    eng::Store& store = eng::store();
    const int stage = flow->stage;
    const std::string what = "best run: Stage" + std::to_string(stage);
    // The save holds whole seconds only, so this cannot tell 51.2 from 51.4; the kept run's exact
    // time below decides between those. On a tie the run already kept stays.
    if (store.getInt(BestTimeKey(stage)) != WholeSeconds(clear.time)) {
        eng::log::debug(what + ": the save holds a faster time from another game; not kept");
        return false;
    }
    if (std::optional<RunFile> kept = ReadBestRun(store, *content, stage);
        kept && kept->time <= clear.time) {
        eng::log::debug(what + ": another game kept a run as fast; not kept");
        return false;
    }
    RunFile run = Run(clear);
    const bool saved = KeepBestRun(store, run);
    if (saved) eng::log::debug(what + " kept (" + std::to_string(run.frames) + " frames)");
    return saved;
}

ENG_REGISTER(RunRecorder, t) {
    (void)t;
}
