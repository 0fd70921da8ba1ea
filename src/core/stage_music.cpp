// The stage's theme goes onto the game scene's music source when the layout comes in. The layout
// is added beside the game scene, so the source may already be playing the scene's default
// tune: then the theme takes over at once; otherwise the stage's start plays it.
#include "core/stage_music.h"

#include "core/scene_names.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"

void StageMusic::onEnable() {
    if (clip.empty()) {
        eng::log::error(describe() + ": StageMusic has no clip; the stage keeps the game's music");
        return;
    }
    eng::ObjectRef bgm = find(names::object::BGM);
    auto source = bgm ? bgm->getComponent<eng::AudioSource>() : eng::Ref<eng::AudioSource>{};
    if (!source) {
        eng::log::error(describe() + ": no \"BGM\" music source to play " + clip.path + " on");
        return;
    }
    if (source->clip.path == clip.path) return;  // already this stage's tune (a retry)
    const bool wasPlaying = source->isPlaying();
    source->clip = clip;
    if (wasPlaying) source->Play();
}

ENG_REGISTER(StageMusic, t) {
    t.field("clip", &StageMusic::clip);
}
