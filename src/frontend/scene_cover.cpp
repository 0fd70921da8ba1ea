/*
 * Looks the cover up by object name on each call and keeps nothing between scenes.
 */
#include "frontend/scene_cover.h"

#include "core/scene_names.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace frontend {

eng::Ref<FadePanel> SceneCover(const eng::Component& who) {
    return who.find(names::object::FadePanel)->getComponent<FadePanel>();
}

}  // namespace frontend
