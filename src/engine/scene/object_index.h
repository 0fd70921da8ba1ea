// The world's objects by name and by tag, and its components by type: kept as objects come, are
// renamed and go, so that a lookup costs what its answer costs instead of a walk of the world.
//
// The index holds every object the world holds, active or not; which of the candidates counts
// (active, not being destroyed, first in scene order) is the world's to decide.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class Component;
class GameObject;

class ObjectIndex {
  public:
    // Tells whether a component is of a type asked for (a base class or the type itself).
    using TypeTest = bool (*)(const Component&);

    // An object with its components; its children are the caller's to add.
    void add(GameObject& obj);
    void remove(GameObject& obj);
    void addComponent(Component& c);
    void removeComponent(Component& c);
    // The object's name or tag changed: it moves to the bucket of the new one.
    void renamed(GameObject& obj);
    void retagged(GameObject& obj);

    // The objects with this name or tag, in no particular order; empty when there are none.
    const std::vector<GameObject*>& named(std::string_view name) const;
    const std::vector<GameObject*>& tagged(std::string_view tag) const;
    // Every component that `test` accepts, bucket by bucket of their exact types. `query` names
    // the type asked for: which exact types it accepts is learned once per type.
    template <class F>
    void forEachOfType(std::type_index query, TypeTest test, F&& each);

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // The objects of each name (or tag). A bucket left empty stays until empty ones are many,
    // so that an object leaving costs no lookup of its name; its object knows its bucket.
    struct Buckets {
        std::unordered_map<std::string, std::vector<GameObject*>, Hash, std::equal_to<>> map;
        size_t empty = 0;
    };
    struct TypeBucket {
        std::vector<Component*> members;
    };
    // The exact types found so far to be of a type asked for, and how far the list of exact
    // types has been looked through; a type met with no member yet is looked at again later.
    struct TypeQuery {
        std::vector<TypeBucket*> matching;
        std::vector<TypeBucket*> unseen;
        size_t looked = 0;
    };

    static void insert(Buckets& buckets, const std::string& key, GameObject& obj, size_t& slot,
                       std::vector<GameObject*>*& bucket);
    static void erase(Buckets& buckets, size_t& slot, std::vector<GameObject*>*& bucket, bool tag);
    TypeQuery& queryFor(std::type_index query, TypeTest test);

    Buckets names_;
    Buckets tags_;
    std::unordered_map<std::type_index, TypeBucket> types_;  // node-based: buckets stay put
    std::vector<TypeBucket*> typeOrder_;                     // in the order they were met
    std::unordered_map<std::type_index, TypeQuery> queries_;
};

template <class F>
void ObjectIndex::forEachOfType(std::type_index query, TypeTest test, F&& each) {
    for (TypeBucket* b : queryFor(query, test).matching)
        for (Component* c : b->members) each(c);
}

}  // namespace eng
