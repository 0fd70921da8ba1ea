// The rendered-text cache: a list in order of use and an index into it.
#include "engine/render/internal/text_cache.h"

#include <functional>

namespace eng::render {

// The three numbers are folded into one int before mixing: size 20, outline 2 and align 1 give
// 81980 + 62 + 1 = 82043. Keys that collide only share a bucket.
size_t TextKeyHash::operator()(const TextKey& k) const {
    size_t h = std::hash<std::string>{}(k.text);
    h ^= std::hash<int>{}(k.size * 4099 + k.outline * 31 + k.align) + 0x9e3779b97f4a7c15ull +
         (h << 6) + (h >> 2);
    return h;
}

TextCache::TextCache(size_t budgetBytes, size_t maxEntries)
    : budgetBytes_(budgetBytes), maxEntries_(maxEntries) {}

TextCache::~TextCache() {
    clear();
}

RenderedText* TextCache::find(const TextKey& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    // Splicing relinks the node without copying it, so the iterators in index_ and pointers handed
    // out earlier stay good.
    lru_.splice(lru_.begin(), lru_, it->second);
    return &it->second->second;
}

RenderedText* TextCache::insert(const TextKey& key, RenderedText text) {
    size_t size = text.bytes();
    // Refused before anything is evicted; the textures in `text` are not freed here.
    if (size > budgetBytes_ || maxEntries_ == 0) return nullptr;
    if (auto it = index_.find(key); it != index_.end()) {
        // The old entry's bytes go first, or the loop below would count this key twice and evict
        // too much.
        bytes_ -= it->second->second.bytes();
        destroyTexture(it->second->second.fill);
        destroyTexture(it->second->second.outline);
        lru_.erase(it->second);
        index_.erase(it);
    }
    // With a budget of 100, 90 held and 30 coming, entries go until at most 70 remain. The check
    // above ensures that an emptied cache has room.
    while (!lru_.empty() && (bytes_ + size > budgetBytes_ || index_.size() + 1 > maxEntries_))
        dropOldest();
    lru_.emplace_front(key, text);
    index_[key] = lru_.begin();
    bytes_ += size;
    return &lru_.front().second;
}

void TextCache::dropOldest() {
    Entry& oldest = lru_.back();
    bytes_ -= oldest.second.bytes();
    destroyTexture(oldest.second.fill);
    destroyTexture(oldest.second.outline);
    // `oldest` refers into the list node, so the index entry must go before pop_back frees the
    // key.
    index_.erase(oldest.first);
    lru_.pop_back();
}

void TextCache::clear() {
    while (!lru_.empty()) dropOldest();
}

}  // namespace eng::render
