/*
 * Files each added object under its name and its tag, and each component under its exact type, so
 * that look-ups read a ready list. Every member stores its own slot, and an object also the
 * address of its two buckets, so leaving needs no search. A rename or retag erases through that
 * stored address, because the text has already changed by then, and inserts under the new text.
 * Type queries remember which component buckets fit them. The lists hold raw pointers, so an
 * object must be removed before it is destroyed.
 */
#include "engine/scene/object_index.h"

#include <utility>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace eng {

namespace {
const std::vector<GameObject*> kNone;
}  // namespace

void ObjectIndex::insert(Buckets& buckets, const std::string& key, GameObject& obj, size_t& slot,
                         std::vector<GameObject*>*& bucket) {
    auto it = buckets.map.find(std::string_view(key));
    // A bucket left behind empty is taken into use again here and so stops counting as empty.
    if (it == buckets.map.end())
        it = buckets.map.emplace(key, std::vector<GameObject*>()).first;
    else if (it->second.empty())
        --buckets.empty;
    // This address outlives later growth: unordered_map does not move its elements when it
    // rehashes.
    bucket = &it->second;
    slot = bucket->size();
    bucket->push_back(&obj);
}

// Swaps the last member into the leaving one's place, so that leaving costs the same however
// many share the key.
void ObjectIndex::erase(Buckets& buckets, size_t& slot, std::vector<GameObject*>*& bucket,
                        bool tag) {
    std::vector<GameObject*>* v = std::exchange(bucket, nullptr);
    if (!v || slot >= v->size()) return;
    // With [A, B, C] and A leaving slot 0, C is written to slot 0 and told so, leaving [C, B]. A
    // last member leaving is written over itself, then popped.
    GameObject* last = v->back();
    (*v)[slot] = last;
    (tag ? last->tagSlot_ : last->nameSlot_) = slot;
    v->pop_back();
    if (!v->empty()) return;
    // Empty buckets go together once they are most of them (names used once, many times over).
    constexpr size_t kFewEmpty = 256;
    // With 600 names, 300 empty buckets are not yet enough (600 > 600 fails); the 301st starts the
    // sweep.
    if (++buckets.empty > kFewEmpty && buckets.empty * 2 > buckets.map.size()) {
        // No object points at a bucket dropped here, since each one that left had its bucket
        // pointer nulled above.
        std::erase_if(buckets.map, [](const auto& kv) { return kv.second.empty(); });
        buckets.empty = 0;
    }
}

void ObjectIndex::add(GameObject& obj) {
    if (obj.indexed_) return;
    obj.indexed_ = true;
    insert(names_, obj.name, obj, obj.nameSlot_, obj.nameBucket_);
    insert(tags_, obj.tag, obj, obj.tagSlot_, obj.tagBucket_);
    for (const auto& c : obj.components_) addComponent(*c);
}

void ObjectIndex::remove(GameObject& obj) {
    if (!obj.indexed_) return;
    obj.indexed_ = false;
    erase(names_, obj.nameSlot_, obj.nameBucket_, false);
    erase(tags_, obj.tagSlot_, obj.tagBucket_, true);
    for (const auto& c : obj.components_) removeComponent(*c);
}

void ObjectIndex::renamed(GameObject& obj) {
    if (!obj.indexed_) return;
    erase(names_, obj.nameSlot_, obj.nameBucket_, false);
    insert(names_, obj.name, obj, obj.nameSlot_, obj.nameBucket_);
}

void ObjectIndex::retagged(GameObject& obj) {
    if (!obj.indexed_) return;
    erase(tags_, obj.tagSlot_, obj.tagBucket_, true);
    insert(tags_, obj.tag, obj, obj.tagSlot_, obj.tagBucket_);
}

void ObjectIndex::addComponent(Component& c) {
    if (c.indexed_) return;
    const Component& exact = c;
    auto [it, fresh] = types_.try_emplace(std::type_index(typeid(exact)));
    // This list only grows, because queries remember their place in it by index.
    if (fresh) typeOrder_.push_back(&it->second);
    c.indexed_ = true;
    c.typeSlot_ = it->second.members.size();
    it->second.members.push_back(&c);
}

void ObjectIndex::removeComponent(Component& c) {
    if (!c.indexed_) return;
    c.indexed_ = false;
    const Component& exact = c;
    // The type bucket stays even when its last member goes: typeOrder_ and the queries hold its
    // address.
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
    auto it = names_.map.find(name);
    return it == names_.map.end() ? kNone : it->second;
}

const std::vector<GameObject*>& ObjectIndex::tagged(std::string_view tag) const {
    auto it = tags_.map.find(tag);
    return it == tags_.map.end() ? kNone : it->second;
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
    // Types without a member earlier are tried again first; decide returns true once a type is
    // settled, which takes it off the waiting list.
    std::erase_if(q.unseen, decide);
    for (; q.looked < typeOrder_.size(); ++q.looked)
        if (!decide(typeOrder_[q.looked])) q.unseen.push_back(typeOrder_[q.looked]);
    return q;
}

}  // namespace eng
