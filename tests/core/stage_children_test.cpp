// GetAllChildren: every descendant, hidden ones too, each child before its own children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/get_all_children.h"
#include "engine/scene/world.h"

namespace {

// Builds a small tree and compares the names of the objects found, in order; names() turns the
// references into text so that a mismatch is readable.
std::vector<std::string> names(const std::vector<eng::ObjectRef>& list) {
    std::vector<std::string> out;
    for (const auto& r : list) out.push_back(r->name);
    return out;
}

TEST(StageChildren, GetAllWalksDepthFirstInSiblingOrder) {
    eng::World world;
    auto& root = world.createObject("Root");
    auto& a = world.createObject("A", &root);
    auto& a1 = world.createObject("A1", &a);
    world.createObject("A1a", &a1);
    world.createObject("A2", &a);
    world.createObject("B", &root);
    // A1 is hidden but has a child, so the expected list fails if the walk skips either A1 or what
    // lies below it.
    a1.setActive(false);
    EXPECT_EQ(names(GetAllChildren::GetAll(root)),
              (std::vector<std::string>{"A", "A1", "A1a", "A2", "B"}));
    EXPECT_TRUE(GetAllChildren::GetAll(*world.find("B")).empty());

    // Starts with an entry that a cleared list would lose.
    std::vector<eng::ObjectRef> list{root.ref()};
    GetAllChildren::GetChildren(a, list);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Root", "A1", "A1a", "A2"}))
        << "GetChildren appends to the list it is given";
}

}  // namespace
