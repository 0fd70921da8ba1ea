#include "engine/scene/object_index.h"

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace eng {

namespace {
const std::vector<GameObject*> kNone;
}  // namespace

void ObjectIndex::insert(Buckets& buckets, const std::string& key, GameObject& obj, size_t& slot) {
    auto it = buckets.find(std::string_view(key));
    if (it == buckets.end()) it = buckets.emplace(key, std::vector<GameObject*>()).first;
    slot = it->second.size();
    it->second.push_back(&obj);
}

// Swaps the last member into the leaving one's place, so that leaving costs the same however
// many share the key.
void ObjectIndex::erase(Buckets& buckets, const std::string& key, size_t& slot, bool tag) {
    auto it = buckets.find(std::string_view(key));
    if (it == buckets.end()) return;
    auto& v = it->second;
    if (slot < v.size()) {
        GameObject* last = v.back();
        v[slot] = last;
        (tag ? last->tagSlot_ : last->nameSlot_) = slot;
        v.pop_back();
    }
    if (v.empty()) buckets.erase(it);
}

void ObjectIndex::add(GameObject& obj) {
    if (obj.indexed_) return;
    obj.indexed_ = true;
    insert(names_, obj.name, obj, obj.nameSlot_);
    insert(tags_, obj.tag, obj, obj.tagSlot_);
    for (const auto& c : obj.components_) addComponent(*c);
}

void ObjectIndex::remove(GameObject& obj) {
    if (!obj.indexed_) return;
    obj.indexed_ = false;
    erase(names_, obj.name, obj.nameSlot_, false);
    erase(tags_, obj.tag, obj.tagSlot_, true);
    for (const auto& c : obj.components_) removeComponent(*c);
}

void ObjectIndex::renamed(GameObject& obj, const std::string& before) {
    if (!obj.indexed_) return;
    erase(names_, before, obj.nameSlot_, false);
    insert(names_, obj.name, obj, obj.nameSlot_);
}

void ObjectIndex::retagged(GameObject& obj, const std::string& before) {
    if (!obj.indexed_) return;
    erase(tags_, before, obj.tagSlot_, true);
    insert(tags_, obj.tag, obj, obj.tagSlot_);
}

void ObjectIndex::addComponent(Component& c) {
    if (c.indexed_) return;
    const Component& exact = c;
    auto [it, fresh] = types_.try_emplace(std::type_index(typeid(exact)));
    if (fresh) typeOrder_.push_back(&it->second);
    c.indexed_ = true;
    c.typeSlot_ = it->second.members.size();
    it->second.members.push_back(&c);
}

void ObjectIndex::removeComponent(Component& c) {
    if (!c.indexed_) return;
    c.indexed_ = false;
    const Component& exact = c;
    auto it = types_.find(std::type_index(typeid(exact)));
    if (it == types_.end()) return;
    auto& v = it->second.members;
    if (c.typeSlot_ < v.size()) {
        Component* last = v.back();
        v[c.typeSlot_] = last;
        last->typeSlot_ = c.typeSlot_;
        v.pop_back();
    }
}

const std::vector<GameObject*>& ObjectIndex::named(std::string_view name) const {
    auto it = names_.find(name);
    return it == names_.end() ? kNone : it->second;
}

const std::vector<GameObject*>& ObjectIndex::tagged(std::string_view tag) const {
    auto it = tags_.find(tag);
    return it == tags_.end() ? kNone : it->second;
}

ObjectIndex::TypeQuery& ObjectIndex::queryFor(std::type_index query, TypeTest test) {
    TypeQuery& q = queries_[query];
    // Whether an exact type is of the type asked for is a property of the types alone, so one
    // member of each answers it for good.
    auto decide = [&](TypeBucket* b) {
        if (b->members.empty()) return false;
        if (test(*b->members.front())) q.matching.push_back(b);
        return true;
    };
    std::erase_if(q.unseen, decide);
    for (; q.looked < typeOrder_.size(); ++q.looked)
        if (!decide(typeOrder_[q.looked])) q.unseen.push_back(typeOrder_[q.looked]);
    return q;
}

}  // namespace eng
