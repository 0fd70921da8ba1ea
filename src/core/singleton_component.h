// The base of the game's three controllers that exist once per scene (the save-data keeper, the
// stage flow, the stage-select controller). Instance finds the live one lazily; a second one
// created later removes itself on load; the keeper can mark its object to survive scene loads.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace singleton_detail {
// The two error lines, in the words the game's developers log them.
std::string missingLine(const std::string& typeName);
std::string duplicateLine(const std::string& typeName, const std::string& survivorName);
}  // namespace singleton_detail

template <class T>
class SingletonComponent : public eng::Component {
  public:
    // The live instance, or an empty handle (with an error line) when no active object holds
    // one. Callers ask for it at each use and keep nothing.
    static eng::Ref<T> Instance() {
        // One per world: a run being checked plays in a world of its own beside the game's.
        const T* cached = instance_.lock().get();
        if (!eng::detail::isAlive(cached) || cached->world() != eng::World::current()) {
            instance_.reset();
            if (eng::World* w = eng::World::current())
                if (auto found = w->findObjectOfType<T>()) instance_ = found.weak();
        }
        auto live = instance_.lock();
        if (!live) eng::log::error(singleton_detail::missingLine(eng::typeLabel(typeid(T))));
        // The error above is the report; a call through the empty handle adds nothing.
        return live ? eng::Ref<T>(live) : eng::Ref<T>().quiet(true);
    }

    bool dontDestroyOnLoad = false;

    void onLoad() override {
        auto inst = Instance();
        if (!inst.is(static_cast<T*>(this))) {
            eng::world().destroy(*this);
            T* survivor = inst.get();
            eng::log::error(singleton_detail::duplicateLine(
                eng::typeLabel(typeid(T)),
                survivor && survivor->gameObject() ? survivor->gameObject()->name.str() : ""));
            return;
        }
        if (dontDestroyOnLoad) eng::world().dontDestroyOnLoad(*gameObject());
    }

  protected:
    SingletonComponent() = default;

  private:
    static inline std::weak_ptr<T> instance_;
};
