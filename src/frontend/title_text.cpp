/*
 * Plays the title's opening and then bobs it. start() hides everything, notes the resting position
 * and takes the one-time skip flag, which chooses between the timed TitleImageAppearance() and the
 * immediate ShowFinished(). Both paths end in the same state: pieces at full size, scenery and
 * players shown, music playing, `shake` set for update() and the title button opened.
 */
#include "frontend/title_text.h"

#include <cmath>

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "frontend/title_button.h"
#include "frontend/title_intro.h"

namespace {

constexpr float kStep = 0.2f;       // between two pops
constexpr float kPopGrow = 0.2f;    // growing past full size
constexpr float kPopSettle = 0.1f;  // settling back to it
constexpr float kPopPeak = 1.4f;

void show(const eng::ObjectRef& obj, bool on) {
    obj->setActive(on);
}

}  // namespace

void TitleText::start() {
    // The pieces are hidden by scale and stay active, because Pop() grows them from zero; the rest
    // is switched off whole.
    for (const eng::ObjectRef* piece :
         {&titleImage_1, &titleImage_2, &titleImage_3, &titleImage_4, &titleImage_5, &titleSubText})
        (*piece)->transform.localScale = {0, 0, 0};
    for (const eng::ObjectRef* hidden : {&tapText, &whiteFlash, &tileMap, &playerImage_1,
                                         &playerImage_2, &playerImage_3, &playerImage_4})
        show(*hidden, false);
    time = 0;
    shake = false;
    // Taken before any bobbing: update() sets the position from this point instead of adding to
    // the last one, so the offsets do not pile up.
    defaultPos = transform().position();
    shakePos = {0, 0, 0};
    if (title_intro::takeSkip())
        ShowFinished();
    else
        startSequence(TitleImageAppearance());
}

void TitleText::ShowFinished() {
    for (const eng::ObjectRef* piece :
         {&titleImage_1, &titleImage_2, &titleImage_3, &titleImage_4, &titleImage_5, &titleSubText})
        (*piece)->transform.localScale = eng::Vec3::one();
    for (const eng::ObjectRef* shown :
         {&tapText, &tileMap, &playerImage_1, &playerImage_2, &playerImage_3, &playerImage_4})
        show(*shown, true);
    PlaySound(names::sound::Music, this);
    shake = true;
    startSequence(OpenTapsNextFrame());
}

eng::Sequence TitleText::OpenTapsNextFrame() {
    co_await eng::nextFrame();  // after the title button's own start, which shuts it
    titleButton->buttonPlayable = true;
}

eng::Sequence TitleText::TitleImageAppearance() {
    // The squeaks are looked up only on this path; ShowFinished() pops nothing and does not need
    // them.
    muni1_ = find(names::sound::Muni1)->getComponent<eng::AudioSource>();
    muni2_ = find(names::sound::Muni2)->getComponent<eng::AudioSource>();
    co_await eng::wait(kStep);
    // The pops start at 0.2, 0.4, 0.6, 0.8 and 1.0 seconds. Each takes 0.3 seconds, so a piece is
    // still settling when the next one starts. The subtitle follows at 1.4, the flash at 2.1 and
    // the open button at 2.5.
    for (const eng::ObjectRef* piece :
         {&titleImage_1, &titleImage_2, &titleImage_3, &titleImage_4, &titleImage_5}) {
        Pop(*piece);
        muni1_->Play();
        co_await eng::wait(kStep);
    }
    co_await eng::wait(kStep);  // a breath before the subtitle
    Pop(titleSubText);
    muni2_->Play();
    co_await eng::wait(0.7f);
    // The flash goes up first, so the scenery is switched on behind it and is revealed when the
    // flash goes.
    show(whiteFlash, true);
    PlaySound(names::sound::Crash, this);
    show(tileMap, true);
    co_await eng::wait(kStep);
    show(whiteFlash, false);
    co_await eng::wait(kStep);
    show(tapText, true);
    PlaySound(names::sound::Music, this);
    for (const eng::ObjectRef* player :
         {&playerImage_1, &playerImage_2, &playerImage_3, &playerImage_4})
        show(*player, true);
    shake = true;
    titleButton->buttonPlayable = true;
}

void TitleText::Pop(const eng::ObjectRef& obj) {
    eng::GameObject& target = *obj;
    if (!target.world()) return;  // a missing piece has been reported by the lookup
    target.transform.localScale = {0, 0, 0};
    eng::Tweens& tweens = eng::world().tweens();
    tweens.scaleTo(target, eng::Vec3(kPopPeak, kPopPeak, kPopPeak), kPopGrow);
    // The callback runs after this call has returned, so it keeps its own reference and looks the
    // piece up again, skipping the settling if the piece is gone by then.
    eng::ObjectRef piece = obj;
    tweens.delayedCall(*this, kPopGrow, [piece] {
        if (eng::GameObject* p = piece.get())
            eng::world().tweens().scaleTo(*p, eng::Vec3::one(), kPopSettle);
    });
}

void TitleText::update() {
    if (!shake) return;
    time += eng::time().deltaTime();
    // At a speed of 1 and a range of 1, a full bob takes about 6.28 seconds and moves the title
    // between 1 unit above and 1 below its resting place.
    shakePos.y = std::sin(time * shakeSpeed) * shakeRange;
    transform().setPosition(defaultPos + shakePos);
}

ENG_REGISTER(TitleText, t) {
    t.field("titleImage_1", &TitleText::titleImage_1)
        .field("titleImage_2", &TitleText::titleImage_2)
        .field("titleImage_3", &TitleText::titleImage_3)
        .field("titleImage_4", &TitleText::titleImage_4)
        .field("titleImage_5", &TitleText::titleImage_5)
        .field("titleSubText", &TitleText::titleSubText)
        .field("tapText", &TitleText::tapText)
        .field("whiteFlash", &TitleText::whiteFlash)
        .field("tileMap", &TitleText::tileMap)
        .field("playerImage_1", &TitleText::playerImage_1)
        .field("playerImage_2", &TitleText::playerImage_2)
        .field("playerImage_3", &TitleText::playerImage_3)
        .field("playerImage_4", &TitleText::playerImage_4)
        .field("titleButton", &TitleText::titleButton)
        .field("shakeSpeed", &TitleText::shakeSpeed)
        .field("shakeRange", &TitleText::shakeRange);
}
