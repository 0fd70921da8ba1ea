/*
 * Replays a claimed run in a separate world and decides whether to accept it. The constructor
 * turns away runs of the wrong stage or content, then opens the game scene with the run requested
 * as a replay. Step advances that world, and watchFrame records the ball after each frame until
 * the goal or the frame limit, where finishWith settles the verdict. The world and its random
 * numbers are current only inside an InCheck scope, so work on that world belongs within one.
 */
#include "core/run_check.h"

#include <cmath>
#include <cstdio>

#include "core/best_runs.h"
#include "core/replay_plan.h"
#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/content/catalog.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/interface_system.h"
#include "player/move_controller.h"

namespace {

// Makes the check's world current (with its own random numbers) for a while, and puts the
// game's world and numbers back afterwards, so the game goes on exactly as if no check ran.
class InCheck {
  public:
    // The member is a reference, so the swap trades the contents of the two generators. The swap
    // in the destructor hands the check's advanced state back to it, and the next slice continues
    // the same number sequence.
    InCheck(eng::World& check, eng::Random& checkRandom)
        : before_(eng::World::current()), random_(checkRandom) {
        std::swap(eng::Random::global(), random_);
        check.makeCurrent();
    }
    ~InCheck() {
        std::swap(eng::Random::global(), random_);
        if (before_) before_->makeCurrent();
    }

  private:
    eng::World* before_;
    eng::Random& random_;
};

}  // namespace

std::string ClockText(float seconds, bool exact) {
    char text[32];
    if (exact) {
        // The time is cut to whole hundredths before it is split: 65.5 gives 6550, so 1 minute, 65
        // % 60 = 5 seconds and 50 hundredths, "1:05.50".
        const long hundredths = std::lround(std::floor(seconds * 100));
        std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000,
                      hundredths / 100 % 60, hundredths % 100);
    } else {
        const long whole = static_cast<long>(std::floor(seconds));
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    }
    return text;
}

std::optional<std::string> ClaimRefusal(const RunFile& claim, const Replayed& replayed) {
    if (!replayed.reachedGoal) return "does not reach the goal";
    // Compared without tolerance: the slightest difference in the time refuses the run.
    if (claim.time != replayed.time) {
        // Within the same second the difference is shown to the hundredth.
        const bool exact = std::floor(claim.time) == std::floor(replayed.time);
        return "claims " + ClockText(claim.time, exact) + ", replays to " +
               ClockText(replayed.time, exact);
    }
    if (claim.coins != replayed.coins)
        return "claims " + std::to_string(claim.coins) + " coins, replays to " +
               std::to_string(replayed.coins);
    if (claim.score != replayed.score)
        return "claims a score of " + std::to_string(claim.score) + ", replays to " +
               std::to_string(replayed.score);
    return std::nullopt;
}

RunCheck::RunCheck(std::shared_ptr<eng::ContentLibrary> content, RunFile claim)
    : claim_(std::move(claim)), random_(std::make_unique<eng::Random>()) {
    claim_.positions.clear();  // whatever came with it, the ghost flies the replay's
    const std::string stage = "Stage" + std::to_string(claim_.stage);
    if (!content || claim_.stage < 1 || claim_.stage > 5 || !content->hasScene(stage)) {
        // Refused before a world exists: done_ is set and world_ stays null, which Step and the
        // destructor both check first.
        finishWith("a run of " + stage + ", which this game has not");
        return;
    }
    if (!RecordedOnThisStage(*content, claim_.stage, claim_.contentHash)) {
        finishWith("made for another version of " + stage);
        return;
    }
    // Taken before the new world is made. InCheck below would remember the check's own world as
    // the one before it, so the game's world has to be put back by hand at the end.
    eng::World* before = eng::World::current();
    world_ = std::make_unique<eng::World>();  // current from here, until put back below
    {
        InCheck in(*world_, *random_);
        // The save is an empty one in memory: the check has no records to read or to write.
        world_->setContent(std::move(content));
        bool ok = world_->loadSceneNow("Boot");
        world_->frame(0);
        // The request must be in place before the game scene loads, because that scene takes it as
        // it opens. Find needs the save-data keeper, so Boot is loaded first.
        if (ReplayPlan* plan = ok ? ReplayPlan::Find() : nullptr)
            plan->Request(ReplayPlan::Mode::Watch, claim_);
        else
            ok = false;
        // The systems a headless game has, but the sound: the check is heard by nobody.
        world_->addSystem(std::make_shared<eng::DrawSystem>(nullptr));
        world_->addSystem(std::make_shared<eng::InterfaceSystem>());
        ok = ok && world_->loadSceneNow(names::scene::InGame) &&
             world_->loadSceneNow(stage, /*additive=*/true);
        if (!ok) finishWith("this game cannot open " + stage + " to check it");
    }
    if (before) before->makeCurrent();
}

RunCheck::~RunCheck() {
    if (!world_) return;
    eng::World* before = eng::World::current();
    {
        // The world is torn down while it is current, so code that runs as its objects go sees its
        // own world and numbers, not the game's.
        InCheck in(*world_, *random_);
        world_.reset();
    }
    if (before) before->makeCurrent();
}

bool RunCheck::Step(uint64_t frames) {
    if (done_) return true;
    {
        InCheck in(*world_, *random_);
        for (uint64_t i = 0; i < frames && !done_; ++i) {
            // A fixed step, whatever the real frame rate, since the run's input is placed by frame
            // number.
            world_->frame(1.0f / 60.0f);
            ++frame_;
            watchFrame();
        }
    }
    // The world is freed here and not in finishWith, which watchFrame calls while still reading
    // from it. The verdict and the recorded places outlive it.
    if (done_) {
        eng::World* before = eng::World::current();
        {
            InCheck in(*world_, *random_);
            world_.reset();
        }
        if (before) before->makeCurrent();
    }
    return done_;
}

void RunCheck::Finish() {
    // Ends for any input, because watchFrame gives up once the run's frames and the slack are used
    // up.
    while (!Step(600)) {
    }
}

float RunCheck::progress() const {
    if (done_) return 1;
    // Capped because the replay may run into the slack: frame 3100 of a 3000-frame run still reads
    // 1. A run of no frames reads 0 until it is done.
    return claim_.frames ? std::min(1.0f, static_cast<float>(frame_) / claim_.frames) : 0;
}

void RunCheck::watchFrame() {
    auto flow = StageManager::Instance();
    if (!flow) return finishWith("this game cannot open the stage to check it");
    if (flow->playFrames > 0 && !replayed_.reachedGoal) {
        eng::ObjectRef player = world_->find(names::object::Player);
        if (eng::GameObject* ball = player.get()) {
            // Should the count come back to 1, the places and checkpoints of the earlier attempt
            // are dropped, so the lists describe one attempt only.
            if (flow->playFrames == 1) {
                replayed_.positions.clear();
                replayed_.checkpointFrames.clear();
            }
            const eng::Vec3 at = ball->transform.position();
            replayed_.positions.push_back({at.x, at.y});
            if (auto mover = ball->getComponent<MoveController>()) {
                const eng::Vec2 cp{mover->checkPoint.x, mover->checkPoint.y};
                // The first frame's checkpoint is the starting point and not one reached; only a
                // later change is recorded, with its play frame.
                if (flow->playFrames == 1)
                    lastCheckPoint_ = cp;
                else if (cp.x != lastCheckPoint_.x || cp.y != lastCheckPoint_.y) {
                    replayed_.checkpointFrames.push_back(flow->playFrames);
                    lastCheckPoint_ = cp;
                }
            }
        }
    }
    // Tested after the recording above, so the ball's place in the goal frame is kept too.
    if (flow->goalReached) {
        replayed_.reachedGoal = true;
        replayed_.time = flow->resultTime;
        replayed_.coins = flow->resultCoin;
        replayed_.score = flow->totalScore;
        replayed_.rank = flow->evaluate;
        std::optional<std::string> why = ClaimRefusal(claim_, replayed_);
        return finishWith(why ? *why : std::string());
    }
    // frame_ counts every frame of the check, also those before play opens. A run of 3000 frames
    // is given up at frame 3121.
    if (frame_ > claim_.frames + kSlackFrames) finishWith("does not reach the goal");
}

// An empty refusal means acceptance. Only then does the claim receive the replay's places; a
// refused run keeps none.
void RunCheck::finishWith(std::string refusal) {
    done_ = true;
    refusal_ = std::move(refusal);
    if (refusal_.empty()) {
        claim_.positions = replayed_.positions;
        eng::log::info("race: the run of Stage" + std::to_string(claim_.stage) + " (" +
                       ClockText(claim_.time) + ") replays as it claims; accepted");
    } else {
        eng::log::info("race: the run of Stage" + std::to_string(claim_.stage) +
                       " is refused: " + refusal_);
    }
}
