// A small stage for the stage-object tests: a scene (and any templates it spawns) written into a
// temporary content folder, loaded into a fresh world that runs on the fixed 1/60 s clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/world.h"
#include "support/test_support.h"

namespace {

struct StageScene {
    testing_support::TempDir dir;
    eng::World world;

    // `templates` are (name, yaml) pairs, registered under templates/<name>.yaml.
    explicit StageScene(const std::string& scene,
                        const std::vector<std::pair<std::string, std::string>>& templates = {}) {
        std::string catalog = "scenes:\n  Test: scenes/test.yaml\ntemplates:\n";
        std::vector<std::pair<std::string, std::string>> files{{"scenes/test.yaml", scene}};
        for (const auto& [name, text] : templates) {
            catalog += "  " + name + ": templates/" + name + ".yaml\n";
            files.push_back({"templates/" + name + ".yaml", text});
        }
        files.push_back({"catalog.yaml", catalog});
        world.setContent(testing_support::makeContent(dir, files));
        EXPECT_TRUE(world.loadSceneNow("Test"));
    }

    eng::GameObject& obj(const std::string& name) { return *world.find(name); }
    template <class T>
    T& get(const std::string& name) {
        return *obj(name).getComponent<T>();
    }
    void frames(int n) { testing_support::runFrames(world, n); }

    // Live objects of this name, hidden ones included.
    std::vector<eng::GameObject*> all(const std::string& name) const {
        std::vector<eng::GameObject*> out;
        for (const auto& o : world.allObjects())
            if (o->name == name && !o->destroyRequested()) out.push_back(o.get());
        return out;
    }
};

}  // namespace
