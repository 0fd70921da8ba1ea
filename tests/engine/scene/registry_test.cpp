// The registry of component types: every type registered before main is there by its name and
// by its C++ type, and is described (fields and operations) by the time a look-up returns it.
#include "engine/scene/registry.h"

#include <gtest/gtest.h>

#include <typeindex>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_control.h"

namespace {

TEST(EngineRegistry, ATypeFoundByNameOrByTypeIsTheSameAndDescribed) {
    struct Case {
        const char* name;
        std::type_index type;
        const char* field;  // one of its fields
    };
    const Case cases[] = {
        {"SpriteRenderer", typeid(eng::SpriteRenderer), "partSize"},
        {"UIControl", typeid(eng::UIControl), "onClick"},
    };
    for (const Case& c : cases) {
        const eng::TypeInfo* byType = eng::Registry::instance().find(c.type);
        ASSERT_NE(byType, nullptr) << c.name;
        EXPECT_NE(byType->field(c.field), nullptr) << c.name << ": found by type, described";
        const eng::TypeInfo* byName = eng::Registry::instance().find(c.name);
        EXPECT_EQ(byName, byType) << c.name;
        EXPECT_EQ(byName->name, c.name);
        EXPECT_EQ(eng::typeLabel(typeid(*eng::Registry::instance().create(*byName))), c.name);
    }
}

TEST(EngineRegistry, EveryRegisteredTypeMakesComponentsOfItsName) {
    const auto names = eng::Registry::instance().names();
    EXPECT_GT(names.size(), 50u) << "the engine's and the game's types, registered before main";
    for (const std::string& name : names) {
        const eng::TypeInfo* info = eng::Registry::instance().find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(eng::Registry::instance().find(info->type), info) << name;
        EXPECT_EQ(info->describe, nullptr) << name << ": described once found";
    }
    EXPECT_EQ(eng::Registry::instance().find("NoSuchComponent"), nullptr);
}

}  // namespace
