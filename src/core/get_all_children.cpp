// The depth-first walk over an object's descendants.
#include "core/get_all_children.h"

// Each call walks the tree afresh, so the list is a snapshot of the hierarchy at that moment.
std::vector<eng::ObjectRef> GetAllChildren::GetAll(eng::GameObject& obj) {
    std::vector<eng::ObjectRef> allChildren;
    GetChildren(obj, allChildren);
    return allChildren;
}

void GetAllChildren::GetChildren(eng::GameObject& obj, std::vector<eng::ObjectRef>& allChildren) {
    for (const auto& child : obj.children()) {
        allChildren.push_back(child->ref());
        // Recursing right after the append puts a child's descendants before its next sibling.
        GetChildren(*child, allChildren);
    }
}
