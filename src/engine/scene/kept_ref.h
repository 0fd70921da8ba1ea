// Lookups kept between frames, for code that asks for the same object every frame (the bot, the
// run recorder): the found handle is kept while its target still counts (active, enabled, not
// being destroyed) and no scene was loaded since; otherwise the world is asked again. So a
// handle never outlives a scene load or a respawn that replaced its target, and a frame that
// finds the same thing as the last costs a check instead of a lookup.
//
// While the kept target counts it stands, as the world's lookup would find it too: the world
// holds one object of each name these are used for.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/world.h"

namespace eng {

class KeptObject {
  public:
    explicit KeptObject(std::string name) : name_(std::move(name)) {}
    ObjectRef get(const World& world) {
        GameObject* o = kept_.get();
        if (!o || loads_ != world.sceneLoads() || o->world() != &world || !o->activeInHierarchy()) {
            kept_ = world.find(name_);
            loads_ = world.sceneLoads();
        }
        return kept_;
    }

  private:
    std::string name_;
    ObjectRef kept_;
    uint64_t loads_ = 0;
};

template <class T>
class KeptComponent {
  public:
    Ref<T> get(const World& world) {
        T* c = kept_.get();
        if (!c || loads_ != world.sceneLoads() || c->gameObject()->world() != &world ||
            !c->isActiveAndEnabled()) {
            kept_ = world.findObjectOfType<T>();
            loads_ = world.sceneLoads();
        }
        return kept_;
    }

  private:
    Ref<T> kept_;
    uint64_t loads_ = 0;
};

}  // namespace eng
