/*
 * Tells a story in two parts, page by page, then records it as viewed and loads the next scene.
 * Timed sequences bring in the first page of each part, and taps turn the rest through TurnPage.
 * The playable flag links them: it is true only while a page waits for a tap, and each step that
 * starts a change clears it or runs with it already cleared.
 */
#include "frontend/scenario_teller.h"

#include "core/fade_panel.h"
#include "core/game_manager.h"
#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/base/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "frontend/save_keys.h"

namespace {

void show(const eng::ObjectRef& obj, bool on) {
    obj->setActive(on);
}

void showText(const eng::Ref<eng::Text>& text, bool on) {
    if (eng::GameObject* obj = text->gameObject()) obj->setActive(on);
}

// Tests the whole hierarchy, so a text under a hidden parent does not count as shown.
bool isShown(const eng::Ref<eng::Text>& text) {
    eng::GameObject* obj = text->gameObject();
    return obj && obj->activeInHierarchy();
}

}  // namespace

void ScenarioTeller::start() {
    playable = false;
    if (eng::GameObject* cover = fadePanel->gameObject()) cover->setActive(true);
    for (const auto* list : {&strList_1, &strList_2})
        if (list->empty())
            eng::log::error(describe() + ": a part of the story has no pages; it shows blank");
    startSequence(EntrySequence());
    blackImage->alpha = 0;
}

// An index outside the list gives an empty text, so a part without pages shows blank instead of
// reading past the end.
eng::LocalText ScenarioTeller::page(const std::vector<eng::LocalText>& pages, int index) {
    return index >= 0 && index < static_cast<int>(pages.size()) ? pages[index] : eng::LocalText();
}

// The waits add up to 4 seconds before the first page: the cover fades from second 1, the music
// and the dimming start at second 2, and the page follows 2 seconds later.
eng::Sequence ScenarioTeller::EntrySequence() {
    co_await eng::wait(1);
    fadePanel->FadeIn();
    co_await eng::wait(1);
    PlaySound(names::sound::Music, this);
    // The tween's callbacks hold this reference and test it on each step, since the image may be
    // destroyed before the tween ends.
    eng::Ref<eng::CanvasGroup> dim = blackImage;
    eng::world().tweens().value(
        *this, [dim] { return dim ? dim->alpha : 0.0f; },
        [dim](float a) {
            if (dim) dim->alpha = a;
        },
        1, 1);
    co_await eng::wait(2);
    co_await ShowFirstPage(first(), textIntervalTime_1);
}

// The first page of the second part appears 3 seconds after the tap that ended the first part;
// taps are ignored until its marker shows.
eng::Sequence ScenarioTeller::SecondPartSequence() {
    co_await eng::wait(1);
    fadePanel->FadeOut();
    co_await eng::wait(2);
    co_await ShowFirstPage(second(), textIntervalTime_2);
}

eng::Sequence ScenarioTeller::ShowFirstPage(Part part, float interval) {
    showText(part.text, true);
    part.current = 0;
    part.text->show(page(part.pages, 0));
    co_await eng::wait(interval);
    show(part.marker, true);
    // Set last, together with the marker, so a tap cannot turn the page before the player is told
    // it may.
    playable = true;
}

void ScenarioTeller::update() {
    if (!playable || !eng::input().tappedOrPressed()) return;
    // The part is told by which text is on screen. Turning a page hides the text of the first
    // part, and it is not shown again once its last page is done.
    if (isShown(text_1))
        TurnPage(first(), false);
    else if (isShown(text_2))
        TurnPage(second(), true);
}

// A turned page shows `textIntervalTime_2` after the tap, and its marker (with taps taken
// again) `textIntervalTime_1` later still. The steps are the tweening service's delayed calls,
// so they count real time.
void ScenarioTeller::TurnPage(Part part, bool lastPart) {
    PlaySound(names::sound::Decide, this);
    // Cleared at once, so a quick second tap cannot skip a page while this one is changing.
    playable = false;
    showText(part.text, false);
    show(part.marker, false);
    ++part.current;
    // With three pages, a tap on index 2 raises it to 3 and ends the part. An empty part ends at
    // its first tap, as 1 is already past 0.
    if (part.current >= static_cast<int>(part.pages.size())) {
        if (lastPart)
            FinishStory();
        else
            startSequence(SecondPartSequence());
        return;
    }
    // The words are changed while the text is hidden, so the new page is not seen before its delay
    // has passed.
    part.text->show(page(part.pages, part.current));
    eng::Tweens& tweens = eng::world().tweens();
    eng::Ref<eng::Text> text = part.text;
    eng::ObjectRef marker = part.marker;
    tweens.delayedCall(*this, textIntervalTime_2, [text] { showText(text, true); });
    tweens.delayedCall(*this, textIntervalTime_1 + textIntervalTime_2,
                       [marker] { show(marker, true); });
    // Due at the same moment as the marker: with intervals of 2 and 1 seconds, both come 3 seconds
    // after the tap.
    tweens.delayedCall(*this, textIntervalTime_1 + textIntervalTime_2, [this] { playable = true; });
}

// Stored and made durable before the scene is left: a story read to its last page counts as
// watched even if the game closes in the last second.
void ScenarioTeller::FinishStory() {
    // The flag is set both in the keeper, for the scenes of this session, and in the store, for
    // later ones.
    auto saved = GameManager::Instance();
    eng::Store& store = eng::store();
    if (isEnding) {
        saved->endingViewed = true;
        store.setInt(frontend::key::EndingViewed, 1);
    } else {
        saved->openingViewed = true;
        store.setInt(frontend::key::OpeningViewed, 1);
    }
    store.flush();
    const char* next = isEnding ? names::scene::Title : names::scene::StageSelect;
    // playable stays false through this last second, so no tap can finish the story twice.
    eng::world().tweens().delayedCall(*this, 1, [next] { eng::world().loadScene(next); });
}

ENG_REGISTER(ScenarioTeller, t) {
    t.field("isEnding", &ScenarioTeller::isEnding)
        .field("strList_1", &ScenarioTeller::strList_1)
        .field("strList_2", &ScenarioTeller::strList_2)
        .field("textIntervalTime_1", &ScenarioTeller::textIntervalTime_1)
        .field("textIntervalTime_2", &ScenarioTeller::textIntervalTime_2)
        .field("text_1", &ScenarioTeller::text_1)
        .field("text_2", &ScenarioTeller::text_2)
        .field("nextPage_1", &ScenarioTeller::nextPage_1)
        .field("nextPage_2", &ScenarioTeller::nextPage_2)
        .field("fadePanel", &ScenarioTeller::fadePanel)
        .field("blackImage", &ScenarioTeller::blackImage);
}
