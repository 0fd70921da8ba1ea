// A stage's layout for the tests of its content: loaded on its own and not started, so only
// what the content says is checked.
#pragma once

#include <memory>
#include <string>

#include "engine/base/store.h"
#include "engine/scene/world.h"
#include "support/test_support.h"

namespace {

struct StageLayout {
    testing_support::TempDir saveFolder;
    eng::World world;
    bool loaded = false;

    explicit StageLayout(const std::string& scene) {
        auto store = std::make_shared<eng::Store>();
        store->open(saveFolder.path());
        world.setStore(store);
        world.setContent(testing_support::sourceContent());
        loaded = world.loadSceneNow(scene);
    }
};

// Whether a respawn brings the object back: it lies under "ReviveObjects".
inline bool underReviveObjects(const eng::GameObject& o) {
    for (const eng::GameObject* p = o.parent(); p; p = p->parent())
        if (p->name == "ReviveObjects") return true;
    return false;
}

}  // namespace
