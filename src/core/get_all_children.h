// Every descendant of a scene object, hidden ones included, depth first: each child comes before
// its own children, siblings in their order. The stage flow uses it to bring back the objects
// under "ReviveObjects" after a death and everything under "Stage" on a restart.
#pragma once

#include <vector>

#include "engine/scene/object.h"

class GetAllChildren {
  public:
    // A new list of every descendant of `obj` (not `obj` itself).
    static std::vector<eng::ObjectRef> GetAll(eng::GameObject& obj);
    // Appends the descendants of `obj` to `allChildren`, in the order above.
    static void GetChildren(eng::GameObject& obj, std::vector<eng::ObjectRef>& allChildren);
};
